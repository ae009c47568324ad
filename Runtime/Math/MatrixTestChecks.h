#pragma once
// Matrix comparison for tests.
#include "Runtime/Math/Matrix4x4.h"
#include <cstring>

namespace mathtest
{
    // Bit for bit: for results that must come out exactly as computed.
    inline bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
    }
}
