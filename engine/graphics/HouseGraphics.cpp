/*
 * Loads the GfxHouse sections of houses.ini at construction into records that are only read
 * afterwards. ReadHouse turns the lines of a section into bobs, layers, overlays and points, and
 * gathers area spans in scratch lists from which it builds the areas once the section has ended. A
 * record owns its areas, so it can be moved but not copied. The finders return record indices,
 * which GetHouse turns into pointers, and the free functions near the end work out overlay frames
 * and reveal phases from the values passed to them.
 */
#include "engine/graphics/HouseGraphics.h"

#include "base/core/Bytes.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "logic/map/MapArea.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
// A key needs both a row here and a case in ReadHouse to have an effect. Some codes differ only in
// the order of their letters, such as gfxl for an overlay landscape and gxfl for the flag point.
// No row may use the code 0, because a tag of 0 ends the reading loop.
const Grundbau::TagTableEntry kHouseTags[] = {
    {"editname", GB_Tag("edna")},
    {"editgroups", GB_Tag("edgr")},
    {"logicmaximumsize", GB_Tag("loms")},
    {"logictype", GB_Tag("loty")},
    {"logictribetype", GB_Tag("lott")},
    {"logicbuildblockarea", GB_Tag("lobb")},
    {"logicwalkblockarea", GB_Tag("lowb")},
    {"logicconstructionworkarea", GB_Tag("lowa")},
    {"logicconstructiongoods", GB_Tag("locg")},
    {"logicdoorpoint", GB_Tag("lodp")},
    {"logichitpoints", GB_Tag("lhit")},
    {"logicadditionalattachpointarea", GB_Tag("loaa")},
    {"arrowSlotData", GB_Tag("asda")},
    {"gfxboblibs", GB_Tag("gfxb")},
    {"gfxbobid", GB_Tag("gfxf")},
    {"gfxpalette", GB_Tag("gfxp")},
    {"gfxshadingfactor", GB_Tag("gfxu")},
    {"gfxbobconstructionlayer", GB_Tag("gfxc")},
    {"gfxdoorbobid", GB_Tag("gfxd")},
    {"GfxOverlay", GB_Tag("gfxo")},
    {"gfxoverlaylandscape", GB_Tag("gfxl")},
    {"gfxflagpoint", GB_Tag("gxfl")},
    {"gfxsoldierflagpoint", GB_Tag("gxfs")},
    {"GfxFirePoint", GB_Tag("gxfi")},
    {"GfxSmokePoint", GB_Tag("gxsm")},
    {"GfxHolyFirePoint", GB_Tag("gxhf")},
    {nullptr, 0},
};

// The limit holds for one area, not for the whole house.
constexpr int kMaxSpans = 100;
constexpr int kHitPointsDefault = 1000;

using TSpans = std::vector<NJ7Logic::CMapArea::SSpan>;

// A CMapArea is given its span count when it is created, while the spans of one area are spread
// over several lines. They are collected here until the section ends and the counts are known.
struct SHouseScratch
{
    TSpans buildBlock;
    TSpans walkBlock[kHouseSizes];
    TSpans constructionWork[kHouseSizes];
};

// Takes the three numbers off the line even when the list is full, then drops the span. The
// offsets are narrowed to 16 bits.
void ReadSpan(CEngineIni& ini, TSpans& spans)
{
    NJ7Logic::CMapArea::SSpan span;
    span.dx = int16_t(ini.ReadInt());
    span.dy = int16_t(ini.ReadInt());
    span.length = ini.ReadInt();
    if (int(spans.size()) < kMaxSpans)
        spans.push_back(span);
}

// Returns null for an area without spans, so users of the areas must expect null. Otherwise the
// caller owns the new area; in this file it passes to the record, whose destructor deletes it.
NJ7Logic::CMapArea* MakeArea(const TSpans& spans)
{
    if (spans.empty())
        return nullptr;
    auto* area = new NJ7Logic::CMapArea(int(spans.size()));
    for (size_t i = 0; i < spans.size(); ++i)
        area->Span(int(i)) = spans[i];
    // Has to follow the copying, since the bounds depend on the spans.
    area->ComputeBounds();
    return area;
}

