// Canonical prefix codes (as DEFLATE assigns them) and the bit reader that
// receives and decodes them.
#include "External/TextureCompressors/Crunch/crn_internal.h"
#include <algorithm>

namespace crnd
{
    namespace
    {
        // Symbols of the code-length alphabet, in the order their 3-bit lengths arrive. A stream
        // may stop early: a count of 5 sends lengths for 17, 18, 19, 20 and 0 only, and the rest
        // keep length 0.
        const uint8 kCodeLengthOrder[21] = {17, 18, 19, 20, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15, 16};
        const uint32 kCodeLengthSymbols = 21;
        const uint32 kMaxSymbolCount = 1u << 14;

        uint32 ceil_log2(uint32 value)
        {
            uint32 bits = 0;
            while (bits < 32 && (uint64_t(1) << bits) < value)
                ++bits;
            return bits;
        }
    }

    namespace prefix_coding
    {
        // Counts symbols per code length, gives each length a run of consecutive codes, then
        // builds a sorted symbol list and an optional lookup table indexed by the first table_bits
        // bits. Lengths above cMaxExpectedCodeSize count as unused. A set with no used symbols
        // succeeds with empty tables; after a false return the tables may be half rebuilt.
        bool decoder_tables::init(uint32 num_syms, const uint8* code_sizes, uint32 table_bits)
        {
            if (num_syms == 0 || num_syms > kMaxSymbolCount || table_bits > cMaxTableBits)
                return false;
            m_num_syms = num_syms;

            uint32 num_codes[cMaxExpectedCodeSize + 1] = {};
            for (uint32 i = 0; i < num_syms; ++i)
                if (code_sizes[i] != 0 && code_sizes[i] <= cMaxExpectedCodeSize)
                    ++num_codes[code_sizes[i]];

            uint32 min_codes[cMaxExpectedCodeSize] = {};
            uint32 sorted_positions[cMaxExpectedCodeSize + 1] = {};
            uint32 cur_code = 0;
            uint32 total_used = 0;
            m_min_code_size = UINT32_MAX;
            m_max_code_size = 0;
            for (uint32 length = 1; length <= cMaxExpectedCodeSize; ++length)
            {
                const uint32 n = num_codes[length];
                if (n == 0)
                    m_max_codes[length - 1] = 0;
                else
                {
                    m_min_code_size = std::min(m_min_code_size, length);
                    m_max_code_size = std::max(m_max_code_size, length);
                    min_codes[length - 1] = cur_code;
                    const uint32 shift = cMaxExpectedCodeSize - length;
                    // Exclusive upper bound of this length's codes, left-aligned to
                    // cMaxExpectedCodeSize bits so that bounds of different lengths compare
                    // directly. It equals (cur_code + n) << shift.
                    m_max_codes[length - 1] = (((cur_code + n - 1) << shift) | ((1u << shift) - 1)) + 1;
                    m_val_ptrs[length - 1] = int32_t(total_used);
                    sorted_positions[length] = total_used;
                    total_used += n;
                }
                // With lengths {2, 1, 3, 3}, symbol 1 gets code 0; (0 + 1) << 1 = 2 gives symbol 0
                // binary 10; (2 + 1) << 1 = 6 gives symbols 2 and 3 binary 110 and 111.
                cur_code = (cur_code + n) << 1;
            }
            m_total_used_syms = total_used;
            if (total_used == 0)
                m_min_code_size = 0;

            // Used symbols sorted by length, then by symbol number.
            uint32 sorted_size = 1;
            // Capacity is rounded up to a power of two but capped at num_syms, which total_used
            // cannot exceed: 5 used symbols of 300 take 8 entries, 5 of 6 take 6.
            while (sorted_size < total_used)
                sorted_size <<= 1;
            sorted_size = std::min(std::max(sorted_size, 1u), num_syms);
            if (m_sorted_symbol_order.size() < sorted_size && !m_sorted_symbol_order.resize(sorted_size))
                return false;
            for (uint32 sym = 0; sym < num_syms; ++sym)
            {
                const uint32 length = code_sizes[sym];
                if (length != 0 && length <= cMaxExpectedCodeSize)
                    m_sorted_symbol_order[sorted_positions[length]++] = uint16(sym);
            }

            // The table is dropped unless it is wider than the shortest code.
            if (table_bits <= m_min_code_size || total_used == 0)
                table_bits = 0;
            m_table_bits = table_bits;
            if (table_bits != 0)
            {
                const uint32 table_size = 1u << table_bits;
                if (m_lookup.size() < table_size && !m_lookup.resize(table_size))
                    return false;
                // All ones marks a prefix that no code of up to table_bits bits covers. No real
                // entry looks like this, since symbols stay below 16384.
                memset(m_lookup.data(), 0xFF, sizeof(uint32) * table_size);
                for (uint32 length = 1; length <= table_bits; ++length)
                {
                    if (num_codes[length] == 0)
                        continue;
                    // A short code owns every entry that begins with it: in an 8-bit table the
                    // 3-bit code 101 fills 1 << 5 = 32 entries, 160 to 191.
                    const uint32 fill_shift = table_bits - length;
                    const uint32 first = uint32(m_val_ptrs[length - 1]);
                    for (uint32 i = 0; i < num_codes[length]; ++i)
                    {
                        const uint32 sym = m_sorted_symbol_order[first + i];
                        const uint32 code = min_codes[length - 1] + i;
                        // An over-full set of lengths has codes that do not fit.
                        if (code >= (1u << length))
                            break;
                        const uint32 start = code << fill_shift;
                        for (uint32 j = 0; j < (1u << fill_shift); ++j)
                            m_lookup[start + j] = sym | (length << 16);
                    }
                }
            }

            // Turns start positions into offsets, so that code plus offset is the index in the
            // sorted list. Lengths {1, 2, 2} put the 2-bit codes at position 1 with first code 2,
            // so the offset is -1 and code 3 finds entry 2. This must follow the table fill, which
            // reads the plain positions.
            for (uint32 length = 1; length <= cMaxExpectedCodeSize; ++length)
                m_val_ptrs[length - 1] -= int32_t(min_codes[length - 1]);

            m_table_max_code = 0;
            m_decode_start_code_size = m_min_code_size;
            if (table_bits != 0)
            {
                // The longest used length that fits the table sets the bound for table hits.
                // Left-aligned codes at or above it are longer, and their search can start at the
                // next used length.
                uint32 length = table_bits;
                for (; length >= 1; --length)
                    if (num_codes[length] != 0)
                    {
                        m_table_max_code = m_max_codes[length - 1];
                        break;
                    }
                m_decode_start_code_size = table_bits + 1;
                for (length = table_bits + 1; length <= m_max_code_size; ++length)
                    if (num_codes[length] != 0)
                    {
                        m_decode_start_code_size = length;
                        break;
                    }
            }
            // Keeps length - 1 a valid array index when no symbol is used and the minimum is 0.
            m_decode_start_code_size = std::max(m_decode_start_code_size, 1u);

            // The extra slot past the longest length holds the largest possible bound, so an
            // upward search over lengths ends here at the latest. Its offset lies far beyond any
            // sorted position.
            m_max_codes[cMaxExpectedCodeSize] = UINT32_MAX;
            m_val_ptrs[cMaxExpectedCodeSize] = 0xFFFFF;
            m_table_shift = 32 - m_table_bits;
            return true;
        }
    }

