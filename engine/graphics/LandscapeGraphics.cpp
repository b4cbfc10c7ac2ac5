/*
 * Loads the landscape graphics records from an ini file and answers lookups on them by index,
 * name, valency and frame value. The constructor reads all sections first, resolves links between
 * records once every name is known, looks up a fixed set of fires, smokes, incense, walls and
 * gates, and only then registers the manager with the game logic. Area and frame lookups rely on
 * lists stored in ascending order during loading. The free functions at the end pick the bob to
 * show from a record, its phase and the animation clock.
 */
#include "engine/graphics/LandscapeGraphics.h"

#include "base/core/Bytes.h"
#include "base/core/SystemClock.h"
#include "base/raster/BobManager.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/PaletteGraphics.h"
#include "logic/Game.h"
#include "logic/core/GameClock.h"
#include "logic/map/MapArea.h"

#include <cstdio>
#include <string>

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
// Maps each keyword of a section to the tag that l_Read switches on, so a new keyword needs both
// an entry here and a case there. The null entry ends the table.
const Grundbau::TagTableEntry kLandscapeTags[] = {
    {"editname", GB_Tag("edna")},
    {"editgroups", GB_Tag("edgr")},
    {"logictype", GB_Tag("loty")},
    {"logicmaximumvalency", GB_Tag("lova")},
    {"logicisworkable", GB_Tag("lowo")},
    {"logicispileableonmap", GB_Tag("lopu")},
    {"logicwalkblockarea", GB_Tag("lowb")},
    {"logicbuildblockarea", GB_Tag("lobb")},
    {"logicworkarea", GB_Tag("lowa")},
    {"logicadditionalattachpointarea", GB_Tag("loaa")},
    {"gfxboblibs", GB_Tag("gfxb")},
    {"gfxframes", GB_Tag("gfxf")},
    {"gfxpalette", GB_Tag("gfxp")},
    {"gfxstatic", GB_Tag("gfxs")},
    {"gfxdynamicbackground", GB_Tag("gfxd")},
    {"gfxloopanimation", GB_Tag("gfxa")},
    {"gfxshadingfactor", GB_Tag("gfxu")},
    {"gfxtransition", GB_Tag("gfxt")},
    {"gfxuserfxmatrix", GB_Tag("gfxx")},
    {"gfxdrawvoidever", GB_Tag("gfxv")},
    {nullptr, 0},
};

// Valencies 0 to 11 are kept; ReadSpan drops a span with a higher one.
constexpr int kMaxValencyEntries = 12;
constexpr int kMaxSpans = 80;
// An inclusive limit: frame values run from 0 to 100, which is why the scratch array has one more
// slot.
constexpr int kMaxFrameValue = 100;
constexpr int kMaxFrames = 150;
constexpr int kMaxTransitions = 4;

// What a section gathers before its record is built.
struct SScratch
{
    // Indexed by area kind, then valency, so lines of the ini may come in any valency order and
    // still end up sorted.
    std::vector<NJ7Logic::CMapArea::SSpan> spans[SGfxLandscape::kAreaKinds][kMaxValencyEntries];
    std::vector<int> frames[kMaxFrameValue + 1];
    std::vector<std::pair<int, std::string>> transitions;
};

// Adds one span to the scratch lists. Without a valency column the span is filed under 0, which
// GetArea then finds for every value.
void ReadSpan(CEngineIni& ini, SScratch& scratch, int kind, bool withValency)
{
    // A negative number becomes a huge unsigned one, so the single upper check below rejects it
    // too.
    unsigned valency = withValency ? unsigned(ini.ReadInt()) : 0u;
    NJ7Logic::CMapArea::SSpan span;
    span.dx = int16_t(ini.ReadInt());
    span.dy = int16_t(ini.ReadInt());
    span.length = ini.ReadInt();
    // Checked only after all numbers are read, so a rejected span has still consumed its columns.
    if (valency >= unsigned(kMaxValencyEntries))
        return;
    auto& list = scratch.spans[kind][valency];
    if (int(list.size()) < kMaxSpans)
        list.push_back(span);
}

std::unique_ptr<NJ7Logic::CMapArea> MakeArea(const std::vector<NJ7Logic::CMapArea::SSpan>& spans)
{
    auto area = std::make_unique<NJ7Logic::CMapArea>(int(spans.size()));
    for (size_t i = 0; i < spans.size(); ++i)
        area->Span(int(i)) = spans[i];
    // The bounds depend on the spans, so this has to follow the copy loop.
    area->ComputeBounds();
    return area;
}

