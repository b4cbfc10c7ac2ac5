// The world of the cart drivers' scenarios: the job world with vehicles. Its tick also runs the
// vehicles as the game's vehicle tick would: a queued move ('e') starts the vehicle's walk once
// its crew may move it, and a walk that is over leaves the vehicle standing. A walk that ends at
// a vehicle has the human enter it (the program's enter routine, which picks a good up from the
// cart or piles one into it); picking up from a vehicle and piling up into one move one unit of
// its cargo as the animation's event would. An idle driver goes back to its job on its next
// step.
#pragma once

#include "JobWorld.h"

#include "creatures/vehicles/Vehicle.h"
#include "logic/players/TradeManager.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstring>

namespace JobTest
{

constexpr int kHandcart = 1;
constexpr int kOxCart = 2;

class CTraderWorld : public CJobWorld
{
public:
    explicit CTraderWorld(int cells = 40) : CJobWorld(cells) {}

    // A vehicle of player 0 with the human in its driver seat, outside it; an ox cart gets its
    // draught animal.
    static int Vehicle(int type, const CMapPos& at, int driver)
    {
        const int vehicle = CreateVehicle(0, 1, type, at, 0);
        EXPECT_GE(vehicle, 0);
        if (vehicle < 0)
            return -1;
        CVehicleCreature& record = *FindVehicle(vehicle);
        record.draggingAnimal = type == kOxCart;
        if (driver >= 0)
        {
            NJ7Creatures::CVehicle cart(record);
            EXPECT_TRUE(cart.AddPassenger(H(driver)));
            H(driver).vehicle = {vehicle, record.serial};
        }
        return vehicle;
    }
    // The good lies on the ground in piles that block nothing (the searches for goods skip
    // blocked nodes).
    void LinkOpenPile(int good) { m_worked.LinkOpenPile(good); }
    static CVehicleCreature& V(int index) { return *FindVehicle(index); }
    static int Cargo(int vehicle, int good) { return NJ7Creatures::CVehicle(V(vehicle)).GetGoodAmount(good); }
    static int Announced(int vehicle, int good) { return NJ7Creatures::CVehicle(V(vehicle)).GetAnnouncedAmount(good); }

    // A trader's route between two houses (the second may be an agreement's house).
    static CTradeRoute& RouteOf(int trader)
    {
        CTradeManager& trade = *CTradeManager::GetInstance();
        CHumanCreature& h = H(trader);
        if (h.tradeRoute < 0 || !trade.GetRouteChecked(h.tradeRoute))
            h.tradeRoute = trade.CreateRoute();
        EXPECT_GE(h.tradeRoute, 0);
        return *trade.GetRoute(h.tradeRoute);
    }

    // The vehicle's step: a walk that is over ends; a standing vehicle takes its first queued
    // move when its crew lets it go.
    static void VehicleTick()
    {
        CVehicleList* vehicles = CVehicleList::GetInstance();
        for (int i = 0; vehicles && i < vehicles->GetCapacity(); ++i)
        {
            CVehicleCreature* record = FindVehicle(i);
            if (!record)
                continue;
            NJ7Creatures::CVehicle vehicle(*record);
            if (vehicle.IsWalking())
            {
                const CMapMoveable* entry = record->GetMoveable();
                const NJ7Logic::CWalkRequest* walk = entry ? entry->GetWalkRequest() : nullptr;
                if (entry && !entry->stepping && !(walk && walk->IsActive()))
                    record->atomicAction = NJ7Creatures::AA_IdleShortA;
                continue;
            }
            for (auto& slot : record->commands)
            {
                if (slot[0] == 0)
                    continue;
                const SGameCommandRecord command = vehicle.GetCommand(int(&slot - record->commands));
                if (command.code == NJ7Creatures::VC_Move)
                {
                    CMapPos target;
                    target.SetPacked(command.values[2]);
                    if (!vehicle.MoveTo(target, false))
                        break; // the crew is not aboard yet
                }
                std::memset(slot, 0, sizeof slot);
                break;
            }
        }
    }

    void Tick() override
    {
        VehicleTick();
        CJobWorld::Tick();
    }

protected:
    void Step(CHumanCreature& h) override
    {
        using namespace NJ7Creatures;
        if (h.activity == HA_Goto && (h.activityStatus == TS_Done || CanStartNewAction(h)) &&
            h.GetOrderKind() == OK_Vehicle && h.HasReachedOrderTarget())
        {
            h.activity = HA_EnterVehicle;
            h.activityStatus = TS_NeedToStart;
        }
        if (h.activity == HA_Idle)
        {
            h.activity = HA_ExecuteJob;
            h.activityStatus = TS_NeedToStart;
        }
        if (h.activity == HA_EnterVehicle)
        {
            if (h.activityStatus == TS_NeedToStart)
                StartActivity(h);
            if (h.activity == HA_EnterVehicle && h.activityStatus == TS_Done)
                FinishActivity(h);
            if (h.activity == HA_EnterVehicle && h.activityStatus == TS_Failed)
            {
                m_events.push_back({Tick_(), h.index, -2, h.failureReason});
                HandleFailedActivity(h);
            }
            if (h.activity != HA_ExecuteJob)
                return;
        }
        CJobWorld::Step(h);
    }

    void ApplyEffect(CHumanCreature& h, int action) override
    {
        using namespace NJ7Creatures;
        CVehicleCreature* target = h.GetOrderKind() == OK_Vehicle
                                       ? FindVehicle(h.currentOrder.objectIndex, uint32_t(h.currentOrder.objectSerial))
                                       : nullptr;
        if (!target || (action != AA_Pickup && action != AA_Pileup))
        {
            CJobWorld::ApplyEffect(h, action);
            return;
        }
        CVehicle cart(*target);
        if (action == AA_Pickup)
        {
            ASSERT_TRUE(cart.LoadGoods(h.goodInUse, -1, int(h.serial))) << "nothing to take out of the vehicle";
            h.carriedGood = h.goodInUse;
            if (h.houseAction == PA_FetchWork)
                h.houseAction = PA_Bring;
            return;
        }
        ASSERT_TRUE(cart.LoadGoods(h.carriedGood, 1, int(h.serial))) << "the vehicle takes nothing";
        // The unit announced for the bring is loaded now: nothing is given back.
        h.houseAction = PA_None;
        h.goodInUse = 0;
        h.carriedGood = 0;
    }
};

} // namespace JobTest
