// The map views that exist, so that the engine can tell all of them which part of the map has
// changed: a change batch redraws, in every view that shows it, only the part of the ground it
// reached. The main view is the last main view added.
#pragma once

#include "logic/core/Singleton.h"
#include "logic/map/MapPos.h"

#include <vector>

namespace NJ7Engine
{

class CMapView;

class CViewList : public NJ7Logic::TSingletonManager<CViewList>
{
public:
    CViewList() = default;
    CViewList(const CViewList&) = delete;
    CViewList& operator=(const CViewList&) = delete;
    // The views stay with their owners; they only leave the list.
    ~CViewList();

    void AddView(CMapView* view);
    void RemoveView(CMapView* view);
    CMapView* GetMainView() const { return m_mainView; }
    const std::vector<CMapView*>& GetViews() const { return m_views; }

    // Nodes whose drawing changed, for the views of a player (-1: every view) whose visible
    // nodes meet them: each redraws that part of its ground in its next frame.
    void MarkRectDirty(const NJ7Logic::CMapRect& rect, int player);
    // The nodes a display grid batch reached (which can lie beyond the engine's own batch
    // rectangle: brightness follows heights three cells away), for every view; not counted as a mark.
    void MarkGridChange(const NJ7Logic::CMapRect& rect);
    void MarkAllDirty();
    // After a map was made or removed: metrics of the new size, centred on the middle node.
    void ResetViews();
    void ResetMarks();

    // What the engine marked last, for its tests.
    int GetDirtyCount() const { return m_dirtyCount; }
    const NJ7Logic::CMapRect& GetLastDirty() const { return m_lastDirty; }
    int GetLastPlayer() const { return m_lastPlayer; }
    int GetResetCount() const { return m_resets; }

private:
    void l_MarkViews(const NJ7Logic::CMapRect& rect, int player);

    std::vector<CMapView*> m_views;
    CMapView* m_mainView = nullptr;
    NJ7Logic::CMapRect m_lastDirty;
    int m_lastPlayer = -1;
    int m_dirtyCount = 0;
    int m_resets = 0;
};

} // namespace NJ7Engine
