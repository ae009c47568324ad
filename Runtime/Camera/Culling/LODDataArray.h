#pragma once
// What culling receives of one LOD group manager for one camera: an 8-bit
// level mask and a fade value per selection record. Culling keeps one per
// manager, indexed by a scene node's LOD array index.
#include <cstdint>

// The fade of a renderer outside any LOD group or cross-fade.
constexpr float kLODFadeDisabled = 0.0f;

struct LODDataArray
{
    const uint8_t* lodMasks = nullptr;
    const float* lodFades = nullptr;
    uint32_t count = 0;
};
