// What the engine serves the logic: the house graphics lookups (answered by the house graphics
// and the tribe links while they exist) and the landscape lookup by name. The engine root
// registers them when it is built and withdraws them when it goes; a program that uses the
// engine's managers without its root (the demo map generator) registers them itself. The
// landscape graphics register themselves while they live, and the engine root replaces the
// logic's save-game group.
#pragma once

namespace NJ7Engine
{

void RegisterEngineServices();
// Withdraws what RegisterEngineServices put in place, where nothing has replaced it since.
void UnregisterEngineServices();

} // namespace NJ7Engine
