#pragma once
// The serialized form of a GUID: "GUID" with four "unsigned int" words
// "data[0]" to "data[3]", 16 bytes, each word swapped on its own in swapped
// data. Include it wherever a GUID is transferred.
#include "Runtime/Serialize/SerializeTraitsBase.h"
#include "Runtime/Utilities/NorvoGUID.h"

template<>
class SerializeTraits<NorvoGUID> : public SerializeTraitsBase<NorvoGUID>
{
public:
    static const char* GetTypeString() { return "GUID"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    static void Transfer(NorvoGUID& guid, TransferFunction& transfer)
    {
        transfer.Transfer(guid.data[0], "data[0]");
        transfer.Transfer(guid.data[1], "data[1]");
        transfer.Transfer(guid.data[2], "data[2]");
        transfer.Transfer(guid.data[3], "data[3]");
    }
};
