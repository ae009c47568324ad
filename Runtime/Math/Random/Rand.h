#pragma once
// The engine's small, fast pseudo-random generator: xorshift128 (shifts 11,
// 8, 19) with a fixed seeding rule. Not locked; an instance belongs to one
// thread at a time. The state is plain data so that it can be saved and
// restored as it stands.
#include <bit>
#include <cstdint>

class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    // The first state word, which every draw changes.
    uint32_t GetSeed() const { return x; }

    uint32_t Get()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // [0, 1], both ends included: the low 23 bits times the float nearest to
    // 1/8388607 (not 2^-23), so all ones gives exactly 1.
    float GetFloat()
    {
        return float(Get() & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u);
    }

    uint32_t x, y, z, w;
};
