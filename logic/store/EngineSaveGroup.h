// The display engine's group at the end of a save game: a bare header 'XE2D', the engine's
// chunks, and its own 'xend' marker. It is written on event 20 and read on event 21. The engine
// layer registers its own implementation (SetFactory) or subscribes itself and deletes this one.
// Until then the minimal one here stores what the logic keeps of the engine's data: the display
// grid's group 'emmm' behind the header 'XEma' (the minimal display grid, when there is one).
// Of a stored group of the engine it reads that part and skips every other chunk it holds, so
// the stream stays aligned.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"

#include <cstdint>

namespace NJ7Logic
{

class CChunkStream;

class CEngineSaveGroup : public TSingletonManager<CEngineSaveGroup>, public TReplaceableManager<CEngineSaveGroup>
{
public:
    static constexpr uint32_t kGroupTag = Grundbau::GB_Tag("XE2D");
    static constexpr uint32_t kGroupVersion = 0;

    // Subscribes events 20 and 21 (user value 0, priority 10).
    CEngineSaveGroup();
    virtual ~CEngineSaveGroup();

    virtual void Save(CChunkStream& stream);
    // Returns without reading when the next header is not 'XE2D'.
    virtual void Load(CChunkStream& stream);

    static bool OnDataEvent(int event, int user, int a, int b, int c);
};

} // namespace NJ7Logic