// Turns the scratch data into the record's compact lists, leaving out empty slots. Both loops
// count upwards, and the backward searches in GetArea and FindFrameList need that ascending order.
// The frame lists are moved out, so the scratch can't be used for a second record.
void FinishRecord(SGfxLandscape& record, SScratch& scratch)
{
    for (int value = 0; value <= kMaxFrameValue; ++value)
        if (!scratch.frames[value].empty())
            record.frameLists.push_back({value, std::move(scratch.frames[value])});
    for (int kind = 0; kind < SGfxLandscape::kAreaKinds; ++kind)
        for (int valency = 0; valency < kMaxValencyEntries; ++valency)
            if (!scratch.spans[kind][valency].empty())
            {
                SLandscapeArea entry;
                entry.valency = valency;
                entry.area = MakeArea(scratch.spans[kind][valency]);
                record.areas[kind].push_back(std::move(entry));
            }
}

void FillFixed(const CLandscapeGraphics& manager, int (&table)[CLandscapeGraphics::kFixedCount],
               const char* const (&names)[CLandscapeGraphics::kFixedCount])
{
    for (int i = 0; i < CLandscapeGraphics::kFixedCount; ++i)
        table[i] = manager.FindByName(names[i]);
}
} // namespace

// Returns the area with the highest valency not above the value: with entries for 0, 3 and 7, a
// value of 5 gives the one for 3. If even the lowest entry is above the value, or the kind is out
// of range, the result is null. The record keeps ownership of the area.
const NJ7Logic::CMapArea* SGfxLandscape::GetArea(unsigned value, int kind) const
{
    if (kind < 0 || kind >= kAreaKinds)
        return nullptr;
    const auto& list = areas[kind];
    for (size_t i = list.size(); i > 0; --i)
        if (unsigned(list[i - 1].valency) <= value)
            return list[i - 1].area.get();
    return nullptr;
}

// Same rule as GetArea: with lists for 0, 50 and 100, a value of 75 picks the list for 50, and a
// value below the first list gives null.
const SLandscapeFrameList* SGfxLandscape::FindFrameList(unsigned value) const
{
    for (size_t i = frameLists.size(); i > 0; --i)
        if (unsigned(frameLists[i - 1].value) <= value)
            return &frameLists[i - 1];
    return nullptr;
}

CLandscapeGraphics::CLandscapeGraphics()
{
    // Set before reading because l_Read can return early, and the tables must then hold -1 rather
    // than garbage.
    for (int i = 0; i < kFixedCount; ++i)
        m_fire[i] = m_smoke[i] = m_incense[i] = m_wall[i] = -1;
    for (auto& pair : m_gate)
        pair[0] = pair[1] = -1;
    l_Read();
    // Registered last, so the logic gets the pointer only once the records are filled.
    NJ7Logic::SetLandscapeGfxData(this);
}

CLandscapeGraphics::~CLandscapeGraphics()
{
    // Clears the registration only if it is still this object, so a manager registered later is
    // left in place.
    if (NJ7Logic::GetLandscapeGfxData() == this)
        NJ7Logic::SetLandscapeGfxData(nullptr);
}

