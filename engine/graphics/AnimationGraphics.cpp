/*
 * Reads the animation, animal and vehicle ini files once, in the constructor, and then answers
 * lookups from memory. Each animation or walk section becomes a heap record owned by m_animAtomics
 * or m_walkAtomics, and the tribe and job tables hold sorted plain pointers to those same records.
 * The lookups depend on that sort order: the animation search expects equal actions side by side,
 * and the walk search expects rising speeds within a good type. Job graphics are kept by value and
 * searched in file order. Returned pointers refer to storage of this object and must not outlive
 * it.
 */
#include "engine/graphics/AnimationGraphics.h"

#include "base/core/Bytes.h"
#include "base/core/NoCase.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"

#include <string>
#include <utility>

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
// Maps the key words of the file to the tags that the switch statements below test. The null entry
// ends the table, so new words go before it.
const Grundbau::TagTableEntry kAnimationTags[] = {
    {"imagelib", GB_Tag("ilib")},
    {"shadowlib", GB_Tag("slib")},
    {"seq", GB_Tag("seq ")},
    {"logictribe", GB_Tag("lotr")},
    {"logicjob", GB_Tag("lojo")},
    {"logicatomicaction", GB_Tag("loat")},
    {"logicinhouseatomicsubid", GB_Tag("lois")},
    {"gfxanimmode", GB_Tag("gfxm")},
    {"gfxbobseqbody", GB_Tag("gfxb")},
    {"gfxbobseqhead", GB_Tag("gfxh")},
    {"gfxanimframelist", GB_Tag("gfxf")},
    {"gfxanimframelistdir", GB_Tag("gfxd")},
    {"gfxinhousewalk", GB_Tag("gfhw")},
    {"gfxinhouseanim", GB_Tag("gfha")},
    {"gfxinhouseoverlaybob", GB_Tag("gfho")},
    {"gfxinhouseoverlaylandscape", GB_Tag("gfhl")},
    {nullptr, 0},
};

const Grundbau::TagTableEntry kWalkTags[] = {
    {"logictribe", GB_Tag("lotr")},       {"logicjob", GB_Tag("lojo")},         {"logicgoodtype", GB_Tag("logo")},
    {"logicwalkspeed", GB_Tag("lows")},   {"gfxbobseqbody", GB_Tag("gfxb")},    {"gfxbobseqhead", GB_Tag("gfxh")},
    {"gfxwalkframelist", GB_Tag("gfxf")}, {"gfxturnframelist", GB_Tag("gfxt")}, {nullptr, 0},
};

const Grundbau::TagTableEntry kJobGraphicsTags[] = {
    {"logictribe", GB_Tag("lotr")},        {"logicjob", GB_Tag("lojo")},       {"logicvehicle", GB_Tag("love")},
    {"gfxbobmanagerbody", GB_Tag("gfbb")}, {"gfxpalettebody", GB_Tag("gfpb")}, {nullptr, 0},
};

// These limits apply to a whole list, not to one line of the file: repeated lines append to the
// same list until it is full.
constexpr int kMaxAnimFrames = 500;
constexpr int kMaxWalkFrames = 200;
constexpr int kMaxSteps = 50;

struct SBobSequence
{
    std::string name;
    int number;
};

// Case is ignored and the first sequence of that name wins; an unknown name gives -1.
int FindSequence(const std::vector<SBobSequence>& sequences, const char* name)
{
    for (const SBobSequence& sequence : sequences)
        if (Grundbau::GB_EqualNoCase(sequence.name.c_str(), name))
            return sequence.number;
    return -1;
}

// Stops at the first item that is not a number or when the list is full, so with a limit of 500
// and 498 frames present only two more are read.
void AppendFrames(CEngineIni& ini, std::vector<int>& frames, int limit)
{
    while (ini.HasNumber() && int(frames.size()) < limit)
        frames.push_back(ini.ReadInt());
}

// Guards the fixed tribe and job tables, which are indexed directly with numbers from the file or
// the caller.
bool InTables(int tribe, int job) { return tribe >= 0 && tribe < kAnimTribes && job >= 0 && job < kAnimJobs; }

