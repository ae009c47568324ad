/*
 * Keeps shadow results by light instance ID, while their textures belong to the temporary buffer
 * pool. ClearShadowMapCache has to run before DestroyShadowMapCache for the textures to go back.
 */
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/RenderBufferManager.h"

ShadowMapCache* CreateShadowMapCache()
{
    return NORVO_NEW(ShadowMapCache, kMemShadow)();
}

void DestroyShadowMapCache(ShadowMapCache* cache)
{
    if (cache == nullptr)
        return;
    NORVO_DELETE(cache, kMemShadow);
}

void ClearShadowMapCache(ShadowMapCache* cache)
{
    if (cache == nullptr)
        return;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (auto& entry : *cache)
    {
        // Entries may hold no map; without a pool, the entries are still dropped below.
        if (entry.second.shadowMap != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(entry.second.shadowMap);
    }
    cache->clear();
}

const ShadowCachingData* FindShadowMapInCache(const ShadowMapCache* cache, int32_t lightInstanceID)
{
    if (cache == nullptr)
        return nullptr;
    auto found = cache->find(lightInstanceID);
    // Points into the map's node, so it survives further stores but not a clear.
    return found != cache->end() ? &found->second : nullptr;
}

void StoreShadowMapInCache(ShadowMapCache* cache, const ShadowCachingData& data, int32_t lightInstanceID)
{
    if (cache == nullptr)
        return;
    cache->insert(std::make_pair(lightInstanceID, data));
}
