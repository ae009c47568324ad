#pragma once
// The engine textures one GI atlas is solved into: the irradiance and
// directional outputs (RGBM) and a copy of the systems' precomputed normal
// textures, counted by the system outputs that write into them. Also the
// builders of the hidden textures realtime GI makes for itself.
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTypes.h"

#include <atomic>
#include <cstdint>

class Cubemap;
class Texture2D;

enum DynamicTextureType
{
    kDynamicIrradiance = 0,
    kDynamicDirectionality = 1,
    kDynamicSystemNormal = 2,
    kDynamicTextureTypeCount = 3,
};

struct DynamicOutputTextures
{
    int m_TextureIDs[kDynamicTextureTypeCount] = {0, 0, 0};
    bool m_Dirty[kDynamicTextureTypeCount] = {false, false, false};
    // The pixels of the slot's texture that systems were handed to solve
    // into; null until the first is.
    uint8_t* m_HandedPixels[kDynamicTextureTypeCount] = {nullptr, nullptr, nullptr};
    // The request that made the record counts.
    std::atomic<int> m_SystemUseCount{1};
    std::atomic<int> m_RenderUseCount{0};

    // The slot's texture when it is alive, else null.
    Texture2D* GetTexture(int slot) const;
    // Destroys the three textures, unless a system still uses the record
    // (an error then, and nothing is destroyed).
    void ReleaseTextures();
};

// Hidden (flags 61), no mip maps, zeroed pixels, uploaded once; null for
// an empty size or when the texture cannot be made at that size and format.
Texture2D* BuildSystemTexture(int width, int height, TextureFormat format, TextureUsageMode usage, const char* name);
// Hidden cube map "Norvo GI cubemap", trilinear, zeroed faces; null for a
// size that is not a positive power of two.
Cubemap* BuildSystemTexture(int size, TextureFormat format, TextureUsageMode usage, bool mipmaps);
