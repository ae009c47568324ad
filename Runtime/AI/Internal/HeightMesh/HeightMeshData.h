#pragma once
// The height records a navigation data set carries: baked height meshes with
// their bounding-volume nodes, and the terrains the set was built over.
// They are read in place by the height query while the data set is loaded.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

// Depth first: a leaf (i >= 0) holds triangles i .. i + n - 1; an internal
// node (i < 0) is followed by the -i nodes of its subtree.
struct HeightMeshBVNode
{
    Vector3f min;
    Vector3f max;
    int32_t i = 0;
    int32_t n = 0;

    DECLARE_SERIALIZE_NO_PPTR(HeightMeshBVNode)
};

template<class TransferFunction>
void HeightMeshBVNode::Transfer(TransferFunction& transfer)
{
    TRANSFER(min);
    TRANSFER(max);
    TRANSFER(i);
    TRANSFER(n);
}

struct HeightMeshData
{
    dynamic_array<Vector3f> m_Vertices{kMemAI};
    dynamic_array<int32_t> m_Indices{kMemAI};
    AABB m_Bounds;
    dynamic_array<HeightMeshBVNode> m_Nodes{kMemAI};

    DECLARE_SERIALIZE_NO_PPTR(HeightMeshData)
};

template<class TransferFunction>
void HeightMeshData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Vertices);
    TRANSFER(m_Indices);
    TRANSFER(m_Bounds);
    TRANSFER(m_Nodes);
}

struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    DECLARE_SERIALIZE(HeightmapData)
};

template<class TransferFunction>
void HeightmapData::Transfer(TransferFunction& transfer)
{
    TRANSFER(position);
    TRANSFER(terrainData);
}
