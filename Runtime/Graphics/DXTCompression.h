#pragma once
// The run-time DXT encoder: RGBA32 images into DXT1 or DXT5 blocks, each
// 4 × 4 block encoded by stb_dxt. Edge blocks repeat the pixels they have.
#include <cstdint>

// src: width × height RGBA32 pixels in tight rows. dest: ceil(width / 4) ×
// ceil(height / 4) blocks of 8 (DXT1) or 16 (DXT5) bytes, provided by the
// caller. DXT1 ignores the source alpha.
void FastCompressImage(int width, int height, const uint8_t* src, uint8_t* dest, bool dxt5, bool dither);
