// The library's two pseudo-random generators, both our own code so that every run and every
// machine gives the same sequence.
#pragma once

#include <cstdint>

namespace Grundbau
{

// The minimal standard generator: state = state * 16807 mod (2^31 - 1).
class CRandom
{
public:
    explicit CRandom(uint32_t seed = 1) { SetSeed(seed); }
    // Reduces the seed to 31 bits and moves it away from degenerate values (too few or too many
    // set bits, zero).
    void SetSeed(uint32_t seed);
    uint32_t Next()
    {
        m_state = Step(m_state);
        return m_state;
    }
    uint32_t GetState() const { return m_state; }
    uint32_t GetSeed() const { return m_seed; }
    void SetState(uint32_t state) { m_state = state; }
    // One step of the generator, computed from the 16-bit halves of the state without overflow.
    static uint32_t Step(uint32_t state);

private:
    uint32_t m_state = 1;
    uint32_t m_seed = 1;
};

// The runtime-library style generator: state = state * 214013 + 2531011, results of 15 bits.
class CCrtRandom
{
public:
    explicit CCrtRandom(uint32_t seed = 1) : m_state(seed) {}
    void SetSeed(uint32_t seed) { m_state = seed; }
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t state) { m_state = state; }

private:
    uint32_t m_state;
};

} // namespace Grundbau
