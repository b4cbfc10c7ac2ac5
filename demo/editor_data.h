// The editor's binary demo data, written into the current folder (the game root being built).
#pragma once

bool WriteEditorDemoData();