// Two separate statements make sure x is read before y; as arguments of one call their order would
// not be fixed.
SHousePoint ReadPoint(CEngineIni& ini)
{
    SHousePoint point;
    point.x = ini.ReadInt();
    point.y = ini.ReadInt();
    return point;
}

// Reads one section into the record. Keys that take a size read it first and are ignored when
// it is not below the size count read so far.
void ReadHouse(CEngineIni& ini, SGfxHouse& record)
{
    // The area pointers are overwritten at the end without deleting old ones, so a record may be
    // read into only once.
    NJ7Logic::SGfxHouseLogic& logic = record.logic;
    SHouseScratch scratch;
    // Makes room for one overlay per line of that key. Lines refused further down leave unused
    // entries at the end with effect slot 0 and no frames, for which HouseOverlayBob gives -1.
    record.overlays.resize(size_t(ini.CountTags(kHouseTags, GB_Tag("gfxo"))));
    size_t overlays = 0;
    // The unsigned comparison rejects negative sizes as well: with a count of 3, sizes 0 to 2 pass
    // while 3 and -1 fail. The count is captured by reference, so the test follows it as the
    // section is read.
    auto sizeOk = [&](int size) { return unsigned(size) < unsigned(logic.sizeCount); };
    while (uint32_t tag = ini.NextTag(kHouseTags))
    {
        switch (tag)
        {
        case GB_Tag("edna"):
            ini.ReadName(record.name, sizeof record.name, 29);
            break;
        case GB_Tag("edgr"):
            ini.ReadName(record.editGroup, sizeof record.editGroup, 29);
            break;
        case GB_Tag("loms"):
        {
            int count = ini.ReadInt();
            // A negative count would let every size through the unsigned test.
            logic.sizeCount = count < 0 ? 0 : count > kHouseSizes ? kHouseSizes : count;
            // Gives each size a default that a later logichitpoints line can replace. A second
            // logicmaximumsize line would reset values already read.
            for (int s = 0; s < logic.sizeCount; ++s)
                logic.hitPoints[s] = kHitPointsDefault;
            break;
        }
        case GB_Tag("loty"):
        {
            int size = ini.ReadInt();
            int type = ini.ReadInt();
            if (sizeOk(size))
                logic.logicTypes[size] = type;
            break;
        }
        case GB_Tag("lott"):
            logic.tribeType = ini.ReadInt();
            break;
        case GB_Tag("lobb"):
            ReadSpan(ini, scratch.buildBlock);
            break;
        case GB_Tag("lowb"):
        case GB_Tag("lowa"):
        {
            int size = ini.ReadInt();
            // For a refused size the span is not read at all, and the lists, which have
            // kHouseSizes entries, are never indexed out of range.
            if (sizeOk(size))
                ReadSpan(ini, tag == GB_Tag("lowb") ? scratch.walkBlock[size] : scratch.constructionWork[size]);
            break;
        }
        case GB_Tag("locg"):
        {
            int size = ini.ReadInt();
            if (!sizeOk(size))
                break;
            // The count carries on from earlier lines, so several lines for one size add up until
            // the goods array is full.
            auto& goods = logic.constructionGoods[size];
            while (ini.HasNumber() && goods.count < NJ7Logic::kHouseGfxConstructionGoods)
                goods.goods[goods.count++] = ini.ReadInt();
            break;
        }
        case GB_Tag("lodp"):
        {
            int size = ini.ReadInt();
            SHousePoint point = ReadPoint(ini);
            if (sizeOk(size))
                logic.doorPoints[size] = NJ7Logic::CMapPos(point.x, point.y);
            break;
        }
        case GB_Tag("lhit"):
        {
            int size = ini.ReadInt();
            int hits = ini.ReadInt();
            if (sizeOk(size))
                logic.hitPoints[size] = hits;
            break;
        }
        case GB_Tag("asda"):
        {
            SHousePoint point = ReadPoint(ini);
            int value = ini.ReadInt();
            // The record holds three slots; a fourth line is refused.
            if (logic.arrowSlotCount >= NJ7Logic::kHouseGfxArrowSlots)
                break;
            logic.arrowSlots[logic.arrowSlotCount++] = {int16_t(point.x), int16_t(point.y), value};
            break;
        }
        case GB_Tag("gfxb"):
            // The body library stands first on the line and the shadow library second; separate
            // statements keep that order.
            record.bodyLibrary = LoadBobLibrary(ini.ReadString());
            record.shadowLibrary = LoadBobLibrary(ini.ReadString());
            break;
        case GB_Tag("gfxf"):
        {
            int size = ini.ReadInt();
            int bob = ini.ReadInt();
            if (sizeOk(size))
                record.bodyBobs[size] = bob;
            break;
        }
        case GB_Tag("gfxp"):
            // Several lines add to the same list. A name that is not found ends its line but keeps
            // the palettes before it, so no negative index enters the list.
            while (ini.HasString() && record.paletteCount < SGfxHouse::kMaxPalettes)
            {
                int palette = FindPaletteIndex(ini.ReadString());
                if (palette < 0)
                    break;
                record.palettes[record.paletteCount++] = palette;
            }
            break;
        case GB_Tag("gfxu"):
            record.shadingFactor = ini.ReadFixed256();
            break;
        case GB_Tag("gfxc"):
        {
            // Layers keep the order of the file within their size; those after the fifth are read
            // and dropped.
            int size = ini.ReadInt();
            SHouseConstructionLayer layer;
            layer.upgrade = ini.ReadInt() != 0;
            layer.bodyBob = ini.ReadInt();
            layer.shadowBob = ini.ReadInt();
            layer.from = ini.ReadInt();
            layer.to = ini.ReadInt();
            if (sizeOk(size) && record.layerCount[size] < SGfxHouse::kMaxLayers)
                record.layers[size][record.layerCount[size]++] = layer;
            break;
        }
        case GB_Tag("gfxd"):
        {
            int size = ini.ReadInt();
            // One line sets one of the two door bobs, so a door that needs both takes two lines. A
            // bob that no line sets stays at -1.
            int flag = ini.ReadInt();
            int bob = ini.ReadInt();
            if (!sizeOk(size))
                break;
            (flag ? record.doors[size].personBob : record.doors[size].otherBob) = bob;
            record.doors[size].defined = true;
            break;
        }
        case GB_Tag("gfxo"):
        {
            int size = ini.ReadInt();
            // The second test guards the entries counted before the loop. An entry is taken only
            // after both tests, so a refused line uses none up.
            if (!sizeOk(size) || overlays >= record.overlays.size())
                break;
            SHouseOverlay& overlay = record.overlays[overlays++];
            overlay.size = size;
            overlay.effectSlot = ini.ReadInt();
            overlay.flag = ini.ReadInt() != 0;
            overlay.x = ini.ReadInt();
            overlay.y = ini.ReadInt();
            overlay.period = ini.ReadInt();
            while (ini.HasNumber() && overlay.frameCount < SHouseOverlay::kMaxFrames)
                overlay.frames[overlay.frameCount++] = ini.ReadInt();
            break;
        }
        case GB_Tag("gfxl"):
        {
            int size = ini.ReadInt();
            unsigned slot = unsigned(ini.ReadInt());
            SHousePoint offset = ReadPoint(ini);
            if (!sizeOk(size) || slot >= unsigned(SGfxHouse::kOverlayLandscapeSlots))
                break;
            SHouseOverlayLandscape& entry = record.overlayLandscapes[size][slot];
            // The first line for a size and slot wins; later ones are ignored.
            if (entry.used)
                break;
            entry.used = true;
            entry.x = offset.x;
            entry.y = offset.y;
            entry.landscape = FindLandscapeIndex(ini.ReadString());
            break;
        }
        case GB_Tag("gxfl"):
        case GB_Tag("gxfs"):
        {
            int size = ini.ReadInt();
            SHousePoint point = ReadPoint(ini);
            if (!sizeOk(size))
                break;
            SHousePoints& points = record.points[size];
            if (tag == GB_Tag("gxfl"))
            {
                points.flagX = point.x;
                points.flagY = point.y;
            }
            else
            {
                // The flag lets a reader tell a soldier flag point at 0,0 from one that was never
                // given.
                points.soldierFlagDefined = true;
                points.soldierFlagX = point.x;
                points.soldierFlagY = point.y;
            }
            break;
        }
        case GB_Tag("gxfi"):
        case GB_Tag("gxhf"):
        {
            int size = ini.ReadInt();
            SHousePoint point = ReadPoint(ini);
            // The reference has to bind to some list before the size is tested, so a size out of
            // range is pointed at size 0 here. Size -1, for example, picks the list of size 0, but
            // sizeOk then fails and nothing is added to it.
            std::vector<SHousePoint>& list = tag == GB_Tag("gxfi")
                                                 ? record.points[size < 0 || size >= kHouseSizes ? 0 : size].fire
                                                 : record.points[size < 0 || size >= kHouseSizes ? 0 : size].holyFire;
            // A house shows at most as many burning points as its display record has flags.
            if (sizeOk(size) && (tag != GB_Tag("gxfi") || list.size() < size_t(SHousePoints::kMaxFirePoints)))
                list.push_back(point);
            break;
        }
        case GB_Tag("gxsm"):
        {
            int size = ini.ReadInt();
            SHousePoint point = ReadPoint(ini);
            bool front = ini.ReadInt() != 0;
            if (sizeOk(size))
                (front ? record.points[size].frontSmoke : record.points[size].backSmoke).push_back(point);
            break;
        }
        default:
            break;
        }
    }
    // Runs after the loop because spans may still arrive up to the last line of the section. All
    // sizes are visited, and those without spans get null areas.
    logic.buildBlockArea = MakeArea(scratch.buildBlock);
    for (int s = 0; s < kHouseSizes; ++s)
    {
        logic.walkBlockAreas[s] = MakeArea(scratch.walkBlock[s]);
        logic.constructionWorkAreas[s] = MakeArea(scratch.constructionWork[s]);
    }
}
} // namespace

