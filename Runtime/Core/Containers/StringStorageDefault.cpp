/*
 * Moves a string's characters between the inline word, a heap block and caller-owned text as its
 * size changes. The assign functions replace the whole text, replace edits a part of it, and
 * reallocate gives replace and mutable_data owned storage of the needed capacity. The capacity
 * word and the internal characters share the same bytes, so the order in which m_Data, m_Capacity
 * and the characters are written matters. Source text inside the string's own storage is detected
 * first and handled apart. Labels stay with their objects, even in swap.
 */
#include "Runtime/Core/Containers/StringStorageDefault.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ScratchBuffer.h"
#include <cstdint>
#include <cstring>

namespace core
{
    namespace
    {
        // Sizes stay 32-bit; npos (all bits set) is never a valid size.
        constexpr std::uint64_t kMaxStringSize = 0xFFFFFFFEu;

        template<typename T>
        void CopyChars(T* dest, const T* source, size_t count)
        {
            // The guard lets an empty text come with a null pointer, which memcpy does not accept
            // even for zero bytes.
            if (count != 0)
                std::memcpy(dest, source, count * sizeof(T));
        }

        template<typename T>
        void MoveChars(T* dest, const T* source, size_t count)
        {
            if (count != 0)
                std::memmove(dest, source, count * sizeof(T));
        }
    }

    template<typename T>
    T* StringStorageDefault<T>::allocate(size_type capacity)
    {
        // The extra character is the terminator. Widening first keeps the sum and the byte count
        // from wrapping at 32 bits where size_t is wider.
        return static_cast<T*>(malloc_internal((size_t(capacity) + 1) * sizeof(T), 16, m_Label,
                                               kAllocateOptionNone, __FILE__, __LINE__));
    }

    // Leaves m_Data and m_Capacity as they were, so callers must set new storage before the string
    // is used again.
    template<typename T>
    void StringStorageDefault<T>::free_heap_block()
    {
        if (is_heap())
            free_alloc_internal(m_Data, m_Label);
    }

    template<typename T>
    void StringStorageDefault<T>::become_internal_empty()
    {
        m_Data = m_InternalBuffer;
        m_Capacity = 0;  // also zeroes the internal characters: the terminator
        m_Size = 0;
    }

    template<typename T>
    void StringStorageDefault<T>::use_fresh_storage_for(size_type capacity)
    {
        if (capacity > kInternalBufferCapacity)
        {
            m_Data = allocate(capacity);
            m_Capacity = capacity;
        }
        else
        {
            // m_Capacity is left alone here: its bytes are about to receive the characters and the
            // terminator, which the caller writes.
            m_Data = m_InternalBuffer;
        }
    }

    template<typename T>
    void StringStorageDefault<T>::deallocate()
    {
        free_heap_block();
        become_internal_empty();
    }

    template<typename T>
    bool StringStorageDefault<T>::points_into_own_text(const T* text) const
    {
        // Compared as addresses: text may belong to any other object.
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(text);
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(m_Data);
        // The end is included, so a pointer to the terminator counts as own text: for "abc" in
        // char, offsets 0 to 3 match.
        return address >= first && address <= first + size_t(m_Size) * sizeof(T);
    }

    template<typename T>
    void StringStorageDefault<T>::assign(const T* text, size_type count)
    {
        if (owns_data() && points_into_own_text(text))
        {
            // A part of our own text: slide it to the front, nothing to allocate.
            const size_type available = size_type(text - m_Data);
            // For "alama" and a pointer to index 2, available is 2 and limit is 3, so a count of
            // 100 becomes 3.
            const size_type limit = m_Size - available;
            if (count > limit)
                count = limit;
            MoveChars(m_Data, text, count);
            set_size(count);
            return;
        }

        // A heap block that is large enough is kept, even for text that would fit inline. External
        // storage is given up whatever its size, since it must not be written.
        if (!owns_data() || capacity() < count)
        {
            free_heap_block();
            use_fresh_storage_for(count);
        }
        CopyChars(m_Data, text, count);
        set_size(count);
    }

    template<typename T>
    void StringStorageDefault<T>::assign(const StringStorageDefault& other)
    {
        if (&other == this)
            return;
        if (other.is_external())
            assign_external(other.m_Data, other.m_Size);
        else
            assign(other.m_Data, other.m_Size);
    }

    template<typename T>
    void StringStorageDefault<T>::assign_external(const T* text, size_type count)
    {
        if (text == nullptr)
        {
            deallocate();
            return;
        }
        if (owns_data() && points_into_own_text(text))
        {
            // Referring to our own block would dangle once it is freed.
            assign(text, count);
            return;
        }
        free_heap_block();
        m_Data = const_cast<T*>(text);
        m_Size = count;
        // Zero marks the text as external. It must be written after free_heap_block, which reads
        // this word to recognise a heap block.
        m_Capacity = 0;
    }