// Reads the given number of values, then start and end. The line is read in full even if the step
// is then dropped because the mode is not 2 or kMaxSteps is reached.
void ReadStep(CEngineIni& ini, SAnimAtomic& atomic, int kind, int values)
{
    SInHouseStep step;
    step.kind = kind;
    for (int i = 0; i < values; ++i)
        step.values[i] = ini.ReadInt();
    step.start = ini.ReadInt();
    step.end = ini.ReadInt();
    if (atomic.mode == 2 && int(atomic.steps.size()) < kMaxSteps)
        atomic.steps.push_back(step);
}
} // namespace

CAnimationGraphics::CAnimationGraphics()
{
    l_ReadAnimations();
    l_ReadJobGraphics(kAnimalFile, false, m_animalJobs);
    l_ReadJobGraphics(kVehicleFile, true, m_vehicleJobs);
}

CAnimationGraphics::~CAnimationGraphics() = default;

void CAnimationGraphics::l_ReadAnimations()
{
    CEngineIni ini(kAnimationFile);
    if (!ini.IsLoaded())
        return;
    // The sequence names live only while the file is read.
    std::vector<SBobSequence> sequences;
    // The bobseq sections are read in a pass of their own before the others, because FindSequence
    // turns names into numbers at once and a name not yet collected would become -1.
    for (bool more = ini.FirstSection("bobseq"); more; more = ini.NextSection("bobseq"))
        while (uint32_t tag = ini.NextTag(kAnimationTags))
            if (tag == GB_Tag("seq "))
            {
                std::string name = ini.ReadString();
                sequences.push_back({name.substr(0, 99), ini.ReadInt()});
            }

    for (bool more = ini.FirstSection("gfxanimatomic"); more; more = ini.NextSection("gfxanimatomic"))
    {
        auto atomic = std::make_unique<SAnimAtomic>();
        bool anyDirection = false;
        while (uint32_t tag = ini.NextTag(kAnimationTags))
        {
            // Taken from the mode as it stands before this tag, so a gfxanimmode line affects only
            // the lines after it in the section.
            const bool plain = atomic->mode == 0 || atomic->mode == 1;
            switch (tag)
            {
            case GB_Tag("lotr"):
            {
                int tribe = ini.ReadInt();
                // The first tribe other than 0 stays; later logictribe lines are read but change
                // nothing. The job below, by contrast, takes the last value given.
                if (atomic->tribe == 0)
                    atomic->tribe = tribe;
                break;
            }
            case GB_Tag("lojo"):
                atomic->job = ini.ReadInt();
                break;
            case GB_Tag("loat"):
            {
                int action = ini.ReadInt();
                // An action counts only once tribe and job are both set and not 0, so its line
                // must follow theirs. An action given earlier is read and dropped.
                if (atomic->tribe != 0 && atomic->job != 0)
                    atomic->atomicAction = action;
                break;
            }
            case GB_Tag("lois"):
                atomic->inHouseSubId = ini.ReadInt();
                break;
            case GB_Tag("gfxm"):
                atomic->mode = ini.ReadInt();
                // Choosing mode 0 or 1 puts both sequences back to their defaults, so the body and
                // head lines must come after the mode line to have an effect.
                if (atomic->mode == 0 || atomic->mode == 1)
                {
                    atomic->bodySequence = 0;
                    atomic->headSequence = -1;
                }
                break;
            case GB_Tag("gfxb"):
                if (plain)
                    atomic->bodySequence = FindSequence(sequences, ini.ReadString());
                break;
            case GB_Tag("gfxh"):
                if (plain)
                    atomic->headSequence = FindSequence(sequences, ini.ReadString());
                break;
            case GB_Tag("gfxf"):
                // A record has either one common frame list or lists per direction, whichever the
                // file gives first. Once a valid direction line has been seen, common frames are
                // ignored, and once there are common frames, direction lines are.
                if (plain && !anyDirection)
                    AppendFrames(ini, atomic->frames, kMaxAnimFrames);
                break;
            case GB_Tag("gfxd"):
            {
                // As unsigned, a negative direction becomes a very large number, so the single
                // upper bound check rejects it too.
                unsigned direction = unsigned(ini.ReadInt());
                if (!plain || !atomic->frames.empty() || direction >= unsigned(kAnimDirections))
                    break;
                anyDirection = true;
                AppendFrames(ini, atomic->directionFrames[direction], kMaxAnimFrames);
                break;
            }
            case GB_Tag("gfhw"):
                ReadStep(ini, *atomic, 1, 4);
                break;
            case GB_Tag("gfha"):
                ReadStep(ini, *atomic, 2, 3);
                break;
            case GB_Tag("gfho"):
                ReadStep(ini, *atomic, 3, 3);
                break;
            case GB_Tag("gfhl"):
            {
                // This step cannot go through ReadStep because its first value is a landscape
                // name. An unknown name drops the whole step, since there is no index to store.
                int landscape = FindLandscapeIndex(ini.ReadString());
                if (landscape < 0)
                    break;
                SInHouseStep step;
                step.kind = 4;
                step.values[0] = landscape;
                step.values[1] = ini.ReadInt();
                step.values[2] = ini.ReadInt();
                step.start = ini.ReadInt();
                step.end = ini.ReadInt();
                if (atomic->mode == 2 && int(atomic->steps.size()) < kMaxSteps)
                    atomic->steps.push_back(step);
                break;
            }
            default:
                break;
            }
        }
        // A tribe or job outside the tables is kept for the exact search only.
        if (atomic->inHouseSubId == 0 && InTables(atomic->tribe, atomic->job))
        {
            // Inserts after all entries with an action not above this one, which keeps the list
            // sorted and equal actions in file order. FindAnimAtomic relies on equal actions
            // forming one unbroken run.
            auto& list = m_animTable[atomic->tribe][atomic->job];
            auto at = list.begin();
            while (at != list.end() && (*at)->atomicAction <= atomic->atomicAction)
                ++at;
            list.insert(at, atomic.get());
        }
        // Moving the unique_ptr does not move the record, so the pointer just put in the table
        // stays valid, also when this vector grows.
        m_animAtomics.push_back(std::move(atomic));
    }

    for (bool more = ini.FirstSection("gfxwalkatomic"); more; more = ini.NextSection("gfxwalkatomic"))
    {
        auto walk = std::make_unique<SWalkAtomic>();
        while (uint32_t tag = ini.NextTag(kWalkTags))
        {
            switch (tag)
            {
            case GB_Tag("lotr"):
                walk->tribe = ini.ReadInt();
                break;
            case GB_Tag("lojo"):
                walk->job = ini.ReadInt();
                break;
            case GB_Tag("logo"):
                walk->goodType = ini.ReadInt();
                break;
            case GB_Tag("lows"):
                walk->walkSpeed = ini.ReadInt();
                break;
            case GB_Tag("gfxb"):
                walk->bodySequence = FindSequence(sequences, ini.ReadString());
                break;
            case GB_Tag("gfxh"):
                walk->headSequence = FindSequence(sequences, ini.ReadString());
                break;
            case GB_Tag("gfxf"):
            case GB_Tag("gfxt"):
            {
                unsigned direction = unsigned(ini.ReadInt());
                if (direction >= unsigned(kAnimDirections))
                    break;
                auto& frames = tag == GB_Tag("gfxt") ? walk->turnFrames[direction] : walk->walkFrames[direction];
                AppendFrames(ini, frames, kMaxWalkFrames);
                break;
            }
            default:
                break;
            }
        }
        if (InTables(walk->tribe, walk->job))
        {
            // Sorted by good type, then by speed compared as unsigned, with equal entries in file
            // order. FindWalkAtomic must compare speeds the same way, or its first match would no
            // longer be the closest.
            auto& list = m_walkTable[walk->tribe][walk->job];
            auto at = list.begin();
            while (at != list.end() &&
                   ((*at)->goodType < walk->goodType ||
                    ((*at)->goodType == walk->goodType && unsigned((*at)->walkSpeed) <= unsigned(walk->walkSpeed))))
                ++at;
            list.insert(at, walk.get());
        }
        m_walkAtomics.push_back(std::move(walk));
    }
}

