#pragma once
// The record that names one network instantiation on every peer, packed
// without snapshot: group (u32), the asset's GUID (four u32), the component
// index (u8; 255 for the game object), position and rotation, the view-ID
// count (u32), then that many view IDs in hierarchy order.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include <vector>

namespace legacynet { class BitStream; }
class BitstreamPacker;
class NetworkViewID;

enum : unsigned char { kInstantiateWholeGameObject = 255 };

struct InstantiateRecordHeader
{
    unsigned group = 0;
    NorvoGUID guid = {};
    unsigned char componentIndex = kInstantiateWholeGameObject;
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    // The IDs that follow.
    unsigned count = 0;
};

// The header's count goes out as given, then `held` IDs.
void WriteInstantiateRecord(legacynet::BitStream& record, const InstantiateRecordHeader& header, const NetworkViewID* ids,
                            unsigned held);
// False when the header ends early or claims more IDs than the bits left
// could hold, so that a hostile count never sizes an array.
bool ReadInstantiateRecordHeader(BitstreamPacker& packer, InstantiateRecordHeader& header);
// The whole record, its IDs included; false when it ends before the IDs it
// claims. The header's count is the claim either way.
bool ReadWholeInstantiateRecord(legacynet::BitStream& record, InstantiateRecordHeader& header, std::vector<NetworkViewID>& ids);
