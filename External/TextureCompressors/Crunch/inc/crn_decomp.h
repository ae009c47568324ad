#pragma once
// Crunch (CRN) texture decoding: the container's header queries, the prefix
// coded palettes and the per-level chunk streams that turn back into DXT1,
// DXT5, DXT5A or DXN blocks. Every multi-byte field of the file is
// big-endian and unaligned. No call throws or ends the program: bad input
// gives false, null or 0.
#include <cstddef>
#include <cstdint>

namespace crnd
{
    typedef uint8_t uint8;
    typedef uint16_t uint16;
    typedef uint32_t uint32;

    enum
    {
        cCRNHeaderMinSize = 74,
        cCRNSigValue = 0x4878,
        cCRNMaxLevels = 16,
        cCRNMaxFaces = 6,
        cCRNMaxLevelResolution = 8192,
        cCRNHeaderFlagSegmented = 1,
    };

    enum crn_format
    {
        cCRNFmtDXT1 = 0,
        cCRNFmtDXT3 = 1,
        cCRNFmtDXT5 = 2,
        cCRNFmtDXT5_CCxY = 3,
        cCRNFmtDXT5_xGxR = 4,
        cCRNFmtDXT5_xGBR = 5,
        cCRNFmtDXT5_AGBR = 6,
        cCRNFmtDXN_A2XY = 7,
        cCRNFmtDXN_ATI2 = 8,
        cCRNFmtDXT5A = 9,
        cCRNFmtETC1 = 10,
        cCRNFmtTotal = 11,
        cCRNFmtInvalid = -1,
    };

    // An unsigned big-endian field of N bytes at any alignment.
    template<unsigned N>
    struct crn_packed_uint
    {
        uint8 m_buf[N];
        operator uint32() const
        {
            uint32 value = 0;
            for (unsigned i = 0; i < N; ++i)
                value = (value << 8) | m_buf[i];
            return value;
        }
        crn_packed_uint& operator=(uint32 value)
        {
            for (unsigned i = 0; i < N; ++i)
                m_buf[N - 1 - i] = uint8(value >> (8 * i));
            return *this;
        }
    };

    struct crn_palette
    {
        crn_packed_uint<3> m_ofs;
        crn_packed_uint<3> m_size;
        crn_packed_uint<2> m_num;
    };

    // The file header as it lies in the buffer; one level offset is part of
    // the smallest header, the others follow it.
    struct crn_header
    {
        crn_packed_uint<2> m_sig;
        crn_packed_uint<2> m_header_size;
        crn_packed_uint<2> m_header_crc16;
        crn_packed_uint<4> m_data_size;
        crn_packed_uint<2> m_data_crc16;
        crn_packed_uint<2> m_width;
        crn_packed_uint<2> m_height;
        crn_packed_uint<1> m_levels;
        crn_packed_uint<1> m_faces;
        crn_packed_uint<1> m_format;
        crn_packed_uint<2> m_flags;
        crn_packed_uint<4> m_reserved;
        crn_packed_uint<4> m_userdata0;
        crn_packed_uint<4> m_userdata1;
        crn_palette m_color_endpoints;
        crn_palette m_color_selectors;
        crn_palette m_alpha_endpoints;
        crn_palette m_alpha_selectors;
        crn_packed_uint<2> m_tables_size;
        crn_packed_uint<3> m_tables_ofs;
        crn_packed_uint<4> m_level_ofs[1];
    };
    static_assert(sizeof(crn_header) == cCRNHeaderMinSize, "the header is 74 bytes with one level");

    struct crn_texture_info
    {
        uint32 m_struct_size = sizeof(crn_texture_info);
        uint32 m_width = 0;
        uint32 m_height = 0;
        uint32 m_levels = 0;
        uint32 m_faces = 0;
        uint32 m_bytes_per_block = 0;
        uint32 m_userdata0 = 0;
        uint32 m_userdata1 = 0;
        crn_format m_format = cCRNFmtInvalid;
        uint32 m_reserved = 0;
    };
    static_assert(sizeof(crn_texture_info) == 40, "texture info record");

    struct crn_level_info
    {
        uint32 m_struct_size = sizeof(crn_level_info);
        uint32 m_width = 0;
        uint32 m_height = 0;
        uint32 m_faces = 0;
        uint32 m_blocks_x = 0;
        uint32 m_blocks_y = 0;
        uint32 m_bytes_per_block = 0;
        crn_format m_format = cCRNFmtInvalid;
        uint32 m_reserved = 0;
    };
    static_assert(sizeof(crn_level_info) == 36, "level info record");

    struct crn_file_info
    {
        uint32 m_struct_size = sizeof(crn_file_info);
        uint32 m_actual_data_size = 0;
        uint32 m_header_size = 0;
        uint32 m_total_palette_size = 0;
        uint32 m_tables_size = 0;
        uint32 m_levels = 0;
        uint32 m_level_compressed_size[cCRNMaxLevels] = {};
        uint32 m_color_endpoint_palette_entries = 0;
        uint32 m_color_selector_palette_entries = 0;
        uint32 m_alpha_endpoint_palette_entries = 0;
        uint32 m_alpha_selector_palette_entries = 0;
    };
    static_assert(sizeof(crn_file_info) == 104, "file info record");

