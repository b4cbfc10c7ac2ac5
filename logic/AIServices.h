// What the logic needs of the computer players: the AI manager and the military assessment of
// a game. The AI layer registers its own implementations (SetFactory); the minimal ones here
// publish themselves and subscribe the events the game expects them on.
#pragma once

#include "logic/Singleton.h"

namespace NJ7Logic
{

class CAIManager : public TSingletonManager<CAIManager>, public TReplaceableManager<CAIManager>
{
public:
    CAIManager();
    virtual ~CAIManager();
    // Lets the player's brain register the houses it owns now; nothing without a brain.
    virtual void RefreshPlayer(int player) { (void)player; }
    // False unless the player has a scripted AI with a flag entry of that number.
    virtual bool SetExternalFlag(int player, int flag, int value)
    {
        (void)player, (void)flag, (void)value;
        return false;
    }
};

class CPlayerMilitaryAssessment : public TSingletonManager<CPlayerMilitaryAssessment>,
                                  public TReplaceableManager<CPlayerMilitaryAssessment>
{
public:
    CPlayerMilitaryAssessment();
    virtual ~CPlayerMilitaryAssessment();
    virtual void OnHumanRemoved(int human) { (void)human; }
};

} // namespace NJ7Logic
