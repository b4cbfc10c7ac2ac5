// What the player dialogs need of the game world and of the window around them: the houses the
// trade offers and barracks orders are bound to, the view's position, the player-wide edits
// (each inside one edit bracket: one batch, one undo step), and the questions and messages.
#pragma once

#include "editor/dialogs/PlayerDialogControls.h"

#include <string>
#include <vector>

namespace NJ7Editor
{

class CJ7EditTool;
class CMapMetaDescription;

// A house in use, as the dialogs list it.
struct SPlayerHouse
{
    int index = -1; // house pool index
    int player = 0;
    int mainType = 0;
    int logicType = 0;
    int x = 0, y = 0;
    std::string name; // the house type's name
};

constexpr int kWarehouseMainType = 1;
constexpr int kBarracksLogicType = 39;

class IPlayerDialogWorld
{
public:
    virtual ~IPlayerDialogWorld() = default;
    // The houses in use, in pool order.
    virtual std::vector<SPlayerHouse> ListHouses() const = 0;
    // Moves the map view to a node.
    virtual void CenterOn(int x, int y) = 0;
    // An edit bracket around the edits that follow: one batch and one undo step.
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
    virtual void RemovePlayerObjects(int player) = 0;
    virtual void ChangePlayerTribe(int player, int tribe) = 0;
    // The description's players into the game's player data.
    virtual void SetupPlayers(const CMapMetaDescription& description) = 0;
};

// The questions and messages of the dialogs (the window shows them as message boxes).
class IPlayerDialogHost
{
public:
    virtual ~IPlayerDialogHost() = default;
    virtual bool AskOkCancel(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
};

// The world of the edit tool and its game world wrapper.
class CToolPlayerDialogWorld : public IPlayerDialogWorld
{
public:
    explicit CToolPlayerDialogWorld(CJ7EditTool& tool) : m_tool(tool) {}
    std::vector<SPlayerHouse> ListHouses() const override;
    void CenterOn(int x, int y) override;
    void BeginEdit() override;
    void EndEdit() override;
    void RemovePlayerObjects(int player) override;
    void ChangePlayerTribe(int player, int tribe) override;
    void SetupPlayers(const CMapMetaDescription& description) override;

private:
    CJ7EditTool& m_tool;
};

// The houses of the game world in use, in pool order (none without a game).
std::vector<SPlayerHouse> ListPlayerHouses();

// Names from the game's text tables, with the number in their place when a table has none.
std::string GetDialogTribeName(int tribe);
std::string GetDialogGoodName(int good);
// Goods 0 (the empty good) to 55 by name, each carrying its number.
std::vector<SPlayerDialogItem> MakeGoodItems();
// Items carrying the values first..last with their texts.
std::vector<SPlayerDialogItem> MakeNumberItems(int first, int last);
// An editor string with each "%s" replaced by the next of the texts (empty when they run out).
std::string FormatEditorString(int id, const std::vector<std::string>& texts);

// Trade offers and barracks orders of the opponents (slots 1 to 3) whose house is gone, or is no
// longer a warehouse or barracks of that player, are emptied. 'before' lists the houses as they
// stood when the references were last right: a house that was built anew at the same place (a
// tribe change) keeps its offers and orders under its new index. True when anything changed.
bool ClearVanishedHouses(CMapMetaDescription& description, const std::vector<SPlayerHouse>& before,
                         const std::vector<SPlayerHouse>& after);

} // namespace NJ7Editor
