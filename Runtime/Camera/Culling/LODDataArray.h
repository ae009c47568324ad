#pragma once
// What culling reads of one LOD group manager for one camera: per record an
// 8-bit mask of the levels shown and a fade value. The arrays belong to the
// manager's camera data and stay valid until its records change.
#include <cstdint>

// The fade of a renderer outside any LOD group or cross-fade.
constexpr float kLODFadeDisabled = 0.0f;

struct LODDataArray
{
    uint8_t* lodMasks = nullptr;
    float* lodFades = nullptr;
    uint32_t count = 0;
};
