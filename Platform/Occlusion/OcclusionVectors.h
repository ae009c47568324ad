#pragma once
// The kit's own small value types: plain floats, laid out as the engine's
// vectors and column-major matrices are, so callers can hand theirs over.
namespace Umbra
{
    struct Vector3
    {
        float v[3];
    };

    struct Vector4
    {
        float v[4];
    };

    // Column-major: element of row r, column c at r + 4c.
    struct Matrix4x4
    {
        float m[16];
    };
}
