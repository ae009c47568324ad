#pragma once
// Software decoding of DXT1, DXT3 and DXT5 blocks into RGBA32 colours (bytes
// R, G, B, A), for devices that cannot sample them and for CPU reads. Other
// compressed formats are only recognised here, never decoded.
#include "Runtime/Graphics/TextureFormat.h"
#include <cstddef>
#include <cstdint>

struct DXTAlphaBlock3BitLinear
{
    uint8_t alpha0;
    uint8_t alpha1;
    // 16 little-endian 3-bit indices, texel 4·row + column at bit 3·texel.
    uint8_t indices[6];
};

// Compressed and not flagged as supported by the device.
bool NeedToDecompressTextureFormat(TextureFormat format);
void PrintWarningAboutDecompressingTexture(TextureFormat format);

// Whole 4 × 4 blocks are written, also at the right and bottom edges: the
// destination holds 4 · ceil(height / 4) rows of destStride colours, with
// destStride >= 4 · ceil(width / 4). False, nothing written, for formats
// other than DXT1, DXT3 and DXT5. destHeight is not used.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* src, int destStride, int destHeight,
                                   uint32_t* dest);
// One level decoded into tight RGBA32 rows of exactly width pixels (width ×
// height colours at dest). The decoder writes whole blocks, so the blocks go
// through scratch first: it holds GetDecompressScratchSize(width, height)
// colours. False, nothing written, where DecompressNativeTextureFormat fails.
size_t GetDecompressScratchSize(int width, int height);
bool DecompressNativeTextureFormatTight(TextureFormat format, int width, int height, const void* src, uint32_t* scratch,
                                        uint32_t* dest);
bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int mipLevel, const uint32_t* src,
                                               int destStride, int destHeight, uint32_t* dest);

void DecompressDXT1(int blocksX, int blocksY, int destStride, const uint32_t* src, uint32_t* dest);
void DecompressDXT3(int blocksX, int blocksY, int destStride, const uint32_t* src, uint32_t* dest);
void DecompressDXT5(int blocksX, int blocksY, int destStride, const uint32_t* src, uint32_t* dest);

// Alpha of a 4 × 4 area into bits 24-31; bits set in keepMask stay.
void DecodeAlpha3BitLinear(uint32_t* dest, const DXTAlphaBlock3BitLinear& block, int destStride, uint32_t keepMask);