// Frees the areas that MakeArea created. Null entries need no test, as deleting null does nothing.
// The libraries are not deleted here.
SGfxHouse::~SGfxHouse()
{
    delete logic.buildBlockArea;
    for (int s = 0; s < kHouseSizes; ++s)
    {
        delete logic.walkBlockAreas[s];
        delete logic.constructionWorkAreas[s];
    }
}

// Lists the members by hand, so a member added to the record must be added here too, or it would
// silently fall back to its default in a moved record. The arrays copied with memcpy must stay
// trivially copyable.
SGfxHouse::SGfxHouse(SGfxHouse&& other) noexcept
{
    std::memcpy(name, other.name, sizeof name);
    std::memcpy(editGroup, other.editGroup, sizeof editGroup);
    logic = other.logic;
    // The copied logic part now holds the same area pointers as the source. They are cleared
    // there, after the copy, or both destructors would delete the same areas.
    other.logic.buildBlockArea = nullptr;
    for (int s = 0; s < kHouseSizes; ++s)
        other.logic.walkBlockAreas[s] = other.logic.constructionWorkAreas[s] = nullptr;
    bodyLibrary = other.bodyLibrary;
    shadowLibrary = other.shadowLibrary;
    paletteCount = other.paletteCount;
    std::memcpy(palettes, other.palettes, sizeof palettes);
    shadingFactor = other.shadingFactor;
    std::memcpy(bodyBobs, other.bodyBobs, sizeof bodyBobs);
    std::copy(std::begin(other.doors), std::end(other.doors), doors);
    std::memcpy(layerCount, other.layerCount, sizeof layerCount);
    std::memcpy(layers, other.layers, sizeof layers);
    overlays = std::move(other.overlays);
    std::memcpy(overlayLandscapes, other.overlayLandscapes, sizeof overlayLandscapes);
    for (int s = 0; s < kHouseSizes; ++s)
        points[s] = std::move(other.points[s]);
}

