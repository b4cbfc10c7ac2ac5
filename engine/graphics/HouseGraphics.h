// The graphics of houses (houses.ini): up to five sizes, each with its body bob, areas,
// construction layers, door, effect overlays, landscape overlays and fire, smoke, holy fire and
// flag points. The logic reads the logic part of a record (types per size, areas, construction
// goods, door points, hit points) through the house graphics lookups.
#pragma once

#include "logic/core/Singleton.h"
#include "logic/services/HouseGfx.h"

#include <vector>

namespace Grundbau
{
class CBobManager;
}

namespace NJ7Engine
{

constexpr int kHouseSizes = NJ7Logic::kHouseGfxSizes;

struct SHouseDoor
{
    bool defined = false;
    int personBob = -1; // while one of the owner's humans stands at the door
    int otherBob = -1;
};

struct SHouseConstructionLayer
{
    bool upgrade = false;
    int bodyBob = 0;
    int shadowBob = -1;
    int from = 0, to = 0; // percent of build progress
};

struct SHouseOverlay
{
    static constexpr int kMaxFrames = 50;
    int size = 0;
    int effectSlot = 0; // 1..4, 0 never shown
    bool flag = false;
    int x = 0, y = 0;
    int period = 0; // game ticks per frame
    int frameCount = 0;
    int frames[kMaxFrames] = {};
};

struct SHouseOverlayLandscape
{
    bool used = false;
    int x = 0, y = 0;
    int landscape = -1;
};

struct SHousePoint
{
    int x, y;
};

struct SHousePoints
{
    // Fire points beyond the burning flags of a house's display record are refused.
    static constexpr int kMaxFirePoints = 200;
    std::vector<SHousePoint> fire, frontSmoke, backSmoke, holyFire;
    int flagX = 0, flagY = 0;
    bool soldierFlagDefined = false;
    int soldierFlagX = 0, soldierFlagY = 0;
};

struct SGfxHouse
{
    static constexpr int kMaxLayers = 5;
    static constexpr int kOverlayLandscapeSlots = 10;
    static constexpr int kMaxPalettes = 5;

    char name[30] = {};
    char editGroup[30] = {};
    NJ7Logic::SGfxHouseLogic logic = {};
    Grundbau::CBobManager* bodyLibrary = nullptr;
    Grundbau::CBobManager* shadowLibrary = nullptr;
    int paletteCount = 0;
    int palettes[kMaxPalettes] = {};
    int shadingFactor = 256;
    int bodyBobs[kHouseSizes] = {};
    SHouseDoor doors[kHouseSizes];
    int layerCount[kHouseSizes] = {};
    SHouseConstructionLayer layers[kHouseSizes][kMaxLayers];
    std::vector<SHouseOverlay> overlays;
    SHouseOverlayLandscape overlayLandscapes[kHouseSizes][kOverlayLandscapeSlots];
    SHousePoints points[kHouseSizes];

    SGfxHouse() = default;
    ~SGfxHouse();
    SGfxHouse(const SGfxHouse&) = delete;
    SGfxHouse& operator=(const SGfxHouse&) = delete;
    SGfxHouse(SGfxHouse&& other) noexcept;
    SGfxHouse& operator=(SGfxHouse&&) = delete;

    // The palette a house of that serial is drawn with; -1 when the record has none.
    int GetPaletteForSerial(int serial) const;
};

class CHouseGraphics : public NJ7Logic::TSingletonManager<CHouseGraphics>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\houses\\houses.ini";

    CHouseGraphics();
    ~CHouseGraphics();

    int FindByName(const char* name) const;
    // The first record from index 0 (FindNextForTribe: after the given index) of the tribe type
    // with a size below its size count of that logic house type; -1 when none.
    int FindForTribe(int tribeType, int houseType, int* size) const;
    int FindNextForTribe(int index, int tribeType, int houseType, int* size) const;
    int GetCount() const { return int(m_houses.size()); }
    const SGfxHouse* GetHouse(int index) const;

private:
    std::vector<SGfxHouse> m_houses;
};

// The phase rules of house drawing, safe for any value the data hold.
// The frame an overlay shows at a game tick: frames[(tick / period) mod count]; -1 for an overlay
// without frames. A period below 1 counts as 1.
int HouseOverlayBob(const SHouseOverlay& overlay, unsigned tick);
// How far a construction layer is revealed at a build percentage, 0..255 (256: complete, the
// percentage is past its end). A layer whose bounds are equal is complete once it is reached.
int ConstructionLayerTime(const SHouseConstructionLayer& layer, int percent);
// 255 x elapsed / duration of a demolished house, held to 0..255; 255 for a duration of 0.
int RuinTime(int elapsed, int duration);

// The parts the editor's previews need; false for an index or size outside the table.
struct SHouseGfxParts
{
    int bodyBob;
    Grundbau::CBobManager* bodyLibrary;
    Grundbau::CBobManager* shadowLibrary;
    int firstPalette;
};
bool GetHouseGfxParts(int index, int size, SHouseGfxParts& parts);

} // namespace NJ7Engine
