// Palettes and level streams of a CRN file, and the C entry points over the
// unpack context.
#include "External/TextureCompressors/Crunch/crn_unpacker.h"
#include <algorithm>

namespace crnd
{
    namespace
    {
        // The streams number selectors in steps from the first endpoint to the second, so that a
        // small delta means a nearby shade. DXT1 stores the two endpoints as 0 and 1 and the
        // blends between them as 2 and 3, hence linear 3 becomes 1.
        const uint8 kLinearToDXT1Selector[4] = {0, 2, 3, 1};
        // The same mapping for the eight-value alpha ramp: linear 0 and 7 are the endpoints,
        // stored as 0 and 1, and linear 1 to 6 become 2 to 7.
        const uint8 kLinearToDXT5Selector[8] = {0, 2, 3, 4, 5, 6, 7, 1};

        // How a chunk of 2 by 2 blocks shares endpoints. Blocks with the same tile number use the
        // same endpoints: {3, {1, 2, 0, 0}} gives both bottom blocks tile 0 and each top block a
        // tile of its own. Every tile number must be below tiles, as only that many endpoints are
        // read per chunk.
        struct chunk_encoding
        {
            uint8 tiles;
            uint8 tile_of_block[4];
        };

        // Blocks top-left, top-right, bottom-left, bottom-right.
        const chunk_encoding kChunkEncodings[8] = {
            {1, {0, 0, 0, 0}}, {2, {0, 0, 1, 1}}, {2, {0, 1, 0, 1}}, {3, {0, 0, 1, 2}},
            {3, {1, 2, 0, 0}}, {3, {0, 1, 0, 2}}, {3, {1, 0, 2, 0}}, {4, {0, 1, 2, 3}},
        };

        // Running palette index: a delta that passes the end wraps once; an
        // index still out of range (corrupt data) is reduced into it.
        uint32 step_index(uint32 index, uint32 delta, uint32 count)
        {
            // Count must not be 0, or the modulo divides by zero. With count 10, index 8 and delta
            // 5 give 13 and wrap to 3; delta 25 gives 33, then 23, and the modulo brings it to 3.
            index += delta;
            if (index >= count)
                index -= count;
            if (index >= count)
                index %= count;
            return index;
        }

        // Block words are little-endian whatever the host.
        void write_u32(uint8* to, uint32 value)
        {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            value = __builtin_bswap32(value);
#endif
            // The copy goes through memcpy, so the destination needs no 4-byte alignment.
            memcpy(to, &value, 4);
        }

        void write_u16(uint8* to, uint32 value)
        {
            // Only the low 16 bits are stored; alpha endpoints reach this function widened to 32
            // bits.
            uint16 half = uint16(value);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            half = __builtin_bswap16(half);
#endif
            memcpy(to, &half, 2);
        }

        bool is_dxt5_family(uint32 format)
        {
            // Relies on the enum values from cCRNFmtDXT5 to cCRNFmtDXT5_AGBR being contiguous. A
            // format placed between them would be unpacked as DXT5.
            return format >= cCRNFmtDXT5 && format <= cCRNFmtDXT5_AGBR;
        }
    }

    // Keeps the pointer to the file data for later level reads, so the caller must keep that
    // memory alive and unchanged as long as the unpacker is in use. A false return can leave some
    // tables and palettes filled; crnd_unpack_begin() then destroys the object.
    bool crn_unpacker::init(const void* data, uint32 data_size)
    {
        crn_header unused;
        m_pHeader = crnd_get_header(unused, data, data_size);
        if (m_pHeader == nullptr)
            return false;
        m_pData = static_cast<const uint8*>(data);
        m_data_size = data_size;
        return init_tables() && decode_palettes();
    }