    // Header and file queries.
    const crn_header* crnd_get_header(crn_header& header, const void* data, uint32 data_size);
    bool crnd_validate_file(const void* data, uint32 data_size, crn_file_info* file_info);
    bool crnd_get_texture_info(const void* data, uint32 data_size, crn_texture_info* info);
    bool crnd_get_level_info(const void* data, uint32 data_size, uint32 level_index, crn_level_info* info);
    const void* crnd_get_level_data(const void* data, uint32 data_size, uint32 level_index, uint32* out_size);
    uint32 crnd_get_segmented_file_size(const void* data, uint32 data_size);
    bool crnd_create_segmented_file(const void* data, uint32 data_size, void* out, uint32 out_size);

    uint32 crnd_crn_format_to_fourcc(crn_format format);
    crn_format crnd_get_fundamental_dxt_format(crn_format format);
    uint32 crnd_get_crn_format_bits_per_texel(crn_format format);
    uint32 crnd_get_bytes_per_dxt_block(crn_format format);

    uint16 crc16(const void* data, size_t size, uint16 start = 0);

    namespace utils
    {
        uint32 compute_max_mips(uint32 width, uint32 height);
    }

    // Memory. The reallocation callback allocates (null pointer), frees
    // (size 0) or resizes, reporting the block's actual size.
    typedef void* (*crnd_realloc_func)(void* p, size_t size, size_t* actual_size, bool movable, void* user);
    typedef size_t (*crnd_msize_func)(void* p, void* user);
    void crnd_set_memory_callbacks(crnd_realloc_func realloc_func, crnd_msize_func msize_func, void* user);
    void* crnd_malloc(size_t size, size_t* actual_size = nullptr);
    void* crnd_realloc(void* p, size_t size, size_t* actual_size = nullptr, bool movable = true);
    void crnd_free(void* p);
    size_t crnd_msize(void* p);

    void crnd_assert(const char* message, const char* file, unsigned line);
    void crnd_trace(const char* format, ...);
    void crnd_output_debug_string(const char* text);
    void crnd_debug_break();
    bool crnd_is_debugger_present();

    // Decoding. A context keeps the caller's buffer, which must outlive it.
    typedef void* crnd_unpack_context;
    crnd_unpack_context crnd_unpack_begin(const void* data, uint32 data_size);
    bool crnd_get_data(crnd_unpack_context context, const void** data, uint32* data_size);
    // One destination per face of the file; a row pitch of 0 packs rows.
    bool crnd_unpack_level(crnd_unpack_context context, void** faces, uint32 dst_size_in_bytes, uint32 row_pitch_in_bytes,
                           uint32 level_index);
    bool crnd_unpack_level_segmented(crnd_unpack_context context, const void* level_data, uint32 level_data_size, void** faces,
                                     uint32 dst_size_in_bytes, uint32 row_pitch_in_bytes, uint32 level_index);
    bool crnd_unpack_end(crnd_unpack_context context);

    // DXT block helpers of the library; CRN decoding does not use them. The
    // software DXT decoder (Runtime/Graphics/TextureDecompression) takes its
    // block colours from dxt1_block::get_block_colors.
    struct color_quad_u8
    {
        uint8 r, g, b, a;
    };

    struct dxt1_block
    {
        static color_quad_u8 unpack_color(uint16 packed, bool scaled, uint32 alpha = 255);
        static uint16 pack_color(uint32 r, uint32 g, uint32 b, bool scaled, uint32 bias = 127);
        // Four colours; the return value is how many are distinct codes (3 or 4).
        static uint32 get_block_colors(color_quad_u8* colors, uint16 c0, uint16 c1);
        static void get_block_colors3(color_quad_u8* colors, uint16 c0, uint16 c1);
        static void get_block_colors4(color_quad_u8* colors, uint16 c0, uint16 c1);
        static uint16 unpack_endpoint(uint32 packed, uint32 index);
        static uint32 pack_endpoints(uint32 c0, uint32 c1) { return c0 | (c1 << 16); }
    };

    struct dxt3_block
    {
        uint8 m_alpha[8];
        uint32 get_alpha(uint32 x, uint32 y, bool scaled) const;
        void set_alpha(uint32 x, uint32 y, uint32 value, bool scaled);
    };

    struct dxt5_block
    {
        // Eight values; the return value is 6 or 8 as the ordering selects.
        static uint32 get_block_values(uint32* values, uint32 a0, uint32 a1);
        static void get_block_values6(uint32* values, uint32 a0, uint32 a1);
        static void get_block_values8(uint32* values, uint32 a0, uint32 a1);
        static uint32 unpack_endpoint(uint32 packed, uint32 index) { return (packed >> (8 * index)) & 0xFF; }
        static uint32 pack_endpoints(uint32 a0, uint32 a1) { return a0 | (a1 << 8); }
    };
}
