// The program's command states without a window: what is offered with no document, with a
// document without a map and with a map, and what the player slots of the description allow.
#include "wrapper/WrapperFixture.h"

#include "editor/app/CommandStates.h"
#include "editor/app/Commands.h"
#include "editor/document/EditorDocument.h"

using namespace NJ7Editor;
using EditorTest::EditToolTest;

namespace
{

class CNewMapHost : public IEditorDocumentHost
{
public:
    int RunCreateNewMapDialog(int& width, int& height, bool& templateChosen) override
    {
        width = height = 100;
        templateChosen = false;
        return 1;
    }
};

} // namespace

TEST_F(EditToolTest, CommandsAreOfferedByTheDocumentTheMapAndThePlayers)
{
    CToolDialogSet dialogs;
    CCommandStates states(dialogs);
    const int always[] = {CMD_AppAbout, CMD_AppExit, CMD_ViewStatusBar, CMD_FileNew, CMD_FileOpen};
    const int withMap[] = {CMD_FileSave,    CMD_FileSaveAs, CMD_Export,         CMD_Mapshot100,     CMD_Mapshot25,
                           CMD_BrushUp,     CMD_BrushDown,  CMD_DensityUp,      CMD_DensityDown,    CMD_ValencyUp,
                           CMD_ValencyDown, CMD_UndoActive, CMD_GroundTextures, CMD_PlayerSettings, CMD_MapFeatures};
    auto expectOffered = [&](bool map)
    {
        for (int command : always)
            EXPECT_TRUE(states.IsEnabled(command)) << command;
        for (int command : withMap)
            EXPECT_EQ(states.IsEnabled(command), map) << command;
        EXPECT_EQ(states.HasMap(), map);
    };
    // No document, and a document without a map.
    expectOffered(false);
    EXPECT_EQ(states.GetEditMode(), EM_None);
    CNewMapHost host;
    CEditorDocument document(Wrapper(), host);
    states.Attach(&document, m_tool.get());
    expectOffered(false);

    ASSERT_TRUE(document.NewDocument());
    expectOffered(true);
    // A new map has undo switched on, with nothing to undo yet.
    EXPECT_TRUE(states.IsChecked(CMD_UndoActive));
    EXPECT_EQ(states.IsEnabled(CMD_EditUndo), document.GetCommandState(DC_Undo).enabled);

    // The edit mode checks its command and offers the brush dialog only where it has a brush.
    m_tool->SetEditMode(EM_GroundTextures);
    EXPECT_EQ(states.GetEditMode(), EM_GroundTextures);
    EXPECT_TRUE(states.IsChecked(CMD_GroundTextures));
    EXPECT_FALSE(states.IsChecked(CMD_Altitudes));
    EXPECT_TRUE(states.IsEnabled(CMD_BrushShape));

    // Tributes and trade offers need a computer player among 1..3; the AI conduct one with a
    // script. Player 0 counts for neither.
    struct SCase
    {
        int player, controlType;
        bool script;
        bool trade, conduct;
    };
    const SCase cases[] = {
        {1, 1, true, false, false}, {1, 2, false, true, false}, {3, 2, true, true, true},
        {0, 2, true, false, false}, {4, 2, true, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " control " << c.controlType);
        for (int p = 0; p < 5; ++p)
        {
            document.Description().players[p].controlType = 1;
            document.Description().players[p].aiConduct.aiScript = false;
        }
        document.Description().players[c.player].controlType = c.controlType;
        document.Description().players[c.player].aiConduct.aiScript = c.script;
        EXPECT_EQ(states.IsEnabled(CMD_Tributes), c.trade);
        EXPECT_EQ(states.IsEnabled(CMD_TradeOffers), c.trade);
        EXPECT_EQ(states.IsEnabled(CMD_AIConduct), c.conduct);
    }

    // Detached again: nothing of the map is offered.
    states.Attach(nullptr, nullptr);
    expectOffered(false);
    EXPECT_FALSE(states.IsEnabled(CMD_Tributes));
}
