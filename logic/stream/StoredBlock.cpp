/*
 * Switches a manager's event subscription on or off only when the state changes, so repeated calls
 * never subscribe the handler twice.
 */
#include "logic/stream/StoredBlock.h"

namespace NJ7Logic
{

void CHeldSubscription::Set(bool on)
{
    if (on == m_on)
        return;
    if (on)
        SubscribeLogicEvent(m_subscription.event, m_subscription.callback, m_subscription.user,
                            m_subscription.priority);
    else
        UnsubscribeLogicEvent(m_subscription.event, m_subscription.callback, m_subscription.user);
    m_on = on;
}

} // namespace NJ7Logic
