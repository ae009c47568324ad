/*
 * Supplies the storage and bit-level decoding that the decoder is built on. Code lengths go into a
 * static_huffman_data_model, whose decoder tables symbol_codec uses to turn the bit stream into
 * symbols. A short code is resolved by one table lookup, and a longer one by a search over code
 * lengths. Level loops can hold the lookup fields in a fast_model, which falls back to the full
 * decode on a miss. Errors do not throw: a vector sets a flag, and a symbol that cannot be decoded
 * comes back as 0.
 */
#pragma once
// Pieces the crunch decoder's units share: a growable array over the
// library's allocator, the prefix-code models and the bit reader.
#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"
#include <cstring>
#include <new>
#include <type_traits>

namespace crnd
{
    // Trivially copyable elements only; a failed growth keeps the old
    // contents and sets the failure flag.
    template<class T>
    class vector
    {
        static_assert(std::is_trivially_copyable<T>::value, "plain elements only");

    public:
        vector() = default;
        // Starts from the empty member defaults, so a failed copy leaves an empty vector with its
        // failure flag set.
        vector(const vector& other) { *this = other; }
        ~vector() { clear(); }
        vector& operator=(const vector& other)
        {
            if (this == &other)
                return *this;
            // The size is set before the bytes are copied; on failure the target keeps its old
            // elements. The source's failure flag is not carried over.
            if (!resize(other.m_size))
                return *this;
            if (other.m_size != 0)
                memcpy(m_p, other.m_p, other.m_size * sizeof(T));
            return *this;
        }

        uint32 size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        bool failed() const { return m_failed; }
        T* data() { return m_p; }
        const T* data() const { return m_p; }
        T& operator[](uint32 i) { return m_p[i]; }
        const T& operator[](uint32 i) const { return m_p[i]; }

        // Releases the storage but leaves m_failed set, so an earlier failure stays visible.
        void clear()
        {
            crnd_free(m_p);
            m_p = nullptr;
            m_size = 0;
            m_capacity = 0;
        }

        // New elements are zero.
        bool resize(uint32 count, bool grow_hint = false)
        {
            // Growing by exactly one element is taken as appending and rounds the capacity up to a
            // power of two, so repeated appends rarely reallocate. Any growth may move the block
            // and invalidate pointers from data().
            if (count > m_capacity && !reserve(count, grow_hint || count == m_size + 1))
                return false;
            // Slots given up by an earlier shrink are cleared again here, because shrinking keeps
            // both the storage and its old bytes.
            if (count > m_size)
                memset(m_p + m_size, 0, (count - m_size) * sizeof(T));
            m_size = count;
            return true;
        }

    private:
        bool reserve(uint32 count, bool power_of_two)
        {
            // Done in 64 bits so that neither the rounding nor the multiplication by sizeof(T) can
            // wrap before the limit test. A count of 5 becomes 8 with rounding.
            uint64_t wanted = count;
            if (power_of_two)
            {
                uint64_t rounded = 1;
                while (rounded < wanted)
                    rounded <<= 1;
                wanted = rounded;
            }
            if (wanted * sizeof(T) > 0x7FFF0000u)
            {
                m_failed = true;
                return false;
            }
            size_t actual = 0;
            // The size is never 0 here, so null can only mean failure, and m_p is then still valid
            // and owned.
            void* block = crnd_realloc(m_p, size_t(wanted * sizeof(T)), &actual, true);
            if (block == nullptr)
            {
                m_failed = true;
                return false;
            }
            m_p = static_cast<T*>(block);
            // Uses what the allocator really granted, which may be more than was asked for.
            m_capacity = uint32(actual / sizeof(T));
            return true;
        }

        T* m_p = nullptr;
        uint32 m_size = 0;
        uint32 m_capacity = 0;
        bool m_failed = false;
    };

    namespace prefix_coding
    {
        enum
        {
            cMaxExpectedCodeSize = 16,
            cMaxTableBits = 11,
        };

