// The editor layer's composition root.
#pragma once
