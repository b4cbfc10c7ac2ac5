/*
 * Gives a map description its defaults, walks it through an archive and checks its values. Reset
 * fills the fields from the editor's strings and fixed numbers; Serialize visits the stored fields
 * in file order, for loading and storing alike; IsInRange then judges what was loaded. Serialize
 * itself accepts whatever number it reads, so a loader has to ask the archive whether it is good
 * and then call IsInRange before using the result. A new stored field needs its place in all
 * three.
 */
#include "editor/document/MapMetaDescription.h"

#include "editor/document/DocArchive.h"
#include "editor/strings/EditorStrings.h"

#include <cstdio>

namespace NJ7Editor
{
namespace
{

// The editor string is itself the format, so a conversion in it must take the single int passed
// here. The result is cut at 127 characters.
std::string PlayerText(int id, int player)
{
    char text[128];
    std::snprintf(text, sizeof text, GetEditorString(id), player);
    return text;
}

// The ranges the editor's dialogs and defaults give each field.
constexpr int kMaxGoodType = 55;
constexpr int kMaxMapCoordinate = 500;
// Shared by the ranges of locations A and B, the goal location and the attack points.
constexpr int kMaxRange = 100;
constexpr int kMaxGoalAmount = 500;
constexpr int kMaxTribe = 31;
constexpr int kMaxColor = 20;
constexpr int kMaxTributeAmount = 99;
constexpr int kMaxTradeAmount = 10;
constexpr int kMaxHouseIndex = 399;
constexpr int kMaxJob = 55;
constexpr int kMaxSoldiers = 200;
// Bounds the barracks interval as well as the three attack times.
constexpr int kMaxMinutes = 240;

// Remembers only the first value out of range. Later calls return at once, so the caller can run
// through its checks without testing between them, and the reason names the earliest failing field
// in check order.
class CRangeCheck
{
public:
    explicit CRangeCheck(std::string* reason) : m_reason(reason) {}
    void operator()(int32_t value, int32_t low, int32_t high, const char* field, int slot = -1)
    {
        if (!m_good || (value >= low && value <= high))
            return;
        // Set before the reason is looked at, so that a null reason still gives the right verdict.
        m_good = false;
        if (!m_reason)
            return;
        char text[160];
        // A tribe of 40 in slot 2 gives "player 2: tribe is 40, outside 0..31". Without a slot the
        // text starts with the field.
        if (slot >= 0)
            std::snprintf(text, sizeof text, "player %d: %s is %d, outside %d..%d", slot, field, value, low, high);
        else
            std::snprintf(text, sizeof text, "%s is %d, outside %d..%d", field, value, low, high);
        *m_reason = text;
    }
    bool IsGood() const { return m_good; }

private:
    // Borrowed from the caller, may be null, and is written only on a failure.
    std::string* m_reason;
    bool m_good = true;
};

} // namespace

MapTexts::MapTexts() { Reset(); }

void MapTexts::Reset()
{
    // The lowest type IsInRange accepts; a zero here would make a default description fail its own
    // check.
    mapType = 5;
    mapName = GetEditorString(140);
    mapDescription = GetEditorString(147);
    authorName = GetEditorString(139);
    briefingHeader = GetEditorString(141);
    briefingBody = GetEditorString(142);
    wonHeader = GetEditorString(143);
    wonBody = GetEditorString(144);
    lostHeader = GetEditorString(145);
    lostBody = GetEditorString(146);
    locationAEnabled = false;
    locationAText = GetEditorString(148);
    locationAX = locationAY = 0;
    locationBEnabled = false;
    locationBText = GetEditorString(149);
    locationBX = locationBY = 0;
    for (int k = 0; k < kOpponentTexts; ++k)
    {
        // Entry k belongs to player k + 1, so player 0 has no such texts.
        playerDiedText[k] = PlayerText(151, k + 1);
        playerSightedText[k] = PlayerText(152, k + 1);
        playerHostileText[k] = PlayerText(153, k + 1);
        playerNeutralText[k] = PlayerText(154, k + 1);
        playerFriendlyText[k] = PlayerText(155, k + 1);
    }
}

void VictoryConditions::Reset()
{
    for (int k = 0; k < kVictoryGoods; ++k)
        goodType[k] = goodAmount[k] = 0;
    goalLocationEnabled = false;
    goalLocationX = goalLocationY = 0;
    defeatAllPlayers = defeatAllAI = defeatAllHumans = false;
    for (bool& destroyed : playerDestroyed)
        destroyed = false;
}

CMapMetaDescription::CMapMetaDescription() { Reset(); }

// Fields not assigned here, such as the location ranges, keep their values. Emptying a used
// description therefore takes assigning a fresh one, as CEditorDocument::DeleteContents does.
void CMapMetaDescription::Reset()
{
    texts.Reset();
    victory.Reset();
    for (int slot = 0; slot < kEditedPlayerSlots; ++slot)
    {
        PlayerDescription& p = players[slot];
        p.tribe = 1;
        // Only slot 0 starts with control type 1.
        p.controlType = slot == 0 ? 1 : 0;
        // The default names are consecutive editor strings: slot 2 takes string 134. Renumbering
        // those strings would change the names.
        p.name = GetEditorString(132 + slot);
        p.color = slot;
        p.reservedFlag = p.edited = false;
        for (int j = 0; j < kEditedPlayerSlots; ++j)
            p.diplomacy[j] = DiplomacyEntry{};
        // Covers all tribute entries, including those beyond kStoredTributeEntries that the file
        // does not hold.
        for (int k = 0; k < kTributeEntries; ++k)
            p.neutralTribute[k] = p.friendlyTribute[k] = TributeEntry{};
        for (TradeOffer& offer : p.tradeOffers)
            offer = TradeOffer{};
        AIConduct& conduct = p.aiConduct;
        conduct.aiScript = false;
        conduct.maxSoldiers = 50;
        for (BarracksOrder& order : conduct.barracks)
            order = BarracksOrder{};
        for (AttackPoint& point : conduct.attackPoints)
        {
            // Zero is a valid map coordinate, so the default is -1, which IsInRange allows for
            // attack points but not for the text locations or the goal.
            point.attackX = point.attackY = -1;
            point.attackEvery = point.attackAfter = point.attackFor = 0;
        }
    }
}

// The order of the calls is the file format. Nothing in the stream names a field, so moving,
// adding or dropping one shifts everything after it and existing files no longer read correctly.
// Fields not visited keep their values on loading. The function reports nothing itself: a short
// stream shows only in the archive's IsGood.
void CMapMetaDescription::Serialize(CDocArchive& ar)
{
    MapTexts& t = texts;
    ar.Int(t.mapType);
    ar.String(t.mapName);
    ar.String(t.mapDescription);
    // The author is not in the file.
    ar.String(t.briefingHeader);
    ar.String(t.briefingBody);
    ar.String(t.wonHeader);
    ar.String(t.wonBody);
    ar.String(t.lostHeader);
    ar.String(t.lostBody);
    ar.Bool(t.locationAEnabled);
    ar.String(t.locationAText);
    ar.Int(t.locationAX);
    ar.Int(t.locationAY);
    ar.Int(t.locationARange);
    ar.Bool(t.locationBEnabled);
    ar.String(t.locationBText);
    ar.Int(t.locationBX);
    ar.Int(t.locationBY);
    ar.Int(t.locationBRange);
    // Grouped by opponent, not by kind: the five texts of one opponent come before the first text
    // of the next.
    for (int k = 0; k < kOpponentTexts; ++k)
    {
        ar.String(t.playerDiedText[k]);
        ar.String(t.playerSightedText[k]);
        ar.String(t.playerHostileText[k]);
        ar.String(t.playerNeutralText[k]);
        ar.String(t.playerFriendlyText[k]);
    }

    VictoryConditions& v = victory;
    ar.Bool(v.goalLocationEnabled);
    ar.Int(v.goalLocationX);
    ar.Int(v.goalLocationY);
    ar.Int(v.goalLocationRange);
    ar.Bool(v.defeatAllPlayers);
    ar.Bool(v.defeatAllAI);
    ar.Bool(v.defeatAllHumans);
    // The array's size is part of the format, since no count is stored; the same holds for the
    // other arrays walked here.
    for (bool& destroyed : v.playerDestroyed)
        ar.Bool(destroyed);
    for (int k = 0; k < kVictoryGoods; ++k)
    {
        // Type and amount alternate per good, with the type first; the tributes below put the
        // amount first.
        ar.Int(v.goodType[k]);
        ar.Int(v.goodAmount[k]);
    }

    // Walks the whole player array, not only the slots below kEditedPlayerSlots that Reset fills.
    for (PlayerDescription& p : players)
    {
        ar.Int(p.tribe);
        ar.String(p.name);
        ar.Int(p.controlType);
        ar.Int(p.color);
        ar.Bool(p.reservedFlag);
        ar.Bool(p.edited);
        for (DiplomacyEntry& d : p.diplomacy)
        {
            ar.Int(d.relation);
            ar.Bool(d.relationNotChangeable);
            ar.Bool(d.relationHide);
            ar.Bool(d.relationHideDetails);
            ar.Bool(d.noSeenFirstMessage);
        }
    }

    // Tributes, trade offers and conduct of the three opponents only; of the tributes only the
    // first three entries.
    for (int slot = 1; slot < kEditedPlayerSlots; ++slot)
        for (int k = 0; k < kStoredTributeEntries; ++k)
        {
            PlayerDescription& p = players[slot];
            // Friendly comes before neutral, and the amount before the good.
            ar.Int(p.friendlyTribute[k].amount);
            ar.Int(p.friendlyTribute[k].good);
            ar.Int(p.neutralTribute[k].amount);
            ar.Int(p.neutralTribute[k].good);
        }
    // A separate pass over the slots: the tributes of all opponents precede the first trade offer,
    // and the offers precede the first conduct. Merging the loops would change the byte order.
    for (int slot = 1; slot < kEditedPlayerSlots; ++slot)
        for (TradeOffer& offer : players[slot].tradeOffers)
        {
            // Both goods come before both amounts, so the pairs are not adjacent.
            ar.Int(offer.warehouse);
            ar.Int(offer.demandGood);
            ar.Int(offer.supplyGood);
            ar.Int(offer.demandAmount);
            ar.Int(offer.supplyAmount);
        }
    for (int slot = 1; slot < kEditedPlayerSlots; ++slot)
    {
        AIConduct& c = players[slot].aiConduct;
        ar.Bool(c.aiScript);
        ar.Int(c.maxSoldiers);
        for (BarracksOrder& order : c.barracks)
        {
            // The interval comes before the soldier types.
            ar.Int(order.barracksHouse);
            ar.Int(order.everyMinutes);
            for (int32_t& type : order.soldierType)
                ar.Int(type);
        }
        for (AttackPoint& point : c.attackPoints)
        {
            ar.Int(point.attackX);
            ar.Int(point.attackY);
            ar.Int(point.attackRange);
            ar.Int(point.attackEvery);
            ar.Int(point.attackAfter);
            ar.Int(point.attackFor);
        }
    }
}

// Changes nothing in the description and may be given a null reason. It runs through the fields in
// roughly the order of the file, and the reason is left alone when everything fits.
bool CMapMetaDescription::IsInRange(std::string* reason) const
{
    CRangeCheck check(reason);
    const MapTexts& t = texts;
    check(t.mapType, 5, 6, "map type");
    // Checked whether or not the location is enabled, so a switched-off location must still hold
    // valid coordinates.
    check(t.locationAX, 0, kMaxMapCoordinate, "location A x");
    check(t.locationAY, 0, kMaxMapCoordinate, "location A y");
    check(t.locationARange, 0, kMaxRange, "location A range");
    check(t.locationBX, 0, kMaxMapCoordinate, "location B x");
    check(t.locationBY, 0, kMaxMapCoordinate, "location B y");
    check(t.locationBRange, 0, kMaxRange, "location B range");
    const VictoryConditions& v = victory;
    check(v.goalLocationX, 0, kMaxMapCoordinate, "goal location x");
    check(v.goalLocationY, 0, kMaxMapCoordinate, "goal location y");
    check(v.goalLocationRange, 0, kMaxRange, "goal location range");
    for (int k = 0; k < kVictoryGoods; ++k)
    {
        check(v.goodType[k], 0, kMaxGoodType, "goal good type");
        check(v.goodAmount[k], 0, kMaxGoalAmount, "goal amount");
    }
    for (int slot = 0; slot < kMetaPlayerSlots; ++slot)
    {
        const PlayerDescription& p = players[slot];
        check(p.tribe, 0, kMaxTribe, "tribe", slot);
        check(p.controlType, 0, 2, "control type", slot);
        check(p.color, 0, kMaxColor, "colour", slot);
        // Relations start at 1, so a stored 0 is refused.
        for (const DiplomacyEntry& d : p.diplomacy)
            check(d.relation, 1, 3, "relation", slot);
    }
    // The fields the file holds of the opponents; the other slots keep what they had.
    for (int slot = 1; slot < kEditedPlayerSlots; ++slot)
    {
        const PlayerDescription& p = players[slot];
        for (int k = 0; k < kStoredTributeEntries; ++k)
        {
            // An amount beside the empty good is never checked (the dialog keeps whatever it
            // holds there), so it is kept as it is.
            for (const TributeEntry* entry : {&p.neutralTribute[k], &p.friendlyTribute[k]})
            {
                // Good 0 with amount 500 passes; good 7 with amount 100 fails as "tribute amount
                // is 100, outside 0..99".
                check(entry->good, 0, kMaxGoodType, "tribute good", slot);
                if (entry->good != 0)
                    check(entry->amount, 0, kMaxTributeAmount, "tribute amount", slot);
            }
        }
        for (const TradeOffer& offer : p.tradeOffers)
        {
            // -1 passes beside the indices 0 to 399, here and for the barracks house.
            check(offer.warehouse, -1, kMaxHouseIndex, "trade warehouse", slot);
            // Demand and supply share one field name, so the reason does not tell which of the two
            // failed.
            check(offer.demandGood, 0, kMaxGoodType, "trade good", slot);
            check(offer.supplyGood, 0, kMaxGoodType, "trade good", slot);
            check(offer.demandAmount, 0, kMaxTradeAmount, "trade amount", slot);
            check(offer.supplyAmount, 0, kMaxTradeAmount, "trade amount", slot);
        }
        const AIConduct& c = p.aiConduct;
        check(c.maxSoldiers, 0, kMaxSoldiers, "maximum soldiers", slot);
        for (const BarracksOrder& order : c.barracks)
        {
            check(order.barracksHouse, -1, kMaxHouseIndex, "barracks house", slot);
            check(order.everyMinutes, 0, kMaxMinutes, "barracks interval", slot);
            for (int32_t type : order.soldierType)
                check(type, 0, kMaxJob, "soldier type", slot);
        }
        for (const AttackPoint& point : c.attackPoints)
        {
            // The lower bound of -1 lets the default from Reset pass.
            check(point.attackX, -1, kMaxMapCoordinate, "attack x", slot);
            check(point.attackY, -1, kMaxMapCoordinate, "attack y", slot);
            check(point.attackRange, 0, kMaxRange, "attack range", slot);
            check(point.attackEvery, 0, kMaxMinutes, "attack interval", slot);
            check(point.attackAfter, 0, kMaxMinutes, "attack start", slot);
            check(point.attackFor, 0, kMaxMinutes, "attack length", slot);
        }
    }
    return check.IsGood();
}

} // namespace NJ7Editor
