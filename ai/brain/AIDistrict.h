// What one district of a computer player's brain builds and staffs inside its circle: its main
// house, dwellings and their residents, towers, the producing houses of the goods it is asked
// for and their workers; it also clears rubble around its houses. Every placement is a building
// site that the player's builders complete. The district's state lives in its record.
#pragma once

#include "ai/brain/AIBrainRecords.h"
#include "logic/map/MapPos.h"

namespace NJ7Logic
{
struct CHouse;
struct CHumanCreature;
} // namespace NJ7Logic

namespace NJ7AI
{

class CAIBrain;

class CAIDistrict
{
public:
    static constexpr int kResetTurns = 600;
    static constexpr int kEnemyRange = 30;
    static constexpr int kTowerReach = 20;
    static constexpr int kRubbleRings = 19;

    // Logic house types the district builds by name.
    enum : int
    {
        LT_Headquarters = 1,
        LT_FirstDwelling = 2,
        LT_LastDwelling = 6,
        LT_MainHouse = 7,
        LT_Barracks = 39,
        LT_Watchtower = 40,
        LT_Fortress = 41
    };

    // Where a site search looks: near the centre for the district's houses, apart from the
    // towers for a tower.
    enum TSiteRule : int
    {
        SR_DistrictHouse = 0,
        SR_Tower = 1
    };

    CAIDistrict(CAIBrain& brain, SAIDistrict& district) : m_brain(brain), m_d(district) {}

    // A new district: every planner switch on, no construction, upgrade, barracks or tower cursor.
    static void InitPlanner(SAIDistrict& district);

    // The district's turn (every second turn) with turn number n.
    void Update(int n);
    // The goods pass after the sharing of the goods.
    void UpdateGoods();

    void ScanHouses();
    // Whether the turn clears rubble: every 12 turns (a game minute), for every player.
    static bool IsRubbleTurn(int n) { return n % 12 == 0; }
    // Gives landscape action 11 to every chest (opened or not) within 19 rings of the district's
    // houses; the number of nodes found.
    int ClearRubble();
    // 1 with a finished main house, 0 when the turn ends (one is being built, or an enemy is
    // near the site), -1 when there is none and none could be placed.
    int BuildMainHouse();
    // Demolishes the player's standing house nearest to the centre within the radius; false
    // when there is none.
    bool DemolishNearest();
    void BuildDwelling();
    // 0 when every dwelling is finished and full, 1 when not (or a man was sent in), -2 when
    // someone was moved out.
    int ManageResidents();
    void PlaceTowers();
    // 0 cannot be upgraded, -2 an upgrade runs, -1 materials not makeable, 1 upgraded.
    int TryUpgrade(NJ7Logic::CHouse& house);
    // 1 placed, 0 nothing (switch off, no graphics or no site), -1 materials not makeable, -2 a
    // construction runs, -3 an enemy is near the site.
    int BuildHouseNear(int type, const NJ7Logic::CMapPos& node, TSiteRule rule);

    bool FindSite(const NJ7Logic::CMapPos& start, int gfx, int size, bool terrainTest, TSiteRule rule,
                  NJ7Logic::CMapPos& out) const;
    bool PlaceSite(const NJ7Logic::CMapPos& node, int gfx, int size, bool addMaterials);
    bool IsConstructing() const;
    bool IsFieldInside(int good) const;

    void ServeGoods();
    // The producer house of the good: its index, -2 to wait, -1 none.
    int FindProducerHouse(int good);
    // 1 placed, 0 nothing, -1 materials not makeable, -2 wait.
    int BuildProducerHouse(int good);
    bool WorkAtHouse(int good, NJ7Logic::CHumanCreature& worker, NJ7Logic::CHouse& house);
    bool WorkAtField(int good, NJ7Logic::CHumanCreature& worker, NJ7Logic::CHouse& house);

    // Whether every material of the graphics for sizes 0 up to the size can be made, each asked
    // with counting; with stopAtFirst the asking ends at the first that cannot.
    bool CanMakeMaterials(int gfx, int size, bool stopAtFirst = true);

    // Whether the node lies in the district's circle.
    bool IsInside(const NJ7Logic::CMapPos& node) const;
    NJ7Logic::CMapPos Centre() const { return NJ7Logic::CMapPos(m_d.centre.x, m_d.centre.y); }
    int Tribe() const;
    bool IsMainDistrict() const;

private:
    bool l_AllowSwitch(int type) const;
    void l_SetSwitch(int type, bool on);
    bool l_CanPlaceSiteFor(const NJ7Logic::CMapPos& node, int gfx, int size, bool terrainTest, TSiteRule rule) const;
    bool l_NearTower(const NJ7Logic::CMapPos& node) const;

    CAIBrain& m_brain;
    SAIDistrict& m_d;
};

} // namespace NJ7AI
