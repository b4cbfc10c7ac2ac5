// Everything about a map that is not terrain or objects: its texts, its victory conditions and
// the records of its 20 player slots. The description is also the whole content of the editor's
// document file (.j7e), which Serialize writes and reads field by field.
//
// Only slots 0 to 3 are edited; slot 0 is the player the map is made for, slots 1 to 3 the
// opponents, and the file holds tributes, trade offers and military conduct for these three
// alone.
#pragma once

#include <cstdint>
#include <string>

namespace NJ7Editor
{

class CDocArchive;

constexpr int kMetaPlayerSlots = 20;
constexpr int kEditedPlayerSlots = 4;
constexpr int kOpponentTexts = 3;
constexpr int kVictoryGoods = 5;
constexpr int kTributeEntries = 5;
constexpr int kStoredTributeEntries = 3;
constexpr int kTradeOffers = 3;
constexpr int kBarracksOrders = 3;
constexpr int kBarracksSoldierTypes = 3;
constexpr int kAttackPoints = 10;

struct MapTexts
{
    int32_t mapType = 5; // 5 single-player map, 6 multiplayer map
    std::string mapName;
    std::string mapDescription;
    std::string authorName;
    std::string briefingHeader;
    std::string briefingBody;
    std::string wonHeader;
    std::string wonBody;
    std::string lostHeader;
    std::string lostBody;
    bool locationAEnabled = false;
    std::string locationAText;
    int32_t locationAX = 0, locationAY = 0;
    int32_t locationARange = 40;
    bool locationBEnabled = false;
    std::string locationBText;
    int32_t locationBX = 0, locationBY = 0;
    int32_t locationBRange = 40;
    // Element k belongs to player k + 1.
    std::string playerDiedText[kOpponentTexts];
    std::string playerSightedText[kOpponentTexts];
    std::string playerHostileText[kOpponentTexts];
    std::string playerNeutralText[kOpponentTexts];
    std::string playerFriendlyText[kOpponentTexts];

    MapTexts();
    // Map type, texts, location flags and positions to their defaults; the ranges stay.
    void Reset();
    bool operator==(const MapTexts&) const = default;
};

struct VictoryConditions
{
    int32_t goodType[kVictoryGoods] = {}; // 0 = no goal
    int32_t goodAmount[kVictoryGoods] = {};
    bool goalLocationEnabled = false;
    int32_t goalLocationX = 0, goalLocationY = 0;
    int32_t goalLocationRange = 40;
    bool defeatAllPlayers = false;
    bool defeatAllAI = false;
    bool defeatAllHumans = false;
    bool playerDestroyed[kOpponentTexts] = {};

    // Goals, location flag and position, defeat flags to their defaults; the range stays.
    void Reset();
    bool operator==(const VictoryConditions&) const = default;
};

struct DiplomacyEntry
{
    int32_t relation = 2; // 1 friendly, 2 neutral, 3 hostile
    bool relationNotChangeable = false;
    bool relationHide = false;
    bool relationHideDetails = false;
    bool noSeenFirstMessage = false;
    bool operator==(const DiplomacyEntry&) const = default;
};

struct TributeEntry
{
    int32_t good = 0; // 0 = none
    int32_t amount = 10;
    bool operator==(const TributeEntry&) const = default;
};

struct TradeOffer
{
    int32_t warehouse = -1; // house pool index, -1 = none
    int32_t demandGood = 0;
    int32_t supplyGood = 0;
    int32_t demandAmount = 1;
    int32_t supplyAmount = 1;
    bool operator==(const TradeOffer&) const = default;
};

struct BarracksOrder
{
    int32_t barracksHouse = -1; // house pool index, -1 = none
    int32_t soldierType[kBarracksSoldierTypes] = {};
    int32_t everyMinutes = 0;
    bool operator==(const BarracksOrder&) const = default;
};

struct AttackPoint
{
    int32_t attackX = -1, attackY = -1; // -1 = point not used
    int32_t attackRange = 40;
    int32_t attackEvery = 0, attackAfter = 0, attackFor = 0; // minutes
    bool operator==(const AttackPoint&) const = default;
};

struct AIConduct
{
    bool aiScript = false;
    int32_t maxSoldiers = 50;
    BarracksOrder barracks[kBarracksOrders];
    AttackPoint attackPoints[kAttackPoints];
    bool operator==(const AIConduct&) const = default;
};

struct PlayerDescription
{
    int32_t tribe = 1;
    std::string name;
    int32_t controlType = 0; // 0 slot not present, 1 human, 2 computer
    int32_t color = 0;
    bool reservedFlag = false; // kept in the file; nothing sets or reads it
    bool edited = false;       // objects of this player have been placed
    DiplomacyEntry diplomacy[kMetaPlayerSlots];
    TributeEntry neutralTribute[kTributeEntries];
    TributeEntry friendlyTribute[kTributeEntries];
    TradeOffer tradeOffers[kTradeOffers];
    AIConduct aiConduct;
    bool operator==(const PlayerDescription&) const = default;
};

class CMapMetaDescription
{
public:
    CMapMetaDescription();
    virtual ~CMapMetaDescription() = default;
    CMapMetaDescription(const CMapMetaDescription&) = default;
    CMapMetaDescription& operator=(const CMapMetaDescription&) = default;

    // Texts and victory conditions, and slots 0 to 3, to their defaults. The location and attack
    // ranges and the records of slots 4 to 19 stay as they are.
    void Reset();

    // Writes the description into a storing archive, or reads it from a loading one. Reading
    // leaves the author, and the tributes, trade offers and conduct of slots 0 and 4 to 19, as
    // they were: the file does not hold them.
    virtual void Serialize(CDocArchive& archive);

    // Whether every field lies in the range the editor gives it; otherwise false with the first
    // field found outside.
    bool IsInRange(std::string* reason = nullptr) const;

    bool operator==(const CMapMetaDescription&) const = default;

    MapTexts texts;
    VictoryConditions victory;
    PlayerDescription players[kMetaPlayerSlots];
};

} // namespace NJ7Editor
