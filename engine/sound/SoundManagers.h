// The engine's sound data managers. Stand-ins until the sound data come: they exist in their
// place of the engine's creation order and hold nothing; the editor plays no sound.
#pragma once

#include "logic/core/Singleton.h"

namespace NJ7Engine
{

class CSoundFXData : public NJ7Logic::TSingletonManager<CSoundFXData>
{
};

class CAnimalSounds : public NJ7Logic::TSingletonManager<CAnimalSounds>
{
};

class CAmbientSoundMap : public NJ7Logic::TSingletonManager<CAmbientSoundMap>
{
};

class CHumanSounds : public NJ7Logic::TSingletonManager<CHumanSounds>
{
public:
    int GetFirstCounter() const { return m_firstCounter; }
    void SetFirstCounter(int value) { m_firstCounter = value; }

private:
    int m_firstCounter = 0;
};

} // namespace NJ7Engine
