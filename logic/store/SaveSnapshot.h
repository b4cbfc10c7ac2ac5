// One save file held in memory: taken from the save folder, written back as a file, and carried
// inside a save game as the chunk 'xdes', so that a save can hold an earlier state of the game.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{

class CChunkStream;

class CSaveSnapshotManager : public TSingletonManager<CSaveSnapshotManager>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdes");
    static constexpr uint32_t kChunkVersion = 1;

    CSaveSnapshotManager() = default;
    // The load constructor: the current chunk of the stream is 'xdes'.
    explicit CSaveSnapshotManager(CChunkStream& stream);
    ~CSaveSnapshotManager() = default;

    // Chunk 'xdes' version 1: the size, then the bytes.
    void Save(CChunkStream& stream) const;

    // Reads the whole save file of that name into memory; false when there is none (the old
    // bytes are gone either way).
    bool TakeFromFile(const char* saveName);
    // Writes the bytes back as the save file of that name and forgets them; false when empty or
    // when the file cannot be written (the old file then stays as it was).
    bool WriteToFile(const char* saveName);

    bool IsEmpty() const { return m_bytes.empty(); }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace NJ7Logic
