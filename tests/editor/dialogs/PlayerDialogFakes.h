// A game world and a window for the player dialogs' presenters: houses as a list, every edit and
// bracket logged, and questions answered from a script.
#pragma once

#include "editor/dialogs/PlayerDialogWorld.h"
#include "editor/document/MapMetaDescription.h"

#include <deque>
#include <string>
#include <vector>

namespace PlayerDialogTest
{

class CFakeWorld : public NJ7Editor::IPlayerDialogWorld
{
public:
    std::vector<NJ7Editor::SPlayerHouse> ListHouses() const override { return houses; }
    void CenterOn(int x, int y) override { log.push_back("centre " + std::to_string(x) + "/" + std::to_string(y)); }
    void BeginEdit() override
    {
        if (depth++ == 0)
            log.push_back("begin");
    }
    void EndEdit() override
    {
        if (--depth == 0)
            log.push_back("end");
    }
    void RemovePlayerObjects(int player) override
    {
        log.push_back("remove " + std::to_string(player) + (depth > 0 ? "" : " outside a bracket"));
        std::erase_if(houses, [&](const NJ7Editor::SPlayerHouse& house) { return house.player == player; });
    }
    // The houses of the player are built anew for the tribe: at the same places, under new indices.
    void ChangePlayerTribe(int player, int tribe) override
    {
        log.push_back("tribe " + std::to_string(player) + " " + std::to_string(tribe) +
                      (depth > 0 ? "" : " outside a bracket"));
        for (NJ7Editor::SPlayerHouse& house : houses)
            if (house.player == player)
                house.index += 100;
    }
    void SetupPlayers(const NJ7Editor::CMapMetaDescription&) override { ++setups; }

    NJ7Editor::SPlayerHouse& Add(int index, int player, int mainType, int x, int y, int logicType = 1)
    {
        houses.push_back({index, player, mainType, logicType, x, y, "Store"});
        return houses.back();
    }

    std::vector<NJ7Editor::SPlayerHouse> houses;
    std::vector<std::string> log;
    int depth = 0;
    int setups = 0;
};

class CFakeHost : public NJ7Editor::IPlayerDialogHost
{
public:
    bool AskOkCancel(const std::string& text) override { return l_Answer("ok/cancel: " + text); }
    bool AskYesNo(const std::string& text) override { return l_Answer("yes/no: " + text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::deque<bool> answers; // true: OK or Yes
    std::vector<std::string> questions;
    std::vector<std::string> messages;

private:
    bool l_Answer(const std::string& question)
    {
        questions.push_back(question);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace PlayerDialogTest