    // Assignment begins with clear(), so m_pDecode_tables must already be null at this point or
    // clear() would free a stray pointer.
    static_huffman_data_model::static_huffman_data_model(const static_huffman_data_model& other)
    {
        *this = other;
    }

    static_huffman_data_model& static_huffman_data_model::operator=(const static_huffman_data_model& other)
    {
        // Without this test clear() would wipe the source before it is copied.
        if (this == &other)
            return *this;
        clear();
        m_total_syms = other.m_total_syms;
        m_code_sizes = other.m_code_sizes;
        if (other.m_pDecode_tables != nullptr)
        {
            // Each model owns its own tables, so they are copied, not shared. If the allocation
            // fails the copy keeps its code sizes and has null tables.
            void* block = crnd_malloc(sizeof(prefix_coding::decoder_tables));
            if (block != nullptr)
                m_pDecode_tables = new (block) prefix_coding::decoder_tables(*other.m_pDecode_tables);
        }
        return *this;
    }

    static_huffman_data_model::~static_huffman_data_model()
    {
        clear();
    }

    void static_huffman_data_model::clear()
    {
        m_total_syms = 0;
        m_code_sizes.clear();
        if (m_pDecode_tables != nullptr)
        {
            // The tables were built with placement new in a crnd_malloc block, so the destructor
            // is called by hand before the block is freed. Nulling the pointer makes a second
            // clear() harmless.
            m_pDecode_tables->~decoder_tables();
            crnd_free(m_pDecode_tables);
            m_pDecode_tables = nullptr;
        }
    }

