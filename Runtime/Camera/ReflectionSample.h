#pragma once
// What one object reflects: up to two probes (box, cube texture, decode
// values, position, box-projection flag) and the weight of the first against
// the second. The default sample stands in when no probe applies.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include <cstring>

struct ReflectionSampleEntry
{
    AABB box;
    TextureID texture;
    Vector4f hdrDecode;
    Vector3f probePosition;
    // 1 when the probe uses box projection, else 0.
    float boxProjection;
};

struct ReflectionSample
{
    ReflectionSampleEntry first;
    ReflectionSampleEntry second;
    float blendWeight;

    ReflectionSample() { Invalidate(); }
    // Every byte, padding included, so samples compare and hash by their bytes.
    void Invalidate() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
};
