/*
 * Unpacks a stored program blob and then finds single entries in it by index. An entry is returned
 * as a pointer into the unpacked bytes, so the blob must stay alive and unchanged while the entry
 * is in use.
 */
#include "Runtime/Shaders/ShaderProgramBlob.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include <cstring>

namespace
{
    uint32_t ReadUInt32(const uint8_t* bytes)
    {
        uint32_t value;
        // A byte copy works at any alignment, so the position in the buffer need not be a multiple
        // of 4.
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }
}

bool DecompressShaderProgramBlob(const uint8_t* compressed, size_t compressedSize, uint32_t decompressedSize,
                                 dynamic_array<uint8_t>& out)
{
    out.clear_and_free();
    if (compressed == nullptr || compressedSize == 0 || decompressedSize == 0)
        return false;
    // With 10 stored bytes the most accepted is 10 * 255 + 16 = 2566; checking first avoids a huge
    // allocation for an impossible size.
    if (uint64_t(decompressedSize) > uint64_t(compressedSize) * 255u + 16u)
        return false;
    Decompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    if (decompressor == nullptr)
        return false;
    out.resize_uninitialized(decompressedSize);
    if (out.size() != decompressedSize)
    {
        NORVO_DELETE(decompressor, kMemTempAlloc);
        out.clear_and_free();
        return false;
    }
    size_t sourceSize = compressedSize;
    size_t decodedSize = decompressedSize;
    const bool decoded = decompressor->DecompressMemory(compressed, &sourceSize, out.data(), &decodedSize);
    NORVO_DELETE(decompressor, kMemTempAlloc);
    if (!decoded || decodedSize != decompressedSize)
    {
        out.clear_and_free();
        return false;
    }
    return true;
}

bool FindShaderProgramBlobEntry(const uint8_t* blob, size_t blobSize, unsigned index, const uint8_t*& data, unsigned& size)
{
    data = nullptr;
    size = 0;
    if (blob == nullptr || blobSize < 4)
        return false;
    const uint64_t count = ReadUInt32(blob);
    // Two entries need 4 + 8 * 2 = 20 bytes; the 64-bit count keeps a huge one from wrapping past
    // this check.
    if (index >= count || 4u + 8u * count > blobSize)
        return false;
    const uint64_t offset = ReadUInt32(blob + 4 + 8 * uint64_t(index));
    const uint64_t length = ReadUInt32(blob + 8 + 8 * uint64_t(index));
    // Both are 32-bit values held in 64 bits, so the sum cannot wrap.
    if (offset + length > blobSize)
        return false;
    data = blob + offset;
    size = unsigned(length);
    return true;
}