        struct decoder_tables
        {
            uint32 m_num_syms = 0;
            uint32 m_total_used_syms = 0;
            uint32 m_table_bits = 0;
            uint32 m_table_shift = 0;
            // Compared with the next 16 bits plus one; a larger value means the code is too long
            // for the lookup table.
            uint32 m_table_max_code = 0;
            uint32 m_decode_start_code_size = 0;
            uint32 m_min_code_size = 0;
            uint32 m_max_code_size = 0;
            // Entry n - 1 belongs to codes of n bits and is compared with the next 16 bits plus
            // one.
            uint32 m_max_codes[cMaxExpectedCodeSize + 1] = {};
            // Added to a code's value to get its place in m_sorted_symbol_order; signed, because
            // the offset can be negative.
            int32_t m_val_ptrs[cMaxExpectedCodeSize + 1] = {};
            // Indexed by the next m_table_bits bits. An entry holds the code length in its high
            // half and the symbol in its low half, so 0x00030005 is symbol 5 with a 3-bit code.
            // UINT32_MAX marks a slot without a code.
            vector<uint32> m_lookup;
            vector<uint16> m_sorted_symbol_order;

            bool init(uint32 num_syms, const uint8* code_sizes, uint32 table_bits);
        };
    }

    class static_huffman_data_model
    {
    public:
        static_huffman_data_model() = default;
        static_huffman_data_model(const static_huffman_data_model& other);
        static_huffman_data_model& operator=(const static_huffman_data_model& other);
        ~static_huffman_data_model();

        void clear();
        // Builds the model from given lengths; fails when the longest length
        // is 0 or above min(limit, 16).
        bool init(uint32 total_syms, const uint8* code_sizes, uint32 code_size_limit);
        bool prepare_decoder_tables();
        uint32 compute_decoder_table_bits() const;
        uint32 get_total_syms() const { return m_total_syms; }

    private:
        friend class symbol_codec;
        friend struct fast_model;
        uint32 m_total_syms = 0;
        vector<uint8> m_code_sizes;
        prefix_coding::decoder_tables* m_pDecode_tables = nullptr;
    };

    // A model's lookup fields held in place for a level's loop.
    struct fast_model
    {
        const uint32* lookup;
        uint32 shift;
        uint32 max_code;
        const static_huffman_data_model* model;
    };

    // Reads bits most significant first; past the end it supplies zeros.
    class symbol_codec
    {
    public:
        static fast_model make_fast(const static_huffman_data_model& model);
        // decode() through the lookup table when the code is in it.
        uint32 decode(const fast_model& model);
        bool start_decoding(const uint8* buffer, uint32 size);
        void get_bits_init();
        uint32 get_bits(uint32 num_bits);
        uint32 decode_bits(uint32 num_bits);
        uint32 decode(const static_huffman_data_model& model);
        bool decode_receive_static_data_model(static_huffman_data_model& model);
        uint32 stop_decoding();

    private:
        uint32 next_byte();
        // Tops the buffer up to at least 57 bits: whole bytes, zeros past
        // the end.
        void refill();

        const uint8* m_pDecode_buf = nullptr;
        const uint8* m_pDecode_buf_next = nullptr;
        const uint8* m_pDecode_buf_end = nullptr;
        uint32 m_decode_buf_size = 0;
        // The next unread bit is the most significant one.
        uint64_t m_bit_buf = 0;
        // Counts the valid bits at the top of m_bit_buf. The bits below them must be zero, because
        // refill ORs new bytes in.
        int m_bit_count = 0;
    };

    void crnd_report(const char* message);

    inline uint32 symbol_codec::next_byte()
    {
        if (m_pDecode_buf_next >= m_pDecode_buf_end)
            return 0;
        return *m_pDecode_buf_next++;
    }