void CLandscapeGraphics::l_Read()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    // Sized once up front; the record references taken in the loop stay valid because the vector
    // doesn't grow afterwards.
    m_landscapes.resize(size_t(ini.CountSections("GfxLandscape")));
    // Link names wait here, one list per record, since a section may name a record that is read
    // later.
    std::vector<std::vector<std::pair<int, std::string>>> links(m_landscapes.size());
    size_t index = 0;
    for (bool more = ini.FirstSection("GfxLandscape"); more && index < m_landscapes.size();
         more = ini.NextSection("GfxLandscape"), ++index)
    {
        SGfxLandscape& record = m_landscapes[index];
        // A fresh scratch per section keeps spans and frames of one record out of the next.
        auto scratch = std::make_unique<SScratch>();
        while (uint32_t tag = ini.NextTag(kLandscapeTags))
        {
            switch (tag)
            {
            case GB_Tag("edna"):
                ini.ReadName(record.name, sizeof record.name, 39);
                break;
            case GB_Tag("edgr"):
                // Takes at most three groups; further strings on the line are not read.
                while (ini.HasString() && record.groupCount < 3)
                    record.groups[record.groupCount++] = FindOrAdd(ini.ReadString());
                break;
            case GB_Tag("loty"):
                record.logicType = ini.ReadInt();
                break;
            case GB_Tag("lova"):
                record.maxValency = ini.ReadInt();
                break;
            case GB_Tag("lowo"):
                record.workable = ini.ReadInt() != 0;
                break;
            case GB_Tag("lopu"):
                record.pileable = ini.ReadInt() != 0;
                break;
            case GB_Tag("lowb"):
                ReadSpan(ini, *scratch, 0, true);
                break;
            case GB_Tag("lobb"):
                ReadSpan(ini, *scratch, 1, true);
                break;
            case GB_Tag("lowa"):
                ReadSpan(ini, *scratch, 2, true);
                break;
            case GB_Tag("loaa"):
                // The attach point area has no valency column, unlike the three kinds above.
                ReadSpan(ini, *scratch, 3, false);
                break;
            case GB_Tag("gfxb"):
                record.bobLibrary = LoadBobLibrary(ini.ReadString());
                // The second library, for the shadow, is optional.
                if (ini.HasString())
                    record.shadowLibrary = LoadBobLibrary(ini.ReadString());
                break;
            case GB_Tag("gfxf"):
            {
                unsigned value = unsigned(ini.ReadInt());
                if (value > unsigned(kMaxFrameValue))
                    break;
                // Several lines with the same value add to one list, up to 150 frames in total.
                auto& frames = scratch->frames[value];
                while (ini.HasNumber() && int(frames.size()) < kMaxFrames)
                    frames.push_back(ini.ReadInt());
                break;
            }
            case GB_Tag("gfxp"):
                record.palette = FindPaletteIndex(ini.ReadString());
                break;
            case GB_Tag("gfxs"):
                record.isStatic = ini.ReadInt() != 0;
                // A non-zero value takes the record off the main layer; zero leaves mainLayer as
                // it was, as with the dynamic background below.
                if (record.isStatic)
                    record.mainLayer = false;
                break;
            case GB_Tag("gfxd"):
                record.dynamicBackground = ini.ReadInt() != 0;
                if (record.dynamicBackground)
                    record.mainLayer = false;
                break;
            case GB_Tag("gfxa"):
                record.loopAnimation = ini.ReadInt() != 0;
                break;
            case GB_Tag("gfxu"):
                record.shadingFactor = ini.ReadFixed256();
                break;
            case GB_Tag("gfxt"):
            {
                int kind = ini.ReadInt();
                std::string name = ini.ReadString();
                // Only the first four links of a record are kept, and a dropped link of kind 13
                // doesn't switch on progressFrames either.
                if (links[index].size() >= size_t(kMaxTransitions))
                    break;
                if (kind == 13)
                    record.progressFrames = true;
                links[index].emplace_back(kind, std::move(name));
                break;
            }
            case GB_Tag("gfxx"):
                record.userEffect = ini.ReadInt() != 0;
                break;
            case GB_Tag("gfxv"):
                record.drawVoidEver = ini.ReadInt() != 0;
                break;
            default:
                break;
            }
        }
        FinishRecord(record, *scratch);
    }
    // Links name records of the whole file; unknown names are dropped.
    for (size_t i = 0; i < m_landscapes.size(); ++i)
        for (const auto& [kind, name] : links[i])
        {
            int target = FindByName(name.c_str());
            if (target >= 0)
                m_landscapes[i].transitions.push_back({kind, target});
        }
    // With no records the fixed tables simply keep their -1 entries.
    if (m_landscapes.empty())
        return;

    // Five slots share three fires: slots 3 and 4 repeat the fires of slots 0 and 2.
    static const char* const kFire[kFixedCount] = {"fx fire house 0", "fx fire house 1", "fx fire house 2",
                                                   "fx fire house 0", "fx fire house 2"};
    static const char* const kSmoke[kFixedCount] = {"fx smoke", "fx smoke", "fx smoke", "fx smoke", "fx smoke"};
    static const char* const kIncense[kFixedCount] = {"fx fire incense", "fx fire incense", "fx fire incense",
                                                      "fx fire incense", "fx fire incense"};
    FillFixed(*this, m_fire, kFire);
    FillFixed(*this, m_smoke, kSmoke);
    FillFixed(*this, m_incense, kIncense);
    for (int i = 0; i < kFixedCount; ++i)
    {
        char name[16];
        // Slot 0 gets "wall_01" and slot 4 "wall_05".
        std::snprintf(name, sizeof name, "wall_0%d", i + 1);
        m_wall[i] = FindByName(name);
    }
    // The order matters: kind 0 is gate_02 and kind 1 is gate_01. In each pair, entry 0 is the
    // open gate and entry 1 the one with the plain name.
    static const char* const kGates[3] = {"gate_02", "gate_01", "gate_03"};
    for (int kind = 0; kind < 3; ++kind)
    {
        std::string open = std::string(kGates[kind]) + "_open";
        m_gate[kind][0] = FindByName(open.c_str());
        m_gate[kind][1] = FindByName(kGates[kind]);
    }
}

int CLandscapeGraphics::FindByName(const char* name) const { return FindRecordByName(m_landscapes, name); }