    // Reads the delta models that the level streams share. They lie back to back in one bit
    // stream, so the order of the calls is part of the format: chunk encodings, colour endpoints,
    // colour selectors, alpha endpoints, alpha selectors. Slot 0 is colour and slot 1 alpha, the
    // same numbering unpack_chunks() uses.
    bool crn_unpacker::init_tables()
    {
        const uint32 size = m_pHeader->m_tables_size;
        const uint32 offset = m_pHeader->m_tables_ofs;
        // The sum is made in 64 bits because it could wrap in 32: offset 0xFFFFFFF0 plus size 0x20
        // would become 0x10 and pass the test.
        if (size == 0 || uint64_t(offset) + size > m_data_size)
            return false;
        if (!m_codec.start_decoding(m_pData + offset, size))
            return false;
        if (!m_codec.decode_receive_static_data_model(m_chunk_encoding_dm))
            return false;
        const bool has_color = m_pHeader->m_color_endpoints.m_num != 0;
        const bool has_alpha = m_pHeader->m_alpha_endpoints.m_num != 0;
        // A file with neither colour nor alpha endpoints has nothing to build blocks from.
        if (!has_color && !has_alpha)
            return false;
        if (has_color && (!m_codec.decode_receive_static_data_model(m_endpoint_delta_dm[0]) ||
                          !m_codec.decode_receive_static_data_model(m_selector_delta_dm[0])))
            return false;
        if (has_alpha && (!m_codec.decode_receive_static_data_model(m_endpoint_delta_dm[1]) ||
                          !m_codec.decode_receive_static_data_model(m_selector_delta_dm[1])))
            return false;
        m_codec.stop_decoding();
        return true;
    }

    // Points the shared codec at one palette's byte range after checking that it lies within the
    // file. Each palette restarts the codec, so one must be fully read before the next begins.
    bool crn_unpacker::start_palette(const crn_palette& palette)
    {
        const uint32 size = palette.m_size;
        const uint32 offset = palette.m_ofs;
        if (size == 0 || uint64_t(offset) + size > m_data_size)
            return false;
        return m_codec.start_decoding(m_pData + offset, size);
    }

    // The endpoint count decides whether a kind is present at all. Once it is, its selector
    // palette must decode too, since a block needs both.
    bool crn_unpacker::decode_palettes()
    {
        if (m_pHeader->m_color_endpoints.m_num != 0 && (!decode_color_endpoints() || !decode_color_selectors()))
            return false;
        if (m_pHeader->m_alpha_endpoints.m_num != 0 && (!decode_alpha_endpoints() || !decode_alpha_selectors()))
            return false;
        return true;
    }

    bool crn_unpacker::decode_color_endpoints()
    {
        const uint32 count = m_pHeader->m_color_endpoints.m_num;
        if (!m_color_endpoints.resize(count) || !start_palette(m_pHeader->m_color_endpoints))
            return false;
        // Red and blue have 5 bits and share the first model; green has 6 bits and uses the
        // second.
        static_huffman_data_model dm[2];
        if (!m_codec.decode_receive_static_data_model(dm[0]) || !m_codec.decode_receive_static_data_model(dm[1]))
            return false;
        uint32 r0 = 0, g0 = 0, b0 = 0, r1 = 0, g1 = 0, b1 = 0;
        for (uint32 i = 0; i < count; ++i)
        {
            // Each component is a delta from the previous entry, and the mask makes it wrap: red
            // 30 plus delta 5 is 35, which becomes 3. The symbols must be read in exactly this
            // order.
            r0 = (r0 + m_codec.decode(dm[0])) & 31;
            g0 = (g0 + m_codec.decode(dm[1])) & 63;
            b0 = (b0 + m_codec.decode(dm[0])) & 31;
            r1 = (r1 + m_codec.decode(dm[0])) & 31;
            g1 = (g1 + m_codec.decode(dm[1])) & 63;
            b1 = (b1 + m_codec.decode(dm[0])) & 31;
            // Packs two 5:6:5 colours, the first in the low half. Written as a little-endian word,
            // this is the endpoint part of a DXT1 block.
            m_color_endpoints[i] = b0 | (g0 << 5) | (r0 << 11) | (b1 << 16) | (g1 << 21) | (r1 << 27);
        }
        m_codec.stop_decoding();
        return true;
    }

