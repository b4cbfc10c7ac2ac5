/*
 * Turns a map node and an effect number into one sample playback, with volume and pan worked out
 * from where the node lies in a view's visible rectangle. The logic's entry point unpacks its
 * node, looks up the effect in the sound data and passes both on with the main view. Both need an
 * initialised sample bank and the sound data.
 */
#include "engine/sound/PositionalSound.h"

#include "base/core/Random.h"
#include "base/sound/Sound.h"
#include "engine/display/ViewList.h"
#include "engine/render/MapRenderer.h"
#include "engine/sound/SoundFXData.h"
#include "engine/view/MapView.h"
#include "logic/map/LogicMap.h"

#include <algorithm>
#include <cstdlib>

namespace NJ7Engine
{

namespace
{
Grundbau::CCrtRandom g_soundRandom;
constexpr int kExploringPlayers = 16;
} // namespace

int NextSoundRandom() { return g_soundRandom.Next(); }

bool PlayPositionalSound(const NJ7Logic::CMapPos& node, int effect, const CMapView* view, bool noRestart,
                         bool positional)
{
    Grundbau::CSampleBank* bank = Grundbau::CSampleBank::Get();
    const CSoundFXData* data = CSoundFXData::GetInstance();
    if (!IsSampleBankReady() || !data || effect < 0 || !view)
        return false;
    const NJ7Logic::CMapRect& rect = view->GetVisibleNodes().rect;
    // An empty view has no centre to measure from.
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    if (positional)
    {
        if (!node.IsInRect(rect))
            return false;
        // Exploration is tested only for players 0 to 15; with any other watched player the node
        // counts as audible.
        const int player = view->GetWatchedPlayer();
        if ((view->GetDisplayFlags() & kViewExploredOnly) && player >= 0 && player < kExploringPlayers &&
            !NJ7Logic::CLogicMap::IsExplored(player, node))
            return false;
    }
    // Offsets from the centre are scaled so that half the view is 64. With rect.x 100, width 40
    // and node.x 130, u is 10 * 128 / 40 = 32.
    const int u = ((node.x - rect.width / 2 - rect.x) * 128) / rect.width;
    const int v = ((node.y - rect.y - rect.height / 2) * 128) / rect.height;
    const int d = (std::abs(u) + std::abs(v)) / 2;
    if (positional && d > 64)
        return false;
    const SoundFXStatic* record = data->GetStatic(effect);
    if (!record || record->variantCount <= 0)
        return false;
    // The variant is drawn before the restart test, so noRestart looks at this one sample only,
    // not at the effect's other variants.
    const SSoundFXVariant& variant = record->variants[NextSoundRandom() % record->variantCount];
    if (noRestart && bank->IsPlaying(variant.sample))
        return false;
    // Volume falls linearly to 0 at distance 64: with u 32 and v 0, d is 16, and a variant volume
    // of 80 becomes 48 * 80 / 64 = 60, panned at 96.
    if (positional)
        return bank->Play(variant.sample, ((64 - d) * variant.volume) >> 6, 1, u + 64, false, 0);
    // The node may lie outside the view here, so u is clamped to keep the pan within 0 to 127.
    return bank->Play(variant.sample, variant.volume, 1, std::clamp(u, -64, 63) + 64, false, 0);
}

bool PlayLogicSound(int logicSoundType, int packedNode, bool noRestart)
{
    const CSoundFXData* data = CSoundFXData::GetInstance();
    const CViewList* views = CViewList::GetInstance();
    if (!data || !views || !IsSampleBankReady())
        return false;
    NJ7Logic::CMapPos node;
    node.SetPacked(packedNode);
    // An unmapped type yields effect -1, which the callee rejects, as it does a null view.
    return PlayPositionalSound(node, data->GetLogicSoundEffect(logicSoundType), views->GetMainView(), noRestart, true);
}

} // namespace NJ7Engine
