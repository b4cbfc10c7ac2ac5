// The autonomous half of a computer player. Stand-in until the brain's behaviour lands: it keeps
// its record (43544 bytes) and the saved head of its work area (24 bytes) whole, sets the few
// fields the manager and the AI data name, and does nothing on its turn.
#pragma once

#include <cstdint>

namespace NJ7AI
{

class CAIBrain
{
public:
    static constexpr int kRecordSize = 43544;
    static constexpr int kWorkAreaSize = 36;
    static constexpr int kSavedWorkAreaSize = 24;
    static constexpr int kStoredSize = kRecordSize + kSavedWorkAreaSize;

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
    // Clears the record and work area, stores the player and the enabled flag, sets first turn
    // pending.
    void Init(int player, bool enabled);
    void Update(int n) { (void)n; }
    void Disable() { m_record[kEnabledOffset] = 0; }
    bool IsEnabled() const { return m_record[kEnabledOffset] != 0; }
    int GetPlayer() const;
    void ClearSwitch(int offset);

    // The stored form: the record and the work area's head.
    void Write(uint8_t (&bytes)[kStoredSize]) const;
    // The rest of the work area starts cleared.
    void Read(const uint8_t (&bytes)[kStoredSize]);

private:
    static constexpr int kEnabledOffset = 4;
    static constexpr int kFirstTurnOffset = 26;

    uint8_t m_record[kRecordSize];
    uint8_t m_workArea[kWorkAreaSize];
};

} // namespace NJ7AI
