// The engine on the demo root: the demo folder as the current folder with its data archive
// registered, the logic root, and the engine root built on them; every report is collected.
// Small data sets of their own are written into a temporary folder by the tests that need them.
#pragma once

#include "base/core/Storable.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "engine/Engine2D.h"
#include "logic/Game.h"
#include "logic/stream/ChunkStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace EngineTest
{

class CDemoRoot
{
public:
    CDemoRoot() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(DEMO_ROOT_DIR);
        m_archive = std::make_unique<Grundbau::CLibArchive>("datax\\libs\\demo0001.lib");
        EXPECT_GE(Grundbau::GB_File_RegisterArchive(m_archive.get()), 0);
    }
    ~CDemoRoot()
    {
        Grundbau::GB_File_UnregisterArchive(m_archive.get());
        std::filesystem::current_path(m_previous);
    }
    CDemoRoot(const CDemoRoot&) = delete;
    CDemoRoot& operator=(const CDemoRoot&) = delete;

private:
    std::filesystem::path m_previous;
    std::unique_ptr<Grundbau::CLibArchive> m_archive;
};

// The logic root and the engine root over the demo data, and the reports of building them.
class DemoEngineTest : public ::testing::Test
{
protected:
    TestSupport::CReportCapture m_reports;
    CDemoRoot m_root;
    NJ7Logic::CGame m_game;
    NJ7Engine::CEngine2D m_engine;
};

// Writes a file of the temporary folder, creating its folders; the path in program form.
inline void WriteDataFile(const std::string& programPath, const std::string& text)
{
    std::string native = programPath;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    std::filesystem::create_directories(std::filesystem::path(native).parent_path());
    TestSupport::WriteNativeFile(native, text);
}

// What a writer puts into a chunk stream, as bytes.
inline std::string WriteChunks(const std::function<void(NJ7Logic::CChunkStream&)>& write)
{
    const std::string path = TestSupport::ScratchFile("chunks.dat");
    {
        Grundbau::CFile file(path.c_str(), false);
        file.OpenForWriting(true);
        Grundbau::CMemoryBlock buffer(NJ7Logic::kChunkBufferStep);
        NJ7Logic::CChunkStream stream;
        stream.Attach(&file);
        stream.SetWriteBuffer(&buffer);
        write(stream);
    }
    return TestSupport::ReadNativeFile(path);
}

// Reads the bytes back as a loader does (soft errors).
inline void ReadChunks(const std::string& bytes, const std::function<void(NJ7Logic::CChunkStream&)>& read)
{
    const std::string path = TestSupport::ScratchFile("read.dat");
    TestSupport::WriteNativeFile(path, bytes);
    Grundbau::CFile file(path.c_str(), false);
    file.SetSoftErrors(true);
    ASSERT_TRUE(file.OpenForReading(false));
    NJ7Logic::CChunkStream stream;
    stream.Attach(&file);
    read(stream);
}

} // namespace EngineTest
