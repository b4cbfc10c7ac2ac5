// The list of map views the engine tells what to redraw. Stand-in until the map views come: it
// records the node rectangles marked dirty (the last one and how many) so that the engine's
// change tracking can be seen; there are no views to reset yet.
#pragma once

#include "logic/core/Singleton.h"
#include "logic/map/MapPos.h"

namespace NJ7Engine
{

class CViewList : public NJ7Logic::TSingletonManager<CViewList>
{
public:
    // player -1: every view; otherwise the views that show that player.
    void MarkRectDirty(const NJ7Logic::CMapRect& rect, int player)
    {
        m_lastDirty = rect;
        m_lastPlayer = player;
        ++m_dirtyCount;
    }
    void ResetViews() { ++m_resets; }
    void ResetMarks() {}

    int GetDirtyCount() const { return m_dirtyCount; }
    const NJ7Logic::CMapRect& GetLastDirty() const { return m_lastDirty; }
    int GetLastPlayer() const { return m_lastPlayer; }
    int GetResetCount() const { return m_resets; }

private:
    NJ7Logic::CMapRect m_lastDirty;
    int m_lastPlayer = -1;
    int m_dirtyCount = 0;
    int m_resets = 0;
};

} // namespace NJ7Engine
