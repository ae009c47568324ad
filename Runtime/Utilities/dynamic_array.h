#pragma once
// The engine's growable array. Storage is labelled memory; an array can also
// borrow memory from its caller (assign_external), which it never frees and
// leaves behind on the first growth.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

template<typename T, size_t Align = alignof(T)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    // The top bit of the stored capacity marks memory the array does not own.
    static constexpr uint32_t kNotOwnedBit = 0x80000000u;
    static constexpr size_t kMaxCapacity = 0x7FFFFFFFu;

    dynamic_array() : dynamic_array(kMemDynamicArray) {}

    // The owner is fixed now, so that later growth is attributed to whoever
    // created the array rather than whoever happens to append.
    explicit dynamic_array(const MemLabelId& label)
        : m_Data(nullptr), m_Label(SetCurrentMemoryOwner(label)), m_Size(0), m_Capacity(0) {}

    dynamic_array(size_t count, const MemLabelId& label) : dynamic_array(label) { resize_initialized(count); }
    dynamic_array(size_t count, const T& value, const MemLabelId& label = kMemDynamicArray) : dynamic_array(label)
    {
        resize_initialized(count, value);
    }
    dynamic_array(std::initializer_list<T> values, const MemLabelId& label = kMemDynamicArray) : dynamic_array(label)
    {
        assign(values.begin(), values.end());
    }

    dynamic_array(const dynamic_array& other) : m_Data(nullptr), m_Label(other.m_Label), m_Size(0), m_Capacity(0)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(const dynamic_array& other, const MemLabelId& label) : dynamic_array(label)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    ~dynamic_array() { clear_and_free(); }

    // Takes the source's elements; the target keeps its label and grows only
    // when it is too small.
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            dynamic_array taken(std::move(other));
            swap(taken);
        }
        return *this;
    }

    // Exchanges the storage. Each array keeps its owner: the profiler's
    // accounting of a block moves to the array that receives it, and the label
    // identifier travels with the block since the block must be freed under it.
    void swap(dynamic_array& other)
    {
        if (this == &other)
            return;
        if (owns_data() && m_Data != nullptr)
            transfer_ownership(m_Data, m_Label, other.m_Label.rootReference);
        if (other.owns_data() && other.m_Data != nullptr)
            transfer_ownership(other.m_Data, other.m_Label, m_Label.rootReference);
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
        std::swap(m_Label.identifier, other.m_Label.identifier);
    }

    // Plain accessors.
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    const MemLabelId& get_memory_label() const { return m_Label; }
    // Only an array without storage of its own may change label: owned memory
    // must be freed under the label it was allocated with.
    void set_memory_label(const MemLabelId& label)
    {
        if (owns_data() && m_Data != nullptr)
        {
            ErrorString("dynamic_array: cannot change the memory label of an array that owns memory");
            return;
        }
        m_Label = label;
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    // On failed growth (already reported) the array is unchanged.
    template<typename... Args>
    void emplace_back(Args&&... args)
    {
        if (m_Size < capacity())
        {
            new (m_Data + m_Size) T(std::forward<Args>(args)...);
            ++m_Size;
            return;
        }
        // The arguments may refer to elements that growth moves away.
        T value(std::forward<Args>(args)...);
        if (!grow_for(m_Size + 1))
            return;
        new (m_Data + m_Size) T(std::move(value));
        ++m_Size;
    }

    void pop_back()
    {
        if (m_Size == 0)
            return;
        --m_Size;
        m_Data[m_Size].~T();
    }

    iterator insert(iterator position, const T& value) { return insert(position, 1, value); }

    iterator insert(iterator position, size_t count, const T& value)
    {
        if (!valid_position(position, "insert"))
            return end();
        T fill(value);
        size_t index = position - m_Data;
        if (count == 0)
            return position;
        if (!make_gap(index, count))
            return end();
        fill_slots(m_Data + index, count, fill);
        return m_Data + index;
    }

    // Inserts [first, last) before position; the later elements move back.
    iterator insert(iterator position, const T* first, const T* last)
    {
        if (!valid_position(position, "insert"))
            return end();
        if (last < first)
        {
            ErrorString("dynamic_array: insert of an invalid range");
            return end();
        }
        size_t index = position - m_Data;
        size_t count = last - first;
        if (count == 0)
            return position;
        if (overlaps(first, last))
        {
            dynamic_array copy(kMemTempAlloc);
            copy.assign(first, last);
            return insert(m_Data + index, copy.begin(), copy.end());
        }
        if (!make_gap(index, count))
            return end();
        for (size_t i = 0; i < count; ++i)
            new (m_Data + index + i) T(first[i]);
        return m_Data + index;
    }

    // Removes one element; the result points where it was (end() when it was last).
    iterator erase(iterator position)
    {
        if (position < begin() || position >= end())
        {
            ErrorString("dynamic_array: erase outside the array");
            return end();
        }
        return erase(position, position + 1);
    }

    iterator erase(iterator first, iterator last)
    {
        if (first < begin() || last > end() || last < first)
        {
            ErrorString("dynamic_array: erase of an invalid range");
            return end();
        }
        size_t count = last - first;
        if (count == 0)
            return first;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            memmove(first, last, (end() - last) * sizeof(T));
        }
        else
        {
            std::move(last, end(), first);
            for (T* p = end() - count; p != end(); ++p)
                p->~T();
        }
        m_Size -= (uint32_t)count;
        return first;
    }

    // Replaces the contents; the capacity grows to exactly the new size when short.
    void assign(const T* first, const T* last)
    {
        if (last < first)
        {
            ErrorString("dynamic_array: assign of an invalid range");
            return;
        }
        if (overlaps(first, last))
        {
            dynamic_array copy(kMemTempAlloc);
            copy.assign(first, last);
            assign(copy.begin(), copy.end());
            return;
        }
        clear();
        size_t count = last - first;
        if (count > capacity() && !grow_to(count))
            return;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            // One block copy: vertex blocks run to megabytes.
            if (count != 0)
                memcpy(static_cast<void*>(m_Data), first, count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (m_Data + i) T(first[i]);
        }
        m_Size = (uint32_t)count;
    }

    // Lays the array over caller memory, which the array neither frees nor
    // destroys; the first growth copies the elements into owned memory.
    void assign_external(T* first, T* last)
    {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                      "borrowed memory holds plain elements only");
        if (last < first || (size_t)(last - first) > kMaxCapacity)
        {
            ErrorString("dynamic_array: assign_external of an invalid range");
            return;
        }
        clear_and_free();
        m_Data = first;
        m_Size = (uint32_t)(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }

    // Grows the capacity to exactly n when n is larger; the size stays.
    void reserve(size_t n)
    {
        if (n > capacity())
            grow_to(n);
    }

    // New elements are copies of value. Without doubling the capacity grows to
    // exactly the new size; shrinking keeps the capacity.
    void resize_initialized(size_t newSize, const T& value = T(), bool doubleOnGrow = false)
    {
        if (newSize <= m_Size)
        {
            destroy_from(newSize);
            return;
        }
        T fill(value);
        if (!grow_for_resize(newSize, doubleOnGrow))
            return;
        fill_slots(m_Data + m_Size, newSize - m_Size, fill);
        m_Size = (uint32_t)newSize;
    }

    // New plain elements are left as they come; class types are default-constructed.
    void resize_uninitialized(size_t newSize, bool doubleOnGrow = false)
    {
        if (newSize <= m_Size)
        {
            destroy_from(newSize);
            return;
        }
        if (!grow_for_resize(newSize, doubleOnGrow))
            return;
        for (size_t i = m_Size; i < newSize; ++i)
            new (m_Data + i) T;
        m_Size = (uint32_t)newSize;
    }

    // Size 0; the storage stays.
    void clear() { destroy_from(0); }

    // Size 0 and no storage; borrowed memory is left to its owner.
    void clear_and_free()
    {
        destroy_from(0);
        if (owns_data() && m_Data != nullptr)
            free_alloc_internal(m_Data, m_Label);
        m_Data = nullptr;
        m_Capacity = 0;
    }

