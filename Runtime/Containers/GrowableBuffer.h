#pragma once
// Append-only byte buffer: values of any trivially copyable type are written
// one after another, each at its own natural alignment, and read back by
// walking a read position with the same rule. Grows in fixed steps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class GrowableBuffer
{
public:
    // Returned by Append when the buffer could not grow; nothing was written.
    static constexpr uint32_t kAppendFailed = 0xFFFFFFFFu;
    static constexpr size_t kDataAlignment = 64;

    GrowableBuffer(uint32_t initialCapacity, uint32_t growStep);
    GrowableBuffer(const GrowableBuffer& other);
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    ~GrowableBuffer();

    // Stores value at the size rounded up to T's alignment and returns that
    // position, which stays valid for patching the value later.
    template<class T>
    uint32_t Append(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "values are stored as raw bytes");
        uint64_t position = AlignUp(m_Size, alignof(T));
        uint64_t end = position + sizeof(T);
        if (end > m_Capacity && !EnlargeBuffer(position, end))
            return kAppendFailed;
        std::memcpy(m_Data + position, &value, sizeof(T));
        m_Size = uint32_t(end);
        return uint32_t(position);
    }

    // Reads the value at readPosition rounded up to T's alignment and moves
    // readPosition past it. A read past the written bytes gives a zero value
    // and leaves readPosition at the end.
    template<class T>
    T Read(uint32_t& readPosition) const
    {
        static_assert(std::is_trivially_copyable_v<T>, "values are stored as raw bytes");
        T value{};
        uint64_t position = AlignUp(readPosition, alignof(T));
        if (position + sizeof(T) > m_Size)
        {
            readPosition = m_Size;
            return value;
        }
        std::memcpy(&value, m_Data + position, sizeof(T));
        readPosition = uint32_t(position + sizeof(T));
        return value;
    }

    // Grows so that bytes position to end fit: by the grow step, or by the
    // value's size when that is larger, and never to less than end. The data
    // may move. False (with an error) when the buffer cannot grow.
    bool EnlargeBuffer(uint64_t position, uint64_t end);

    // Makes bytes position to position + count writable, zeroing any gap left
    // behind the old end, and moves the end there. Null when it cannot grow.
    uint8_t* ReserveAt(uint32_t position, uint32_t count);
    // Forgets the content; the capacity stays.
    void ClearKeepCapacity() { m_Size = 0; }

    uint32_t size() const { return m_Size; }
    uint32_t capacity() const { return m_Capacity; }
    uint8_t* data() { return m_Data; }
    const uint8_t* data() const { return m_Data; }

private:
    static uint64_t AlignUp(uint64_t value, size_t alignment) { return (value + alignment - 1) & ~uint64_t(alignment - 1); }

    uint8_t* m_Data;
    uint32_t m_Capacity;
    uint32_t m_Size;
    uint32_t m_GrowStep;
};
