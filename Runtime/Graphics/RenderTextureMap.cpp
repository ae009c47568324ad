/*
 * Keeps one global hash map from the address of a device surface to the render texture that owns
 * it. Update makes the map on first use, while Remove, Query and GetEntryCount treat a missing map
 * as an empty one, so they also work after Cleanup. Update, Remove and Query turn away the two
 * addresses that mark buckets.
 */
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <google/dense_hash_map>

namespace
{
    struct SurfaceHash
    {
        size_t operator()(const RenderSurfaceBase* surface) const { return RenderTextureMap::HashSurface(surface); }
    };

    typedef google::dense_hash_map<const RenderSurfaceBase*, RenderTexture*, SurfaceHash> SurfaceMap;

    SurfaceMap* gSurfaces = nullptr;

    // Addresses that are never surfaces mark empty and erased buckets.
    const RenderSurfaceBase* const kEmptyKey = nullptr;
    const RenderSurfaceBase* const kDeletedKey = reinterpret_cast<const RenderSurfaceBase*>(uintptr_t(1));
}

namespace RenderTextureMap
{
    uint32_t HashSurface(const RenderSurfaceBase* surface)
    {
        const uint64_t address = uint64_t(uintptr_t(surface));
        // On a 32-bit platform the upper half is zero and the fold changes nothing.
        const uint32_t folded = uint32_t(address) ^ uint32_t(address >> 32);
        return folded * 1419247029u;
    }

    void Initialize()
    {
        if (gSurfaces != nullptr)
            return;
        gSurfaces = NORVO_NEW(SurfaceMap, kMemRenderer)();
        // dense_hash_map needs its empty key before the first insert and its deleted key before
        // the first erase.
        gSurfaces->set_empty_key(kEmptyKey);
        gSurfaces->set_deleted_key(kDeletedKey);
    }

    void Cleanup()
    {
        NORVO_DELETE(gSurfaces, kMemRenderer);
        gSurfaces = nullptr;
    }

    void Update(const RenderSurfaceBase* surface, RenderTexture* texture)
    {
        if (surface == nullptr || surface == kDeletedKey)
            return;
        Initialize();
        (*gSurfaces)[surface] = texture;
    }

    void Remove(const RenderSurfaceBase* surface)
    {
        if (gSurfaces == nullptr || surface == nullptr || surface == kDeletedKey)
            return;
        gSurfaces->erase(surface);
    }

    RenderTexture* Query(const RenderSurfaceBase* surface)
    {
        if (gSurfaces == nullptr || surface == nullptr || surface == kDeletedKey)
            return nullptr;
        // find leaves the map as it is, where operator[] would enter a null owner for an unknown
        // surface.
        SurfaceMap::const_iterator found = gSurfaces->find(surface);
        return found != gSurfaces->end() ? found->second : nullptr;
    }

    size_t GetEntryCount()
    {
        return gSurfaces != nullptr ? gSurfaces->size() : 0;
    }
}
