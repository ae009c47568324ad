/*
 * Fills the shared half-conversion tables by constant evaluation, so dynamic initializers
 * elsewhere can already convert.
 */
#include "Runtime/Math/HalfConversion.h"

namespace
{
    constexpr FloatToHalfConverter MakeInitializedConverter()
    {
        FloatToHalfConverter converter;
        converter.InitializePrecomputeTables();
        return converter;
    }
}

constinit FloatToHalfConverter g_FloatToHalf = MakeInitializedConverter();