    // One bit more than a fixed-width symbol would need, capped at cMaxTableBits: 21 symbols ask
    // for 5 + 1 = 6 bits. Zero for 16 symbols or fewer is replaced by prepare_decoder_tables().
    uint32 static_huffman_data_model::compute_decoder_table_bits() const
    {
        if (m_total_syms <= 16)
            return 0;
        return std::min<uint32>(prefix_coding::cMaxTableBits, ceil_log2(m_total_syms) + 1);
    }

    bool static_huffman_data_model::prepare_decoder_tables()
    {
        if (m_total_syms == 0 || m_code_sizes.size() < m_total_syms)
            return false;
        if (m_pDecode_tables == nullptr)
        {
            void* block = crnd_malloc(sizeof(prefix_coding::decoder_tables));
            if (block == nullptr)
                return false;
            m_pDecode_tables = new (block) prefix_coding::decoder_tables();
        }
        // Small models decode through a lookup table too: the level streams
        // read their selector and endpoint deltas from them block by block.
        uint32 table_bits = compute_decoder_table_bits();
        if (table_bits == 0)
            table_bits = 8;
        return m_pDecode_tables->init(m_total_syms, m_code_sizes.data(), table_bits);
    }

    // Checks all arguments before touching the model. At least one length must be nonzero, and
    // none may exceed the smaller of the two limits.
    bool static_huffman_data_model::init(uint32 total_syms, const uint8* code_sizes, uint32 code_size_limit)
    {
        if (total_syms == 0 || code_sizes == nullptr || total_syms > kMaxSymbolCount)
            return false;
        const uint32 longest = *std::max_element(code_sizes, code_sizes + total_syms);
        if (longest == 0 || longest > std::min<uint32>(code_size_limit, prefix_coding::cMaxExpectedCodeSize))
            return false;
        if (!m_code_sizes.resize(total_syms))
            return false;
        m_total_syms = total_syms;
        memcpy(m_code_sizes.data(), code_sizes, total_syms);
        return prepare_decoder_tables();
    }

    // The codec keeps pointers into the buffer and does not copy it, so the buffer must outlive
    // decoding. Resetting the bit state drops bits left over from an earlier stream.
    bool symbol_codec::start_decoding(const uint8* buffer, uint32 size)
    {
        if (size == 0 || buffer == nullptr)
            return false;
        m_pDecode_buf = buffer;
        m_pDecode_buf_next = buffer;
        m_pDecode_buf_end = buffer + size;
        m_decode_buf_size = size;
        get_bits_init();
        return true;
    }

