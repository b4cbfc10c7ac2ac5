/*
 * Holds the root pointer and a copy of the loaders, null until set.
 */
#include "logic/core/GameRoot.h"

namespace NJ7Logic
{

IGameRoot* IGameRoot::s_pInstance = nullptr;

namespace
{
SGameLoaders g_loaders;
} // namespace

void SetGameLoaders(const SGameLoaders& loaders) { g_loaders = loaders; }

const SGameLoaders& GetGameLoaders() { return g_loaders; }

} // namespace NJ7Logic
