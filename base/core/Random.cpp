#include "base/core/Random.h"

#include <bit>

namespace Grundbau
{
namespace
{
// Bit positions set (for a seed with too few bits) or cleared (too many), in this order.
constexpr int kSeedBits[] = {3, 17, 29, 9, 23, 13, 5, 27, 11, 19, 1, 25, 15, 7, 21, 0};
constexpr int kFewBits = 6;
constexpr int kManyBits = 25;
} // namespace

void CRandom::SetSeed(uint32_t seed)
{
    seed &= 0x7FFFFFFFu;
    for (int bit : kSeedBits)
    {
        int count = std::popcount(seed);
        if (count < kFewBits)
            seed |= 1u << bit;
        else if (count > kManyBits)
            seed &= ~(1u << bit);
        else
            break;
    }
    if (seed == 0 || seed == 0x7FFFFFFFu)
        seed = 1;
    m_seed = seed;
    m_state = seed;
}

uint32_t CRandom::Step(uint32_t state)
{
    // Carta's form of the product: split state * 16807 into 31-bit halves and fold.
    uint32_t lo = 16807u * (state & 0xFFFFu);
    uint32_t hi = 16807u * (state >> 16);
    lo += (hi & 0x7FFFu) << 16;
    lo += hi >> 15;
    if (lo > 0x7FFFFFFFu)
        lo -= 0x7FFFFFFFu;
    if (lo > 0x7FFFFFFFu)
        lo -= 0x7FFFFFFFu;
    return lo;
}

} // namespace Grundbau
