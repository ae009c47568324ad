#pragma once
// Arrays of numbers quantised to a few bits each and packed end to end, least
// significant bit first: the storage of compressed meshes and compressed
// rotation curves. All three kinds are stored under one type name.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

namespace packedbits
{
    // Bytes a stream of count values of bits each needs, in 64 bits.
    inline uint64_t ByteCount(uint64_t count, uint64_t bits) { return (count * bits + 7) / 8; }
}

class PackedFloatVector
{
public:
    PackedFloatVector() : m_Data(kMemGeometry) {}

    // numChunks chunks of itemCountInChunk floats, chunk k chunkStride bytes
    // after chunk k - 1. adjustBitSize widens or narrows bitSize by the
    // magnitude of the range. Non-finite values are left out of the range:
    // infinities pack as its ends, NaN as its start.
    void PackFloats(const float* data, int itemCountInChunk, int chunkStride, int numChunks, int bitSize, bool adjustBitSize);
    // Values from number start on; numChunks -1 means every item. False,
    // writing nothing, when the stored fields cannot describe that many values.
    bool UnpackFloats(float* data, int itemCountInChunk, int chunkStride, int start = 0, int numChunks = -1) const;
    // Stored fields that describe their data: width at most 32, enough bytes,
    // and, with any items, a start and an end (start + range) that are finite
    // floats.
    bool IsValid() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_NumItems = 0;
    float m_Range = 0.0F;
    float m_Start = 0.0F;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;
};

class PackedIntVector
{
public:
    PackedIntVector() : m_Data(kMemGeometry) {}

    template<class Int>
    void PackInts(const Int* data, size_t count);
    // Writes m_NumItems values; false, writing nothing, for inconsistent fields.
    template<class Int>
    bool UnpackInts(Int* data) const;
    bool IsValid() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;
};

class PackedQuatVector
{
public:
    PackedQuatVector() : m_Data(kMemGeometry) {}

    // Four floats x, y, z, w per quaternion.
    void PackQuats(const float* quaternions, size_t count);
    bool UnpackQuats(float* quaternions) const;
    bool IsValid() const { return m_Data.size() >= uint64_t(m_NumItems) * 4; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;
};

template<class TransferFunction>
void PackedFloatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template<class TransferFunction>
void PackedIntVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template<class TransferFunction>
void PackedQuatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
}
