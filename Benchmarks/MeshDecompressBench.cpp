// Rebuilding a 65535-vertex mesh (position, normal, tangent, two UV sets,
// colour, four-bone skin) from its level-1 compressed form, against zlib's
// uncompress of the same plain bytes packed at level 6. Prints the comparison
// line and the rebuild rate in MB/s of rebuilt vertex, index and weight bytes.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cmath>
#include <cstdio>
#include <vector>
#include <zlib.h>

namespace
{
    // The highest vertex index is 65534, which still fits in 16 bits.
    const uint32_t kVertices = 65535;

    Mesh* NewMesh()
    {
        return static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    }

    // The fixed seed gives the same mesh on every run, so figures from separate runs compare the
    // same data.
    Mesh* BuildSource()
    {
        Rand rand(7);
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions(kVertices), normals(kVertices);
        std::vector<Vector4f> tangents(kVertices);
        std::vector<Vector2f> uv0(kVertices), uv1(kVertices);
        std::vector<ColorRGBA32> colors(kVertices);
        std::vector<BoneInfluence> weights(kVertices);
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            positions[v] = Vector3f(rand.GetFloat() * 10, rand.GetFloat() * 10, rand.GetFloat() * 10);
            // Subtracting 0.5 centres the components on zero so normals point to all sides; the
            // fallback (0, 1, 0) covers a vector too short to normalize.
            normals[v] = NormalizeSafe(Vector3f(rand.GetFloat() - 0.5F, rand.GetFloat() - 0.5F, rand.GetFloat() - 0.5F), Vector3f(0, 1, 0));
            // Perpendicular to the normal, since x * y - y * x is 0; w holds the sign 1.
            tangents[v] = Vector4f(normals[v].y, -normals[v].x, 0, 1);
            uv0[v] = Vector2f(rand.GetFloat(), rand.GetFloat());
            uv1[v] = Vector2f(rand.GetFloat(), rand.GetFloat());
            colors[v] = ColorRGBA32(uint8_t(rand.Get()), uint8_t(rand.Get()), uint8_t(rand.Get()), 255);
            // The weights fall from largest to smallest and sum to 1. Bone indices stay below 33,
            // the bind pose count set below: vertex 100 gets bones 10, 7, 4 and 1.
            weights[v] = BoneInfluence{{0.4F, 0.3F, 0.2F, 0.1F}, {int(v % 30), int(v % 31), int(v % 32), int(v % 33)}};
        }
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetNormals(normals.data(), kVertices);
        mesh->SetTangents(tangents.data(), kVertices);
        mesh->SetUv(0, uv0.data(), kVertices);
        mesh->SetUv(1, uv1.data(), kVertices);
        mesh->SetColors(colors.data(), kVertices);
        std::vector<uint32_t> indices;
        // Each vertex but the last two starts a triangle with its two successors: 65533 triangles,
        // 196599 indices.
        for (uint32_t v = 0; v + 2 < kVertices; ++v)
        {
            indices.push_back(v);
            indices.push_back(v + 1);
            indices.push_back(v + 2);
        }
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        const Matrix4x4f poses[33] = {};
        mesh->SetBindposes(poses, 33);
        mesh->SetBoneWeights(weights.data(), kVertices);
        return mesh;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();

    Mesh* source = BuildSource();
    CompressedMesh compressed;
    compressed.Compress(*source, CompressedMesh::GetQuality(1));

    const SharedMeshData& data = source->GetSharedMeshData();
    // Vertex, index and skin bytes back to back. This buffer is both what zlib packs and the byte
    // count behind the MB/s figure.
    std::vector<uint8_t> plain(data.m_VertexData.GetDataPtr(), data.m_VertexData.GetDataPtr() + data.m_VertexData.GetDataSize());
    plain.insert(plain.end(), data.m_IndexBuffer.begin(), data.m_IndexBuffer.end());
    const uint8_t* skin = reinterpret_cast<const uint8_t*>(data.m_Skinning.skin.data());
    plain.insert(plain.end(), skin, skin + data.m_Skinning.skin.size() * sizeof(BoneInfluence));
    // compressBound is the worst case, so the output always has room. compress2 then overwrites
    // packedSize with the real length, which uncompress needs below; the vector itself keeps the
    // larger size.
    uLongf packedSize = compressBound(plain.size());
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, plain.data(), plain.size(), 6);
    std::vector<uint8_t> unpacked(plain.size());

    Mesh* target = NewMesh();
    BenchCandidate ours{[&] { compressed.Decompress(*target); }};
    BenchCandidate peer{[&] {
        // uncompress reads size as the room available and overwrites it with the bytes written, so
        // it is set afresh on each run.
        uLongf size = unpacked.size();
        uncompress(unpacked.data(), &size, packed.data(), packedSize);
    }};
    // One run of each before the measured rounds keeps first-use costs out of them.
    ours.run();
    peer.run();
    MeasureRounds(7, ours, peer);
    ReportRounds("mesh-decompress", ours, "zlib-uncompress", peer);
    // Bytes per millisecond divided by 1000 is MB/s with a megabyte of 1,000,000 bytes: 6,000,000
    // bytes in 2 ms give 3000. bestMs is only meaningful after MeasureRounds.
    PrintBenchFigure("mesh-decompress-rate", double(plain.size()) / (ours.bestMs * 1000.0), "MB/s");

    DestroySingleObject(target);
    DestroySingleObject(source);
    CleanupObjectModel();
    return 0;
}
