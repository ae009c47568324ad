/*
 * Stores bits in a byte vector with one cursor for appending and one for reading, both counted in
 * bits from the start. The vector holds just enough bytes for the bits written, and the unused low
 * bits of its last byte stay zero; the writers rely on both. Byte-sized work takes a block copy
 * while its cursor sits on a byte boundary and otherwise goes bit by bit. Multi-bit reads compare
 * the whole request with the bits left before moving the read cursor.
 */
#include "Platform/LegacyNetKit/BitStream.h"
#include <algorithm>
#include <bit>

namespace legacynet
{
BitStream::BitStream(const void* data, size_t byteCount)
{
    SetData(data, byteCount);
}

void BitStream::Reset()
{
    m_Bytes.clear();
    m_WriteBit = 0;
    m_ReadBit = 0;
}

void BitStream::SetData(const void* data, size_t byteCount)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    m_Bytes.assign(bytes, bytes + byteCount);
    m_WriteBit = byteCount * 8;
    m_ReadBit = 0;
}

void BitStream::SetNumberOfBitsUsed(size_t bitCount)
{
    // The minimum makes a larger count a no-op. For 10 bits, two bytes remain and 0xFF00 >> 2
    // leaves the mask 0xC0, which keeps the top two bits. The rest must be cleared because
    // WriteBit only ORs ones in and a stale one would survive a later zero.
    m_WriteBit = std::min(bitCount, m_WriteBit);
    m_Bytes.resize((m_WriteBit + 7) / 8);
    if (m_WriteBit % 8 != 0)
        m_Bytes.back() &= uint8_t(0xFF00u >> (m_WriteBit % 8));
    m_ReadBit = std::min(m_ReadBit, m_WriteBit);
}

void BitStream::WriteBit(bool bit)
{
    if (m_WriteBit % 8 == 0)
        m_Bytes.push_back(0);
    if (bit)
        m_Bytes[m_WriteBit / 8] |= uint8_t(0x80u >> (m_WriteBit % 8));
    ++m_WriteBit;
}

void BitStream::WriteBits(const void* input, size_t bitCount)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(input);
    const size_t whole = bitCount / 8;
    WriteBytes(bytes, whole);
    const unsigned rest = unsigned(bitCount % 8);
    for (unsigned i = rest; i > 0; --i)
        WriteBit((bytes[whole] >> (i - 1)) & 1u);
}

void BitStream::WriteBytes(const void* input, size_t byteCount)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(input);
    // On a byte boundary the vector's end is exactly the write position, so inserting there lands
    // right.
    if (m_WriteBit % 8 == 0)
    {
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + byteCount);
        m_WriteBit += byteCount * 8;
        return;
    }
    for (size_t i = 0; i < byteCount; ++i)
        for (int b = 7; b >= 0; --b)
            WriteBit((bytes[i] >> b) & 1u);
}

void BitStream::WriteStream(const BitStream& other)
{
    // Taken before the loop, so appending a stream to itself copies its old length and ends.
    const size_t bits = other.m_WriteBit;
    for (size_t i = 0; i < bits; ++i)
        WriteBit((other.m_Bytes[i / 8] >> (7 - i % 8)) & 1u);
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadBit >= m_WriteBit)
        return false;
    bit = (m_Bytes[m_ReadBit / 8] >> (7 - m_ReadBit % 8)) & 1u;
    ++m_ReadBit;
    return true;
}

bool BitStream::ReadBits(void* output, size_t bitCount)
{
    // Checking whole bytes and remainder together means the calls below cannot fail halfway.
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    unsigned char* bytes = static_cast<unsigned char*>(output);
    const size_t whole = bitCount / 8;
    ReadBytes(bytes, whole);
    const unsigned rest = unsigned(bitCount % 8);
    if (rest != 0)
    {
        unsigned char last = 0;
        for (unsigned i = 0; i < rest; ++i)
        {
            bool bit = false;
            ReadBit(bit);
            last = uint8_t((last << 1) | (bit ? 1u : 0u));
        }
        bytes[whole] = last;
    }
    return true;
}

bool BitStream::ReadBytes(void* output, size_t byteCount)
{
    // Dividing the bits left, rather than multiplying byteCount, keeps a huge count from wrapping
    // round.
    if (byteCount > GetNumberOfUnreadBits() / 8)
        return false;
    unsigned char* bytes = static_cast<unsigned char*>(output);
    if (m_ReadBit % 8 == 0)
    {
        if (byteCount != 0)
            std::memcpy(bytes, m_Bytes.data() + m_ReadBit / 8, byteCount);
        m_ReadBit += byteCount * 8;
        return true;
    }
    for (size_t i = 0; i < byteCount; ++i)
    {
        unsigned char value = 0;
        for (int b = 0; b < 8; ++b)
        {
            bool bit = false;
            ReadBit(bit);
            value = uint8_t((value << 1) | (bit ? 1u : 0u));
        }
        bytes[i] = value;
    }
    return true;
}

bool BitStream::IgnoreBits(size_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    m_ReadBit += bitCount;
    return true;
}

void BitStream::ReverseIfLittleEndian(unsigned char* bytes, size_t count)
{
    if constexpr (std::endian::native == std::endian::little)
        std::reverse(bytes, bytes + count);
}
}
