/*
 * Passes a stream to event handlers through one global pointer, restoring the previous value
 * afterwards so that nested stream events work.
 */
#include "logic/core/StreamEvents.h"

#include "logic/core/LogicEvents.h"

namespace NJ7Logic
{
namespace
{
CChunkStream* g_eventStream = nullptr;
}

bool BroadcastStreamEvent(int event, CChunkStream& stream)
{
    CChunkStream* outer = g_eventStream;
    g_eventStream = &stream;
    bool result = BroadcastLogicEvent(event, false, 0, 0, 0);
    g_eventStream = outer;
    return result;
}

CChunkStream* GetEventStream() { return g_eventStream; }

} // namespace NJ7Logic
