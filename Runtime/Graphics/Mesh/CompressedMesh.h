#pragma once
// The quantised stored form of a mesh's geometry: positions, UVs, normals,
// tangents, colours, bone weights and indices in packed bit vectors.
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

class Mesh;

// Bit widths of positions, normals and tangents, UV values and colours.
struct CompressedMeshQuality
{
    int positions;
    int normals;
    int uvs;
    int colors;
};

class CompressedMesh
{
public:
    static const CompressedMeshQuality& GetQuality(int level);

    // Fills this empty record from the mesh, which is only read.
    void Compress(const Mesh& mesh, const CompressedMeshQuality& quality);
    // Rebuilds the mesh's vertex data, indices and bone weights. Inconsistent
    // data logs "Corrupt compressed mesh" and leaves the mesh untouched.
    bool Decompress(Mesh& mesh) const;
    bool Validate() const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;
};

template<class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_FloatColors, "m_FloatColors");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_UVInfo, "m_UVInfo");
}
