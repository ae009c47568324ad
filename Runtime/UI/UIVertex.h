#pragma once
// The vertex the text layout writes and the canvas batches: 60 bytes, its
// field offsets fixed because scripts read arrays of it as raw memory.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include <cstddef>

namespace UI
{
    struct UIVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
        Vector2f uv0;
        Vector2f uv1;
        Vector4f tangent;
    };

    static_assert(sizeof(UIVertex) == 60, "scripts read UIVertex arrays as 60-byte records");
    static_assert(offsetof(UIVertex, position) == 0);
    static_assert(offsetof(UIVertex, normal) == 12);
    static_assert(offsetof(UIVertex, color) == 24);
    static_assert(offsetof(UIVertex, uv0) == 28);
    static_assert(offsetof(UIVertex, uv1) == 36);
    static_assert(offsetof(UIVertex, tangent) == 44);
}
