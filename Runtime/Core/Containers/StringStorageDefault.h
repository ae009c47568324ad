#pragma once
// Character storage behind core::basic_string.
//
// A string is in one of three states, told apart by the data pointer and the
// capacity word:
//   internal: the data pointer addresses the capacity word itself, whose four
//             bytes hold up to 3 chars (0 wide chars) plus the terminator;
//   heap:     the data pointer is elsewhere and the capacity word is non-zero;
//             the block holds capacity + 1 characters under the string's label;
//   external: the data pointer is elsewhere and the capacity word is zero; the
//             characters belong to the caller and are never written or freed.
// The character at index size is zero in every state.
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstddef>
#include <cstdint>

namespace core
{
    template<typename T>
    class StringStorageDefault
    {
    public:
        typedef T value_type;
        typedef std::uint32_t size_type;

        static constexpr size_type kInternalBufferCapacity = sizeof(std::uint32_t) / sizeof(T) - 1;

        explicit StringStorageDefault(const MemLabelId& label = kMemString)
            : m_Data(m_InternalBuffer), m_Size(0), m_Capacity(0), m_Label(label)
        {
        }
        ~StringStorageDefault() { deallocate(); }
        StringStorageDefault(const StringStorageDefault&) = delete;
        StringStorageDefault& operator=(const StringStorageDefault&) = delete;

        const T* data() const { return m_Data; }
        size_type size() const { return m_Size; }
        size_type capacity() const
        {
            if (is_internal())
                return kInternalBufferCapacity;
            return m_Capacity != 0 ? m_Capacity : m_Size;
        }
        bool owns_data() const { return is_internal() || m_Capacity != 0; }
        bool is_internal() const { return m_Data == m_InternalBuffer; }
        bool is_heap() const { return !is_internal() && m_Capacity != 0; }
        bool is_external() const { return !owns_data(); }
        const MemLabelId& get_memory_label() const { return m_Label; }

        // Writable characters; external text is copied into owned storage first.
        T* mutable_data()
        {
            if (is_external())
                reallocate(m_Size);
            return m_Data;
        }

        // Holds exactly these characters from now on (copied).
        void assign(const T* text, size_type count);
        // Copies what other owns; shares other's text when that is external.
        void assign(const StringStorageDefault& other);
        // Refers to caller-owned text with a terminator at index count.
        void assign_external(const T* text, size_type count);
        // Owned storage for exactly capacity characters (never below the size).
        void reallocate(size_type capacity);
        // Replaces up to count characters at pos by length characters of text.
        void replace(size_type pos, size_type count, const T* text, size_type length);
        void swap(StringStorageDefault& other);

        // Sets the size of owned text (newSize <= capacity) and terminates it.
        void set_size(size_type newSize)
        {
            m_Size = newSize;
            m_Data[newSize] = T(0);
        }
        // Frees a heap block; the string becomes internal and empty.
        void deallocate();

    private:
        bool points_into_own_text(const T* text) const;
        void replace_from_own_text(size_type pos, size_type count, const T* text, size_type length);
        void become_internal_empty();
        T* allocate(size_type capacity);
        void free_heap_block();
        // Points the string at a new heap block, or at the inline word when
        // capacity fits it; the old storage must already be released or kept.
        void use_fresh_storage_for(size_type capacity);
        void move_into(StringStorageDefault& receiver) const;

        T* m_Data;
        size_type m_Size;
        union
        {
            size_type m_Capacity;
            T m_InternalBuffer[kInternalBufferCapacity + 1];
        };
        MemLabelId m_Label;
    };

    static_assert(StringStorageDefault<char>::kInternalBufferCapacity == 3, "three chars fit beside the terminator");
    static_assert(sizeof(wchar_t) == 4 && StringStorageDefault<wchar_t>::kInternalBufferCapacity == 0,
                  "a wide internal string holds only its terminator");
}
