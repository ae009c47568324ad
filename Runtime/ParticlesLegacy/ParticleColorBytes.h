#pragma once
// Script colours become particle bytes: below 0 (and NaN) gives 0, above 1
// gives 255, otherwise the value times 255 rounded half up.
#include <cstdint>

inline uint8_t UnitToColorByte(float value)
{
    if (!(value > 0.0F))
        return 0;
    if (value > 1.0F)
        return 255;
    return uint8_t(int(value * 255.0F + 0.5F));
}
