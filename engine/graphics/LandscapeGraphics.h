// The graphics of everything that stands on the map and is neither a house nor a creature
// (landscapes.ini): trees, rocks, piles of goods, fields, walls, gates, effects. The logic uses
// the same records for a landscape's logic type, its areas and its follow-ups, and reaches
// them through the landscape graphics interface this manager registers while it lives.
#pragma once

#include "engine/graphics/EditGroupTable.h"
#include "logic/core/Singleton.h"
#include "logic/services/LandscapeGfx.h"

#include <memory>
#include <string>
#include <vector>

namespace Grundbau
{
class CBobManager;
}

namespace NJ7Engine
{

struct SLandscapeFrameList
{
    int value = 0; // 0..100
    std::vector<int> frames;
};

struct SLandscapeArea
{
    int valency = 0; // 0..11
    std::unique_ptr<NJ7Logic::CMapArea> area;
};

struct SLandscapeTransition
{
    int kind = 0;
    int landscape = -1;
};

struct SGfxLandscape
{
    static constexpr int kAreaKinds = 4; // walk block, build block, work, additional attach point

    char name[40] = {};
    int groupCount = 0;
    int groups[3] = {};
    int logicType = 0;
    int maxValency = 1;
    bool workable = false;
    bool pileable = false;
    std::vector<SLandscapeArea> areas[kAreaKinds]; // ascending by valency
    std::vector<SLandscapeTransition> transitions;
    Grundbau::CBobManager* bobLibrary = nullptr;
    Grundbau::CBobManager* shadowLibrary = nullptr;
    int palette = -1;
    bool mainLayer = true;
    bool isStatic = false;
    bool dynamicBackground = false;
    bool loopAnimation = false;
    bool progressFrames = false;
    bool userEffect = false;
    bool drawVoidEver = false;
    int shadingFactor = 256;                     // 8.8 fixed point
    std::vector<SLandscapeFrameList> frameLists; // ascending by value

    // The area of the first entry, from the highest valency down, not above the value; null
    // when none.
    const NJ7Logic::CMapArea* GetArea(unsigned value, int kind) const;
    // The frame list for a value: from the highest down, the first not above it; null when none.
    const SLandscapeFrameList* FindFrameList(unsigned value) const;
};

class CLandscapeGraphics : public CEditGroupTable,
                           public NJ7Logic::TSingletonManager<CLandscapeGraphics>,
                           public NJ7Logic::ILandscapeGfxData
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\landscapes\\landscapes.ini";
    static constexpr int kFixedCount = 5;
    static constexpr int kWallLogicType = 82;

    CLandscapeGraphics();
    ~CLandscapeGraphics() override;

    int FindByName(const char* name) const;
    // FindByName of each name.
    std::vector<int> FindByNames(const std::vector<std::string>& names) const;
    const SGfxLandscape* GetLandscape(int index) const;

    // The fixed tables, -1 where a name is absent.
    // Any i picks an entry (i mod 5, negative ones counted from the end too).
    int GetFire(int i) const { return m_fire[Slot(i, kFixedCount)]; }
    int GetSmoke(int i) const { return m_smoke[Slot(i, kFixedCount)]; }
    int GetIncense(int i) const { return m_incense[Slot(i, kFixedCount)]; }
    int GetWall(int i) const { return m_wall[Slot(i, kFixedCount)]; }
    // Gate kinds 0 "gate_02", 1 "gate_01", 2 "gate_03"; open ones are the "_open" names.
    int GetGate(int kind, bool open) const { return m_gate[Slot(kind, 3)][open ? 0 : 1]; }

    // The logic's view of the records.
    int GetCount() const override { return int(m_landscapes.size()); }
    int GetLogicType(int gfx) const override;
    int GetMaxValency(int gfx) const override;
    int GetStaticFlag(int gfx) const override;
    bool IsPileable(int gfx) const override;
    const NJ7Logic::CMapArea* GetArea(int gfx, unsigned value, int kind) const override;
    int GetFollowUp(int gfx, int key) const override;

private:
    static int Slot(int i, int n) { return (i % n + n) % n; }
    void l_Read();

    std::vector<SGfxLandscape> m_landscapes;
    int m_fire[kFixedCount], m_smoke[kFixedCount], m_incense[kFixedCount], m_wall[kFixedCount];
    int m_gate[3][2];
};

// Animated frames advance with the system clock (milliseconds / 83) while this is set, with the
// game tick otherwise. The editor sets it around its renders, since the game clock stands still.
extern bool g_RealTimeAnimation;
unsigned GetAnimationTick();

// The bob a landscape shows for a value and a phase: the frame list of the value; with progress
// frames (while drawing) the frame of the phase as a percentage, with loop animation the phase
// plus the animation tick, else the first frame. -1 when no frame list fits the value.
int ChooseLandscapeBob(const SGfxLandscape& record, unsigned value, int phase, bool drawing);

// The frames one object shows, for selection outlines and previews.
struct SBobFrameList
{
    static constexpr int kCapacity = 20;
    struct SFrame
    {
        Grundbau::CBobManager* library;
        int bob;
        int x, y;
    };
    int count = 0;
    SFrame frames[kCapacity] = {};

    void Clear() { count = 0; }
    // False when the list is full or the library has no such bob.
    bool Append(Grundbau::CBobManager* library, int bob, int x, int y);
};

// Clears the list and appends the frame the record shows now: 0 when it has no frame lists, -1
// when no list fits the value, else whether the frame was appended (progress frames aside).
int CollectLandscapeFrame(const SGfxLandscape& record, unsigned value, int phase, SBobFrameList& list);

// The landscape index of a name through the manager; -1 without one.
int FindLandscapeIndex(const char* name);

} // namespace NJ7Engine
