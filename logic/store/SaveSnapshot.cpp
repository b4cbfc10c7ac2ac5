/*
 * Carries one save file through memory as plain bytes, which are not interpreted here.
 * TakeFromFile fills the vector, Save and the load constructor pass it through a chunk, and
 * WriteToFile puts it back on disk and empties it. An empty vector stands for no snapshot.
 */
#include "logic/store/SaveSnapshot.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/ChunkStream.h"

#include <climits>

using namespace Grundbau;

namespace NJ7Logic
{

CSaveSnapshotManager::CSaveSnapshotManager(CChunkStream& stream)
{
    // A chunk of another version is stepped over: the manager stays empty and the stream goes on
    // behind it.
    if (stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    int64_t end = stream.GetPayloadEnd();
    // Taken before the size is read, so the 4 in the check stands for the size field: a payload of
    // 104 bytes must give a size of 100.
    int64_t start = stream.GetPosition();
    int32_t size = stream.ReadInt();
    // The size must fill the payload exactly.
    if (stream.IsDamaged() || end < 0 || size < 0 || int64_t(size) != end - start - 4)
    {
        stream.MarkDamaged();
        stream.SkipChunk();
        return;
    }
    m_bytes.resize(size_t(size));
    stream.ReadBytes(m_bytes.data(), size);
    if (stream.IsDamaged())
        m_bytes.clear();
}

void CSaveSnapshotManager::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteInt(int32_t(m_bytes.size()));
    stream.WriteBytes(m_bytes.data(), int(m_bytes.size()));
    stream.EndChunk();
}

bool CSaveSnapshotManager::TakeFromFile(const char* saveName)
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    char path[GB_MAX_PATH];
    if (!CSaveGameList::MakeSavePath(saveName, path, sizeof(path)) || !GB_File_Exists(path))
        return false;
    CFile file(path, false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return false;
    uint32_t size = file.Size();
    // The snapshot travels as one chunk, whose length is a 32-bit value below the chunk limit.
    if (size > uint32_t(INT_MAX / 2))
    {
        GB_Warning("NJ7Logic::CSaveSnapshotManager::TakeFromFile\n\nfile %s - %u bytes are too many", path, size);
        return false;
    }
    m_bytes.resize(size);
    // A short read must not leave part of a file behind, since any bytes held count as a snapshot.
    if (file.Read(m_bytes.data(), int(size)) != int(size) || file.IsDamaged())
    {
        m_bytes.clear();
        return false;
    }
    return true;
}

bool CSaveSnapshotManager::WriteToFile(const char* saveName)
{
    if (m_bytes.empty())
        return false;
    char path[GB_MAX_PATH];
    if (!CSaveGameList::MakeSavePath(saveName, path, sizeof(path)))
        return false;
    GB_File_CreateDirectories(CSaveGameList::GetSaveFolder());
    CFile file(path, false);
    if (!file.OpenForReplacing(false))
    {
        GB_Warning("NJ7Logic::CSaveSnapshotManager::WriteToFile\n\nfile %s cannot be created", path);
        return false;
    }
    file.Write(m_bytes.data(), int(m_bytes.size()));
    // The bytes are forgotten only after the commit succeeds, so a failed write can be tried
    // again.
    if (!file.Commit())
        return false;
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    return true;
}

} // namespace NJ7Logic
