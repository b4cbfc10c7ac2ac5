// Chunk streams over files of the test process's scratch folder, for the tests of stored states:
// write what a function saves and get its bytes; read bytes back with the loaders' settings
// (soft errors), positioned on the first chunk's header.
#pragma once

#include "base/core/Bytes.h"
#include "base/core/Storable.h"
#include "base/files/File.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/MapPos.h"
#include "logic/stream/ChunkStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LogicTest
{

inline std::string SaveChunks(const std::function<void(NJ7Logic::CChunkStream&)>& write)
{
    const std::string path = TestSupport::ScratchFile("chunks.dat");
    {
        Grundbau::CFile file(path.c_str(), false);
        file.OpenForWriting(true);
        NJ7Logic::CChunkWriter stream(&file);
        write(stream);
    }
    return TestSupport::ReadNativeFile(path);
}

// A stream over the bytes, its current header the first chunk's.
struct SChunkReader
{
    Grundbau::CFile file{TestSupport::ScratchFile("read.dat").c_str(), false};
    NJ7Logic::CChunkStream stream;
    bool atChunk = false;

    explicit SChunkReader(const std::string& bytes)
    {
        const std::string path = TestSupport::ScratchFile("read.dat");
        TestSupport::WriteNativeFile(path, bytes);
        file.SetSoftErrors(true);
        EXPECT_TRUE(file.OpenForReading(false));
        stream.Attach(&file);
        atChunk = stream.ReadNextChunk();
    }
};

inline uint32_t U32At(const std::string& bytes, size_t offset) { return Grundbau::GB_GetU32(bytes.data() + offset); }
inline void PutU32At(std::string& bytes, size_t offset, uint32_t value)
{
    Grundbau::GB_PutU32(reinterpret_cast<uint8_t*>(bytes.data()) + offset, value);
}

// Records the broadcasts of the pool and record events while it lives (it owns a hub when
// none exists); a probe may look at the lists at the moment of each broadcast.
struct SEventLog
{
    struct SEntry
    {
        int event, a, b, c;
        bool operator==(const SEntry& o) const { return event == o.event && a == o.a && b == o.b && c == o.c; }
    };
    static inline std::vector<SEntry> s_entries;
    static inline std::function<void(int event, int a, int b)> s_probe;

    std::unique_ptr<NJ7Logic::CLogicEventManager> ownHub;

    SEventLog()
    {
        if (!NJ7Logic::CLogicEventManager::GetInstance())
            ownHub.reset(new NJ7Logic::CLogicEventManager());
        s_entries.clear();
        s_probe = nullptr;
        for (int event = NJ7Logic::LE_HumanPool; event <= NJ7Logic::LE_Guide; ++event)
            NJ7Logic::SubscribeLogicEvent(event, &Record, 0, 0);
    }
    ~SEventLog()
    {
        for (int event = NJ7Logic::LE_HumanPool; event <= NJ7Logic::LE_Guide; ++event)
            NJ7Logic::UnsubscribeLogicEvent(event, &Record, 0);
        s_probe = nullptr;
    }
    static bool Record(int event, int, int a, int b, int c)
    {
        s_entries.push_back({event, a, b, c});
        if (s_probe)
            s_probe(event, a, b);
        return true;
    }
};

} // namespace LogicTest
