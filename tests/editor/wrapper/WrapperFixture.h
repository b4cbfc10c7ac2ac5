// The edit tool on the demo root: the demo folder as the current folder, the tool loaded with
// its wrapper (the work folder in this process's scratch folder), a view that tests drive, and
// every clock fixed.
#pragma once

#include "base/core/SystemClock.h"
#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "editor/document/MapMetaDescription.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/view/MapView.h"
#include "logic/store/SaveGame.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace EditorTest
{

// Fixed clocks: the millisecond clock is what the test sets, local time and random bytes are
// constant.
inline uint32_t g_milliseconds = 1;
inline uint32_t FixedMilliseconds() { return g_milliseconds; }
inline Grundbau::SLocalTime FixedLocalTime() { return {2003, 5, 1, 7, 12, 0, 0}; }
inline bool FixedRandomBytes(uint8_t* out, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out[i] = uint8_t(i * 7 + 1);
    return true;
}

class CFixedClocks
{
public:
    CFixedClocks()
    {
        g_milliseconds = 1;
        Grundbau::GB_System_SetMillisecondSource(&FixedMilliseconds);
        Grundbau::GB_System_SetLocalTimeSource(&FixedLocalTime);
        Grundbau::GB_System_SetRandomByteSource(&FixedRandomBytes);
    }
    ~CFixedClocks()
    {
        Grundbau::GB_System_SetMillisecondSource(nullptr);
        Grundbau::GB_System_SetLocalTimeSource(nullptr);
        Grundbau::GB_System_SetRandomByteSource(nullptr);
    }
};

class CDemoFolder
{
public:
    CDemoFolder() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(DEMO_ROOT_DIR); }
    ~CDemoFolder() { std::filesystem::current_path(m_previous); }
    CDemoFolder(const CDemoFolder&) = delete;
    CDemoFolder& operator=(const CDemoFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// The view as the tool sees it: controls are checked by id, warnings are collected.
class CTestView : public NJ7Editor::IEditView
{
public:
    bool IsActionAllowed() const override { return actionAllowed; }
    bool IsRightButtonHeld() const override { return rightHeld; }
    bool IsControlChecked(int id) const override { return checked.count(id) != 0; }
    bool IsControlEnabled(int id) const override { return enabled.count(id) != 0; }
    int GetSelectedPeopleGood() const override { return peopleGood; }
    void ShowWarning(const char* text) override { warnings.push_back(text); }
    void HideToolDialogs() override { ++hidden; }
    void RefreshBrushDialog() override { ++brushRefreshes; }
    void RefreshAltitudeDialog() override { ++altitudeRefreshes; }
    void UpdateCommandStates() override { ++commandUpdates; }
    Grundbau::CBitmap* GetSurface() override { return surface.get(); }
    void SetScrollBars(int x, int y) override
    {
        scrollX = x;
        scrollY = y;
    }
    NJ7Editor::CMapMetaDescription* GetDescription() override { return &description; }

    // Checks exactly one radio button of a group.
    void Check(std::initializer_list<int> group, int id)
    {
        for (int other : group)
            checked.erase(other);
        checked.insert(id);
    }

    bool actionAllowed = true;
    bool rightHeld = false;
    std::set<int> checked, enabled;
    int peopleGood = 0;
    std::vector<std::string> warnings;
    int hidden = 0, brushRefreshes = 0, altitudeRefreshes = 0, commandUpdates = 0;
    std::unique_ptr<Grundbau::CBitmap> surface;
    int scrollX = -1, scrollY = -1;
    NJ7Editor::CMapMetaDescription description;
};

// The loading dialog: counts steps over the range 0..41 and keeps every caption.
class CTestProgress : public NJ7Editor::ILoadProgress
{
public:
    bool HasProgressBar() const override { return true; }
    int StepIt() override { return ++position; }
    int GetRangeUpper() const override { return 41; }
    void SetCaption(const char* text) override { captions.push_back(text); }

    int position = 0;
    std::vector<std::string> captions;
};

// The whole world as a save game in the wrapper's work folder, its bytes.
inline std::string SaveWorld(NJ7Editor::CGameWrapperManager& wrapper, const char* name)
{
    const std::string path = wrapper.WorkPath((std::string(name) + ".sav").c_str());
    std::filesystem::create_directories(wrapper.GetWorkFolder());
    EXPECT_TRUE(NJ7Logic::WriteSaveFile(path.c_str(), nullptr, NJ7Logic::kSaveSlotNone));
    return TestSupport::ReadNativeFile(Grundbau::GB_File_NativePath(path.c_str()));
}

inline NJ7Editor::SWrapperStart ScratchStart(const char* name = "tempedit")
{
    NJ7Editor::SWrapperStart start;
    start.workFolder = TestSupport::ScratchFile(name);
    return start;
}

// The tool loaded on the demo root with a view of a 640 x 480 surface.
class EditToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pixel format a display would give the 32-bit surfaces.
        m_previousPalette = Grundbau::GB_GetDefaultPalette();
        m_previous16 = Grundbau::GB_GetPixelFormat16();
        m_previous32 = Grundbau::GB_GetPixelFormat32();
        m_format32.SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
        Grundbau::GB_SetGraphicsDefaults(m_previousPalette, m_previous16, &m_format32);
        m_tool = std::make_unique<NJ7Editor::CJ7EditTool>();
        m_tool->SetView(&m_view);
        m_tool->LoadEditorData(&m_progress, ScratchStart());
        m_view.surface = std::make_unique<Grundbau::CBitmap>(640, 480, Grundbau::GB_PIXEL_32);
        m_tool->RenderMap();
    }
    void TearDown() override
    {
        m_tool.reset();
        Grundbau::GB_SetGraphicsDefaults(m_previousPalette, m_previous16, m_previous32);
    }

    NJ7Editor::CGameWrapperManager& Wrapper() { return *m_tool->GetWrapper(); }
    // The view point of a node in the current frame.
    Grundbau::CPoint PointOf(NJ7Logic::CMapPos node) { return Wrapper().GetMapView()->NodeToScreen(node, true); }

    Grundbau::CPalette* m_previousPalette = nullptr;
    Grundbau::CPixelFormat16* m_previous16 = nullptr;
    Grundbau::CPixelFormat32* m_previous32 = nullptr;
    Grundbau::CPixelFormat32 m_format32;
    TestSupport::CReportCapture m_reports;
    CFixedClocks m_clocks;
    CDemoFolder m_folder;
    CTestView m_view;
    CTestProgress m_progress;
    std::unique_ptr<NJ7Editor::CJ7EditTool> m_tool;
};

} // namespace EditorTest