    inline void symbol_codec::refill()
    {
        // The fast path loads eight bytes at once, so it needs that many left; nearer the end, the
        // byte loop below takes over.
        if (m_pDecode_buf_end - m_pDecode_buf_next >= 8)
        {
            uint64_t word;
            memcpy(&word, m_pDecode_buf_next, 8);
            word = __builtin_bswap64(word);
            const int bytes = (64 - m_bit_count) >> 3;
            const int leftover = (64 - m_bit_count) & 7;
            // Only whole bytes are taken, and the partial byte's bits are cleared so the next
            // refill can OR them in. With 13 bits held, 6 bytes are added, 3 low bits are cleared
            // and the count becomes 61. Two shifts are used because a single one could reach 64,
            // which is undefined.
            m_bit_buf |= ((word >> m_bit_count) >> leftover) << leftover;
            m_pDecode_buf_next += bytes;
            m_bit_count += bytes * 8;
            return;
        }
        while (m_bit_count <= 56)
        {
            m_bit_buf |= uint64_t(next_byte()) << (56 - m_bit_count);
            m_bit_count += 8;
        }
    }

    // Inline: the level loops decode a symbol or two per block.
    __attribute__((always_inline)) inline uint32 symbol_codec::decode(const static_huffman_data_model& model)
    {
        const prefix_coding::decoder_tables* tables = model.m_pDecode_tables;
        // A model without tables or used symbols decodes as 0 and consumes nothing.
        if (tables == nullptr || tables->m_total_used_syms == 0)
            return 0;

        // Codes have at most 16 bits, so 16 held bits are enough for the look-ahead below.
        if (m_bit_count < 16)
            refill();

        const uint32 k = uint32(m_bit_buf >> 48) + 1;
        uint32 sym = 0;
        uint32 length = 0;
        bool found = false;
        if (k <= tables->m_table_max_code)
        {
            const uint32 entry = tables->m_lookup[uint32(m_bit_buf >> (32 + tables->m_table_shift))];
            if (entry != UINT32_MAX)
            {
                sym = entry & 0xFFFF;
                length = entry >> 16;
                found = true;
            }
        }
        if (!found)
        {
            // Tries longer codes until the look-ahead fits under that length's limit. If none
            // fits, the result is 0 and no bits are consumed.
            length = tables->m_decode_start_code_size;
            while (length <= prefix_coding::cMaxExpectedCodeSize && k > tables->m_max_codes[length - 1])
                ++length;
            if (length > prefix_coding::cMaxExpectedCodeSize)
                return 0;
            const int64_t index = int64_t(m_bit_buf >> (64 - length)) + tables->m_val_ptrs[length - 1];
            // A code past the used symbols (corrupt data) decodes as 0 and
            // reads nothing.
            if (index < 0 || uint64_t(index) >= tables->m_total_used_syms)
                return 0;
            sym = tables->m_sorted_symbol_order[uint32(index)];
        }
        m_bit_buf <<= length;
        m_bit_count -= int(length);
        return sym;
    }


    inline fast_model symbol_codec::make_fast(const static_huffman_data_model& model)
    {
        const prefix_coding::decoder_tables* tables = model.m_pDecode_tables;
        // A zero max_code sends every decode to the slow path, since the look-ahead plus one is at
        // least 1, so the null lookup is never read.
        if (tables == nullptr || tables->m_total_used_syms == 0 || tables->m_table_bits == 0)
            return fast_model{nullptr, 0, 0, &model};
        return fast_model{tables->m_lookup.data(), 64 - tables->m_table_bits, tables->m_table_max_code, &model};
    }

    __attribute__((always_inline)) inline uint32 symbol_codec::decode(const fast_model& model)
    {
        if (m_bit_count < 16)
            refill();
        if (uint32(m_bit_buf >> 48) + 1 <= model.max_code)
        {
            const uint32 entry = model.lookup[m_bit_buf >> model.shift];
            if (entry != UINT32_MAX)
            {
                const uint32 length = entry >> 16;
                m_bit_buf <<= length;
                m_bit_count -= int(length);
                return entry & 0xFFFF;
            }
        }
        // The buffer is still untouched at this point, so the full decode starts from the same
        // bits.
        return decode(*model.model);
    }
}