private:
    bool overlaps(const T* first, const T* last) const
    {
        return first != last && first < end() && last > begin();
    }

    bool valid_position(const T* position, const char* operation) const
    {
        if (position >= begin() && position <= end())
            return true;
        ErrorString(std::string("dynamic_array: ") + operation + " at a position outside the array");
        return false;
    }

    // Constructs count copies of fill in raw slots. Plain elements are filled
    // by memset or by copying the filled part onto the rest, doubling it,
    // rather than one element at a time.
    static void fill_slots(T* first, size_t count, const T& fill)
    {
        if (count == 0)
            return;
        if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) == 1)
        {
            unsigned char byte;
            memcpy(&byte, &fill, 1);
            memset(first, byte, count);
        }
        else if constexpr (std::is_trivially_copyable_v<T>)
        {
            memcpy(first, &fill, sizeof(T));
            for (size_t filled = 1; filled < count;)
            {
                const size_t chunk = std::min(filled, count - filled);
                memcpy(first + filled, first, chunk * sizeof(T));
                filled += chunk;
            }
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (first + i) T(fill);
        }
    }

    void destroy_from(size_t index)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (size_t i = index; i < m_Size; ++i)
                m_Data[i].~T();
        }
        if (index < m_Size)
            m_Size = (uint32_t)index;
    }

    bool grow_for_resize(size_t newSize, bool doubleOnGrow)
    {
        if (newSize <= capacity())
            return true;
        size_t target = newSize;
        if (doubleOnGrow && capacity() * 2 > target)
            target = std::min(capacity() * 2, kMaxCapacity);
        return grow_to(target);
    }

    // Room for `needed` elements: the larger of twice the capacity and the need.
    bool grow_for(size_t needed)
    {
        if (needed <= capacity())
            return true;
        size_t doubled = std::min(capacity() * 2, kMaxCapacity);
        return grow_to(doubled > needed ? doubled : needed);
    }

    // Opens `count` uninitialised slots at index, moving the tail back.
    bool make_gap(size_t index, size_t count)
    {
        if (!grow_for(m_Size + count))
            return false;
        T* gap = m_Data + index;
        size_t tail = m_Size - index;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            memmove(gap + count, gap, tail * sizeof(T));
        }
        else
        {
            // Move-construct into the raw slots past the end, back to front.
            for (size_t i = tail; i-- > 0;)
            {
                new (gap + count + i) T(std::move(gap[i]));
                gap[i].~T();
            }
        }
        m_Size += (uint32_t)count;
        return true;
    }

    // Gives the array owned storage of exactly newCapacity elements holding
    // its current ones. On failure (or an impossible size) nothing changes.
    bool grow_to(size_t newCapacity)
    {
        if (newCapacity > kMaxCapacity)
        {
            ErrorString("dynamic_array: requested size exceeds the largest capacity");
            return false;
        }
        T* grown;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (owns_data())
                grown = static_cast<T*>(realloc_internal(m_Data, newCapacity * sizeof(T), Align, m_Label,
                                                         kAllocateOptionNone, __FILE__, __LINE__));
            else
            {
                grown = static_cast<T*>(malloc_internal(newCapacity * sizeof(T), Align, m_Label,
                                                        kAllocateOptionNone, __FILE__, __LINE__));
                if (grown != nullptr && m_Size != 0)
                    memcpy(grown, m_Data, m_Size * sizeof(T));
            }
        }
        else
        {
            // Class elements may point into themselves: relocate them by
            // moving, never by a raw copy of their bytes.
            grown = static_cast<T*>(malloc_internal(newCapacity * sizeof(T), Align, m_Label,
                                                    kAllocateOptionNone, __FILE__, __LINE__));
            if (grown != nullptr)
            {
                for (size_t i = 0; i < m_Size; ++i)
                {
                    new (grown + i) T(std::move(m_Data[i]));
                    m_Data[i].~T();
                }
                if (m_Data != nullptr)
                    free_alloc_internal(m_Data, m_Label);
            }
        }
        if (grown == nullptr)
            return false;
        m_Data = grown;
        m_Capacity = (uint32_t)newCapacity;
        return true;
    }

    T* m_Data;
    MemLabelId m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity;
};
