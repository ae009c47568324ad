#pragma once
// Integer helpers on unsigned 32-bit values.
#include <cstdint>

// Euclid's remainder loop. A zero argument gives the other one (0 for two
// zeros) instead of dividing by zero.
inline uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0)
        return a | b;
    for (;;)
    {
        a %= b;
        if (a == 0)
            return b;
        b %= a;
        if (b == 0)
            return a;
    }
}

// Divides before multiplying to stay in range as long as the result fits;
// 0 when either argument is 0.
inline uint32_t LeastCommonMultiple(uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return a / GreatestCommonDivisor(a, b) * b;
}
