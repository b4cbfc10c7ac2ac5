// Events that hand a chunk stream to their subscribers (map data written and read, save game
// written and read): event arguments are integers, so the stream travels beside the broadcast.
#pragma once

namespace NJ7Logic
{

class CChunkStream;

// Broadcasts the event backward (lowest priority first) with (0, 0, 0) while the stream is the event's stream; nested
// broadcasts keep their own. True when every subscriber returned true.
bool BroadcastStreamEvent(int event, CChunkStream& stream);
// The stream of the stream event being broadcast; null outside one.
CChunkStream* GetEventStream();

} // namespace NJ7Logic
