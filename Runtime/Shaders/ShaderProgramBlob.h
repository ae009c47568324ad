#pragma once
// The compiled-program blob of a shader asset: stored as one raw LZ4 block,
// decompressed it is an entry count followed by (offset, size) pairs, all
// 32-bit little-endian, then the entries. Both the sizes and the table come
// from the file, so nothing here trusts them.
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

// Decodes the stored block into out. The declared size is refused when LZ4
// could not have produced it from this many bytes (more than 255 times the
// input plus 16), and a decode that yields fewer bytes is refused too:
// out is then empty and the result false.
bool DecompressShaderProgramBlob(const uint8_t* compressed, size_t compressedSize, uint32_t decompressedSize,
                                 dynamic_array<uint8_t>& out);

// Entry index of a decompressed blob; false with data null and size 0 when
// the table or the entry does not lie inside the blob.
bool FindShaderProgramBlobEntry(const uint8_t* blob, size_t blobSize, unsigned index, const uint8_t*& data, unsigned& size);
