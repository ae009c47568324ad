#pragma once
// The legacy net kit's bit stream: bits most significant first within each
// byte, multi-byte values big-endian. Every read checks the bits left and
// fails without moving when too few remain, so hostile data cannot overrun.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace legacynet
{
class BitStream
{
public:
    BitStream() = default;
    // A read-only copy of received bytes.
    BitStream(const void* data, size_t byteCount);

    void Reset();
    void ResetReadPointer() { m_ReadBit = 0; }
    void SetData(const void* data, size_t byteCount);
    // Keeps only the first bitCount bits; never adds any.
    void SetNumberOfBitsUsed(size_t bitCount);

    void WriteBit(bool bit);
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    // Right-aligned: the whole input bytes go out in order, then the low
    // bitCount mod 8 bits of the last byte, highest first.
    void WriteBits(const void* input, size_t bitCount);
    void WriteBytes(const void* input, size_t byteCount);
    void WriteStream(const BitStream& other);
    template<typename T>
    void Write(T value)
    {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        if constexpr (std::is_same_v<T, bool>)
            WriteBit(value);
        else
        {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            ReverseIfLittleEndian(bytes, sizeof(T));
            WriteBytes(bytes, sizeof(T));
        }
    }

    bool ReadBit(bool& bit);
    // Mirrors WriteBits: the last partial byte lands in the low bits.
    bool ReadBits(void* output, size_t bitCount);
    bool ReadBytes(void* output, size_t byteCount);
    bool IgnoreBits(size_t bitCount);
    template<typename T>
    bool Read(T& value)
    {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        if constexpr (std::is_same_v<T, bool>)
            return ReadBit(value);
        else
        {
            unsigned char bytes[sizeof(T)];
            if (!ReadBytes(bytes, sizeof(T)))
                return false;
            ReverseIfLittleEndian(bytes, sizeof(T));
            std::memcpy(&value, bytes, sizeof(T));
            return true;
        }
    }

    size_t GetNumberOfBitsUsed() const { return m_WriteBit; }
    size_t GetNumberOfBytesUsed() const { return (m_WriteBit + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadBit; }
    size_t GetNumberOfUnreadBits() const { return m_WriteBit - m_ReadBit; }
    const unsigned char* GetData() const { return m_Bytes.data(); }

private:
    static void ReverseIfLittleEndian(unsigned char* bytes, size_t count);
    std::vector<unsigned char> m_Bytes;
    size_t m_WriteBit = 0;
    size_t m_ReadBit = 0;
};
}
