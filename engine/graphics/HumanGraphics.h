// The graphics data of people: random palettes (recipes that recolour 16-colour blocks of a
// creature's body and head palettes), the job graphics of each tribe and job, the names per
// tribe and sex, and the ten player colour records (colour, palettes and the landscapes of signs,
// soldier flags and plan markers in that colour). Beside it the good graphics: the random
// palette a human carrying a good gets.
#pragma once

#include "base/raster/Palette.h"
#include "logic/core/Singleton.h"

#include <string>
#include <vector>

namespace Grundbau
{
class CBobManager;
}

namespace NJ7Engine
{

struct SRandomPalettePatch
{
    int target = 0;     // 0..15 body block, 16..31 head block
    int palette16 = -1; // a 16-colour range of the palette graphics, or -1
    int block = -1;     // a block 0..31 of the creature's own palettes, or -1
    int weight = 0;
};

struct SRandomPalette
{
    static constexpr int kMaxTargets = 32;
    char name[40] = {};
    std::vector<SRandomPalettePatch> patches;
    std::vector<int> targets;
};

struct SBodyVariant
{
    int key;
    Grundbau::CBobManager* body;
    Grundbau::CBobManager* shadow;
};

struct SHeadVariant
{
    int key;
    Grundbau::CBobManager* head;
};

struct SJobBaseGraphics
{
    static constexpr int kMax = 5;
    int tribe = 0, job = 0;
    int bodyCount = 0, headCount = 0, bodyPaletteCount = 0, headPaletteCount = 0, randomCount = 0;
    SBodyVariant bodies[kMax] = {};
    SHeadVariant heads[kMax] = {};
    int bodyPalettes[kMax] = {};
    int headPalettes[kMax] = {};
    int randomPalettes[kMax] = {};
};

struct SJobChangeGraphics
{
    static constexpr int kMax = 5;
    int tribe = 0, job = 0;
    int bodyCount = 0, headCount = 0;
    SBodyVariant bodies[kMax] = {};
    SHeadVariant heads[kMax] = {};
    int randomPalette = -1;
};

struct SPlayerColourRecord
{
    static constexpr int kLandscapes = 10;
    static constexpr int kSoldierFlags = 5;
    Grundbau::CColor colour;
    int manPalette = -1;   // random palette "player_%2.2d"
    int womanPalette = -1; // random palette "woman_%2.2d"
    int landscapes[kLandscapes];
    int soldierFlags[kSoldierFlags];
    int roadMarker = -1, wallMarker = -1;
    int humanPalette = -1, shipPalette = -1; // 256-colour palettes
};

class CHumanGraphics : public NJ7Logic::TSingletonManager<CHumanGraphics>
{
public:
    static constexpr const char* kRandomPaletteFile = "data\\engine2d\\inis\\humans\\randompalette.ini";
    static constexpr const char* kJobGraphicsFile = "data\\engine2d\\inis\\humans\\jobgraphics.ini";
    static constexpr const char* kNamesFile = "data\\text\\%s\\strings\\gameobjects\\humannames.ini";
    static constexpr int kColours = 10;
    static constexpr int kNameTribes = 8;

    CHumanGraphics();
    ~CHumanGraphics();

    int FindRandomPalette(const char* name) const;
    int GetRandomPaletteCount() const { return int(m_randomPalettes.size()); }
    const SRandomPalette* GetRandomPalette(int index) const;
    // Recolours the blocks of the recipe: random picks by weight (the first patch of each block
    // with firstChoice); a missing palette or source is skipped.
    void ApplyRandomPalette(int index, Grundbau::CPalette* body, Grundbau::CPalette* head, bool firstChoice) const;

    // Grey for player 20, magenta for players absent or beyond.
    Grundbau::CColor GetPlayerColor(int player) const;
    int GetPlayerPaletteId(int player, bool female) const;
    Grundbau::CPalette* GetPlayerHumanPalette(int player) const;
    Grundbau::CPalette* GetPlayerShipPalette(int player) const;
    int GetPlayerLandscape(int player, int n) const;
    // n above 5 counts as 5; n 0 (or below) gives -1.
    int GetPlayerSoldierFlag(int player, int n) const;
    int GetPlayerRoadMarker(int player) const;
    int GetPlayerWallMarker(int player) const;
    const SPlayerColourRecord& GetColourRecord(int colour) const { return m_colours[colour]; }

    // Up the job's parent chain; at its end the first record of the file (null when none).
    const SJobBaseGraphics* FindJobBaseGraphics(int tribe, int job) const;
    // Up the parent chain; null at its end.
    const SJobChangeGraphics* FindJobChangeGraphics(int tribe, int job) const;
    int GetJobBaseGraphicsCount() const { return int(m_jobBase.size()); }

    // "<noname>" for a tribe outside 0..7 or an empty list.
    const char* GetRandomName(int tribe, bool female) const;
    int GetNameCount(int tribe, bool female) const;

private:
    void l_ReadRandomPalettes();
    void l_ReadJobGraphics();
    void l_ReadNames();
    void l_FillColours();
    // The colour record of a present player 0..19, null otherwise.
    const SPlayerColourRecord* l_PlayerRecord(int player) const;

    std::vector<SRandomPalette> m_randomPalettes;
    std::vector<SJobBaseGraphics> m_jobBase;
    std::vector<SJobChangeGraphics> m_jobChange;
    std::vector<std::string> m_names[kNameTribes][2];
    SPlayerColourRecord m_colours[kColours];
};

class CGoodGraphics : public NJ7Logic::TSingletonManager<CGoodGraphics>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\goods\\goodgraphics.ini";
    static constexpr int kGoods = 66;

    CGoodGraphics();
    // The random palette of a good, -1 for none or a good outside 0..65.
    int GetRandomPalette(int good) const { return good >= 0 && good < kGoods ? m_palettes[good] : -1; }

private:
    int m_palettes[kGoods];
};

} // namespace NJ7Engine
