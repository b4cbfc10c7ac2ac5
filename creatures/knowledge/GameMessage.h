// The record in which the game reports news to a player: what a human learned, a changed cargo
// order and the other events of the creature behaviour. A message names the player it is for,
// the human, house and vehicle concerned (with their serials once filled in), a position and up
// to 66 goods, 48 jobs, 55 house types and 9 further arguments. A finished message goes to the
// message sink, which shows nothing unless a sink is set.
#pragma once

#include <cstdint>

namespace NJ7Creatures
{

// A count and 25 indices; a push into a full list is ignored.
struct SIndexList25
{
    static constexpr int kCapacity = 25;

    int32_t count = 0;
    int32_t entries[kCapacity] = {};

    void Clear() { count = 0; }
    void Push(int value);
    bool Contains(int value) const;
};
static_assert(sizeof(SIndexList25) == 104);

enum TGameMessageKind : int32_t
{
    GMK_Learned = 18,
    GMK_VehicleCargoOrder = 58
};

class CGameMessage
{
public:
    static constexpr int kMaxGoods = 66;
    static constexpr int kMaxJobs = 48;
    static constexpr int kMaxHouses = 55;
    static constexpr int kMaxArguments = 9;

    int32_t kind = 0;
    int32_t valid = 0; // 1 once the serials are filled in
    int32_t player = -1;
    int32_t human = -1;
    int32_t humanSerial = 0;
    int32_t house = -1;
    int32_t houseSerial = 0;
    int32_t vehicle = -1;
    int32_t vehicleSerial = 0;
    int16_t x = -1, y = -1;
    int32_t goodCount = 0;
    int32_t goods[kMaxGoods] = {};
    int32_t jobCount = 0;
    int32_t jobs[kMaxJobs] = {};
    int32_t houseCount = 0;
    int32_t houseTypes[kMaxHouses] = {};
    int32_t argumentCount = 0;
    int32_t arguments[kMaxArguments] = {};

    CGameMessage() = default;
    CGameMessage(int kind, int player, int human);

    // Each adds at the end; an entry beyond the list's room is dropped.
    void AddGood(int good);
    void AddJob(int job);
    void AddHouseType(int type);
    void AddArgument(int value);
    bool HasNews() const { return goodCount > 0 || jobCount > 0 || houseCount > 0; }

    // The serial of each named human, house and vehicle that is in use (0 for an index that
    // names none); valid becomes 1.
    void UpdateSerials();
};

using TGameMessageSink = void (*)(const CGameMessage& message);
// Null (the default) drops every message.
void SetGameMessageSink(TGameMessageSink sink);
// Fills in the serials and hands the message to the sink.
void SendGameMessage(CGameMessage& message);

} // namespace NJ7Creatures
