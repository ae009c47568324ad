#pragma once
// Test only: the streamed binary transfer kinds reduced to what checks a
// type's Transfer byte for byte until the serialization layer exists. Fields
// go in declaration order without names; numbers are their own size (bool
// one byte, 32-bit ints and floats four); containers are a 32-bit element
// count and the elements; Align pads to a multiple of 4. The swapped variants
// reverse the bytes of every number except the word of a ColorRGBA32, whose
// bytes stay r, g, b, a in stream order.
#include "Runtime/Math/Color.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace TestTransfer
{
    template<class T>
    T SwapBytes(T value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
        {
            const unsigned char tmp = bytes[i];
            bytes[i] = bytes[sizeof(T) - 1 - i];
            bytes[sizeof(T) - 1 - i] = tmp;
        }
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    template<class T>
    concept Number = std::is_arithmetic_v<T> || std::is_enum_v<T>;

    // dynamic_array, std::vector and the like.
    template<class T>
    concept Sequence = requires(T& c) {
        typename T::value_type;
        c.data();
        c.size();
    };

    template<class T>
    void ResizeSequence(T& container, size_t size)
    {
        if constexpr (requires { container.resize_initialized(size); })
            container.resize_initialized(size);
        else
            container.resize(size);
    }
}

template<bool kSwap>
class TestStreamedBinaryWrite
{
public:
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool ConvertEndianess() const { return kSwap; }
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsOldVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }

    template<class T>
    void Transfer(T& value, const char* = nullptr, int = 0)
    {
        using namespace TestTransfer;
        if constexpr (Number<T>)
            Write(kSwap ? SwapBytes(value) : value);
        else if constexpr (std::is_same_v<T, ColorRGBA32>)
            Write(value);
        else if constexpr (Sequence<T>)
            TransferSTLStyleArray(value);
        else
            value.Transfer(*this);
    }

    template<class T>
    void TransferWithTypeString(T& value, const char* name, const char*, int metaFlags = 0)
    {
        Transfer(value, name, metaFlags);
    }

    template<class Container>
    void TransferSTLStyleArray(Container& container, int = 0)
    {
        uint32_t count = (uint32_t)container.size();
        Transfer(count);
        for (size_t i = 0; i < container.size(); ++i)
            Transfer(container.data()[i]);
    }

    void Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }

private:
    template<class T>
    void Write(const T& value)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }

    std::vector<uint8_t> m_Bytes;
};

// Reads past the end give zero bytes and are remembered, like the cached
// reader of the real kinds. A stored count larger than the bytes left is taken
// as such a read: the container comes back empty.
template<bool kSwap>
class TestStreamedBinaryRead
{
public:
    TestStreamedBinaryRead(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
    explicit TestStreamedBinaryRead(const std::vector<uint8_t>& bytes) : TestStreamedBinaryRead(bytes.data(), bytes.size()) {}

    size_t GetPosition() const { return m_Position; }
    bool HasReadOutOfBounds() const { return m_OutOfBounds; }

    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    bool ConvertEndianess() const { return kSwap; }
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsOldVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }

    template<class T>
    void Transfer(T& value, const char* = nullptr, int = 0)
    {
        using namespace TestTransfer;
        if constexpr (Number<T>)
        {
            ReadDirect(&value, sizeof(T));
            if (kSwap)
                value = SwapBytes(value);
        }
        else if constexpr (std::is_same_v<T, ColorRGBA32>)
            ReadDirect(&value, sizeof(T));
        else if constexpr (Sequence<T>)
            TransferSTLStyleArray(value);
        else
            value.Transfer(*this);
    }

    template<class T>
    void TransferWithTypeString(T& value, const char* name, const char*, int metaFlags = 0)
    {
        Transfer(value, name, metaFlags);
    }

    template<class Container>
    void TransferSTLStyleArray(Container& container, int = 0)
    {
        uint32_t count = 0;
        Transfer(count);
        if (count > BytesLeft())
        {
            m_OutOfBounds = true;
            m_Position = m_Size;
            count = 0;
        }
        TestTransfer::ResizeSequence(container, count);
        for (size_t i = 0; i < count; ++i)
            Transfer(container.data()[i]);
    }

    void Align() { m_Position = (m_Position + 3) & ~(size_t)3; }

    void ReadDirect(void* destination, size_t size)
    {
        const size_t available = BytesLeft();
        const size_t copied = size < available ? size : available;
        if (copied > 0)
            std::memcpy(destination, m_Data + m_Position, copied);
        if (copied < size)
        {
            std::memset(static_cast<uint8_t*>(destination) + copied, 0, size - copied);
            m_OutOfBounds = true;
        }
        m_Position += size;
    }

private:
    size_t BytesLeft() const { return m_Position < m_Size ? m_Size - m_Position : 0; }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_OutOfBounds = false;
};