    void symbol_codec::get_bits_init()
    {
        m_bit_buf = 0;
        m_bit_count = 0;
    }

    uint32 symbol_codec::get_bits(uint32 num_bits)
    {
        // A request for 0 bits must return here, because shifting a 64-bit value by 64 is
        // undefined.
        if (num_bits == 0)
            return 0;
        if (m_bit_count < int(num_bits))
            refill();
        // Unread bits sit at the top of m_bit_buf. If it starts with 101, a 3-bit read shifts
        // right by 61 and returns 5.
        const uint32 result = uint32(m_bit_buf >> (64 - num_bits));
        m_bit_buf <<= num_bits;
        m_bit_count -= int(num_bits);
        return result;
    }

    uint32 symbol_codec::decode_bits(uint32 num_bits)
    {
        if (num_bits == 0)
            return 0;
        if (num_bits <= 16)
            return get_bits(num_bits);
        // The high part is read in its own statement, so it surely comes first in the stream; 20
        // bits are read as 4 and then 16.
        const uint32 high = get_bits(num_bits - 16);
        return (high << 16) | get_bits(16);
    }

    // Reads a symbol count, a small prefix code for lengths, and then the model's own lengths
    // packed with that code. A count of 0 is a valid empty model. After a false return the model
    // may be partly overwritten and must not be decoded with.
    bool symbol_codec::decode_receive_static_data_model(static_huffman_data_model& model)
    {
        const uint32 total_syms = get_bits(14);
        if (total_syms == 0)
        {
            model.clear();
            return true;
        }
        if (!model.m_code_sizes.resize(total_syms))
            return false;
        memset(model.m_code_sizes.data(), 0, total_syms);
        model.m_total_syms = total_syms;

        const uint32 code_length_count = get_bits(5);
        if (code_length_count < 1 || code_length_count > kCodeLengthSymbols)
            return false;
        uint8 code_length_sizes[kCodeLengthSymbols] = {};
        for (uint32 i = 0; i < code_length_count; ++i)
            code_length_sizes[kCodeLengthOrder[i]] = uint8(get_bits(3));

        static_huffman_data_model lengths_model;
        // 7 is the largest length a 3-bit field can hold. init() also rejects a set in which every
        // length is 0.
        if (!lengths_model.init(kCodeLengthSymbols, code_length_sizes, 7))
            return false;

        uint8* sizes = model.m_code_sizes.data();
        uint32 position = 0;
        while (position < total_syms)
        {
            const uint32 sym = decode(lengths_model);
            if (sym <= 16)
            {
                sizes[position++] = uint8(sym);
                continue;
            }
            // Codes 17 and 18 write 3 to 10 and 11 to 138 zeros; 19 and 20 repeat the previous
            // length 3 to 6 and 7 to 70 times.
            uint32 run = 0;
            if (sym == 17)
                run = get_bits(3) + 3;
            else if (sym == 18)
                run = get_bits(7) + 11;
            else if (sym == 19)
                run = get_bits(2) + 3;
            else if (sym == 20)
                run = get_bits(6) + 7;
            else
                return false;
            // Stops a run from writing past the array: at position 95 of 100, a run of 7 is
            // refused. The subtraction cannot wrap, because the loop keeps position below
            // total_syms.
            if (run > total_syms - position)
                return false;
            uint8 value = 0;
            if (sym >= 19)
            {
                // A repeat needs a nonzero length before it, so it cannot open the list or extend
                // zeros.
                if (position == 0 || sizes[position - 1] == 0)
                    return false;
                value = sizes[position - 1];
            }
            memset(sizes + position, value, run);
            position += run;
        }
        return model.prepare_decoder_tables();
    }

    uint32 symbol_codec::stop_decoding()
    {
        // Counts bytes by the read pointer alone; bits still waiting in m_bit_buf are not
        // subtracted.
        return uint32(m_pDecode_buf_next - m_pDecode_buf);
    }
}