    template<typename T>
    void StringStorageDefault<T>::reallocate(size_type newCapacity)
    {
        // With this clamp no path below can cut the text.
        if (newCapacity < m_Size)
            newCapacity = m_Size;

        if (is_internal())
        {
            if (newCapacity <= kInternalBufferCapacity)
                return;
            T* block = allocate(newCapacity);
            CopyChars(block, m_Data, m_Size);
            block[m_Size] = T(0);
            m_Data = block;
            // Written after the copy: this word is the very storage the internal characters were
            // read from.
            m_Capacity = newCapacity;
        }
        else if (is_heap())
        {
            if (newCapacity > kInternalBufferCapacity)
            {
                m_Data = static_cast<T*>(realloc_internal(m_Data, (size_t(newCapacity) + 1) * sizeof(T), 16, m_Label,
                                                          kAllocateOptionNone, __FILE__, __LINE__));
                m_Capacity = newCapacity;
            }
            else
            {
                // The address is kept aside because m_Data must point to the internal buffer
                // before the block can be freed.
                T* block = m_Data;
                CopyChars(m_InternalBuffer, block, m_Size);
                m_InternalBuffer[m_Size] = T(0);
                m_Data = m_InternalBuffer;
                free_alloc_internal(block, m_Label);
            }
        }
        else
        {
            // External text is copied and left as it is.
            const T* text = m_Data;
            use_fresh_storage_for(newCapacity);
            CopyChars(m_Data, text, m_Size);
            m_Data[m_Size] = T(0);
        }
    }

    template<typename T>
    void StringStorageDefault<T>::replace_from_own_text(size_type pos, size_type count, const T* text, size_type length)
    {
        // Growing or shifting the tail would move the source under us: work from a copy.
        ScratchBuffer copy(size_t(length) * sizeof(T));
        T* source = copy.As<T>();
        CopyChars(source, text, length);
        // The copy lies outside this string, so the nested call takes the ordinary path and does
        // not come back here.
        replace(pos, count, source, length);
    }

    template<typename T>
    void StringStorageDefault<T>::replace(size_type pos, size_type count, const T* text, size_type length)
    {
        // A pos equal to the size is accepted and appends.
        if (pos > m_Size)
            return;
        if (length != 0 && owns_data() && points_into_own_text(text))
        {
            replace_from_own_text(pos, count, text, length);
            return;
        }

        const size_type removed = count < m_Size - pos ? count : m_Size - pos;
        // Computed in 64 bits: a size of 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and
        // pass the check.
        const std::uint64_t grownSize = std::uint64_t(m_Size) + length - removed;
        if (grownSize > kMaxStringSize)
        {
            ErrorString("String is too long: the replacement is ignored");
            return;
        }

        if (is_external())
            reallocate(m_Size);

        const size_type tail = m_Size - pos - removed;
        // A shrinking edit moves the tail left at once; a growing one has to wait for room. In
        // "abcdef" with pos 1, removed 3 and length 1, "ef" moves from index 4 to 2.
        if (length < removed)
            MoveChars(m_Data + pos + length, m_Data + pos + removed, tail);

        const size_type newSize = size_type(grownSize);
        if (newSize > capacity())
        {
            std::uint64_t doubled = std::uint64_t(capacity()) * 2;
            if (doubled > kMaxStringSize)
                doubled = kMaxStringSize;
            // Capacity 8 and new size 9 give 16, while capacity 16 and new size 45 give exactly
            // 45.
            reallocate(doubled > newSize ? size_type(doubled) : newSize);
        }

        const size_type oldSize = m_Size;
        m_Size = newSize;
        if (length > removed)
            MoveChars(m_Data + pos + length, m_Data + pos + removed, oldSize - pos - removed);
        m_Data[newSize] = T(0);
        CopyChars(m_Data + pos, text, length);
    }

    template<typename T>
    void StringStorageDefault<T>::move_into(StringStorageDefault& receiver) const
    {
        // Internal characters are carried by value: no object ever points into another.
        receiver.m_Capacity = m_Capacity;
        receiver.m_Data = is_internal() ? receiver.m_InternalBuffer : m_Data;
        receiver.m_Size = m_Size;
    }

    template<typename T>
    void StringStorageDefault<T>::swap(StringStorageDefault& other)
    {
        if (&other == this)
            return;

        if (m_Label.identifier == other.m_Label.identifier)
        {
            // Done while m_Data and m_Capacity still describe the block; the new holder may have
            // another root reference under the same identifier.
            if (is_heap())
                transfer_ownership(m_Data, m_Label, other.m_Label.rootReference);
            if (other.is_heap())
                transfer_ownership(other.m_Data, other.m_Label, m_Label.rootReference);

            StringStorageDefault mine(m_Label);
            move_into(mine);
            other.move_into(*this);
            mine.move_into(other);
            mine.become_internal_empty();  // its block now belongs to other
            return;
        }

        // Different allocators: every side copies into its own label.
        StringStorageDefault temporary(kMemTempAlloc);
        temporary.assign(*this);
        assign(other);
        other.assign(temporary);
    }

    // The member definitions are in this .cpp, so another character type needs its own
    // instantiation here to link.
    template class StringStorageDefault<char>;
    template class StringStorageDefault<wchar_t>;
}
