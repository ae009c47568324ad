// The CRN container: header checks, descriptions, level data, segmented
// copies and the format table.
#include "External/TextureCompressors/Crunch/crn_internal.h"
#include <algorithm>

namespace crnd
{
    namespace
    {
        // The fifth character only holds the string's terminator; crnd_crn_format_to_fourcc reads
        // the first four.
        struct format_row
        {
            char fourcc[5];
            uint32 bits_per_texel;
        };

        // Rows are indexed directly by crn_format, so their order must follow the enum. A format
        // added without a row would read as zeros.
        const format_row kFormats[cCRNFmtTotal] = {
            {"DXT1", 4}, {"DXT3", 8}, {"DXT5", 8}, {"CCxY", 8}, {"xGxR", 8}, {"xGBR", 8},
            {"AGBR", 8}, {"A2XY", 8}, {"ATI2", 8}, {"ATI1", 4}, {"ETC1", 4},
        };

        // crnd_get_header ignores its first argument, so a throwaway header satisfies the
        // signature.
        const crn_header* header_of(const void* data, uint32 data_size)
        {
            crn_header unused;
            return crnd_get_header(unused, data, data_size);
        }

        // The description records report 8 bytes a block only for DXT1 and
        // DXT5A, whatever the format table says of ETC1.
        uint32 reported_bytes_per_block(uint32 format)
        {
            return format == cCRNFmtDXT1 || format == cCRNFmtDXT5A ? 8 : 16;
        }

        uint32 palette_end(const crn_palette& palette)
        {
            return uint32(palette.m_ofs) + uint32(palette.m_size);
        }
    }

    // Checks only the signature and sizes, not the checksums or the format, so callers test the
    // other fields they rely on. The result points into the caller's buffer and lives no longer
    // than it. A buffer longer than m_data_size is accepted.
    const crn_header* crnd_get_header(crn_header&, const void* data, uint32 data_size)
    {
        if (data == nullptr || data_size < cCRNHeaderMinSize)
            return nullptr;
        const crn_header* header = static_cast<const crn_header*>(data);
        if (header->m_sig != cCRNSigValue || header->m_header_size < cCRNHeaderMinSize || data_size < header->m_data_size)
            return nullptr;
        return header;
    }

    // Computes the CCITT polynomial a byte at a time without a table. The value is complemented on
    // entry and on exit, so passing one call's result as the next call's start continues the same
    // checksum over split data. A size of 0 returns start unchanged.
    uint16 crc16(const void* data, size_t size, uint16 start)
    {
        const uint8* bytes = static_cast<const uint8*>(data);
        uint32 crc = uint16(~start);
        for (size_t i = 0; i < size; ++i)
        {
            uint32 x = (crc >> 8) ^ bytes[i];
            x ^= x >> 4;
            crc = ((crc << 8) ^ (x << 12) ^ (x << 5) ^ x) & 0xFFFF;
        }
        return uint16(~crc);
    }

    namespace utils
    {
        // Counts halvings until neither side exceeds 1: 5x3 goes to 2x1 and then 1x0, giving 3
        // levels. A side that reaches zero early does no harm, as only the larger one keeps the
        // loop going.
        uint32 compute_max_mips(uint32 width, uint32 height)
        {
            if (width == 0 && height == 0)
                return 0;
            uint32 levels = 1;
            while (width > 1 || height > 1)
            {
                width >>= 1;
                height >>= 1;
                ++levels;
            }
            return levels;
        }
    }

