#pragma once
// Turns a crunched texture (one CRN stream for every face and mip level)
// back into the DXT block data textures upload.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/TextureFormat.h"
#include <cstdint>

// A new buffer, 16-byte aligned under label, holding every mip level below
// mipCount of each face in turn (face-major), or null with an error. On
// success size becomes faces x the size of one face's mip chain and format
// the format the blocks are in (DXT1 or DXT5 for the crunched formats); on
// failure both stay. The file's own width, height and face count must be
// the caller's.
uint8_t* DecompressCrunch(const void* data, uint32_t& size, TextureFormat& format, int mipCount, int width, int height, int faces,
                          MemLabelId label);