std::vector<int> CLandscapeGraphics::FindByNames(const std::vector<std::string>& names) const
{
    return FindRecordsByNames(m_landscapes, names);
}

// Gives null for any index outside the records, including -1 from a failed lookup; the getters
// below rely on this to return their neutral values.
const SGfxLandscape* CLandscapeGraphics::GetLandscape(int index) const
{
    return index >= 0 && size_t(index) < m_landscapes.size() ? &m_landscapes[size_t(index)] : nullptr;
}

int CLandscapeGraphics::GetLogicType(int gfx) const
{
    const SGfxLandscape* record = GetLandscape(gfx);
    return record ? record->logicType : 0;
}

int CLandscapeGraphics::GetMaxValency(int gfx) const
{
    const SGfxLandscape* record = GetLandscape(gfx);
    return record ? record->maxValency : 0;
}

int CLandscapeGraphics::GetStaticFlag(int gfx) const
{
    const SGfxLandscape* record = GetLandscape(gfx);
    return record && record->isStatic ? 1 : 0;
}

bool CLandscapeGraphics::IsPileable(int gfx) const
{
    const SGfxLandscape* record = GetLandscape(gfx);
    return record && record->pileable;
}

const NJ7Logic::CMapArea* CLandscapeGraphics::GetArea(int gfx, unsigned value, int kind) const
{
    const SGfxLandscape* record = GetLandscape(gfx);
    return record ? record->GetArea(value, kind) : nullptr;
}

// The first link with the key wins if a record has several of the same kind. Both an unknown
// record and a missing link give -1.
int CLandscapeGraphics::GetFollowUp(int gfx, int key) const
{
    const SGfxLandscape* record = GetLandscape(gfx);
    if (!record)
        return -1;
    for (const SLandscapeTransition& link : record->transitions)
        if (link.kind == key)
            return link.landscape;
    return -1;
}

// Switches GetAnimationTick from the game clock to the system clock.
bool g_RealTimeAnimation = false;

unsigned GetAnimationTick()
{
    // One step per 83 ms, about twelve a second.
    if (g_RealTimeAnimation)
        return Grundbau::GB_System_Milliseconds() / 83u;
    return unsigned(NJ7Logic::g_GameState.identity.clock.tick);
}

// Picks a bob number from the frame list that fits the value, or -1 if there is none. With drawing
// set, progressFrames takes precedence and reads the phase as a percentage; otherwise a looping
// record uses the phase as an offset to the animation tick, and any other record shows its first
// frame.
int ChooseLandscapeBob(const SGfxLandscape& record, unsigned value, int phase, bool drawing)
{
    const SLandscapeFrameList* list = record.FindFrameList(value);
    if (!list || list->frames.empty())
        return -1;
    const int count = int(list->frames.size());
    unsigned frame = 0;
    if (drawing && record.progressFrames)
    {
        // With 8 frames, phase 50 gives frame 4, while phase 100 gives 8 and is clamped to 7
        // below. The wide type keeps the product from overflowing.
        long long f = (long long)count * phase / 100;
        frame = unsigned(f < 0 ? 0 : f > count - 1 ? count - 1 : f);
    }
    else if (record.loopAnimation)
        frame = unsigned(phase) + GetAnimationTick();
    // The modulo wraps the running tick: phase 3 at tick 14 is 17, which is frame 1 of 8. The
    // empty list was ruled out above, so count is never zero here.
    return list->frames[frame % unsigned(count)];
}

// Leaves the list unchanged and returns false if it is full, the library is null or the library
// lacks the bob.
bool SBobFrameList::Append(Grundbau::CBobManager* library, int bob, int x, int y)
{
    if (count >= kCapacity || !library || !library->HasBob(bob))
        return false;
    frames[count++] = {library, bob, x, y};
    return true;
}

// Returns 1 with one frame in the list, 0 if the record has no frame lists or the bob can't be
// appended, and -1 if no bob is chosen for the value. The list is cleared first, so old frames
// never survive a failure. Since drawing is false, the phase is not read as progress here.
int CollectLandscapeFrame(const SGfxLandscape& record, unsigned value, int phase, SBobFrameList& list)
{
    list.Clear();
    if (record.frameLists.empty())
        return 0;
    const int bob = ChooseLandscapeBob(record, value, phase, false);
    if (bob < 0)
        return -1;
    return list.Append(record.bobLibrary, bob, 0, 0) ? 1 : 0;
}

int FindLandscapeIndex(const char* name)
{
    CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    // Can be called before the manager exists; the result is then -1.
    return landscapes ? landscapes->FindByName(name) : -1;
}

} // namespace NJ7Engine
