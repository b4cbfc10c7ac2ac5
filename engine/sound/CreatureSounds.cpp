/*
 * Loads the voice tables of humans and animals from their ini files and plays human voices at map
 * positions. The counters link drawing to speech: ClearCounters zeroes them, CountHuman adds one
 * human at a time and PickAmbientVoice turns the totals into a chance, so the clear has to precede
 * the counts and the pick has to follow them. File values and creature values both reach the human
 * table through l_Block, which checks their bounds. The animal table is filled once in the
 * constructor and only read afterwards.
 */
#include "engine/sound/CreatureSounds.h"

#include "base/core/Bytes.h"
#include "engine/core/EngineIni.h"
#include "engine/display/ViewList.h"
#include "engine/sound/PositionalSound.h"
#include "engine/sound/SoundFXData.h"
#include "engine/view/MapView.h"
#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"

#include <cstring>

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
const Grundbau::TagTableEntry kHumanTags[] = {
    {"logictribe", GB_Tag("trib")},
    {"scream", GB_Tag("scre")},
    {"generic", GB_Tag("gene")},
    {"respond", GB_Tag("resp")},
    {nullptr, 0},
};

const Grundbau::TagTableEntry kAnimalTags[] = {
    {"logictribetype", GB_Tag("ltrt")},
    {"mincount", GB_Tag("minc")},
    {"probability", GB_Tag("prob")},
    {"enginesoundgroup", GB_Tag("engs")},
    {nullptr, 0},
};

int FindEffect(const char* name)
{
    const CSoundFXData* data = CSoundFXData::GetInstance();
    return data ? data->FindStaticByName(name) : 0;
}

// Null without a human list or for an index outside its capacity, so callers test the result
// before they use it.
const NJ7Logic::CHumanCreature* HumanAt(int index)
{
    NJ7Logic::CHumanList* list = NJ7Logic::CHumanList::GetInstance();
    return list && index >= 0 && index < list->GetCapacity() ? list->GetRecord(index) : nullptr;
}

// The pointer leads into the moveable itself, so it is for immediate use and not for keeping.
const NJ7Logic::CMapPos* PositionOf(const NJ7Logic::CHumanCreature& human)
{
    const NJ7Logic::CMapMoveable* moveable = human.GetMoveable();
    return moveable ? &moveable->position : nullptr;
}
} // namespace

CHumanSounds::CHumanSounds()
{
    std::memset(m_blocks, 0, sizeof m_blocks);
    // Zero is a possible effect index, so the cleared scream and generic fields are set to -1,
    // which PickAmbientVoice takes as no voice.
    for (auto& tribe : m_blocks)
        for (SHumanSoundBlock& block : tribe)
            block.scream = block.generic = -1;
    if (IsSampleBankReady())
        l_Read();
}

void CHumanSounds::l_Read()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    for (bool more = ini.FirstSection("sounds"); more; more = ini.NextSection("sounds"))
    {
        int tribe = 0;
        bool first = true;
        while (uint32_t tag = ini.NextTag(kHumanTags))
        {
            if (tag == GB_Tag("trib"))
            {
                // The tribe key counts only as the first key of its section; a later one is
                // skipped without being read. A section that starts with another key fills tribe
                // 0.
                if (first)
                    tribe = ini.ReadInt();
                first = false;
                continue;
            }
            first = false;
            // The reads follow the order of the values on the line: class, then the list number
            // for a response only, then the effect name. Reading the list number for the other
            // keys would take the name's place.
            const int humanClass = ini.ReadInt();
            const int list = tag == GB_Tag("resp") ? ini.ReadInt() : 0;
            const int effect = FindEffect(ini.ReadString());
            SHumanSoundBlock* block = l_Block(tribe, humanClass);
            if (!block)
                continue;
            // A repeated scream or generic key overwrites the earlier effect, while responses are
            // appended in file order.
            if (tag == GB_Tag("scre"))
                block->scream = effect;
            else if (tag == GB_Tag("gene"))
                block->generic = effect;
            else if (list == 0 || list == 1)
            {
                // Further responses than the list holds are ignored.
                SHumanResponseList& responses = block->responses[list];
                if (responses.count < SHumanResponseList::kEffects)
                    responses.effects[responses.count++] = effect;
            }
        }
    }
}

SHumanSoundBlock* CHumanSounds::l_Block(int tribe, int humanClass)
{
    if (tribe < 0 || tribe >= kTribes || humanClass < 0 || humanClass >= kClasses)
        return nullptr;
    return &m_blocks[tribe][humanClass];
}

