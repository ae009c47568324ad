/*
 * Looks up, creates and destroys the hidden textures that realtime GI solves into. An atlas record
 * stores instance IDs rather than pointers, so each lookup resolves the ID again and a texture
 * destroyed elsewhere comes back as null. Both builders follow the same order: check the size,
 * create the object, initialise it, zero its pixels, then upload. A failed initialisation destroys
 * the half-made object.
 */
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
    // Hide and don't save, not editable.
    const int kSystemTextureHideFlags = 61;

    Texture2D* TextureWithID(int instanceID)
    {
        // ID 0 marks a slot that has no texture yet, so it is answered without a lookup.
        if (instanceID == 0)
            return nullptr;
        PPtr<Texture2D> texture;
        texture.SetInstanceID(instanceID);
        return texture;
    }

    void ZeroPixels(Texture2D& texture)
    {
        // Unsharing comes before the pointer is taken, so the clear writes to this texture's own
        // pixels and not to data shared with another.
        texture.UnshareTextureData();
        if (SharedTextureData* data = texture.GetTexData())
        {
            const size_t bytes = data->GetImageDataSize();
            if (bytes != 0)
                std::memset(data->GetImageData(0), 0, bytes);
        }
    }

    template<class T>
    T* NewHiddenTexture()
    {
        T* texture = CreateObjectFromCode<T>(kAwakeCreatedByCode, kMemBaseObject);
        if (texture != nullptr)
            texture->SetHideFlags(kSystemTextureHideFlags);
        return texture;
    }
}

Texture2D* DynamicOutputTextures::GetTexture(int slot) const
{
    return slot >= 0 && slot < kDynamicTextureTypeCount ? TextureWithID(m_TextureIDs[slot]) : nullptr;
}

void DynamicOutputTextures::ReleaseTextures()
{
    // The count starts at 1 for the request that made the record, so that use must be given back
    // as well before the textures can go. With one system output still writing, the count is at
    // least 1 and all three textures stay.
    if (m_SystemUseCount.load() > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return;
    }
    for (int slot = 0; slot < kDynamicTextureTypeCount; ++slot)
    {
        // Empty slots and textures already destroyed resolve to null and are skipped. The IDs are
        // left in the record.
        if (Texture2D* texture = GetTexture(slot))
            DestroySingleObject(texture);
    }
}

Texture2D* BuildSystemTexture(int width, int height, TextureFormat format, TextureUsageMode usage, const char* name)
{
    // An empty texture would hold no texels to solve into.
    if (width < 1 || height < 1)
        return nullptr;
    Texture2D* texture = NewHiddenTexture<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    // One image and no mip flag: the systems write a single level.
    if (!texture->InitTexture(width, height, format, 0, 1, -1, 0))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetUsageMode(usage);
    // Clearing must precede the upload, or the graphics copy would start with whatever the new
    // pixel memory held.
    ZeroPixels(*texture);
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

Cubemap* BuildSystemTexture(int size, TextureFormat format, TextureUsageMode usage, bool mipmaps)
{
    if (size < 1)
        return nullptr;
    Cubemap* cubemap = NewHiddenTexture<Cubemap>();
    if (cubemap == nullptr)
        return nullptr;
    // Six images, one for each face. The mip flag is passed only when the caller wants mip maps.
    if (!cubemap->InitTexture(size, size, format, mipmaps ? Texture2D::kMipMapFlag : 0, 6, -1, 0))
    {
        DestroySingleObject(cubemap);
        return nullptr;
    }
    cubemap->SetFilterMode(2);
    cubemap->SetName("Norvo GI cubemap");
    cubemap->SetUsageMode(usage);
    ZeroPixels(*cubemap);
    cubemap->UpdateImageDataDontTouchMipmap();
    return cubemap;
}
