/*
 * Keeps one process-wide map from texture IDs to native textures. It exists between Initialize and
 * Cleanup; outside that span, registering and unregistering do nothing and queries find nothing.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <google/dense_hash_map>

namespace
{
    struct TextureIDHash
    {
        size_t operator()(int32_t id) const { return TextureIdMap::HashTextureID(id); }
    };

    typedef google::dense_hash_map<int32_t, intptr_t, TextureIDHash> TextureMap;

    TextureMap* s_Textures = nullptr;

    // The map uses these two keys to mark empty and deleted buckets, so they must never reach it,
    // not even in a lookup.
    bool IsReserved(TextureID texture)
    {
        const int32_t id = (int32_t)texture.m_ID;
        return id == -1 || id == -2;
    }
}

namespace TextureIdMap
{
    // Mixes the bits so that neighbouring IDs spread over the buckets. The arithmetic is unsigned,
    // so overflow wraps and negative IDs hash as well.
    uint32_t HashTextureID(int32_t id)
    {
        uint32_t a = (uint32_t)id;
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }

    void Initialize()
    {
        // A repeated call keeps the existing map and its entries.
        if (s_Textures != nullptr)
            return;
        s_Textures = NORVO_NEW(TextureMap, kMemRenderer)(32);
        // The empty key must be set before the map is used, and the deleted key before the first
        // erase.
        s_Textures->set_empty_key(-1);
        s_Textures->set_deleted_key(-2);
        s_Textures->min_load_factor(0.2f);
        s_Textures->max_load_factor(0.5f);
    }

    void Cleanup()
    {
        NORVO_DELETE(s_Textures, kMemRenderer);
        // Cleared so that the other calls see no map and Initialize can build a new one.
        s_Textures = nullptr;
    }

    bool IsInitialized() { return s_Textures != nullptr; }

    // Registering an ID again replaces its native texture.
    void Register(TextureID texture, intptr_t nativeTexture)
    {
        // The two reserved keys cannot be stored.
        if (s_Textures == nullptr || IsReserved(texture))
            return;
        (*s_Textures)[(int32_t)texture.m_ID] = nativeTexture;
    }

    void Unregister(TextureID texture)
    {
        if (s_Textures == nullptr || IsReserved(texture))
            return;
        s_Textures->erase((int32_t)texture.m_ID);
    }

    // Writes nativeTexture only on success; after false the caller's value is unchanged.
    bool Query(TextureID texture, intptr_t& nativeTexture)
    {
        if (s_Textures == nullptr || IsReserved(texture))
            return false;
        TextureMap::const_iterator found = s_Textures->find((int32_t)texture.m_ID);
        if (found == s_Textures->end())
            return false;
        nativeTexture = found->second;
        return true;
    }

    size_t GetCount() { return s_Textures != nullptr ? s_Textures->size() : 0; }
}