// Spreads houses over the palettes by serial: with 3 palettes, serial 7 takes palettes[1]. The
// unsigned conversion keeps the index from going negative, and the early return avoids a division
// by zero.
int SGfxHouse::GetPaletteForSerial(int serial) const
{
    if (paletteCount <= 0)
        return -1;
    return palettes[unsigned(serial) % unsigned(paletteCount)];
}

// Without the file the table stays empty: the finders return -1 and GetHouse returns null.
CHouseGraphics::CHouseGraphics()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    // Sized in one go so that each record is filled in place. A record's index is the position of
    // its section in the file.
    m_houses.resize(size_t(ini.CountSections("GfxHouse")));
    size_t index = 0;
    for (bool more = ini.FirstSection("GfxHouse"); more && index < m_houses.size();
         more = ini.NextSection("GfxHouse"), ++index)
        ReadHouse(ini, m_houses[index]);
}

CHouseGraphics::~CHouseGraphics() = default;

int CHouseGraphics::FindByName(const char* name) const { return FindRecordByName(m_houses, name); }

int CHouseGraphics::FindForTribe(int tribeType, int houseType, int* size) const
{
    return FindNextForTribe(-1, tribeType, houseType, size);
}

// Passing each result back in walks through the matching records. A record is returned once even
// when several of its sizes match, with the lowest such size; size is left untouched when nothing
// is found and may be null.
int CHouseGraphics::FindNextForTribe(int index, int tribeType, int houseType, int* size) const
{
    // Any index below -1 starts at the first record, as -1 does.
    for (int i = index < -1 ? 0 : index + 1; i < GetCount(); ++i)
    {
        const NJ7Logic::SGfxHouseLogic& logic = m_houses[size_t(i)].logic;
        if (logic.tribeType != tribeType)
            continue;
        for (int s = 0; s < logic.sizeCount; ++s)
            if (logic.logicTypes[s] == houseType)
            {
                if (size)
                    *size = s;
                return i;
            }
    }
    return -1;
}

