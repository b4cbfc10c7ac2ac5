// The building material of a construction or upgrade: what is needed, delivered, booked and
// built in, and the size upgrade that starts a new list.
#include "logic/houses/HouseStock.h"

#include "logic/core/LogicEvents.h"
#include "logic/houses/HousePlayerRules.h"
#include "logic/houses/MapGoods.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"

#include <algorithm>
#include <cstdint>

namespace NJ7Logic
{

namespace
{
constexpr int kProgressPerUnit = 30;

// Bounded by the array as well as by the stored count, so a count above 10 cannot lead past the
// entries.
SBuildingMaterial* FindEntry(SBuildingMaterialList& list, int good)
{
    for (int e = 0; e < list.count && e < kBuildingMaterialEntries; ++e)
        if (list.entries[e].good == good)
            return &list.entries[e];
    return nullptr;
}

const SBuildingMaterial* FindEntry(const SBuildingMaterialList& list, int good)
{
    // The cast only reuses the search above; nothing is written, and the result is const again.
    return FindEntry(const_cast<SBuildingMaterialList&>(list), good);
}

int EntryCount(const SBuildingMaterialList& list) { return std::clamp(int(list.count), 0, kBuildingMaterialEntries); }
} // namespace

// The order matters: TransferBookedMaterial reads the state and walks the new material list, and
// RecountBookedMaterial then replaces the bookings it made. The size of the house is not changed
// here, even for an upgrade.
void CHouse::StartConstruction(int newSize, bool upgrade)
{
    state = upgrade ? HS_Upgrading : HS_UnderConstruction;
    ComputeBuildingMaterial(graphicsIndex, newSize, upgrade, material);
    TransferBookedMaterial();
    RecountBookedMaterial();
    buildProgress = 0;
    buildableProgress = 0;
    // Uses the same factor as buildableProgress, so the two meet when every unit is built in: 12
    // units give a goal of 360.
    buildGoal = kProgressPerUnit * material.totalNeeded;
}

// Shifts goods between the incoming count of the stock and the bookings of the material list. A
// good without a stock slot has no incoming count and keeps its booking.
void CHouse::TransferBookedMaterial()
{
    for (int e = 0; e < EntryCount(material); ++e)
    {
        SBuildingMaterial& entry = material.entries[e];
        const int slot = GetStockSlot(entry.good);
        if (slot < 0)
            continue;
        if (state == HS_Finished)
        {
            if (entry.booked > 0)
            {
                incoming[slot] = int32_t(std::clamp<int64_t>(int64_t(incoming[slot]) - entry.booked, 0, 1000));
                entry.booked = 0;
            }
            continue;
        }
        // While building, what is incoming beyond the stock becomes booked. Incoming 12, stock 5
        // and booked 0 give booked 7 and incoming 5. With incoming 3 and stock 5 the clamp gives 0
        // and incoming stays 3.
        const int booked = int32_t(std::clamp<int64_t>(int64_t(incoming[slot]) - stock[slot] + entry.booked, 0, 1000));
        incoming[slot] = int32_t(
            std::clamp<int64_t>(int64_t(incoming[slot]) - (int64_t(booked) - entry.booked), INT32_MIN, INT32_MAX));
        // Stored last, because the line above still needs the old booking for the difference.
        entry.booked = booked;
    }
}

// Replaces each booking by a count taken from the pending actions of the members, so a good nobody
// is occupied with falls to 0.
void CHouse::RecountBookedMaterial()
{
    const CHumanList* humans = CHumanList::GetInstance();
    CHouseHumanBehaviour& behaviour = GetHouseHumanBehaviour();
    for (int e = 0; e < EntryCount(material); ++e)
    {
        SBuildingMaterial& entry = material.entries[e];
        int count = 0;
        for (const SHouseMember& member : members)
        {
            // Passes over members who are residents and nothing else; a resident who also works
            // here has roles 3 and is considered. The index is checked against the human list
            // before the behaviour is asked.
            if (member.roles == 0 || member.roles == HR_Resident || !humans || member.human < 0 ||
                member.human >= humans->GetCapacity() || !humans->IsInUse(member.human))
                continue;
            int good = 0;
            CMapPos target;
            const int action = behaviour.GetPendingHouseAction(member.human, good, target);
            if (action == 0 || good != entry.good)
                continue;
            if (action == 5 || (action == 4 && target.IsInNodeGrid() && target != position))
                break;
            ++count;
        }
        entry.booked = count;
    }
}

// Books one unit into the first unfilled entry of the good. A booked unit moves from booked to
// delivered, so 3 delivered and 2 booked become 4 and 1. An unbooked one still counts, and booked
// stays at 0.
bool CHouse::DeliverMaterial(int good)
{
    for (int e = 0; e < EntryCount(material); ++e)
    {
        SBuildingMaterial& entry = material.entries[e];
        if (entry.good == good && entry.delivered != entry.needed)
        {
            ++entry.delivered;
            ++material.totalDelivered;
            if (entry.booked > 0)
                --entry.booked;
            return true;
        }
    }
    return false;
}

// A negative amount takes bookings back, but not below 0. The need is not compared here, only the
// limit of 254 for delivered and booked together: with 100 and 150, an amount of 4 is accepted and
// 5 is refused without a change.
bool CHouse::BookMaterial(int good, int amount)
{
    SBuildingMaterial* entry = FindEntry(material, good);
    if (!entry || int64_t(entry->booked) + amount < 0)
        return false;
    if (uint64_t(int64_t(entry->delivered) + entry->booked + amount) <= 254)
    {
        entry->booked += amount;
        return true;
    }
    return false;
}

// A booked unit counts like a delivered one: needed 4, delivered 2 and booked 2 report nothing
// missing, while NeedsMaterial still answers true.
bool CHouse::IsMaterialMissing() const
{
    for (int e = 0; e < EntryCount(material); ++e)
        if (material.entries[e].delivered + material.entries[e].booked < material.entries[e].needed)
            return true;
    return false;
}

bool CHouse::NeedsMaterial(int good) const
{
    const SBuildingMaterial* entry = FindEntry(material, good);
    return entry && entry->delivered != entry->needed;
}

bool CHouse::NeedsMaterialBooking(int good) const
{
    const SBuildingMaterial* entry = FindEntry(material, good);
    return entry && entry->delivered + entry->booked != entry->needed;
}

bool CHouse::CanBuildInMaterial() const
{
    // During construction the next unit has to wait until the progress of the units already built
    // in has been worked off. A finished house has no such wait.
    if (state != HS_Finished && buildProgress != buildableProgress)
        return false;
    for (int e = 0; e < EntryCount(material); ++e)
        if (material.entries[e].builtIn != material.entries[e].delivered)
            return true;
    return false;
}

// Takes one delivered unit per call, in list order. The third unit raises buildableProgress from
// 60 to 90, and HasBuildWork then holds until buildProgress reaches 90.
bool CHouse::BuildInMaterial()
{
    if (state != HS_Finished && buildProgress != buildableProgress)
        return false;
    for (int e = 0; e < EntryCount(material); ++e)
    {
        SBuildingMaterial& entry = material.entries[e];
        if (entry.builtIn != entry.delivered)
        {
            ++entry.builtIn;
            ++material.totalBuiltIn;
            buildableProgress =
                int32_t(std::clamp<int64_t>(int64_t(kProgressPerUnit) * material.totalBuiltIn, INT32_MIN, INT32_MAX));
            return true;
        }
    }
    return false;
}

bool CHouse::HasBuildWork() const { return state != HS_Finished && buildProgress != buildableProgress; }

int CHouse::GetBuildPercent() const
{
    if (state == HS_Finished)
        return 100;
    // Nothing to build counts as built.
    if (buildGoal <= 0)
        return 100;
    // Rounds down, so 359 of 360 shows 99 and only the full goal shows 100.
    return int(std::clamp<int64_t>(int64_t(buildProgress) * 100 / buildGoal, 0, 100));
}

// One builder per needed unit at most, limited by the slots that non-builders leave free. A
// damaged house counts as needing at least 5: with 3 units needed and 17 other members the result
// is 3.
int CHouse::GetMaxBuilders() const
{
    int64_t needed = 0;
    for (int e = 0; e < EntryCount(material); ++e)
        needed += material.entries[e].needed;
    if (needed <= 4 && !HasFullHitPoints())
        needed = 5;
    return int(std::min<int64_t>(kHouseMemberSlots - CountNonBuilderMembers(), needed));
}

bool CHouse::CanUpgrade() const
{
    const SGfxHouseLogic* gfx = GetGfx();
    // The size tests must come before logicTypes is read at size + 1 below.
    if (!gfx || state != HS_Finished || demolished || size + 1 >= gfx->sizeCount || size + 1 >= kHouseSizeCount)
        return false;
    return IsHouseTypeAvailableForPlayer(player, tribe, gfx->logicTypes[size + 1]);
}

bool CHouse::Upgrade()
{
    if (!CanUpgrade())
        return false;
    // Sets the state to upgrading, so a second call fails in CanUpgrade, which asks for a finished
    // house.
    StartConstruction(size + 1, true);
    UpdateWorkersGoodChoice();
    SetDefenceMode(false);
    return true;
}

// Ends the upgrade and lays the unused material near the door. Units already built in are not
// given back: 5 delivered and 3 built in drop 2.
bool CHouse::CancelUpgrade()
{
    if (state != HS_Upgrading)
        return false;
    // The loop has no early exit, so this Begin always meets its End.
    CMapChangeBatch::Begin();
    for (int e = 0; e < EntryCount(material); ++e)
    {
        const SBuildingMaterial& entry = material.entries[e];
        if (entry.delivered > entry.builtIn)
            DropGoodsNear(entry.good, entry.delivered - entry.builtIn, door, 10, false);
    }
    CMapChangeBatch::End();
    state = HS_Finished;
    UpdateWorkersGoodChoice();
    return true;
}

} // namespace NJ7Logic
