#pragma once
// Per camera, the shadow results of each light rendered so far in the
// current camera render, so a light drawn twice (both stereo eyes) renders
// its shadows once. Entries live until the camera's render ends, when the
// maps go back to the temporary pool.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>
#include <map>

class RenderTexture;

struct ShadowCachingData
{
    // A temporary pool texture: the shadow map or screen-space mask.
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    // Centre and radius squared per cascade.
    Vector4f splitSpheres[4];
    int32_t cascadeCount = 0;
};

typedef std::map<int32_t, ShadowCachingData, std::less<int32_t>,
                 stl_allocator<std::pair<const int32_t, ShadowCachingData>, kMemShadowId> >
    ShadowMapCache;

ShadowMapCache* CreateShadowMapCache();
// Frees the cache without releasing its maps; null is accepted.
void DestroyShadowMapCache(ShadowMapCache* cache);
// Gives every stored map back to the temporary pool and empties the cache.
void ClearShadowMapCache(ShadowMapCache* cache);
// Null when the light has no entry.
const ShadowCachingData* FindShadowMapInCache(const ShadowMapCache* cache, int32_t lightInstanceID);
// An existing entry of the light is kept as it is.
void StoreShadowMapInCache(ShadowMapCache* cache, const ShadowCachingData& data, int32_t lightInstanceID);