    bool crn_unpacker::decode_color_selectors()
    {
        const uint32 count = m_pHeader->m_color_selectors.m_num;
        if (!m_color_selectors.resize(count) || !start_palette(m_pHeader->m_color_selectors))
            return false;
        static_huffman_data_model dm;
        if (!m_codec.decode_receive_static_data_model(dm))
            return false;
        // Kept across palette entries, since each entry is coded as differences from the one
        // before at the same pixel.
        int linear[16] = {};
        for (uint32 i = 0; i < count; ++i)
        {
            for (uint32 j = 0; j < 8; ++j)
            {
                const int sym = int(m_codec.decode(dm));
                // One symbol carries deltas from -3 to 3 for two neighbouring pixels, in base 7.
                // Symbol 25 has remainder 4 and quotient 3, so the deltas are 1 and 0. The mask
                // wraps negative sums, 0 - 3 giving 1, and keeps the result a valid index into the
                // selector table whatever the symbol.
                linear[2 * j] = (linear[2 * j] + sym % 7 - 3) & 3;
                linear[2 * j + 1] = (linear[2 * j + 1] + sym / 7 - 3) & 3;
            }
            uint32 packed = 0;
            for (uint32 k = 0; k < 16; ++k)
                packed |= uint32(kLinearToDXT1Selector[linear[k]]) << (2 * k);
            m_color_selectors[i] = packed;
        }
        m_codec.stop_decoding();
        return true;
    }

    bool crn_unpacker::decode_alpha_endpoints()
    {
        const uint32 count = m_pHeader->m_alpha_endpoints.m_num;
        if (!m_alpha_endpoints.resize(count) || !start_palette(m_pHeader->m_alpha_endpoints))
            return false;
        static_huffman_data_model dm;
        if (!m_codec.decode_receive_static_data_model(dm))
            return false;
        uint32 a0 = 0, a1 = 0;
        for (uint32 i = 0; i < count; ++i)
        {
            // Both endpoints share one model and wrap at 8 bits: 250 plus delta 10 becomes 4. The
            // first goes into the low byte, where the block format expects it.
            a0 = (a0 + m_codec.decode(dm)) & 255;
            a1 = (a1 + m_codec.decode(dm)) & 255;
            m_alpha_endpoints[i] = uint16(a0 | (a1 << 8));
        }
        m_codec.stop_decoding();
        return true;
    }

    bool crn_unpacker::decode_alpha_selectors()
    {
        const uint32 count = m_pHeader->m_alpha_selectors.m_num;
        // Sixteen 3-bit selectors take 48 bits, so each palette entry spans three 16-bit words.
        // Code that needs the number of entries has to divide the size by 3.
        if (!m_alpha_selectors.resize(count * 3) || !start_palette(m_pHeader->m_alpha_selectors))
            return false;
        static_huffman_data_model dm;
        if (!m_codec.decode_receive_static_data_model(dm))
            return false;
        int linear[16] = {};
        for (uint32 i = 0; i < count; ++i)
        {
            for (uint32 j = 0; j < 8; ++j)
            {
                const int sym = int(m_codec.decode(dm));
                // As with colour, but the deltas run from -7 to 7 in base 15. Symbol 113 has
                // remainder 8 and quotient 7, which gives deltas 1 and 0.
                linear[2 * j] = (linear[2 * j] + sym % 15 - 7) & 7;
                linear[2 * j + 1] = (linear[2 * j + 1] + sym / 15 - 7) & 7;
            }
            uint64_t packed = 0;
            for (uint32 k = 0; k < 16; ++k)
                packed |= uint64_t(kLinearToDXT5Selector[linear[k]]) << (3 * k);
            // The words are cut from the packed value lowest first. A selector may straddle two of
            // them: pixel 5 uses bits 15 to 17.
            m_alpha_selectors[3 * i] = uint16(packed);
            m_alpha_selectors[3 * i + 1] = uint16(packed >> 16);
            m_alpha_selectors[3 * i + 2] = uint16(packed >> 32);
        }
        m_codec.stop_decoding();
        return true;
    }

    // Finds the level's stream within the file data, then hands it to the overload that does the
    // work.
    bool crn_unpacker::unpack_level(void** faces, uint32 dst_size, uint32 row_pitch, uint32 level_index)
    {
        uint32 level_size = 0;
        const void* level_data = crnd_get_level_data(m_pData, m_data_size, level_index, &level_size);
        if (level_data == nullptr)
            return false;
        return unpack_level(level_data, level_size, faces, dst_size, row_pitch, level_index);
    }

