/*
 * Keeps one heap record per TextureID, its pointer stored as an integer in the engine-wide ID map,
 * and lists the same records in a second map so that they can all be freed at once. Creation
 * enters a record in both maps; erasing and clean-up take it out of both, so the two must change
 * together.
 */
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include <map>

namespace
{
    // Records made here, so that clean-up can free them with their IDs.
    std::map<TextureEntryGLES*, uint32_t>& LiveEntries()
    {
        static std::map<TextureEntryGLES*, uint32_t> entries;
        return entries;
    }

    void FreeEntry(TextureEntryGLES* entry)
    {
        LiveEntries().erase(entry);
        NORVO_DELETE(entry, kMemGfxDevice);
    }
}

namespace gles
{
    TextureEntryGLES* QueryTextureEntry(TextureID id)
    {
        intptr_t value = 0;
        if (!TextureIdMap::Query(id, value))
            return nullptr;
        return reinterpret_cast<TextureEntryGLES*>(value);
    }

    // The lookup comes first, so repeated calls for one ID return the same record with its name
    // and stamp intact.
    TextureEntryGLES* QueryOrCreateTextureEntry(TextureID id)
    {
        if (TextureEntryGLES* entry = QueryTextureEntry(id))
            return entry;
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
        TextureEntryGLES* entry = NORVO_NEW(TextureEntryGLES, kMemGfxDevice)();
        LiveEntries()[entry] = id.m_ID;
        TextureIdMap::Register(id, reinterpret_cast<intptr_t>(entry));
        return entry;
    }

    GLuint GetTextureName(TextureID id)
    {
        const TextureEntryGLES* entry = QueryTextureEntry(id);
        return entry != nullptr ? entry->name : 0;
    }

    void EraseTextureEntry(ApiGLES& api, TextureID id, bool deleteTexture)
    {
        TextureEntryGLES* entry = QueryTextureEntry(id);
        if (entry == nullptr)
            return;
        // Unregistered before the record is freed, so the ID map never holds a dangling pointer.
        TextureIdMap::Unregister(id);
        if (deleteTexture && entry->name != 0)
            api.DeleteTexture(entry->name);
        FreeEntry(entry);
    }

    void CleanupTextureEntries()
    {
        std::map<TextureEntryGLES*, uint32_t> entries;
        // The list is moved to a local first: the loop then frees records without changing the map
        // it walks, and the shared list is already empty.
        entries.swap(LiveEntries());
        for (auto& live : entries)
        {
            TextureIdMap::Unregister(TextureID(live.second));
            TextureEntryGLES* entry = live.first;
            NORVO_DELETE(entry, kMemGfxDevice);
        }
    }
}