    // The full check, checksums included, which the other readers here do not repeat. A wrong
    // m_struct_size returns before file_info is touched; a later failure leaves it reset, since it
    // is filled only once every test has passed.
    bool crnd_validate_file(const void* data, uint32 data_size, crn_file_info* file_info)
    {
        if (file_info != nullptr)
        {
            if (file_info->m_struct_size != sizeof(crn_file_info))
                return false;
            *file_info = crn_file_info();
        }
        if (data == nullptr || data_size < cCRNHeaderMinSize)
            return false;
        const crn_header& header = *static_cast<const crn_header*>(data);
        if (header.m_sig != cCRNSigValue || header.m_header_size < cCRNHeaderMinSize || data_size < header.m_data_size)
            return false;
        const uint8* bytes = static_cast<const uint8*>(data);
        const uint32 header_size = header.m_header_size;
        const uint32 file_size = header.m_data_size;
        // Must come before the checksums: a header larger than the file would make file_size -
        // header_size wrap and send crc16 far past the buffer.
        if (header_size > file_size)
            return false;
        // The first six bytes stay outside this checksum. crnd_create_segmented_file writes it
        // over the same range, so the two must change together.
        if (crc16(bytes + 6, header_size - 6) != header.m_header_crc16)
            return false;
        // Covers the bytes from the end of the header to m_data_size; anything after that in the
        // buffer is not checked.
        if (crc16(bytes + header_size, file_size - header_size) != header.m_data_crc16)
            return false;
        const uint32 faces = header.m_faces;
        const uint32 width = header.m_width;
        const uint32 height = header.m_height;
        const uint32 levels = header.m_levels;
        if (faces != 1 && faces != 6)
            return false;
        if (width < 1 || width > cCRNMaxLevelResolution || height < 1 || height > cCRNMaxLevelResolution)
            return false;
        // A 5x3 texture, for example, may have at most 3 levels.
        if (levels < 1 || levels > utils::compute_max_mips(width, height))
            return false;
        if (uint32(header.m_format) >= cCRNFmtTotal)
            return false;
        // The level table must lie inside the header it belongs to.
        if (70 + 4 * levels > header_size)
            return false;

        if (file_info != nullptr)
        {
            file_info->m_actual_data_size = file_size;
            file_info->m_header_size = header_size;
            file_info->m_total_palette_size = header.m_color_endpoints.m_size + header.m_color_selectors.m_size +
                                              header.m_alpha_endpoints.m_size + header.m_alpha_selectors.m_size;
            file_info->m_tables_size = header.m_tables_size;
            file_info->m_levels = levels;
            // The second bound protects the fixed-size array in file_info.
            for (uint32 i = 0; i < levels && i < cCRNMaxLevels; ++i)
            {
                uint32 size = 0;
                // The result is ignored on purpose: a level with bad offsets leaves size at 0 and
                // the file still validates.
                crnd_get_level_data(data, data_size, i, &size);
                file_info->m_level_compressed_size[i] = size;
            }
            file_info->m_color_endpoint_palette_entries = header.m_color_endpoints.m_num;
            file_info->m_color_selector_palette_entries = header.m_color_selectors.m_num;
            file_info->m_alpha_endpoint_palette_entries = header.m_alpha_endpoints.m_num;
            file_info->m_alpha_selector_palette_entries = header.m_alpha_selectors.m_num;
        }
        return true;
    }

    // The caller must set m_struct_size beforehand; a mismatch fails without writing anything to
    // info.
    bool crnd_get_texture_info(const void* data, uint32 data_size, crn_texture_info* info)
    {
        const crn_header* header = header_of(data, data_size);
        if (header == nullptr || info == nullptr || info->m_struct_size != sizeof(crn_texture_info))
            return false;
        // An unknown format value would make the reported enum invalid.
        if (uint32(header->m_format) >= cCRNFmtTotal)
            return false;
        info->m_width = header->m_width;
        info->m_height = header->m_height;
        info->m_levels = header->m_levels;
        info->m_faces = header->m_faces;
        info->m_bytes_per_block = reported_bytes_per_block(header->m_format);
        info->m_userdata0 = header->m_userdata0;
        info->m_userdata1 = header->m_userdata1;
        info->m_format = crn_format(uint32(header->m_format));
        return true;
    }

    bool crnd_get_level_info(const void* data, uint32 data_size, uint32 level_index, crn_level_info* info)
    {
        const crn_header* header = header_of(data, data_size);
        if (header == nullptr || info == nullptr || info->m_struct_size != sizeof(crn_level_info))
            return false;
        if (uint32(header->m_format) >= cCRNFmtTotal)
            return false;
        if (level_index >= header->m_levels)
            return false;
        // A corrupt level count can reach 255: shifts stop at zero.
        const uint32 width = level_index < 32 ? std::max(1u, uint32(header->m_width) >> level_index) : 1;
        const uint32 height = level_index < 32 ? std::max(1u, uint32(header->m_height) >> level_index) : 1;
        info->m_width = width;
        info->m_height = height;
        info->m_faces = header->m_faces;
        // Rounds up to whole 4x4 blocks: a width of 5 needs 2 blocks, and a width of 1 still needs
        // one.
        info->m_blocks_x = (width + 3) >> 2;
        info->m_blocks_y = (height + 3) >> 2;
        info->m_bytes_per_block = reported_bytes_per_block(header->m_format);
        info->m_format = crn_format(uint32(header->m_format));
        return true;
    }

