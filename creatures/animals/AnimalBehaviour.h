// The animal behaviour the rest of the world relies on: aggressive adults and angry animals are
// kept in their sector's dangerous animal list (the second one), where the soldiers, the hunters
// and the computer players look for them, and a breeder can make an animal stop and wait to be
// led away.
#pragma once

namespace NJ7Logic
{
struct CAnimalCreature;
}

namespace NJ7Creatures
{

// The activity value of an animal waiting to be led away.
constexpr int kAnimalWaiting = 10;

// An adult of an aggressive type belongs in the dangerous list. Any other animal first lets its
// anger run down by one tick per call; only a call that finds it at 0 takes it out of the
// dangerous list.
void UpdateDangerList(NJ7Logic::CAnimalCreature& animal);

// The animal waits (activity value 10, its counter cleared unless it waits already); 10.
int StopAndWait(NJ7Logic::CAnimalCreature& animal);

} // namespace NJ7Creatures
