// Which frames a creature shows (animations.ini): the animation atomics (the frames of one
// atomic action of a tribe and job, or a scripted sequence of steps inside a house) and the walk
// atomics (frames for walking and turning by the good carried and the walking speed); and the
// sprite libraries and palettes of each animal job and vehicle type (the jobgraphics.ini files).
#pragma once

#include "base/core/Random.h"
#include "logic/core/Singleton.h"

#include <memory>
#include <vector>

namespace Grundbau
{
class CBobManager;
}

namespace NJ7Engine
{

constexpr int kAnimTribes = 42;
constexpr int kAnimJobs = 56;
constexpr int kAnimDirections = 8;

struct SInHouseStep
{
    int kind = 0;           // 1 walk, 2 animation, 3 overlay bob, 4 overlay landscape
    int start = 0, end = 0; // percent of the action's duration
    int values[4] = {};
};

struct SAnimAtomic
{
    int tribe = 0;
    int job = 0;
    int atomicAction = 0;
    int inHouseSubId = 0;
    int mode = -1; // 0 once, 1 loop, 2 in-house steps
    int bodySequence = 0;
    int headSequence = -1;
    std::vector<SInHouseStep> steps; // mode 2
    std::vector<int> frames;
    std::vector<int> directionFrames[kAnimDirections];
};

struct SWalkAtomic
{
    int tribe = 0;
    int job = 0;
    int goodType = 0;
    int walkSpeed = 100000;
    int bodySequence = 0;
    int headSequence = -1;
    std::vector<int> walkFrames[kAnimDirections];
    std::vector<int> turnFrames[kAnimDirections];
};

struct SJobGraphics
{
    static constexpr int kMaxPalettes = 5;
    int tribe = 0;
    int job = 0; // the vehicle type in the vehicles' file
    Grundbau::CBobManager* bodyLibrary = nullptr;
    Grundbau::CBobManager* secondLibrary = nullptr;
    int paletteCount = 0;
    int palettes[kMaxPalettes] = {};
};

class CAnimationGraphics : public NJ7Logic::TSingletonManager<CAnimationGraphics>
{
public:
    static constexpr const char* kAnimationFile = "data\\engine2d\\inis\\mapmoveableanimations\\animations.ini";
    static constexpr const char* kAnimalFile = "data\\engine2d\\inis\\animals\\jobgraphics.ini";
    static constexpr const char* kVehicleFile = "data\\engine2d\\inis\\vehicles\\jobgraphics.ini";
    static constexpr uint32_t kPickSeed = 0x5EED1;
    static constexpr int kMaxPick = 10;

    CAnimationGraphics();
    ~CAnimationGraphics();

    // Null when none; tribe, job or action outside the tables find nothing.
    const SAnimAtomic* FindAnimAtomic(int tribe, int job, int atomicAction, int inHouseSubId);
    const SWalkAtomic* FindWalkAtomic(int tribe, int job, int goodType, int walkSpeed) const;
    const SJobGraphics* FindAnimalJobGraphics(int tribe, int job) const;
    const SJobGraphics* FindVehicleJobGraphics(int tribe, int vehicleType) const;

    int GetAnimAtomicCount() const { return int(m_animAtomics.size()); }
    int GetWalkAtomicCount() const { return int(m_walkAtomics.size()); }
    int GetAnimalJobGraphicsCount() const { return int(m_animalJobs.size()); }
    int GetVehicleJobGraphicsCount() const { return int(m_vehicleJobs.size()); }

private:
    void l_ReadAnimations();
    static void l_ReadJobGraphics(const char* path, bool vehicles, std::vector<SJobGraphics>& out);

    std::vector<std::unique_ptr<SAnimAtomic>> m_animAtomics;
    std::vector<std::unique_ptr<SWalkAtomic>> m_walkAtomics;
    std::vector<SJobGraphics> m_animalJobs, m_vehicleJobs;
    // Per tribe and job, in lookup order.
    std::vector<const SAnimAtomic*> m_animTable[kAnimTribes][kAnimJobs];
    std::vector<const SWalkAtomic*> m_walkTable[kAnimTribes][kAnimJobs];
    std::unique_ptr<Grundbau::CRandom> m_pick;
};

} // namespace NJ7Engine
