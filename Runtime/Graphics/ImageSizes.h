#pragma once
// Byte sizes of images and mip chains in every format, block-compressed ones
// included. A chain is level 0 followed directly by each smaller level.
//
// Every byte count is computed in 64 bits. The int forms give the same value
// where it fits and 0 where it does not; code that sizes memory uses the
// 64-bit forms.
#include "Runtime/Graphics/TextureFormat.h"
#include <cstdint>

// Highest set bit of the value read as unsigned; -1 for 0.
int HighestBit(uint32_t value);

uint64_t CalculateImageSize64(int width, int height, TextureFormat format);
int CalculateImageSize(int width, int height, TextureFormat format);
// RGB24 and BGR24 counted at the 4 bytes a device stores them in.
uint64_t CalculateImageSizeForTypicalGPU64(int width, int height, TextureFormat format);
int CalculateImageSizeForTypicalGPU(int width, int height, TextureFormat format);

// Levels down to 1 × 1 × 1; 0 for an empty volume.
int CalculateMipMapCount3D(int width, int height, int depth);

uint64_t CalculateImageMipLevelSize64(int width, int height, TextureFormat format, int level);
int CalculateImageMipLevelSize(int width, int height, TextureFormat format, int level);
uint64_t CalculateMipMapOffset64(int width, int height, TextureFormat format, int level);
int CalculateMipMapOffset(int width, int height, TextureFormat format, int level);
uint64_t CalculateImageMipMapSize64(int width, int height, TextureFormat format);
int CalculateImageMipMapSize(int width, int height, TextureFormat format);

// Fills levels 1 and below of the uncompressed chain at data from its level
// 0; depth is 1 for 2-D images. The caller's buffer holds the whole chain.
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format);