// Serves both files: the job field holds a job for animals and a vehicle type for vehicles, and
// the tag that belongs to the other kind is ignored.
void CAnimationGraphics::l_ReadJobGraphics(const char* path, bool vehicles, std::vector<SJobGraphics>& out)
{
    CEngineIni ini(path);
    if (!ini.IsLoaded())
        return;
    for (bool more = ini.FirstSection("jobgraphics"); more; more = ini.NextSection("jobgraphics"))
    {
        SJobGraphics record;
        while (uint32_t tag = ini.NextTag(kJobGraphicsTags))
        {
            switch (tag)
            {
            case GB_Tag("lotr"):
                record.tribe = ini.ReadInt();
                break;
            case GB_Tag("lojo"):
                if (!vehicles)
                    record.job = ini.ReadInt();
                break;
            case GB_Tag("love"):
                if (vehicles)
                    record.job = ini.ReadInt();
                break;
            case GB_Tag("gfbb"):
                record.bodyLibrary = LoadBobLibrary(ini.ReadString());
                record.secondLibrary = LoadBobLibrary(ini.ReadString());
                break;
            case GB_Tag("gfpb"):
                // Palettes fill the array in file order; those beyond kMaxPalettes are ignored, so
                // the index stays in range.
                if (record.paletteCount < SJobGraphics::kMaxPalettes)
                    record.palettes[record.paletteCount++] = FindPaletteIndex(ini.ReadString());
                break;
            default:
                break;
            }
        }
        out.push_back(record);
    }
}

