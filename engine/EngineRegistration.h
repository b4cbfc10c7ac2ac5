// The engine registers its implementations with the logic at start-up: the house graphics
// lookups (served by the house graphics while they exist). The landscape graphics register
// themselves while they live, and the engine root replaces the logic's save-game group.
#pragma once

namespace NJ7Engine
{

void RegisterEngineServices();

} // namespace NJ7Engine
