/*
 * Switches a manager's event subscription on or off, using one shared handler that ignores its
 * arguments and returns true.
 */
#include "logic/StoredBlock.h"

namespace NJ7Logic
{

bool IgnoreLogicEvent(int, int, int, int, int) { return true; }

void SubscribeManager(const SManagerSubscription& subscription, bool on)
{
    if (on)
        SubscribeLogicEvent(subscription.event, &IgnoreLogicEvent, subscription.user, subscription.priority);
    else
        UnsubscribeLogicEvent(subscription.event, &IgnoreLogicEvent, subscription.user);
}

} // namespace NJ7Logic
