// The root of the 2D engine. Its constructor creates every graphics and sound data manager in
// one fixed order (reading the engine's data files), steps the loading progress 21 times and
// subscribes the engine to the logic event hub; from then on the engine follows the logic
// through events only. The destructor undoes it in reverse. Requires the logic root.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{
class CChunkStream;
}

namespace NJ7Engine
{

// The node rectangle a batch of map changes touched (min x 32000: nothing yet).
struct SBatchDirtyRect
{
    int16_t minX, minY, maxX, maxY;
};
extern SBatchDirtyRect g_BatchDirtyRect;

// The managers of the editor layer that the engine root creates in its place of the order (the
// macro maps): the editor registers them before the root is built.
struct SEditorManagerHooks
{
    void (*create)() = nullptr;
    void (*destroy)() = nullptr;
    // Captures the whole map into a macro map and builds the game anew from it at w x h cells (0:
    // the current size); the display grid's rebuild calls it inside a batch.
    void (*rebuildMap)(int w, int h) = nullptr;
};
void SetEditorManagerHooks(const SEditorManagerHooks& hooks);
const SEditorManagerHooks& GetEditorManagerHooks();

// A display flag word of events 14 to 17 applied to up to three flags: flag k becomes bit 2k of
// the word when its mask bit 2k + 1 is set, else it keeps its value. Null flags are skipped.
void ApplyDisplayFlagWord(int word, uint8_t* first, uint8_t* second, uint8_t* third);

class CEngine2D
{
public:
    static constexpr int kProgressSteps = 21;
    static constexpr int kNoChange = 32000;

    CEngine2D();
    ~CEngine2D();
    CEngine2D(const CEngine2D&) = delete;
    CEngine2D& operator=(const CEngine2D&) = delete;

    static CEngine2D* GetInstance() { return s_pInstance; }

    static bool OnObjectEvent(int event, int user, int a, int b, int c);
    static bool OnDisplayFlagsEvent(int event, int user, int a, int b, int c);
    static bool OnDataEvent(int event, int user, int a, int b, int c);
    static bool OnMapChangeEvent(int event, int user, int a, int b, int c);
    static bool OnEffectEvent(int event, int user, int a, int b, int c);

    // The engine's group 'XE2D' of a save game.
    static void SaveEngineGroup(NJ7Logic::CChunkStream& stream);
    static void LoadEngineGroup(NJ7Logic::CChunkStream& stream);

private:
    static CEngine2D* s_pInstance;
};

} // namespace NJ7Engine
