#pragma once
// One renderer's entry in the culling lists: what every culling loop reads
// without touching the renderer.
#include <cstdint>

class BaseRenderer;

struct SceneNode
{
    // Null marks an empty static slot.
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t occlusionIndex = -1;
    uint16_t lodArrayIndex = 0;
    uint16_t lodGroupIndex = 0;
    // Bit n for LOD level n of the group; 0 outside any group.
    uint32_t lodMask = 0;
    bool needsCullCallback = false;
    bool boundsDirty = false;
    bool pendingRemoval = false;
};