    // Checks the output layout, starts the codec on the level stream and picks the routine for the
    // format. dst_size is the size of each face's buffer, not of all faces together, and faces
    // must hold as many pointers as the header has faces.
    bool crn_unpacker::unpack_level(const void* level_data, uint32 level_size, void** faces, uint32 dst_size, uint32 row_pitch,
                                    uint32 level_index)
    {
        const uint32 format = m_pHeader->m_format;
        // Each level halves the size, down to 1 pixel at least. A width of 100 at level 1 is 50
        // pixels, which rounds up to 13 blocks. level_index must be below 32 for the shift to be
        // valid; the C entry points limit it first.
        const uint32 width = std::max(1u, uint32(m_pHeader->m_width) >> level_index);
        const uint32 height = std::max(1u, uint32(m_pHeader->m_height) >> level_index);
        const uint32 blocks_x = (width + 3) >> 2;
        const uint32 blocks_y = (height + 3) >> 2;
        // Any other format gets 16 here, and an unknown one fails later because no branch below
        // sets ok.
        const uint32 bytes_per_block = format == cCRNFmtDXT1 || format == cCRNFmtDXT5A ? 8 : 16;
        const uint32 minimal_pitch = blocks_x * bytes_per_block;
        // A pitch of 0 asks for tightly packed rows. Any other value must be a multiple of 4 and
        // hold a full row of blocks.
        if (row_pitch == 0)
            row_pitch = minimal_pitch;
        else if ((row_pitch & 3) != 0 || row_pitch < minimal_pitch)
            return false;
        // Rows here are rows of blocks. A 64 by 64 DXT1 level has 16 rows of 16 * 8 = 128 bytes
        // and so needs 2048 bytes per face. The product is made in 64 bits so that a large pitch
        // cannot wrap.
        if (uint64_t(dst_size) < uint64_t(blocks_y) * row_pitch || level_size < 1 || level_data == nullptr)
            return false;
        if (!m_codec.start_decoding(static_cast<const uint8*>(level_data), level_size))
            return false;

        uint8** destinations = reinterpret_cast<uint8**>(faces);
        bool ok = false;
        if (format == cCRNFmtDXT1)
            ok = unpack_dxt1(destinations, row_pitch, blocks_x, blocks_y);
        else if (is_dxt5_family(format))
            ok = unpack_dxt5(destinations, row_pitch, blocks_x, blocks_y);
        else if (format == cCRNFmtDXT5A)
            ok = unpack_dxt5a(destinations, row_pitch, blocks_x, blocks_y);
        else if (format == cCRNFmtDXN_A2XY || format == cCRNFmtDXN_ATI2)
            ok = unpack_dxn(destinations, row_pitch, blocks_x, blocks_y);
        m_codec.stop_decoding();
        return ok;
    }

    namespace
    {
        enum channel_kind
        {
            kColor,
            kAlpha
        };

        // One set of endpoints and selectors within a block: a DXT1 colour
        // half or a DXT5 alpha half.
        struct channel
        {
            channel_kind kind;
            // Both indices are running values that the next delta is added to, so they must carry
            // over from chunk to chunk.
            uint32 endpoint_index;
            uint32 selector_index;
            // Endpoint values of the current chunk by tile number, alpha ones widened to 32 bits.
            // Entries past the encoding's tile count are left over from earlier chunks and are not
            // read.
            uint32 tile_endpoints[4];
        };

        // References to the unpacker's vectors, so passing this around copies no palette data. It
        // must not outlive the unpacker.
        struct palettes
        {
            const vector<uint32>& color_endpoints;
            const vector<uint32>& color_selectors;
            const vector<uint16>& alpha_endpoints;
            const vector<uint16>& alpha_selectors;
        };

