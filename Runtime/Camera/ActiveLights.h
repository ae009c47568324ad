#pragma once
// Stand-in for the lights that touch one camera's view, until the light
// manager lands in this library: only what scene culling resets and reads.
// The lights' own unit replaces this file.
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

struct ShadowedLight;

struct ActiveLight
{
    int lightType = 0;
    bool hasShadows = false;
    uint32_t cullingMask = ~0u;
    // Null unless the light casts shadows into this view.
    ShadowedLight* shadowedLight = nullptr;
};

struct ActiveLights
{
    dynamic_array<ActiveLight> lights;
    int directionalCount = 0;
    int localCount = 0;
    bool hasMainLight = false;

    // Forgets every light and counter; keeps the storage.
    void Reset()
    {
        lights.clear();
        directionalCount = 0;
        localCount = 0;
        hasMainLight = false;
    }
};
