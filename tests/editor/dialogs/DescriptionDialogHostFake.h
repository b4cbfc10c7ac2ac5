// A description dialog host that records what the presenters ask of the editor: messages, view
// moves and the four markers; its tables are small and made up.
#pragma once

#include "editor/dialogs/DescriptionDialogValues.h"

#include <string>
#include <vector>

namespace EditorTest
{

struct SFakeMarker
{
    bool shown = false;
    int x = 0, y = 0, range = 0;
};

class CDescriptionHostFake : public NJ7Editor::IDescriptionDialogHost
{
public:
    std::vector<std::string> messages;
    std::vector<std::pair<int, int>> moves;
    SFakeMarker markers[4];
    // The barracks of each player, as the map would hold them.
    std::vector<NJ7Editor::SBarracksInfo> barracks;
    // Jobs 31..41 that tribe 2 may not use.
    std::vector<int> refusedJobs = {33, 40};

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void MoveViewTo(int x, int y) override { moves.emplace_back(x, y); }
    void SetMarkerShown(NJ7Editor::TDescriptionMarker marker, bool shown) override { markers[marker].shown = shown; }
    void SetMarkerPosition(NJ7Editor::TDescriptionMarker marker, int x, int y) override
    {
        markers[marker].x = x;
        markers[marker].y = y;
    }
    void SetMarkerRange(NJ7Editor::TDescriptionMarker marker, int range) override { markers[marker].range = range; }
    std::string GetTribeName(int tribe) override { return "Tribe " + std::to_string(tribe); }
    std::string GetGoodName(int good) override { return "Good " + std::to_string(good); }
    std::string GetJobName(int job) override { return "Job " + std::to_string(job); }
    bool CanTribeUseJob(int tribe, int job) override
    {
        if (tribe != 2)
            return true;
        for (int refused : refusedJobs)
            if (refused == job)
                return false;
        return true;
    }
    std::vector<NJ7Editor::SBarracksInfo> ListBarracks(int player) override
    {
        std::vector<NJ7Editor::SBarracksInfo> of;
        for (const NJ7Editor::SBarracksInfo& b : barracks)
            if (b.owner == player)
                of.push_back(b);
        return of;
    }
};

} // namespace EditorTest
