// The object dialogs' presenters over the edit tool loaded on the demo root: the tool's view
// holds the map's description, whose player slots the tests set, and the controls the tool reads.
#pragma once

#include "editor/dialogs/ObjectCatalog.h"
#include "editor/dialogs/PlayerSection.h"
#include "editor/dialogs/ToolControls.h"
#include "wrapper/WrapperFixture.h"

#include <string>
#include <vector>

namespace EditorTest
{

struct SPlayerSlot
{
    int controlType;
    int tribe;
    int colour;
    const char* name;
};

class ObjectPresenterTest : public EditToolTest
{
protected:
    // Slots 0 .. 3 of the description; the others stay absent.
    void SetPlayers(std::initializer_list<SPlayerSlot> slots)
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            NJ7Editor::PlayerDescription& player = m_view.description.players[slot];
            const SPlayerSlot s = slot < int(slots.size()) ? slots.begin()[slot] : SPlayerSlot{0, 1, 0, ""};
            player.controlType = s.controlType;
            player.tribe = s.tribe;
            player.color = s.colour;
            player.name = s.name;
        }
    }
    std::vector<int> DataOf(const NJ7Editor::CChoiceModel& model) const
    {
        std::vector<int> data;
        for (const NJ7Editor::SChoiceEntry& entry : model.GetEntries())
            data.push_back(entry.data);
        return data;
    }

    NJ7Editor::CToolControls m_controls;
    NJ7Editor::CGameObjectCatalog m_catalog;
};

} // namespace EditorTest
