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
        vector(const vector& other) { *this = other; }
        ~vector() { clear(); }
        vector& operator=(const vector& other)
        {
            if (this == &other)
                return *this;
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
            if (count > m_capacity && !reserve(count, grow_hint || count == m_size + 1))
                return false;
            if (count > m_size)
                memset(m_p + m_size, 0, (count - m_size) * sizeof(T));
            m_size = count;
            return true;
        }

    private:
        bool reserve(uint32 count, bool power_of_two)
        {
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
            void* block = crnd_realloc(m_p, size_t(wanted * sizeof(T)), &actual, true);
            if (block == nullptr)
            {
                m_failed = true;
                return false;
            }
            m_p = static_cast<T*>(block);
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
            uint32 m_table_max_code = 0;
            uint32 m_decode_start_code_size = 0;
            uint32 m_min_code_size = 0;
            uint32 m_max_code_size = 0;
            uint32 m_max_codes[cMaxExpectedCodeSize + 1] = {};
            int32_t m_val_ptrs[cMaxExpectedCodeSize + 1] = {};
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
        uint32 m_total_syms = 0;
        vector<uint8> m_code_sizes;
        prefix_coding::decoder_tables* m_pDecode_tables = nullptr;
    };

    // Reads bits most significant first; past the end it supplies zeros.
    class symbol_codec
    {
    public:
        bool start_decoding(const uint8* buffer, uint32 size);
        void get_bits_init();
        uint32 get_bits(uint32 num_bits);
        uint32 decode_bits(uint32 num_bits);
        uint32 decode(const static_huffman_data_model& model);
        bool decode_receive_static_data_model(static_huffman_data_model& model);
        uint32 stop_decoding();

    private:
        uint32 next_byte();

        const uint8* m_pDecode_buf = nullptr;
        const uint8* m_pDecode_buf_next = nullptr;
        const uint8* m_pDecode_buf_end = nullptr;
        uint32 m_decode_buf_size = 0;
        uint32 m_bit_buf = 0;
        int m_bit_count = 0;
    };

    void crnd_report(const char* message);
}
