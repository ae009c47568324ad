#pragma once
// Bounds as stored records keep them: an "AABB" of two vectors, each vector
// node marked as the type tree marks stored vectors.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

// The type tree marks stored vectors (and colours) with this bit.
const TransferMetaFlags kMetaVector3Node = TransferMetaFlags(1u << 21);

struct StoredAABB
{
    AABB& box;

    static const char* GetTypeString() { return "AABB"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(box.GetCenter(), "m_Center", kMetaVector3Node);
        transfer.Transfer(box.GetExtent(), "m_Extent", kMetaVector3Node);
    }
};

template<class TransferFunction>
void TransferAABB(AABB& box, const char* name, TransferFunction& transfer)
{
    StoredAABB stored{box};
    transfer.Transfer(stored, name);
}
