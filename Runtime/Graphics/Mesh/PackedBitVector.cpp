/*
 * Packs floats, integers and quaternions into a continuous bit stream and unpacks them again. Each
 * pack method settles the field width, sizes and zeroes the byte array, then feeds a BitWriter;
 * each unpack method first checks the stored fields with IsValid, then pulls the same widths in
 * the same order through a BitReader. The stream holds no markers, so both sides must agree on
 * width and order exactly. Floats are stored as steps between a start and an end, integers as they
 * are, and quaternions as three components plus the place and sign of the fourth.
 */
#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

namespace
{
    // The low bits set: width 0 gives 0, width 3 gives 7, and 32 or more gives 32 ones.
    uint64_t Mask(int bits)
    {
        return bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
    }

    // One cursor over the stream; values go in and come out least significant bit first.
    class BitWriter
    {
    public:
        // The buffer must be zeroed and large enough beforehand: Write only ORs bits in and checks
        // no bounds.
        explicit BitWriter(uint8_t* data) : m_Data(data) {}
        void Write(uint32_t value, int bits)
        {
            // Splits a value at byte borders. Ten bits starting at bit 3 put their low five into
            // bits 3 to 7 and the other five into bits 0 to 4 of the next byte.
            for (int written = 0; written < bits;)
            {
                const int room = 8 - m_Bit;
                const int now = std::min(room, bits - written);
                m_Data[m_Byte] |= uint8_t(((value >> written) & Mask(now)) << m_Bit);
                written += now;
                m_Bit += now;
                if (m_Bit == 8)
                {
                    m_Bit = 0;
                    ++m_Byte;
                }
            }
        }

    private:
        uint8_t* m_Data;
        size_t m_Byte = 0;
        int m_Bit = 0;
    };

    // Reads through a 64-bit window, so a value costs one load and a shift.
    class BitReader
    {
    public:
        BitReader(const uint8_t* data, size_t size, uint64_t firstBit) : m_Data(data), m_Size(size), m_Bit(firstBit) {}
        uint32_t Read(int bits)
        {
            const size_t byte = size_t(m_Bit / 8);
            const int shift = int(m_Bit % 8);
            uint64_t window = 0;
            // Near the end only the remaining bytes are copied, and bits past the end read as
            // zero. On a little-endian host the first byte lands lowest, matching the order
            // BitWriter fills.
            if (byte + 8 <= m_Size)
                memcpy(&window, m_Data + byte, 8);
            else if (byte < m_Size)
                memcpy(&window, m_Data + byte, m_Size - byte);
            m_Bit += uint64_t(bits);
            // A 32-bit value with a shift of up to 7 still fits the 64-bit window.
            return uint32_t((window >> shift) & Mask(bits));
        }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        uint64_t m_Bit;
    };

    // The width is tested first. A 32-bit count times at most 32 then cannot overflow the 64-bit
    // sum in ByteCount.
    bool HasBytesFor(const dynamic_array<uint8_t>& data, uint32_t count, int bits)
    {
        return bits <= 32 && data.size() >= packedbits::ByteCount(count, bits);
    }
}

