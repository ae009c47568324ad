#pragma once
// A run of bytes stored in another file: the file's path, the offset of the
// first byte and the byte count. Objects whose payload lies outside their
// own serialized data carry one.
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>

struct StreamedResource
{
    DECLARE_SERIALIZE_NO_PPTR(StreamedResource)

    NorvoStr m_Source;
    std::uint64_t m_Offset = 0;
    std::uint64_t m_Size = 0;

    // Same path (as text of equal length), offset and size.
    bool operator==(const StreamedResource& other) const;
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }
};

template<class TransferFunction>
void StreamedResource::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Source, "m_Source", kMetaHidden);
    transfer.Transfer(m_Offset, "m_Offset", kMetaHidden);
    transfer.Transfer(m_Size, "m_Size", kMetaHidden);
}
