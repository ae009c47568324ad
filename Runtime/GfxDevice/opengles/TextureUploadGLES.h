#pragma once
// Texture uploads of the core device: every face and level of a texture in
// the engine's format, with the formats the context cannot take decompressed
// or converted on the CPU first. The device resolves the TextureID to a GL
// name and calls these; they keep no state.
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTypes.h"

class ApiGLES;

namespace gles
{
    // The format stored on the GPU for engine format F under the current
    // capability record: F itself, or the format the CPU turns F into.
    TextureFormat GetUploadTextureFormat(TextureFormat format);

    // Bytes stored on the GPU. faceDataSize is the byte size of one cube
    // face's chain (0 otherwise); depth is 1 unless dimension is 3D.
    int UploadTexture(ApiGLES* api, GLuint texture, TextureDimension dimension, TextureFormat format, const void* data,
                      int faceDataSize, int width, int height, int depth, int mipCount, unsigned uploadFlags,
                      TextureColorSpace colorSpace, TextureUsageMode usageMode);

    void UploadTexture2DSubData(ApiGLES* api, GLuint texture, TextureFormat format, const void* data, int mipLevel,
                                int x, int y, int width, int height, TextureColorSpace colorSpace);

    // Whether dataSize bytes hold every level of every face the upload reads
    // (a cube reads six chains of faceDataSize bytes, each of which must
    // hold its levels); logs an error when they do not. The device asks this
    // before UploadTexture.
    bool TextureUploadFits(TextureDimension dimension, TextureFormat format, const void* data, int dataSize,
                           int faceDataSize, int width, int height, int depth, int mipCount);

    // How uploads, sparse tiles and skinning bind a texture on unit 0
    // without a builtin sampler: through the device's texture-unit cache
    // while the device exists, so that the cache stays true; else the GL
    // layer's own binding (GfxDeviceGLESTextures.cpp).
    void BindTextureOnUnitZero(ApiGLES& api, GLuint texture, TextureDimension dimension);
}