void PackedFloatVector::PackFloats(const float* data, int itemCountInChunk, int chunkStride, int numChunks, int bitSize, bool adjustBitSize)
{
    // The stride is in bytes while i counts floats: with a stride of 32, item(2, 1) reads at byte
    // 68.
    auto item = [&](int chunk, int i) {
        return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) + size_t(chunk) * chunkStride)[i];
    };
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    bool anyItems = false;
    for (int chunk = 0; chunk < numChunks; ++chunk)
        for (int i = 0; i < itemCountInChunk; ++i)
        {
            anyItems = true;
            const float value = item(chunk, i);
            if (!std::isfinite(value))
                continue;
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    // Items exist but none is finite, so the starting infinities are still there. Zero for both
    // makes the array constant.
    if (anyItems && minimum > maximum)
        minimum = maximum = 0.0F;

    m_Range = maximum - minimum;
    // A range of 4 adds 2 bits and a range of 0.25 takes 2 away, which keeps the step size roughly
    // the same. An infinite range is kept out because its logarithm has no int value.
    if (m_Range > 0.0F && std::isfinite(m_Range) && adjustBitSize)
        bitSize += int(std::ceil(std::log2(m_Range)));
    // A narrowed width keeps at least one bit, so distinct values stay apart.
    int bits = std::clamp(bitSize, 1, 32);
    m_Start = minimum;
    m_NumItems = uint32_t(std::max(0, numChunks) * std::max(0, itemCountInChunk));
    if (minimum == maximum)
        bits = 0;
    // A constant array gets width 0 and no bytes, since m_Start alone restores it. An empty array
    // keeps the requested width, clamped, but stores no data either.
    m_BitSize = uint8_t(minimum == maximum ? 0 : (m_NumItems == 0 ? std::clamp(bitSize, 0, 32) : bits));
    if (m_NumItems == 0)
        bits = 0;

    // Repacking must drop the old bytes and start from zeros, because the writer never clears a
    // bit.
    m_Data.clear();
    m_Data.resize_initialized(size_t(packedbits::ByteCount(m_NumItems, bits)), 0);
    if (bits == 0)
        return;
    const float scale = m_Range > 0.0F ? 1.0F / m_Range : 0.0F;
    const double levels = double(Mask(bits));
    BitWriter writer(m_Data.data());
    for (int chunk = 0; chunk < numChunks; ++chunk)
        for (int i = 0; i < itemCountInChunk; ++i)
        {
            // An infinity minus itself or times zero gives NaN, which passes through the clamp and
            // is caught by the next test.
            float x = std::clamp((item(chunk, i) - m_Start) * scale, 0.0F, 1.0F);
            if (!(x == x))
                x = 0.0F;
            // Single precision as stored data expects; fields wider than a
            // float's mantissa would overflow it, so those go through double.
            const uint64_t q = bits <= 24 ? uint64_t(float(levels) * x + 0.5F)
                                          : std::min<uint64_t>(uint64_t(levels * double(x) + 0.5), Mask(bits));
            writer.Write(uint32_t(q), bits);
        }
}

bool PackedFloatVector::IsValid() const
{
    if (m_BitSize > 32 || (m_BitSize != 0 && !HasBytesFor(m_Data, m_NumItems, m_BitSize)))
        return false;
    if (m_NumItems == 0)
        return true;
    // Every value lies between the start and its end: both must be floats.
    const double limit = double(std::numeric_limits<float>::max());
    // Added in double, so a sum too large for a float shows up as a large number. A NaN start or
    // range fails the comparisons below and is rejected too.
    const double end = double(m_Start) + (m_BitSize == 0 ? 0.0 : double(m_Range));
    return std::fabs(double(m_Start)) <= limit && std::fabs(end) <= limit;
}

bool PackedFloatVector::UnpackFloats(float* data, int itemCountInChunk, int chunkStride, int start, int numChunks) const
{
    if (!IsValid() || itemCountInChunk <= 0 || start < 0)
        return false;
    // Whole chunks only: 10 items in chunks of 3 give 3 chunks, and the tenth item is not written.
    if (numChunks == -1)
        numChunks = int(m_NumItems / uint32_t(itemCountInChunk));
    // Compared in 64 bits, so large counts cannot wrap round and pass.
    if (numChunks < 0 || uint64_t(start) + uint64_t(numChunks) * uint64_t(itemCountInChunk) > m_NumItems)
        return false;
    const int bits = m_BitSize;
    // With start 2, range 4 and width 8, a stored 64 comes back as 2 + 64 * 4 / 255, about 3.004.
    // Width 0 is split off because its mask is 0 and would be a divisor; every item then equals
    // m_Start.
    const double step = bits == 0 ? double(m_Range) : double(m_Range) / double(Mask(bits));
    BitReader reader(m_Data.data(), m_Data.size(), uint64_t(start) * bits);
    for (int chunk = 0; chunk < numChunks; ++chunk)
    {
        float* out = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(data) + size_t(chunk) * chunkStride);
        for (int i = 0; i < itemCountInChunk; ++i)
        {
            const uint32_t q = bits == 0 ? 0 : reader.Read(bits);
            out[i] = float(double(m_Start) + double(q) * step);
        }
    }
    return true;
}