        // Walks the chunks of every face in serpentine row order and writes
        // each block inside the level as the channels' halves, in order.
        // The channel layout is fixed per format, so each format gets its own
        // loop without per-block tests of the layout.
        template<uint32 channel_count, channel_kind kind0, channel_kind kind1>
        bool unpack_chunks(symbol_codec& codec, const static_huffman_data_model& chunk_dm, const static_huffman_data_model* endpoint_dm,
                           const static_huffman_data_model* selector_dm, const palettes& pal, uint8** faces, uint32 face_count,
                           uint32 row_pitch, uint32 blocks_x, uint32 blocks_y)
        {
            // Indices start at 0 for each level and then run on through all rows and faces. With
            // two alpha channels each keeps its own indices, though both use the same palettes and
            // models.
            channel channels[2] = {{kind0, 0, 0, {}}, {kind1, 0, 0, {}}};
            for (uint32 c = 0; c < channel_count; ++c)
            {
                const bool color = (c == 0 ? kind0 : kind1) == kColor;
                // step_index() divides by these counts, so an empty palette has to be refused
                // before any block is decoded.
                if ((color ? pal.color_endpoints.size() : pal.alpha_endpoints.size()) == 0 ||
                    (color ? pal.color_selectors.size() : pal.alpha_selectors.size() / 3) == 0)
                    return false;
            }
            const fast_model chunk_model = symbol_codec::make_fast(chunk_dm);
            const fast_model endpoint_models[2] = {symbol_codec::make_fast(endpoint_dm[0]), symbol_codec::make_fast(endpoint_dm[1])};
            const fast_model selector_models[2] = {symbol_codec::make_fast(selector_dm[0]), symbol_codec::make_fast(selector_dm[1])};
            const uint32* const color_endpoints = pal.color_endpoints.data();
            const uint32* const color_selectors = pal.color_selectors.data();
            const uint16* const alpha_endpoints = pal.alpha_endpoints.data();
            const uint16* const alpha_selectors = pal.alpha_selectors.data();
            const uint32 endpoint_counts[2] = {pal.color_endpoints.size(), pal.alpha_endpoints.size()};
            const uint32 selector_counts[2] = {pal.color_selectors.size(), pal.alpha_selectors.size() / 3};
            const uint32 half_bytes = 8;
            const uint32 block_bytes = half_bytes * channel_count;
            const uint32 chunks_x = (blocks_x + 1) >> 1;
            const uint32 chunks_y = (blocks_y + 1) >> 1;
            // A value of 1 means that no encodings are left, so the first chunk reads a symbol. It
            // is set outside the face loop because leftover encodings carry over to the next row
            // and face.
            uint32 chunk_encoding_bits = 1;

            for (uint32 f = 0; f < face_count; ++f)
            {
                if (faces[f] == nullptr)
                    return false;
                for (uint32 y = 0; y < chunks_y; ++y)
                {
                    // With an odd block count the last chunk hangs over the edge. Its outer blocks
                    // are still in the stream and must be decoded, but not written.
                    const bool skip_bottom_row = y == chunks_y - 1 && (blocks_y & 1) != 0;
                    const bool backwards = (y & 1) != 0;
                    for (uint32 step = 0; step < chunks_x; ++step)
                    {
                        // Odd rows run right to left, so three chunks per row are visited as 0, 1,
                        // 2 and then 2, 1, 0. Each step goes to a neighbouring chunk, and the
                        // running indices depend on this exact order.
                        const uint32 x = backwards ? chunks_x - 1 - step : step;
                        const bool skip_right_column = x == chunks_x - 1 && (blocks_x & 1) != 0;
                        if (chunk_encoding_bits == 1)
                            chunk_encoding_bits = codec.decode(chunk_model) | 512;
                        const chunk_encoding& encoding = kChunkEncodings[chunk_encoding_bits & 7];
                        chunk_encoding_bits >>= 3;

                        // The stream holds the endpoint deltas for all tiles of every channel
                        // before the first selector of the chunk, so they are gathered here and
                        // used by the block loop below.
                        for (uint32 c = 0; c < channel_count; ++c)
                        {
                            channel& ch = channels[c];
                            const channel_kind kind = c == 0 ? kind0 : kind1;
                            const int model = kind == kColor ? 0 : 1;
                            const uint32 count = endpoint_counts[model];
                            for (uint32 t = 0; t < encoding.tiles; ++t)
                            {
                                ch.endpoint_index = step_index(ch.endpoint_index, codec.decode(endpoint_models[model]), count);
                                ch.tile_endpoints[t] = kind == kColor ? color_endpoints[ch.endpoint_index] : alpha_endpoints[ch.endpoint_index];
                            }
                        }

                        // A chunk covers two block rows and two block columns. For DXT1 with a
                        // pitch of 128, chunk x 3, y 2 starts at 2 * 2 * 128 + 3 * 2 * 8 = 560.
                        // The size_t casts keep the products from wrapping at 32 bits on 64-bit
                        // hosts.
                        uint8* chunk_start = faces[f] + size_t(y) * 2 * row_pitch + size_t(x) * 2 * block_bytes;
                        for (uint32 by = 0; by < 2; ++by)
                        {
                            for (uint32 bx = 0; bx < 2; ++bx)
                            {
                                const bool inside = !(skip_bottom_row && by == 1) && !(skip_right_column && bx == 1);
                                uint8* block = chunk_start + size_t(by) * row_pitch + size_t(bx) * block_bytes;
                                const uint32 tile = encoding.tile_of_block[by * 2 + bx];
                                for (uint32 c = 0; c < channel_count; ++c)
                                {
                                    channel& ch = channels[c];
                                    const channel_kind kind = c == 0 ? kind0 : kind1;
                                    const int model = kind == kColor ? 0 : 1;
                                    const uint32 count = selector_counts[model];
                                    // Must run before the inside test. Skipping the read for a
                                    // block over the edge would leave the codec and the running
                                    // index out of step for everything after it.
                                    ch.selector_index = step_index(ch.selector_index, codec.decode(selector_models[model]), count);
                                    if (!inside)
                                        continue;
                                    // Halves follow channel order, so in a DXT5 block alpha fills
                                    // bytes 0 to 7 and colour bytes 8 to 15.
                                    uint8* half = block + c * half_bytes;
                                    if (kind == kColor)
                                    {
                                        write_u32(half, ch.tile_endpoints[tile]);
                                        write_u32(half + 4, color_selectors[ch.selector_index]);
                                    }
                                    else
                                    {
                                        // An alpha half is 2 bytes of endpoints followed by 6
                                        // bytes of selectors, taken from three consecutive palette
                                        // words.
                                        const uint16* selector = alpha_selectors + ch.selector_index * 3;
                                        write_u16(half, ch.tile_endpoints[tile]);
                                        write_u16(half + 2, selector[0]);
                                        write_u16(half + 4, selector[1]);
                                        write_u16(half + 6, selector[2]);
                                    }
                                }
                            }
                        }
                    }
                }
            }
            return true;
        }
    }

