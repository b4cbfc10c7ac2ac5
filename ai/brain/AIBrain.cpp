#include "ai/brain/AIBrain.h"

#include "base/core/Bytes.h"

#include <cstring>

namespace NJ7AI
{

CAIBrain::CAIBrain()
{
    std::memset(m_record, 0, sizeof(m_record));
    std::memset(m_workArea, 0, sizeof(m_workArea));
}

void CAIBrain::Init(int player, bool enabled)
{
    std::memset(m_record, 0, sizeof(m_record));
    std::memset(m_workArea, 0, sizeof(m_workArea));
    Grundbau::GB_PutI32(m_record, player);
    m_record[kEnabledOffset] = enabled ? 1 : 0;
    m_record[kFirstTurnOffset] = 1;
}

int CAIBrain::GetPlayer() const { return Grundbau::GB_GetI32(m_record); }

void CAIBrain::ClearSwitch(int offset)
{
    if (offset >= BS_Military && offset <= BS_CollectResources)
        m_record[offset] = 0;
}

void CAIBrain::Write(uint8_t (&bytes)[kStoredSize]) const
{
    std::memcpy(bytes, m_record, kRecordSize);
    std::memcpy(bytes + kRecordSize, m_workArea, kSavedWorkAreaSize);
}

void CAIBrain::Read(const uint8_t (&bytes)[kStoredSize])
{
    std::memcpy(m_record, bytes, kRecordSize);
    std::memset(m_workArea, 0, sizeof(m_workArea));
    std::memcpy(m_workArea, bytes + kRecordSize, kSavedWorkAreaSize);
}

} // namespace NJ7AI