const SGfxHouse* CHouseGraphics::GetHouse(int index) const
{
    return index >= 0 && size_t(index) < m_houses.size() ? &m_houses[size_t(index)] : nullptr;
}

// With period 4 and 5 frames, tick 25 gives step 6 and so frames[1].
int HouseOverlayBob(const SHouseOverlay& overlay, unsigned tick)
{
    if (overlay.frameCount <= 0)
        return -1;
    const unsigned period = overlay.period < 1 ? 1u : unsigned(overlay.period);
    // Holds the count to the array even if an overlay was filled by other means than ReadHouse.
    const int count = overlay.frameCount > SHouseOverlay::kMaxFrames ? SHouseOverlay::kMaxFrames : overlay.frameCount;
    return overlay.frames[(tick / period) % unsigned(count)];
}

// A layer from 20 to 60 gives 63 at 30 percent, 255 at 60 and 256 from 61 on. The end is tested
// first, so a layer with reversed bounds, say 60 to 40, gives 0 up to 40 and 256 from 41.
int ConstructionLayerTime(const SHouseConstructionLayer& layer, int percent)
{
    if (layer.to < percent)
        return 256;
    if (layer.to <= layer.from)
        return percent >= layer.from ? 255 : 0;
    // Rounds down to whole percent of the layer first and only then scales to 255: 10 of 40 is 25,
    // and 25 * 255 / 100 is 63. The bounds are known to differ here, so the divisor is above zero.
    long long revealed = (long long)(percent - layer.from) * 100 / (layer.to - layer.from);
    long long time = revealed * 255 / 100;
    return int(time < 0 ? 0 : time > 255 ? 255 : time);
}

// Elapsed 50 of 200 gives 63. The product is formed in 64 bits so that a long elapsed time does
// not overflow.
int RuinTime(int elapsed, int duration)
{
    if (duration <= 0)
        return 255;
    long long time = (long long)elapsed * 255 / duration;
    return int(time < 0 ? 0 : time > 255 ? 255 : time);
}

bool GetHouseGfxParts(int index, int size, SHouseGfxParts& parts)
{
    CHouseGraphics* houses = CHouseGraphics::GetInstance();
    const SGfxHouse* record = houses ? houses->GetHouse(index) : nullptr;
    // The size is held against kHouseSizes, not against the record's own count, so a size the
    // record does not use still succeeds. On failure parts is left as it was.
    if (!record || size < 0 || size >= kHouseSizes)
        return false;
    parts.bodyBob = record->bodyBobs[size];
    parts.bodyLibrary = record->bodyLibrary;
    parts.shadowLibrary = record->shadowLibrary;
    parts.firstPalette = record->paletteCount > 0 ? record->palettes[0] : -1;
    return true;
}

} // namespace NJ7Engine