    // A level ends where the next begins, and the last one runs to data_size, so trailing bytes in
    // the buffer count towards it. The returned pointer lies inside data. An empty level gives a
    // non-null pointer with size 0.
    const void* crnd_get_level_data(const void* data, uint32 data_size, uint32 level_index, uint32* out_size)
    {
        // Cleared first so that every failure reports size 0, which crnd_validate_file relies on.
        if (out_size != nullptr)
            *out_size = 0;
        const crn_header* header = header_of(data, data_size);
        if (header == nullptr || level_index >= header->m_levels)
            return nullptr;
        // Each offset read must lie in the buffer, and the level between the
        // header and the end of the buffer.
        const uint32 levels = header->m_levels;
        // Entries of 4 bytes start at byte 70, and both this level's and the next one's are read.
        // Level 2 of 5 needs 70 + 4 * 4 = 86 bytes; level 4 of 5 has no successor and needs 90.
        const uint32 last_entry_end = 70 + 4 * std::min(level_index + 2, levels);
        if (last_entry_end > data_size)
            return nullptr;
        const uint32 start = header->m_level_ofs[level_index];
        const uint32 end = level_index + 1 < levels ? uint32(header->m_level_ofs[level_index + 1]) : data_size;
        if (start < header->m_header_size || start > data_size || end < start || end > data_size)
            return nullptr;
        if (out_size != nullptr)
            *out_size = end - start;
        return static_cast<const uint8*>(data) + start;
    }

    // Finds how long a prefix must be to hold the header, the four palettes and the tables. It
    // takes the furthest end, so their order in the file does not matter. The result comes from
    // stored offsets and may exceed data_size; crnd_create_segmented_file checks that before
    // copying.
    uint32 crnd_get_segmented_file_size(const void* data, uint32 data_size)
    {
        const crn_header* header = header_of(data, data_size);
        if (header == nullptr)
            return 0;
        uint32 size = header->m_header_size;
        size = std::max(size, palette_end(header->m_color_endpoints));
        size = std::max(size, palette_end(header->m_color_selectors));
        size = std::max(size, palette_end(header->m_alpha_endpoints));
        size = std::max(size, palette_end(header->m_alpha_selectors));
        size = std::max(size, uint32(header->m_tables_ofs) + uint32(header->m_tables_size));
        return size;
    }

    // Copies the prefix without the level data and marks it as segmented; a file already marked is
    // refused. The buffers must not overlap, because memcpy does the copying.
    bool crnd_create_segmented_file(const void* data, uint32 data_size, void* out, uint32 out_size)
    {
        const crn_header* header = header_of(data, data_size);
        if (header == nullptr || out == nullptr || (header->m_flags & cCRNHeaderFlagSegmented) != 0)
            return false;
        const uint32 size = crnd_get_segmented_file_size(data, data_size);
        if (out_size < size || size > data_size)
            return false;
        memcpy(out, data, size);
        crn_header& copy = *static_cast<crn_header*>(out);
        const uint32 header_size = copy.m_header_size;
        if (header_size > size)
            return false;
        copy.m_flags = uint32(copy.m_flags) | cCRNHeaderFlagSegmented;
        copy.m_data_size = size;
        uint8* bytes = static_cast<uint8*>(out);
        // The checksums follow the edits to the flags and size. The header's comes last because it
        // covers the header fields changed just above.
        copy.m_data_crc16 = crc16(bytes + header_size, size - header_size);
        copy.m_header_crc16 = crc16(bytes + 6, header_size - 6);
        return true;
    }

    uint32 crnd_crn_format_to_fourcc(crn_format format)
    {
        if (uint32(format) >= cCRNFmtTotal)
            return 0;
        const char* code = kFormats[format].fourcc;
        // The first letter goes in the lowest byte, so "DXT1" becomes 0x31545844. The uint8 casts
        // stop a signed char from spreading its sign into the higher bytes.
        return uint32(uint8(code[0])) | uint32(uint8(code[1])) << 8 | uint32(uint8(code[2])) << 16 | uint32(uint8(code[3])) << 24;
    }

    // The range test relies on the swizzled DXT5 formats being consecutive in the enum. Anything
    // outside it, even an invalid value, comes back unchanged.
    crn_format crnd_get_fundamental_dxt_format(crn_format format)
    {
        return format >= cCRNFmtDXT5_CCxY && format <= cCRNFmtDXT5_AGBR ? cCRNFmtDXT5 : format;
    }

    uint32 crnd_get_crn_format_bits_per_texel(crn_format format)
    {
        return uint32(format) < cCRNFmtTotal ? kFormats[format].bits_per_texel : 0;
    }

    // A block has 16 texels, so bits * 16 / 8 is bits * 2: 4 bits give 8 bytes. ETC1 therefore
    // yields 8 here but 16 from reported_bytes_per_block. An unknown format yields 0.
    uint32 crnd_get_bytes_per_dxt_block(crn_format format)
    {
        return crnd_get_crn_format_bits_per_texel(format) * 2;
    }
}
