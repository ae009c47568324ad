#pragma once
// Device texture identifiers to the back end's native texture values. No
// lock: the thread that owns the real device writes and reads it.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include <cstddef>
#include <cstdint>

namespace TextureIdMap
{
    // Robert Jenkins' 32-bit integer hash; the map indexes buckets with its
    // low bits.
    uint32_t HashTextureID(int32_t id);

    void Initialize();
    void Cleanup();
    bool IsInitialized();

    // Inserts, or replaces the value of an identifier already present.
    void Register(TextureID texture, intptr_t nativeTexture);
    void Unregister(TextureID texture);
    // False when the identifier is absent (or the map is not made yet).
    bool Query(TextureID texture, intptr_t& nativeTexture);
    size_t GetCount();
}
