#pragma once
// The legacy device's textures: the GL texture behind every TextureID (a
// record in the shared TextureID map), binding and sampling, uploads of the
// engine's formats, readback and sparse textures.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTypes.h"
#include <cstdint>

class GfxDevice;
class GfxDeviceStats;
class ImageReference;
struct DeviceStateGL;

struct TextureRecordGL
{
    uint32_t name;
    TextureDimension dimension;
};

// Formats 0 to 20 have a row; compressed rows carry ~0 as pixel format and
// type.
struct TextureFormatGL
{
    uint32_t linearInternal;
    uint32_t sRGBInternal;
    uint32_t pixelFormat;
    uint32_t pixelType;
};
enum { kTextureFormatRowCountGL = 21 };
// False for formats without a row.
bool GetUncompressedTextureFormatGL(TextureFormat format, bool sRGB, uint32_t* internal, uint32_t* pixelFormat,
                                    uint32_t* pixelType);
uint32_t GetGLTextureTarget(TextureDimension dimension);

void InitializeTexturesGL();
// Frees the records still alive (GL objects go with the context).
void CleanupTexturesGL();

TextureRecordGL* TextureIdMapGL_Query(TextureID id);
TextureRecordGL* TextureIdMapGL_QueryOrCreate(TextureID id, TextureDimension dimension);

void SetTexturesGL(DeviceStateGL& state, GfxDeviceStats& stats, int count, const GfxTextureParam* textures);
// Through the device, which keeps its record of bound textures; the GL calls
// that follow then act on this texture.
void BindTextureOnUnitZeroGL(GfxDevice& device, TextureID id);
void SetTextureParamsGL(GfxDevice& device, TextureID id, TextureDimension dimension, TextureFilterMode filter,
                        TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps,
                        ShadowSamplingMode shadowSamplingMode);

void UploadTexture2DGL(GfxDevice& device, TextureID id, TextureDimension dimension, const uint8_t* data, int dataSize,
                       int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                       TextureUsageMode usageMode, TextureColorSpace colorSpace);
void UploadTextureSubData2DGL(GfxDevice& device, TextureID id, const uint8_t* data, int dataSize, int level, int x,
                              int y, int width, int height, TextureFormat format);
void UploadTextureCubeGL(GfxDevice& device, TextureID id, const uint8_t* data, int dataSize, int faceDataSize,
                         int size, TextureFormat format, int mipCount, TextureColorSpace colorSpace);
void UploadTexture3DGL(GfxDevice& device, TextureID id, const uint8_t* data, int dataSize, int width, int height,
                       int depth, TextureFormat format, int mipCount);
void DeleteTextureGL(DeviceStateGL& state, TextureID id);
void RegisterNativeTextureGL(TextureID id, intptr_t nativeTexture, TextureDimension dimension);
void UnregisterNativeTextureGL(TextureID id);
intptr_t GetNativeTexturePointerGL(TextureID id);

bool ReadbackTextureGL(ImageReference& image, int x, int y, int width, int height, int destX, int destY);
// R, G, B, A floats of each 16-byte pixel become A, R, G, B.
void SwizzleRGBAToARGBFloat(uint8_t* data, size_t byteCount);

SparseTextureInfo CreateSparseTextureGL(GfxDevice& device, TextureID id, int width, int height, TextureFormat format,
                                        int mipCount, TextureColorSpace colorSpace);
void UploadSparseTextureTileGL(GfxDevice& device, TextureID id, int tileX, int tileY, int level, const uint8_t* data,
                               int dataSize);

// The upload flag that defines every level anew (glTexImage, not glTexSubImage).
enum : uint32_t { kUploadTextureFullSpecify = 2 };
