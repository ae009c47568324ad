#pragma once
// The lights that can touch what one camera sees, in the fixed group order
// every consumer addresses by the counts: [main directional] [other
// directional] [on-screen spot] [on-screen point] [off-screen spot]
// [off-screen point].
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class SharedLightData;
struct ShadowedLight;

struct ActiveLight
{
    // Holds one reference, released when the owning ActiveLights is reset or
    // destroyed.
    SharedLightData* lightData = nullptr;
    // Null unless the light casts shadows into this view.
    ShadowedLight* shadowedLight = nullptr;
    bool insideShadowRange = false;
    bool onScreen = false;
    // 0 realtime, 1 mixed (baked and realtime), 2 fully baked.
    int32_t bakedState = 0;
    uint32_t cullingMask = ~0u;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB bounds;
    Rectf screenRect;
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t lightType = 0;
    int32_t localLightIndex = -1;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float range = 0.0f;
    float luminance = 0.0f;
    bool offScreen = false;
    // Intensity multiplier for lights just outside the view.
    float fade = 1.0f;
};

struct ActiveLights
{
    ActiveLights() = default;
    ~ActiveLights() { Reset(); }
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;

    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;
    // Entries 0 .. dirLightCount - 1 are directional.
    int32_t dirLightCount = 0;
    int32_t onScreenSpotCount = 0;
    int32_t onScreenPointCount = 0;
    int32_t offScreenSpotCount = 0;
    int32_t offScreenPointCount = 0;
    bool hasShadowedDirLight = false;
    // Bounding sphere of every local light found, by localLightIndex.
    dynamic_array<Vector4f> localLightSpheres;

    int GetOnScreenLocalCount() const { return onScreenSpotCount + onScreenPointCount; }
    int GetOffScreenLocalCount() const { return offScreenSpotCount + offScreenPointCount; }
    int GetLocalLightCount() const { return GetOnScreenLocalCount() + GetOffScreenLocalCount(); }

    // Releases every entry's light record and forgets all lights and counts;
    // keeps the storage.
    void Reset();
};

// One entry of an object's light list, sorted by decreasing importance.
struct CulledLight
{
    int32_t lightIndex;
    float importance;
};

// Where one local light lands on screen, in viewport units.
struct LightScreenInfo
{
    Rectf rect;
    bool valid = false;
};