const SAnimAtomic* CAnimationGraphics::FindAnimAtomic(int tribe, int job, int atomicAction, int inHouseSubId)
{
    // A sub id other than 0 needs an exact match on all four numbers and searches every record in
    // file order, because such records are not in the table.
    if (inHouseSubId != 0)
    {
        for (const auto& atomic : m_animAtomics)
            if (atomic->tribe == tribe && atomic->job == job && atomic->atomicAction == atomicAction &&
                atomic->inHouseSubId == inHouseSubId)
                return atomic.get();
        return nullptr;
    }
    if (!InTables(tribe, job))
        return nullptr;
    const auto& list = m_animTable[tribe][job];
    size_t first = 0;
    while (first < list.size() && list[first]->atomicAction != atomicAction)
        ++first;
    if (first == list.size())
        return nullptr;
    size_t count = 1;
    // Counts the run of equal actions from the first match, up to kMaxPick. For actions 3, 5, 5, 7
    // and a wanted 5, first is 1 and the run is entries 1 and 2, one of which is picked at random.
    while (first + count < list.size() && list[first + count]->atomicAction == atomicAction && count < size_t(kMaxPick))
        ++count;
    // A single candidate returns before the generator is used, so only real choices advance its
    // sequence.
    if (count == 1)
        return list[first];
    // Its own generator, so that the picks repeat from run to run and leave the game's alone.
    if (!m_pick)
        m_pick = std::make_unique<Grundbau::CRandom>(kPickSeed);
    return list[first + m_pick->Next() % count];
}

const SWalkAtomic* CAnimationGraphics::FindWalkAtomic(int tribe, int job, int goodType, int walkSpeed) const
{
    if (!InTables(tribe, job))
        return nullptr;
    const auto& list = m_walkTable[tribe][job];
    size_t i = 0;
    while (i < list.size() && list[i]->goodType != goodType)
        ++i;
    // Takes the lowest speed that is at least the wanted one: with speeds 10 and 20, a wanted 15
    // gives 20 and a wanted 25 gives null. A stored speed of -1 is the largest unsigned number, so
    // it sorts last and matches whatever no lower entry did.
    for (; i < list.size() && list[i]->goodType == goodType; ++i)
        if (unsigned(list[i]->walkSpeed) >= unsigned(walkSpeed))
            return list[i];
    return nullptr;
}

const SJobGraphics* CAnimationGraphics::FindAnimalJobGraphics(int tribe, int job) const
{
    for (const SJobGraphics& record : m_animalJobs)
        if (record.tribe == tribe && record.job == job)
            return &record;
    return nullptr;
}

// The vehicle type is compared with the job field, where l_ReadJobGraphics put it; the first
// matching record wins.
const SJobGraphics* CAnimationGraphics::FindVehicleJobGraphics(int tribe, int vehicleType) const
{
    for (const SJobGraphics& record : m_vehicleJobs)
        if (record.tribe == tribe && record.job == vehicleType)
            return &record;
    return nullptr;
}

} // namespace NJ7Engine
