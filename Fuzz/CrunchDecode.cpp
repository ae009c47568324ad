// CRN files through the crunch library's queries and decoder, and through
// DecompressCrunch with the sizes the file itself claims, as texture uploads
// feed them.
//   the input: the file
#include "Fuzz/FuzzTarget.h"
#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/CrunchCompression.h"
#include <vector>

namespace
{
    // The replay keeps its memory small; the decoder's own limit is 8192.
    const std::uint32_t kMaxSide = 1024;

    // Results are thrown away; the calls matter only for the parsing they do. The level count
    // comes from the file's own header.
    void QueryEverything(const std::uint8_t* data, std::uint32_t size, const crnd::crn_texture_info& info)
    {
        crnd::crn_file_info file;
        crnd::crnd_validate_file(data, size, &file);
        crnd::crnd_get_segmented_file_size(data, size);
        for (std::uint32_t level = 0; level < info.m_levels; ++level)
        {
            crnd::crn_level_info levelInfo;
            crnd::crnd_get_level_info(data, size, level, &levelInfo);
            std::uint32_t levelSize = 0;
            crnd::crnd_get_level_data(data, size, level, &levelSize);
        }
        // The whole input's size is offered as room for the segmented copy.
        std::vector<std::uint8_t> segmented(size);
        crnd::crnd_create_segmented_file(data, size, segmented.data(), size);
    }

    // Decodes level by level through one context, which is closed on each path once it has been
    // opened, including the early break.
    void UnpackEveryLevel(const std::uint8_t* data, std::uint32_t size, const crnd::crn_texture_info& info)
    {
        crnd::crnd_unpack_context context = crnd::crnd_unpack_begin(data, size);
        if (context == nullptr)
            return;
        // Kept within 1 to 6 so it can never overrun destinations. A claimed count outside that
        // range differs from this value and ends the loop below before anything is decoded.
        const std::uint32_t faces = info.m_faces < 1 ? 1 : (info.m_faces > 6 ? 6 : info.m_faces);
        for (std::uint32_t level = 0; level < info.m_levels && level < 16; ++level)
        {
            // Each level halves the side, rounded down but never below 1: a width of 5 gives 5, 2,
            // 1, 1. Stopping at level 16 keeps the shift below the 32 bits of the type.
            const std::uint32_t width = info.m_width >> level > 0 ? info.m_width >> level : 1;
            const std::uint32_t height = info.m_height >> level > 0 ? info.m_height >> level : 1;
            // Sides round up to whole 4x4 blocks at 16 bytes each, so 5x4 pixels need 2 * 1 * 16 =
            // 32 bytes. DXT1 blocks take only 8, so this is enough for them too.
            const std::uint32_t levelBytes = ((width + 3) / 4) * ((height + 3) / 4) * 16;
            // One destination per face the file claims, so a face count
            // above 6 is not offered.
            if (info.m_faces != faces)
                break;
            std::vector<std::uint8_t> out(std::size_t(levelBytes) * faces);
            void* destinations[6];
            for (std::uint32_t f = 0; f < faces; ++f)
                destinations[f] = out.data() + std::size_t(f) * levelBytes;
            crnd::crnd_unpack_level(context, destinations, levelBytes, 0, level);
        }
        crnd::crnd_unpack_end(context);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    // The library takes 32-bit sizes, and a longer input would be cut by the cast.
    if (size > UINT32_MAX)
        return 0;
    const std::uint32_t length = std::uint32_t(size);
    crnd::crn_texture_info info;
    if (!crnd::crnd_get_texture_info(data, length, &info))
    {
        // Input without readable texture info still reaches the unpacker's own header checks.
        crnd::crnd_unpack_end(crnd::crnd_unpack_begin(data, length));
        return 0;
    }
    // With both sides at most 1024, a level takes at most 256 * 256 * 16 bytes, 1 MiB per face, so
    // levelBytes cannot overflow.
    if (info.m_width == 0 || info.m_height == 0 || info.m_width > kMaxSide || info.m_height > kMaxSide)
        return 0;
    QueryEverything(data, length, info);
    UnpackEveryLevel(data, length, info);

    std::uint32_t outSize = length;
    // Formats other than DXT1 all go in as DXT5.
    TextureFormat format = info.m_format == crnd::cCRNFmtDXT1 ? kTexFormatDXT1Crunched : kTexFormatDXT5Crunched;
    std::uint8_t* out = DecompressCrunch(data, outSize, format, int(info.m_levels), int(info.m_width), int(info.m_height),
                                         int(info.m_faces), kMemTempAlloc);
    if (out != nullptr)
        NORVO_FREE(kMemTempAlloc, out);
    return 0;
}
