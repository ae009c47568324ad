/*
 * Compares colours inside a running UnitTest++ test: byte colours must match exactly as one packed
 * word, while float colours may differ in each channel by up to the given tolerance.
 */
#pragma once
// Colour checks the image tests share.
#include "Runtime/Math/Color.h"
#include <UnitTest++/UnitTest++.h>

namespace imagetest
{
    inline void CheckColor(const ColorRGBA32& expected, const ColorRGBA32& actual)
    {
        CHECK_EQUAL(expected.GetPacked(), actual.GetPacked());
    }

    inline void CheckColor(const ColorRGBAf& expected, const ColorRGBAf& actual, float tolerance = 1e-6F)
    {
        CHECK_CLOSE(expected.r, actual.r, tolerance);
        CHECK_CLOSE(expected.g, actual.g, tolerance);
        CHECK_CLOSE(expected.b, actual.b, tolerance);
        CHECK_CLOSE(expected.a, actual.a, tolerance);
    }
}