template<class Int>
void PackedIntVector::PackInts(const Int* data, size_t count)
{
    uint32_t maximum = 0;
    for (size_t i = 0; i < count; ++i)
        maximum = std::max<uint32_t>(maximum, data[i]);
    // The smallest width that holds the largest value: 5 needs 3 bits. All zeros or no items need
    // none, and then no data is stored.
    int bits = 0;
    while (bits < 32 && (uint64_t(maximum) >> bits) != 0)
        ++bits;
    m_BitSize = uint8_t(bits);
    m_NumItems = uint32_t(count);
    m_Data.clear();
    m_Data.resize_initialized(size_t(packedbits::ByteCount(count, bits)), 0);
    if (bits == 0)
        return;
    BitWriter writer(m_Data.data());
    for (size_t i = 0; i < count; ++i)
        writer.Write(uint32_t(data[i]), bits);
}

bool PackedIntVector::IsValid() const
{
    return m_BitSize <= 32 && HasBytesFor(m_Data, m_NumItems, m_BitSize);
}

template<class Int>
bool PackedIntVector::UnpackInts(Int* data) const
{
    if (!IsValid())
        return false;
    BitReader reader(m_Data.data(), m_Data.size(), 0);
    // The output must have room for m_NumItems values. Unpacking fields wider than 16 bits into
    // uint16_t keeps just their low 16 bits.
    for (uint32_t i = 0; i < m_NumItems; ++i)
        data[i] = Int(m_BitSize == 0 ? 0 : reader.Read(m_BitSize));
    return true;
}

// The template bodies are visible only here, so other sources can link against just these two
// integer types.
template void PackedIntVector::PackInts<uint16_t>(const uint16_t*, size_t);
template void PackedIntVector::PackInts<uint32_t>(const uint32_t*, size_t);
template bool PackedIntVector::UnpackInts<uint16_t>(uint16_t*) const;
template bool PackedIntVector::UnpackInts<uint32_t>(uint32_t*) const;

// Stores 32 bits per quaternion: 3 flag bits, one 9-bit and two 10-bit components. The largest
// component is left out and rebuilt from unit length, so input of another length does not come
// back unchanged.
void PackedQuatVector::PackQuats(const float* quaternions, size_t count)
{
    m_NumItems = uint32_t(count);
    m_Data.clear();
    m_Data.resize_initialized(count * 4, 0);
    BitWriter writer(m_Data.data());
    for (size_t k = 0; k < count; ++k)
    {
        const float* q = quaternions + k * 4;
        int largest = 0;
        // On a tie the lower index wins, so four equal components leave out x.
        for (int c = 1; c < 4; ++c)
            if (std::fabs(q[c]) > std::fabs(q[largest]))
                largest = c;
        // The low two bits name the omitted component and the third holds its sign, which the
        // square root in UnpackQuats cannot recover.
        writer.Write(uint32_t(largest | (q[largest] < 0.0F ? 4 : 0)), 3);
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            // The component after the omitted one, wrapping from w to x, gets 9 bits so the total
            // comes to 32. UnpackQuats repeats this rule and must change with it.
            const int bits = c == (largest + 1) % 4 ? 9 : 10;
            const float unit = std::clamp((q[c] + 1.0F) * 0.5F, 0.0F, 1.0F);
            writer.Write(uint32_t(float(Mask(bits)) * unit), bits);
        }
    }
}

bool PackedQuatVector::UnpackQuats(float* quaternions) const
{
    if (!IsValid())
        return false;
    BitReader reader(m_Data.data(), m_Data.size(), 0);
    for (uint32_t k = 0; k < m_NumItems; ++k)
    {
        float* q = quaternions + size_t(k) * 4;
        const uint32_t flags = reader.Read(3);
        const int largest = int(flags & 3);
        float sum = 0.0F;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const int bits = c == (largest + 1) % 4 ? 9 : 10;
            // Maps the field back to -1 to 1: in 10 bits, 0 gives -1 and 1023 gives 1.
            q[c] = float(double(reader.Read(bits)) / (double(Mask(bits)) * 0.5) - 1.0);
            sum += q[c] * q[c];
        }
        // Quantised components can have squares summing to slightly over 1. The floor at zero
        // keeps the square root from returning NaN.
        const float rest = std::sqrt(std::max(0.0F, 1.0F - sum));
        q[largest] = (flags & 4) ? -rest : rest;
    }
    return true;
}