const SHumanSoundBlock* CHumanSounds::GetBlock(int tribe, int humanClass) const
{
    return const_cast<CHumanSounds*>(this)->l_Block(tribe, humanClass);
}

int CHumanSounds::ClassOf(const NJ7Logic::CHumanCreature& human)
{
    // The job is tested before the sex, so that boys and girls share class 0.
    if (human.job >= 1 && human.job <= 4)
        return 0;
    return human.IsMale() ? 2 : 1;
}

void CHumanSounds::PlayGenericSound(const NJ7Logic::CHumanCreature& human)
{
    const SHumanSoundBlock* block = GetBlock(human.tribe, ClassOf(human));
    const NJ7Logic::CMapPos* position = PositionOf(human);
    const CViewList* views = CViewList::GetInstance();
    if (block && position && views)
        PlayPositionalSound(*position, block->generic, views->GetMainView(), false, true);
}

void CHumanSounds::ClearCounters()
{
    for (auto& tribe : m_blocks)
        for (SHumanSoundBlock& block : tribe)
            block.visible = 0;
}

void CHumanSounds::CountHuman(const NJ7Logic::CHumanCreature& human)
{
    if (SHumanSoundBlock* block = l_Block(human.tribe, ClassOf(human)))
        ++block->visible;
}

void CHumanSounds::PickAmbientVoice(const CMapView& view)
{
    const int tick = NJ7Logic::g_GameState.identity.clock.tick;
    // Several frames can fall into one game tick; rolling once per tick keeps the odds independent
    // of the frame rate, and a standing clock brings no new voices.
    if (!IsSampleBankReady() || tick == m_lastTick)
        return;
    m_lastTick = tick;
    const NJ7Logic::CMapRect& rect = view.GetVisibleNodes().rect;
    const NJ7Logic::CMapPos centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
    const int player = view.GetWatchedPlayer();
    // One roll serves the whole table. With 20 visible humans a block passes for rolls 0 to 19,
    // about one tick in 100. With blocks of 5 and 30, a roll of 3 passes both and the earlier
    // block is tried first, while a roll of 12 passes only the second.
    const int r = NextSoundRandom() % kVoiceOdds;
    for (int tribe = 0; tribe < kTribes; ++tribe)
        for (int humanClass = 0; humanClass < kClasses; ++humanClass)
        {
            const SHumanSoundBlock& block = m_blocks[tribe][humanClass];
            if (r >= block.visible || block.generic < 0)
                continue;
            // Men are looked for among the soldiers too when no other man is near.
            for (bool fighters : {false, true})
            {
                if (fighters && humanClass != 2)
                    break;
                NJ7Logic::CHumanIterator humans;
                // The search covers the watched player's humans around the centre, with the full
                // width of the visible rectangle as its range. It can therefore find humans who
                // were not drawn.
                for (int i = humans.StartSectorsInRange(player, centre, rect.width, fighters); i >= 0;
                     i = humans.NextInSectors())
                {
                    const NJ7Logic::CHumanCreature* human = HumanAt(i);
                    if (!human || human->tribe != tribe || ClassOf(*human) != humanClass)
                        continue;
                    if (const NJ7Logic::CMapPos* position = PositionOf(*human))
                        PlayPositionalSound(*position, block.generic, &view, false, true);
                    // The first match ends the pick for this tick, even if it has no position to
                    // play at. A block without a match lets the loops go on to the next one.
                    return;
                }
            }
        }
}

CAnimalSounds::CAnimalSounds()
{
    if (!IsSampleBankReady())
        return;
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    for (bool more = ini.FirstSection("sounds"); more; more = ini.NextSection("sounds"))
    {
        SAnimalSound& sound = m_sounds.emplace_back();
        // Every section yields an entry, also one with missing keys, which then keeps these
        // defaults. Entries stay in file order, and that order is the index GetSound takes.
        sound = {0, 0, 0, -1};
        while (uint32_t tag = ini.NextTag(kAnimalTags))
        {
            switch (tag)
            {
            case GB_Tag("ltrt"):
                sound.tribeType = ini.ReadInt();
                break;
            case GB_Tag("minc"):
                sound.minCount = ini.ReadInt();
                break;
            case GB_Tag("prob"):
                sound.probability = ini.ReadInt();
                break;
            case GB_Tag("engs"):
                sound.effect = FindEffect(ini.ReadString());
                break;
            default:
                break;
            }
        }
    }
}

const SAnimalSound* CAnimalSounds::GetSound(int index) const
{
    // The vector does not grow after construction, so the returned pointer holds as long as this
    // object.
    return index >= 0 && index < int(m_sounds.size()) ? &m_sounds[size_t(index)] : nullptr;
}

} // namespace NJ7Engine
