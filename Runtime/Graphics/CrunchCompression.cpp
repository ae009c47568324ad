/*
 * Compares the caller's description with the stream's header, sizes one buffer for all faces, then
 * unpacks level by level, each call writing that level of every face. The buffer is freed by hand
 * on later failures, while the context ends itself on each way out.
 */
#include "Runtime/Graphics/CrunchCompression.h"
#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{
    // Formats without a mapping keep the caller's format, which then also decides the size of the
    // output.
    TextureFormat OutputFormatFor(crnd::crn_format crunchFormat, TextureFormat callerFormat)
    {
        switch (crunchFormat)
        {
            case crnd::cCRNFmtDXT1: return kTexFormatDXT1;
            case crnd::cCRNFmtDXT3: return kTexFormatDXT3;
            case crnd::cCRNFmtDXT5: return kTexFormatDXT5;
            default: return callerFormat;
        }
    }

    // Ends the context whatever happened before; false when it was not live.
    struct UnpackContext
    {
        crnd::crnd_unpack_context context;
        bool End()
        {
            const bool ended = crnd::crnd_unpack_end(context);
            // Cleared even when ending failed, so the destructor does not end the same context
            // twice.
            context = nullptr;
            return ended;
        }
        ~UnpackContext()
        {
            if (context != nullptr)
                crnd::crnd_unpack_end(context);
        }
    };
}

uint8_t* DecompressCrunch(const void* data, uint32_t& size, TextureFormat& format, int mipCount, int width, int height, int faces,
                          MemLabelId label)
{
    UnpackContext unpack = {crnd::crnd_unpack_begin(data, size)};
    crnd::crn_texture_info info;
    if (unpack.context == nullptr || !crnd::crnd_get_texture_info(data, size, &info))
    {
        ErrorString("Failed getting crunch texture info.");
        return nullptr;
    }

    // The caller's sizes lay out the output; a file that describes another
    // texture would be written past it.
    const TextureFormat outputFormat = OutputFormatFor(info.m_format, format);
    // The sizes are 64-bit so that the limit on the total below sees the true value and not a
    // wrapped one.
    const uint64_t faceSize = width > 0 && height > 0 ? CalculateImageMipMapSize64(width, height, outputFormat) : 0;
    const uint64_t total = faceSize * uint64_t(std::max(faces, 0));
    // Comparing as int64_t keeps a negative caller value from matching a large unsigned one. The
    // face limit also bounds the destinations array in the loop.
    if (int64_t(info.m_width) != width || int64_t(info.m_height) != height || int64_t(info.m_faces) != faces ||
        faces > crnd::cCRNMaxFaces || total > UINT32_MAX || mipCount > int(info.m_levels))
    {
        ErrorString("Failed unpacking crunch mip level.");
        return nullptr;
    }

    // A total of zero still asks for 16 bytes.
    uint8_t* buffer = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(label, size_t(std::max<uint64_t>(total, 16)), 16));
    if (buffer == nullptr)
        return nullptr;

    const uint32_t blockBytes = crnd::crnd_get_bytes_per_dxt_block(info.m_format);
    uint64_t levelOffset = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int levelWidth = std::max(1, width >> level);
        const int levelHeight = std::max(1, height >> level);
        const uint64_t levelSize = CalculateImageSize64(levelWidth, levelHeight, outputFormat);
        void* destinations[crnd::cCRNMaxFaces];
        // Faces lie one whole mip chain apart. For 16 x 16 DXT5 a chain is 256 + 64 + 16 + 16 + 16
        // = 368 bytes, so level 1 of face 2 starts at 2 * 368 + 256 = 992.
        for (int face = 0; face < faces; ++face)
            destinations[face] = buffer + uint64_t(face) * faceSize + levelOffset;
        // Bytes in one row of 4 x 4 blocks, rounded up: a width of 30 takes 8 blocks, 64 bytes in
        // DXT1.
        const uint32_t pitch = uint32_t((levelWidth + 3) / 4) * blockBytes;
        // The room check comes first, so that no level is unpacked past its face's share.
        if (levelOffset + levelSize > faceSize ||
            !crnd::crnd_unpack_level(unpack.context, destinations, uint32_t(levelSize), pitch, uint32_t(level)))
        {
            NORVO_FREE(label, buffer);
            ErrorString("Failed unpacking crunch mip level.");
            return nullptr;
        }
        levelOffset += levelSize;
    }

    // Ended by hand because a failure here discards the decoded result.
    if (!unpack.End())
    {
        NORVO_FREE(label, buffer);
        ErrorString("Failed crunch end.");
        return nullptr;
    }
    // The caller's values change only now, after the last step that can fail.
    size = uint32_t(total);
    format = outputFormat;
    return buffer;
}
