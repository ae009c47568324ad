/*
 * Describes field by field how mesh parts are read and written, with one Transfer template serving
 * both directions through the transfer object it is given. A container such as BlendShapeData
 * transfers its arrays, and the elements go through the traits of their own type. Field names,
 * type strings and order make up the stored form, so changing one affects data already written.
 */
#pragma once
// The stored records a mesh nests: sub-meshes, blend shapes, bone weights.
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StoredAABB.h"

template<class TransferFunction>
void TransferSubMesh(SubMesh& data, TransferFunction& transfer)
{
    // Goes ahead of the fields, since the check for version 1 at the end depends on it.
    transfer.SetVersion(2);
    transfer.Transfer(data.firstByte, "firstByte");
    transfer.Transfer(data.indexCount, "indexCount");
    // The enum travels as an int. It is filled from data first so that writing stores the current
    // value, and it is copied back only when reading.
    int topology = int(data.topology);
    transfer.Transfer(topology, "topology");
    if (transfer.IsReading())
        data.topology = GfxPrimitiveType(topology);
    transfer.Transfer(data.firstVertex, "firstVertex");
    transfer.Transfer(data.vertexCount, "vertexCount");
    TransferAABB(data.localAABB, "localAABB", transfer);
    // Version 1 kept a flag instead of a topology. It is read last so that it overrides what the
    // topology field above left: 1 becomes a triangle strip, 0 becomes plain triangles, as does a
    // flag that is not found, since the local starts at 0.
    if (transfer.IsOldVersion(1))
    {
        unsigned isTriStrip = 0;
        transfer.Transfer(isTriStrip, "isTriStrip");
        data.topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
    }
}

template<>
class SerializeTraits<SubMesh> : public SerializeTraitsBase<SubMesh>
{
public:
    static const char* GetTypeString() { return "SubMesh"; }
    // Holds while the record has plain values only; a field that refers to an object would need a
    // different answer.
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(SubMesh& data, TransferFunction& transfer) { TransferSubMesh(data, transfer); }
};

template<>
class SerializeTraits<BoneInfluence> : public SerializeTraitsBase<BoneInfluence>
{
public:
    static const char* GetTypeString() { return "BoneInfluence"; }
    static bool MightContainPPtr() { return false; }
    static bool AllowTransferOptimization() { return true; }
    template<class TransferFunction>
    static void Transfer(BoneInfluence& data, TransferFunction& transfer)
    {
        // Each element is a field of its own, with the brackets as part of its name, not an entry
        // of a stored array. All four weights come before the bone indices.
        transfer.Transfer(data.weight[0], "weight[0]");
        transfer.Transfer(data.weight[1], "weight[1]");
        transfer.Transfer(data.weight[2], "weight[2]");
        transfer.Transfer(data.weight[3], "weight[3]");
        transfer.Transfer(data.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(data.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(data.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(data.boneIndex[3], "boneIndex[3]");
    }
};

template<>
class SerializeTraits<BlendShapeVertex> : public SerializeTraitsBase<BlendShapeVertex>
{
public:
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(BlendShapeVertex& data, TransferFunction& transfer)
    {
        // The deltas are plain arrays viewed as Vector3f so that they are stored as vectors. The
        // assertion covers vertex; normal and tangent are cast the same way and must keep that
        // size too.
        static_assert(sizeof(Vector3f) == sizeof(data.vertex), "a delta is a vector");
        transfer.Transfer(*reinterpret_cast<Vector3f*>(data.vertex), "vertex", kMetaVector3Node);
        transfer.Transfer(*reinterpret_cast<Vector3f*>(data.normal), "normal", kMetaVector3Node);
        transfer.Transfer(*reinterpret_cast<Vector3f*>(data.tangent), "tangent", kMetaVector3Node);
        transfer.Transfer(data.index, "index");
    }
};

template<>
class SerializeTraits<BlendShape> : public SerializeTraitsBase<BlendShape>
{
public:
    // The stored type name differs from the C++ one, here and for the channels below. Renaming the
    // class must leave this string alone.
    static const char* GetTypeString() { return "MeshBlendShape"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(BlendShape& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.firstVertex, "firstVertex");
        transfer.Transfer(data.vertexCount, "vertexCount");
        transfer.Transfer(data.hasNormals, "hasNormals");
        transfer.Transfer(data.hasTangents, "hasTangents");
        // Pads after the two flags so that what follows starts on an aligned position. Reading and
        // writing both pass here, which keeps them in step.
        transfer.Align();
    }
};

template<>
class SerializeTraits<BlendShapeChannel> : public SerializeTraitsBase<BlendShapeChannel>
{
public:
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(BlendShapeChannel& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.name, "name");
        transfer.Transfer(data.nameHash, "nameHash");
        transfer.Transfer(data.frameIndex, "frameIndex");
        transfer.Transfer(data.frameCount, "frameCount");
    }
};

template<>
class SerializeTraits<BlendShapeData> : public SerializeTraitsBase<BlendShapeData>
{
public:
    static const char* GetTypeString() { return "BlendShapeData"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(BlendShapeData& data, TransferFunction& transfer)
    {
        // Vertices, shapes and channels use the traits defined above. Those specializations have
        // to be declared before anything instantiates this transfer.
        transfer.Transfer(data.vertices, "vertices");
        transfer.Transfer(data.shapes, "shapes");
        transfer.Transfer(data.channels, "channels");
        transfer.Transfer(data.fullWeights, "fullWeights");
    }
};