    bool crn_unpacker::unpack_dxt1(uint8** faces, uint32 row_pitch, uint32 blocks_x, uint32 blocks_y)
    {
        const palettes pal = {m_color_endpoints, m_color_selectors, m_alpha_endpoints, m_alpha_selectors};
        // With a single channel the second kind only fills an unused slot.
        return unpack_chunks<1, kColor, kColor>(m_codec, m_chunk_encoding_dm, m_endpoint_delta_dm, m_selector_delta_dm, pal, faces,
                             m_pHeader->m_faces, row_pitch, blocks_x, blocks_y);
    }

    bool crn_unpacker::unpack_dxt5(uint8** faces, uint32 row_pitch, uint32 blocks_x, uint32 blocks_y)
    {
        const palettes pal = {m_color_endpoints, m_color_selectors, m_alpha_endpoints, m_alpha_selectors};
        // Alpha comes first because a DXT5 block stores its alpha half before its colour half. The
        // same order governs how the deltas are read from the stream.
        return unpack_chunks<2, kAlpha, kColor>(m_codec, m_chunk_encoding_dm, m_endpoint_delta_dm, m_selector_delta_dm, pal, faces,
                             m_pHeader->m_faces, row_pitch, blocks_x, blocks_y);
    }

    bool crn_unpacker::unpack_dxt5a(uint8** faces, uint32 row_pitch, uint32 blocks_x, uint32 blocks_y)
    {
        const palettes pal = {m_color_endpoints, m_color_selectors, m_alpha_endpoints, m_alpha_selectors};
        // The blocks are lone 8-byte alpha halves, which is why unpack_level() counts 8 bytes per
        // block for this format.
        return unpack_chunks<1, kAlpha, kAlpha>(m_codec, m_chunk_encoding_dm, m_endpoint_delta_dm, m_selector_delta_dm, pal, faces,
                             m_pHeader->m_faces, row_pitch, blocks_x, blocks_y);
    }

