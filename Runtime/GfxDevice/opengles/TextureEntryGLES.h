#pragma once
// The core device's record of one texture, kept in the engine-wide texture
// ID map: the GL texture behind a TextureID, and the barrier stamp of the
// last shader image write into it.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include <cstdint>

class ApiGLES;

struct TextureEntryGLES
{
    // 0 until a GL texture is made or registered.
    GLuint name = 0;
    // 0: never written by a shader.
    uint64_t writeStamp = 0;
    TextureDimension dimension = kTexDim2D;
};

namespace gles
{
    // Null when the ID has no record.
    TextureEntryGLES* QueryTextureEntry(TextureID id);
    // A new record (name 0, 2D) when the ID has none.
    TextureEntryGLES* QueryOrCreateTextureEntry(TextureID id);
    // The record's GL name; 0 without one.
    GLuint GetTextureName(TextureID id);
    // Drops the record; its GL texture is deleted only when deleteTexture.
    void EraseTextureEntry(ApiGLES& api, TextureID id, bool deleteTexture);
    // Frees every record still alive without touching GL (the objects went
    // with their context).
    void CleanupTextureEntries();
}
