#pragma once
// Test-only: one object's albedo rendered 8 × 8 with its lightmap UVs over
// the left half of the square, for the image tests of the meta passes.
#include "Runtime/GI/Enlighten/AlbedoRenderer.h"
#include "Runtime/Graphics/Image.h"

namespace gitest
{
    inline bool RenderAlbedoOverTheLeftHalf(int instanceID, Image& image)
    {
        dynamic_array<AlbedoRendererObject> objects(kMemTempAlloc);
        AlbedoRendererObject object;
        object.instanceID = instanceID;
        object.lightmapST = Vector4f(0.5f, 1.0f, 0.0f, 0.0f);
        objects.push_back(object);
        return RenderObjects(kAlbedoTexture, 8, 8, objects, kGIRenderAlbedo, image);
    }
}