    bool crn_unpacker::unpack_dxn(uint8** faces, uint32 row_pitch, uint32 blocks_x, uint32 blocks_y)
    {
        const palettes pal = {m_color_endpoints, m_color_selectors, m_alpha_endpoints, m_alpha_selectors};
        // Two alpha halves per block. Their deltas alternate in the stream, and each half follows
        // its own running indices.
        return unpack_chunks<2, kAlpha, kAlpha>(m_codec, m_chunk_encoding_dm, m_endpoint_delta_dm, m_selector_delta_dm, pal, faces,
                             m_pHeader->m_faces, row_pitch, blocks_x, blocks_y);
    }

    // Creates the unpacker and decodes tables and palettes at once, so bad data shows up here as a
    // null context. The caller owns the result and must pass it to crnd_unpack_end(). The file
    // data is referenced, not copied, and has to stay in memory until then.
    crnd_unpack_context crnd_unpack_begin(const void* data, uint32 data_size)
    {
        if (data == nullptr || data_size < 62)
            return nullptr;
        void* block = crnd_malloc(sizeof(crn_unpacker));
        if (block == nullptr)
            return nullptr;
        crn_unpacker* unpacker = new (block) crn_unpacker();
        if (!unpacker->init(data, data_size))
        {
            // The object was built in place in the block, so it is destroyed by hand first; that
            // also releases what its models and palettes own.
            unpacker->~crn_unpacker();
            crnd_free(block);
            return nullptr;
        }
        return unpacker;
    }

    namespace
    {
        // Turns a context into an unpacker, or null if it is null or reports itself invalid. The
        // test reads the object, so the context must not have been ended before.
        crn_unpacker* live(crnd_unpack_context context)
        {
            crn_unpacker* unpacker = static_cast<crn_unpacker*>(context);
            return unpacker != nullptr && unpacker->is_valid() ? unpacker : nullptr;
        }

        bool level_arguments_valid(const crn_unpacker* unpacker, void** faces, uint32 dst_size, uint32 level_index)
        {
            // The null test comes first because live() may have returned null. No format needs
            // less than one 8-byte block, and level_index is bounded before it serves as a shift
            // count.
            if (unpacker == nullptr || faces == nullptr || dst_size < 8 || level_index >= cCRNMaxLevels)
                return false;
            crn_header unused;
            const crn_header* header = crnd_get_header(unused, unpacker->get_data(), unpacker->get_data_size());
            // The level must also exist in this particular file, not just lie under the general
            // limit.
            return header != nullptr && level_index < header->m_levels;
        }
    }

    // Hands back the pointer and size given to crnd_unpack_begin(). Either output may be null if
    // the caller does not want it.
    bool crnd_get_data(crnd_unpack_context context, const void** data, uint32* data_size)
    {
        const crn_unpacker* unpacker = live(context);
        if (unpacker == nullptr)
            return false;
        if (data != nullptr)
            *data = unpacker->get_data();
        if (data_size != nullptr)
            *data_size = unpacker->get_data_size();
        return true;
    }

    bool crnd_unpack_level(crnd_unpack_context context, void** faces, uint32 dst_size_in_bytes, uint32 row_pitch_in_bytes,
                           uint32 level_index)
    {
        crn_unpacker* unpacker = live(context);
        if (!level_arguments_valid(unpacker, faces, dst_size_in_bytes, level_index))
            return false;
        return unpacker->unpack_level(faces, dst_size_in_bytes, row_pitch_in_bytes, level_index);
    }

    // For a level stream held apart from the main file data. The models, palettes and dimensions
    // still come from the context, so the stream must belong to the same texture and to the level
    // named by level_index.
    bool crnd_unpack_level_segmented(crnd_unpack_context context, const void* level_data, uint32 level_data_size, void** faces,
                                     uint32 dst_size_in_bytes, uint32 row_pitch_in_bytes, uint32 level_index)
    {
        crn_unpacker* unpacker = live(context);
        if (!level_arguments_valid(unpacker, faces, dst_size_in_bytes, level_index))
            return false;
        return unpacker->unpack_level(level_data, level_data_size, faces, dst_size_in_bytes, row_pitch_in_bytes, level_index);
    }

    // Ends the context and frees its memory; the file data stays with the caller. After true is
    // returned the context must not be used again. A null context just gives false.
    bool crnd_unpack_end(crnd_unpack_context context)
    {
        crn_unpacker* unpacker = live(context);
        if (unpacker == nullptr)
            return false;
        unpacker->~crn_unpacker();
        crnd_free(unpacker);
        return true;
    }
}
