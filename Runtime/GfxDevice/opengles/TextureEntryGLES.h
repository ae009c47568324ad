#pragma once
// The core device's record of one texture, kept in the shared TextureID map
// (the map's value is a pointer to it). Made on first use; the device frees
// it when the texture goes.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/Graphics/TextureTypes.h"
#include <cstdint>

struct TextureEntryGLES
{
    // 0 until a GL texture is made or registered for it.
    GLuint name = 0;
    // Barrier counter at the last shader image write; 0 for never.
    uint64_t writeStamp = 0;
    TextureDimension dimension = kTexDim2D;
};

namespace gles
{
    // Null when the map has no record (or a null one) for the ID.
    TextureEntryGLES* QueryTextureEntry(TextureID id);
    // A new record (name 0, 2D) is stored when there is none; null only when
    // the TextureID map does not exist or cannot hold the ID.
    TextureEntryGLES* QueryOrCreateTextureEntry(TextureID id);
    // Erases the map entry and frees the record; the GL texture is left to
    // the caller.
    void ReleaseTextureEntry(TextureID id);
}
