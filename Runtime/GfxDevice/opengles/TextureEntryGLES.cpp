#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace gles
{
    TextureEntryGLES* QueryTextureEntry(TextureID id)
    {
        intptr_t value = 0;
        if (!TextureIdMap::Query(id, value))
            return nullptr;
        return reinterpret_cast<TextureEntryGLES*>(value);
    }

    TextureEntryGLES* QueryOrCreateTextureEntry(TextureID id)
    {
        if (TextureEntryGLES* entry = QueryTextureEntry(id))
            return entry;
        if (!TextureIdMap::IsInitialized())
            return nullptr;
        TextureEntryGLES* entry = NORVO_NEW(TextureEntryGLES, kMemGfxDevice)();
        TextureIdMap::Register(id, reinterpret_cast<intptr_t>(entry));
        if (QueryTextureEntry(id) != entry)
        {
            // A reserved ID the map cannot store.
            NORVO_DELETE(entry, kMemGfxDevice);
            return nullptr;
        }
        return entry;
    }

    void ReleaseTextureEntry(TextureID id)
    {
        TextureEntryGLES* entry = QueryTextureEntry(id);
        TextureIdMap::Unregister(id);
        if (entry != nullptr)
            NORVO_DELETE(entry, kMemGfxDevice);
    }
}
