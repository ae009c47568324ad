#pragma once
// The stored form of a layer mask ("BitField" version 2). Layers 16 to 31
// came with version 2: an old mask that drew the default UI layer (5) draws
// every new layer too.
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include <cstdint>

struct StoredCullingMask
{
    uint32_t& bits;
    static const char* GetTypeString() { return "BitField"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits", TransferMetaFlags(0x400001));
        if (transfer.IsVersionSmallerOrEqual(1) && (bits & (1u << 5)) != 0)
            bits |= 0xFFFF0000u;
    }
};
