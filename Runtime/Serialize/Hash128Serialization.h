#pragma once
// The stored form of a Hash128: "Hash128" with its 16 bytes in order, as
// "UInt8" fields "bytes[0]" to "bytes[15]" (never byte-swapped).
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Hash128.h"

template<>
class SerializeTraits<Hash128> : public SerializeTraitsBase<Hash128>
{
public:
    static const char* GetTypeString() { return "Hash128"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    static void Transfer(Hash128& data, TransferFunction& transfer)
    {
        static const char* const kByteNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                                   "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                                   "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                                   "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(data.hashData.bytes[i], kByteNames[i]);
    }
};
