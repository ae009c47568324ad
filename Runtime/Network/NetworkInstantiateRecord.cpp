#include "Runtime/Network/NetworkInstantiateRecord.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"

namespace
{
// Every packed view ID takes at least this many bits.
enum { kMinViewIDBits = 16 };

// One pass for both directions: the packer reads into or writes from it.
void SerializeHeader(BitstreamPacker& packer, InstantiateRecordHeader& header)
{
    packer.Serialize(header.group);
    for (uint32_t& word : header.guid.data)
        packer.Serialize(word);
    packer.Serialize(header.componentIndex);
    packer.Serialize(header.position, -1.0F);
    packer.Serialize(header.rotation, -1.0F);
    packer.Serialize(header.count);
}
}

void WriteInstantiateRecord(legacynet::BitStream& record, const InstantiateRecordHeader& header, const NetworkViewID* ids, unsigned held)
{
    BitstreamPacker packer(record, false);
    InstantiateRecordHeader written = header;
    SerializeHeader(packer, written);
    for (unsigned i = 0; i < held; ++i)
    {
        NetworkViewID id = ids[i];
        packer.Serialize(id);
    }
}

bool ReadInstantiateRecordHeader(BitstreamPacker& packer, InstantiateRecordHeader& header)
{
    SerializeHeader(packer, header);
    return packer.HasNoErrors() && header.count <= packer.GetStream().GetNumberOfUnreadBits() / kMinViewIDBits;
}

bool ReadWholeInstantiateRecord(legacynet::BitStream& record, InstantiateRecordHeader& header, std::vector<NetworkViewID>& ids)
{
    BitstreamPacker packer(record, true);
    ids.clear();
    if (!ReadInstantiateRecordHeader(packer, header))
        return false;
    // The header read bounded the count by the bits left.
    ids.resize(header.count);
    for (NetworkViewID& id : ids)
        packer.Serialize(id);
    return packer.HasNoErrors();
}
