// The autonomous half of a computer player: it sets itself up on its first turn (a home node, at
// least four men, a main district and one district per outlying house), keeps its districts'
// goods wishes, equips its humans, watches trespassing soldiers of other players, places guides
// through a designated human and sends another after wanted animals, and runs its military
// module. Its state is one record of 43544 bytes plus the 24-byte head of the guide builder,
// stored field by field; the guide builder's sector buffer is rebuilt after a load.
#pragma once

#include "ai/brain/AIBrainRecords.h"
#include "logic/map/MapPos.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7AI
{

class CAIMilitary;
struct SAIDangerList;

class CAIBrain
{
public:
    static constexpr int kRecordSize = kAIBrainRecordSize;
    static constexpr int kWorkAreaSize = 36;
    static constexpr int kSavedWorkAreaSize = int(sizeof(SAIGuideBuilder));
    static constexpr int kStoredSize = kAIBrainStoredSize;
    static constexpr int kMinimumMen = 4;
    static constexpr int kMainDistrictRadius = 50;
    static constexpr int kHouseDistrictRadius = 25;
    static constexpr int kTrespassLimit = 5;
    static constexpr int kGuideNets = 10;
    static constexpr int kGuideSearchDistance = 40;

    // Switch bytes of the record, cleared by the HAI_Disable... keys.
    enum TSwitch : int
    {
        BS_Military = 5,
        BS_HouseBuild = 6,    // + slot 0..7
        BS_HouseUpgrade = 14, // + slot 0..7
        BS_HomeExpansion = 22,
        BS_GuideBuild = 23,
        BS_RoadBuild = 24,
        BS_CollectResources = 25
    };

    CAIBrain();
    // Clears the record and the work area, stores the player and the enabled flag, resets the
    // guide builder and sets first turn pending.
    void Init(int player, bool enabled);
    // The turn with turn number n (tick / 60); nothing while disabled.
    void Update(int n);
    void Disable() { m_image.enabled = 0; }
    bool IsEnabled() const { return m_image.enabled != 0; }
    int GetPlayer() const { return m_image.player; }
    void ClearSwitch(int offset);

    // The stored form: the record and the guide builder's head.
    void Write(uint8_t (&bytes)[kStoredSize]) const;
    // False, the brain unchanged, when a flag, count or index of the bytes is out of range or
    // the player is not the slot's. The sector buffer starts empty.
    bool Read(const uint8_t (&bytes)[kStoredSize], int player);

    // The player's nearest adult man that nobody has bound, -1 when none.
    int FindFreeMan(const NJ7Logic::CMapPos& node) const;
    // Bound by the brain: a role, an escort target of the military module or a district worker.
    bool IsHumanEmployed(int human) const;
    // The key of the first used district whose circle holds the node, -1 when none.
    int AreaIndexAt(const NJ7Logic::CMapPos& node) const;
    // Asks the used districts in slot order until one can make the good; with counting every
    // district asked counts a request for it and its ingredients.
    bool AnyDistrictCanMake(int good, bool count);
    // Whether a used district has the good at hand.
    bool AnyDistrictLists(int good) const;
    // Whether a used district's barracks field names a valid house; its index or -1.
    int FindDistrictBarracks() const;
    // The number of humans the districts employ as producers.
    int CountProducers() const;
    NJ7Logic::CMapPos GetHome() const;
    int GetMainRadius() const;

    // Districts.
    void SetupDistricts(int player, const NJ7Logic::CMapPos& home);
    // The slot, -1 when 8 districts exist.
    int AddDistrict(int kind, int value, int player, const NJ7Logic::CMapPos& centre, int radius);
    void RemoveDistrict(int key);
    // The used district of the key, null when none.
    SAIDistrict* FindDistrict(int key);
    // 1 when a request for a new district was made, 0 when none could be, -2 while one is
    // pending or 8 districts exist.
    int RequestDistrict(int kind, int good, SAIDangerList& danger);
    // The first node from the start over the rings up to the distance where a district's house
    // could stand, in the home region and in no district.
    bool FindDistrictSite(const NJ7Logic::CMapPos& start, int distance, NJ7Logic::CMapPos& out) const;
    // A pending request is confirmed once the guide network reaches its site.
    void ConfirmDistrictRequest();
    // Every second turn: founds a confirmed district, shares the goods, clears the picked
    // fields.
    void UpdateDistricts(int n);
    void ShareGoods();
    void PlanDistricts();
    // Plans roads from the next producing house after the road cursor to the main houses and
    // the consumers of its product within 20 of its door; nothing while a road plan is open.
    void PlanRoads();
    void MarkServedGoods();

    // The steps of the turn.
    bool SetupFirstTurn();
    void EquipNextHuman();
    void UpdateWants();
    void UpdateDiplomacy();
    void ResetAnimalSeeker();
    void UpdateAnimalSeeker();
    void UpdateGuideBuilder();
    bool ChooseGuideSite();
    // The admissible guide node of the lowest threat that a flood search from the start reaches
    // beyond the minimum steps; with a cost target only nodes whose distance to it plus their
    // squared walking cost stays within the best so far (at first the limit).
    static bool FindGuideSite(int player, const NJ7Logic::CMapPos& start, int distance, int minimumSteps,
                              const NJ7Logic::CMapPos* costTarget, int costLimit, NJ7Logic::CMapPos& out);

    SAIBrainImage& Image() { return m_image; }
    const SAIBrainImage& Image() const { return m_image; }

    // One cell of the guide builder's sector buffer.
    struct SGuideCell
    {
        uint8_t house;
        uint8_t guide;
        int32_t houseIndex;
        int32_t guideIndex;
    };
    const std::vector<SGuideCell>& GuideCells() const { return m_cells; }

private:
    NJ7Logic::CHumanCreature* l_RoleHuman(SAIBrainRole& role) const;
    void l_ReleaseRole(SAIBrainRole& role);
    void l_FillRole(SAIBrainRole& role, const NJ7Logic::CMapPos& near);
    void l_ReleaseEscort(int32_t& slot);
    void l_ResizeGuideCells();
    bool l_ChooseBetweenNets(const NJ7Logic::CMapPos (&nodes)[kGuideNets], const int (&nets)[kGuideNets], int count);
    bool l_ChooseInHouseCells();

    SAIBrainImage m_image{};
    // The guide builder's work area: one cell per sector, sized from the sector grid.
    std::vector<SGuideCell> m_cells;
    int m_cellColumns = 0, m_cellRows = 0;
};

} // namespace NJ7AI
