/*
 * Holds the state needed to turn the levels of one CRN file back into DXT blocks. init takes the
 * whole file, while the codec, the models and the palette vectors are members so that they last
 * from one unpack_level call to the next. One unpack_level overload is handed the level's bytes by
 * the caller, the other gets just a level index.
 */
#pragma once
// The decoding context behind crnd_unpack_begin: the five models and four
// palettes of one file, decoded once, then any level as often as asked.
#include "External/TextureCompressors/Crunch/crn_internal.h"

namespace crnd
{
    class crn_unpacker
    {
    public:
        enum
        {
            cMagicValue = 0x1EF9CABD
        };

        crn_unpacker() = default;
        ~crn_unpacker() { m_magic = 0; }
        crn_unpacker(const crn_unpacker&) = delete;
        crn_unpacker& operator=(const crn_unpacker&) = delete;

        // Compares the tag and nothing else. The member initialiser has set the tag before init
        // runs, so true does not mean that a file was accepted.
        bool is_valid() const { return m_magic == cMagicValue; }
        bool init(const void* data, uint32 data_size);
        bool unpack_level(void** faces, uint32 dst_size, uint32 row_pitch, uint32 level_index);
        bool unpack_level(const void* level_data, uint32 level_size, void** faces, uint32 dst_size, uint32 row_pitch, uint32 level_index);

        const void* get_data() const { return m_pData; }
        uint32 get_data_size() const { return m_data_size; }

    private:
        // Reads one palette block; false when it lies outside the buffer or
        // is empty.
        bool start_palette(const crn_palette& palette);
        bool init_tables();
        bool decode_palettes();
        bool decode_color_endpoints();
        bool decode_color_selectors();
        bool decode_alpha_endpoints();
        bool decode_alpha_selectors();

        bool unpack_dxt1(uint8** faces, uint32 row_pitch, uint32 blocks_x, uint32 blocks_y);
        bool unpack_dxt5(uint8** faces, uint32 row_pitch, uint32 blocks_x, uint32 blocks_y);
        bool unpack_dxt5a(uint8** faces, uint32 row_pitch, uint32 blocks_x, uint32 blocks_y);
        bool unpack_dxn(uint8** faces, uint32 row_pitch, uint32 blocks_x, uint32 blocks_y);

        uint32 m_magic = cMagicValue;
        // Borrowed from the caller: the destructor does not free it, and the buffer must outlive
        // this object.
        const uint8* m_pData = nullptr;
        uint32 m_data_size = 0;
        const crn_header* m_pHeader = nullptr;

        symbol_codec m_codec;
        static_huffman_data_model m_chunk_encoding_dm;
        static_huffman_data_model m_endpoint_delta_dm[2];
        static_huffman_data_model m_selector_delta_dm[2];

        vector<uint32> m_color_endpoints;
        vector<uint32> m_color_selectors;
        vector<uint16> m_alpha_endpoints;
        vector<uint16> m_alpha_selectors;
    };
}
