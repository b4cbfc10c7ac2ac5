// Events 18 to 21 hand their subscribers the chunk stream that is being written or read. The
// hub's arguments are integers, so the stream travels beside the broadcast: it is current while
// the broadcast runs and the subscribers fetch it with GetEventStream.
#pragma once

namespace NJ7Logic
{

class CChunkStream;

// Broadcasts the event forward with (1, 0, 0) while the stream is current; the hub's result.
bool BroadcastStreamEvent(int event, CChunkStream& stream);
// The stream of the broadcast that runs; null outside one.
CChunkStream* GetEventStream();

} // namespace NJ7Logic
