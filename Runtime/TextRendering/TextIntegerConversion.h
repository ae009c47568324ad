#pragma once
// Text metrics and sizes stored or set as floats become ints in one place: a
// value no int holds (NaN, infinities, beyond ±2^31) counts as 0, the text
// subsystem's "no size", rather than the conversion's undefined result.

namespace TextRenderingPrivate
{
    inline int TruncateTextFloatToInt(float value)
    {
        // The largest floats below 2^31 in magnitude.
        if (!(value > -2147483520.0F && value < 2147483520.0F))
            return 0;
        return int(value);
    }
}
