/*
 * Emits particles from the vertices, edges or surface of a mesh. UpdateCachedMesh finds the mesh,
 * registers for its changes and has DidModifyMeshData build a table of triangles with area and
 * colour. For a frame, AcquireMeshData takes hold of the vertex data and, for a skinned renderer,
 * the bone matrices; StartMesh then draws from the table and reads that data, and ReleaseMeshData
 * gives it back. StartMesh does nothing unless the data was acquired first, and the release must
 * wait until it has finished. The table holds indices, not positions, so skinning is applied to a
 * vertex when it is drawn.
 */
#include "Runtime/Geometry/ComputionalGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeParticleStore.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Shaders/Material/Material.h"
#include <algorithm>
#include <cstring>

namespace
{
    const ColorRGBA32 kWhite(255, 255, 255, 255);

    // Clamps first, because a float outside the byte's range has no defined conversion. Adding 0.5
    // rounds to nearest: 0.5 becomes 128.
    inline uint8_t ColorChannelToByte(float c)
    {
        const float v = std::max(c, 0.0F);
        return v > 1.0F ? 255 : uint8_t(v * 255.0F + 0.5F);
    }

    // A vertex channel read through its stream's stride; stride 0 repeats
    // one fallback value for every vertex.
    struct VertexStream
    {
        const uint8_t* data = nullptr;
        size_t stride = 0;

        // Copies bytes, so the data need not be aligned for T. The index is not checked here:
        // callers compare it with the vertex count first.
        template<class T>
        T Read(uint32_t vertex) const
        {
            T value;
            memcpy(&value, data + stride * vertex, sizeof(T));
            return value;
        }
    };

    // The positions only when stored as at least three floats.
    bool PositionStream(const VertexData& vertices, VertexStream& out)
    {
        const ChannelInfo& channel = vertices.GetChannel(kShaderChannelVertex);
        if (channel.format != kChannelFormatFloat || channel.dimension < 3 || vertices.GetDataPtr() == nullptr)
            return false;
        out.data = vertices.GetChannelPointer(kShaderChannelVertex);
        out.stride = vertices.GetStream(channel.stream).stride;
        return out.data != nullptr;
    }

    // The fallback normal and colour live in the struct itself and the streams may point at them,
    // so a copied struct would still point into the one it came from. Fill it in place and keep it
    // where it is.
    struct MeshStreams
    {
        VertexStream positions;
        VertexStream normals;
        VertexStream colors;
        uint32_t vertexCount = 0;
        Vector3f zeroNormal{0.0F, 0.0F, 0.0F};
        ColorRGBA32 white = kWhite;
    };

    bool MakeStreams(const VertexData& vertices, bool useVertexColors, MeshStreams& streams)
    {
        if (!PositionStream(vertices, streams.positions))
            return false;
        streams.vertexCount = vertices.GetVertexCount();
        const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
        if (normal.format == kChannelFormatFloat && normal.dimension >= 3)
        {
            streams.normals.data = vertices.GetChannelPointer(kShaderChannelNormal);
            streams.normals.stride = vertices.GetStream(normal.stream).stride;
        }
        // With a zero normal, m_MeshNormalOffset moves nothing.
        if (streams.normals.data == nullptr)
            streams.normals = VertexStream{reinterpret_cast<const uint8_t*>(&streams.zeroNormal), 0};
        const ChannelInfo& color = vertices.GetChannel(kShaderChannelColor);
        // Only a colour of four bytes matches the ColorRGBA32 that is read later. Any other layout
        // falls back to white with stride 0, which StartMesh takes as the sign to use the
        // triangle's colour.
        if (useVertexColors && GetChannelSize(color) == 4)
        {
            streams.colors.data = vertices.GetChannelPointer(kShaderChannelColor);
            streams.colors.stride = vertices.GetStream(color.stream).stride;
        }
        if (streams.colors.data == nullptr)
            streams.colors = VertexStream{reinterpret_cast<const uint8_t*>(&streams.white), 0};
        return true;
    }

    Matrix4x4f WeightedSum(const Matrix4x4f* matrices, int boneCount, const float* weights, const int* bones, int n)
    {
        Matrix4x4f sum;
        for (int e = 0; e < 16; ++e)
            sum.m_Data[e] = 0.0F;
        for (int k = 0; k < n; ++k)
        {
            // A bone out of range is left out and the other weights are not rescaled: weights 0.75
            // and 0.25 with a bad second bone give 0.75 of the first matrix.
            if (bones[k] < 0 || bones[k] >= boneCount)
                continue;
            const Matrix4x4f& m = matrices[bones[k]];
            for (int e = 0; e < 16; ++e)
                sum.m_Data[e] += m.m_Data[e] * weights[k];
        }
        return sum;
    }

    void CalculateVertexData(const MeshStreams& streams, uint32_t vertex, const SkinMeshInfo* skin, Vector3f& position,
                             Vector3f& normal, ColorRGBA32& color)
    {
        position = streams.positions.Read<Vector3f>(vertex);
        normal = streams.normals.Read<Vector3f>(vertex);
        color = streams.colors.Read<ColorRGBA32>(vertex);
        // Without skin data for this vertex the values stay as stored in the mesh. The colour is
        // the same either way.
        if (skin == nullptr || skin->influences == nullptr || vertex >= uint32_t(skin->vertexCount))
            return;
        Matrix4x4f matrix;
        if (skin->weightsPerVertex == 4)
        {
            const BoneInfluence& b = static_cast<const BoneInfluence*>(skin->influences)[vertex];
            matrix = WeightedSum(skin->boneMatrices, skin->boneCount, b.weight, b.boneIndex, 4);
        }
        else if (skin->weightsPerVertex == 2)
        {
            const BoneInfluence2& b = static_cast<const BoneInfluence2*>(skin->influences)[vertex];
            matrix = WeightedSum(skin->boneMatrices, skin->boneCount, b.weight, b.boneIndex, 2);
        }
        else
        {
            // Any other weight count means one bare bone index per vertex, without weights.
            const int bone = static_cast<const int*>(skin->influences)[vertex];
            if (bone < 0 || bone >= skin->boneCount)
                return;
            matrix = skin->boneMatrices[bone];
        }
        // The position takes the matrix's translation, the normal does not. A blend of matrices
        // can change the normal's length.
        position = matrix.MultiplyPoint3(position);
        normal = matrix.MultiplyVector3(normal);
    }

    // Tested when the table is built and again in StartMesh, since the vertex data read there is
    // acquired at a later time and may have another count.
    inline bool CornersInside(const MeshTriangleData& triangle, uint32_t vertexCount)
    {
        return triangle.indices[0] < vertexCount && triangle.indices[1] < vertexCount && triangle.indices[2] < vertexCount;
    }
}

ShapeModule::~ShapeModule()
{
    ReleaseMeshData();
}

// The triangle table stays, but StartMesh tests the pointer first and so emits nothing. If the
// references still name the mesh, it now differs from the null pointer here, and the next
// AcquireMeshData that does not yet hold data tries it again.
void ShapeModule::ForgetCachedMesh()
{
    m_CachedMesh = nullptr;
    m_CachedMeshBounds = AABB::zero;
    m_MeshUserNode.RemoveFromList();
}

Mesh* ShapeModule::ResolveMesh() const
{
    if (type == kMeshRenderer)
    {
        MeshRenderer* renderer = m_MeshRenderer;
        return renderer != nullptr ? (Mesh*)renderer->GetSharedMesh() : nullptr;
    }
    if (type == kSkinnedMeshRenderer)
    {
        SkinnedMeshRenderer* renderer = m_SkinnedMeshRenderer;
        return renderer != nullptr ? renderer->GetMesh() : nullptr;
    }
    return m_Mesh;
}

void ShapeModule::UpdateCachedMesh()
{
    Mesh* mesh = ResolveMesh();
    m_CachedMesh = mesh;
    if (mesh != nullptr)
    {
        // The node can sit in one list at a time, so it leaves the old mesh's users before it
        // joins the new one's.
        m_MeshUserNode.RemoveFromList();
        mesh->GetObjectUsers().push_back(m_MeshUserNode);
        // With three sub-meshes an index of 7 becomes 2; without sub-meshes it becomes 0. This
        // must come before the rebuild, which picks the sub-mesh by this index.
        const int last = std::max(0, int(mesh->GetSubMeshCount()) - 1);
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, last);
    }
    else
        m_MeshUserNode.RemoveFromList();
    DidModifyMeshData();
}

void ShapeModule::DidModifyMeshBounds()
{
    m_CachedMeshBounds = m_CachedMesh != nullptr ? m_CachedMesh->GetLocalAABB() : AABB::zero;
}

void ShapeModule::DidModifyMeshData()
{
    // Cleared before anything can return, so a missing or unusable mesh leaves an empty table and
    // not the last mesh's triangles.
    m_Triangles.clear();
    m_TotalArea = 0.0F;
    DidModifyMeshBounds();
    if (m_CachedMesh == nullptr)
        return;
    const SharedMeshData& data = m_CachedMesh->GetSharedMeshData();
    const uint32_t subMeshCount = uint32_t(data.m_SubMeshes.size());
    uint32_t firstSubMesh = 0, endSubMesh = subMeshCount;
    if (m_UseMeshMaterialIndex)
    {
        // An index past the end gives an empty range: with 3 sub-meshes and index 5 the end is 3,
        // and neither loop runs.
        firstSubMesh = uint32_t(std::max(0, m_MeshMaterialIndex));
        endSubMesh = std::min(subMeshCount, firstSubMesh + 1);
    }
    // Triangles of the emitting sub-meshes; other topologies make the mesh unusable.
    for (uint32_t j = firstSubMesh; j < endSubMesh; ++j)
    {
        const SubMesh& subMesh = data.m_SubMeshes[j];
        // Checked for the whole range before the table is filled, so one unusable sub-mesh can't
        // leave it half built.
        const bool usable = (subMesh.topology == kPrimitiveTriangles || subMesh.topology == kPrimitiveTriangleStrip) &&
                            data.GetSubMeshIndices(subMesh) != nullptr;
        if (!usable)
        {
            ForgetCachedMesh();
            return;
        }
    }
    VertexStream positions;
    // Nothing to place particles with: emit nothing.
    if (!PositionStream(data.m_VertexData, positions))
        return;
    const uint32_t vertexCount = data.m_VertexData.GetVertexCount();

    Renderer* renderer = nullptr;
    if (m_UseMeshColors && type == kMeshRenderer)
        renderer = (MeshRenderer*)m_MeshRenderer;
    else if (m_UseMeshColors && type == kSkinnedMeshRenderer)
        renderer = (SkinnedMeshRenderer*)m_SkinnedMeshRenderer;
    const Prismal::FastPropertyName colorName = Prismal::MakeFastPropertyName("_Color");

    GeometryVector<unsigned short> stripTriangles;
    for (uint32_t j = firstSubMesh; j < endSubMesh; ++j)
    {
        const SubMesh& subMesh = data.m_SubMeshes[j];
        const uint16_t* indices = data.GetSubMeshIndices(subMesh);
        const uint32_t indexCount = data.GetReadableIndexCount(subMesh);
        ColorRGBA32 color = kWhite;
        // No slot, no material, or a renderer gone meanwhile: white.
        if (renderer != nullptr && int(j) < renderer->GetMaterialCount())
        {
            if (Norvo::Material* material = renderer->GetMaterial(int(j)))
            {
                const ColorRGBAf c = material->GetColor(colorName);
                color = ColorRGBA32(ColorChannelToByte(c.r), ColorChannelToByte(c.g), ColorChannelToByte(c.b), ColorChannelToByte(c.a));
            }
        }
        const uint16_t* list = indices;
        // Drops a trailing partial triangle: 8 indices count as 6.
        uint32_t listCount = indexCount / 3 * 3;
        if (subMesh.topology == kPrimitiveTriangleStrip)
        {
            // The buffer is reused from one sub-mesh to the next and list points into it, so it
            // must not change until the loop below is done.
            stripTriangles.clear();
            Destripify(indices, int(indexCount), stripTriangles);
            list = stripTriangles.data();
            listCount = uint32_t(stripTriangles.size() / 3 * 3);
        }
        float subMeshArea = 0.0F;
        for (uint32_t t = 0; t + 2 < listCount; t += 3)
        {
            MeshTriangleData triangle;
            triangle.color = color;
            triangle.indices[0] = list[t];
            triangle.indices[1] = list[t + 1];
            triangle.indices[2] = list[t + 2];
            // Indices past the vertices would read outside the vertex data.
            if (!CornersInside(triangle, vertexCount))
                continue;
            const Vector3f a = positions.Read<Vector3f>(triangle.indices[0]);
            const Vector3f b = positions.Read<Vector3f>(triangle.indices[1]);
            const Vector3f c = positions.Read<Vector3f>(triangle.indices[2]);
            triangle.area = TriangleArea3D(a, b, c);
            // Only triangles that enter the table count, so the total matches what StartMesh can
            // add up.
            subMeshArea += triangle.area;
            m_Triangles.push_back(triangle);
        }
        m_TotalArea += subMeshArea;
    }
    // Largest first, so that the running sum in StartMesh usually stops early: with areas 6, 3 and
    // 1 it ends at the first entry for six draws in ten. Sorting mixes the sub-meshes, which is
    // why each triangle carries its own colour.
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const MeshTriangleData& a, const MeshTriangleData& b) { return a.area > b.area; });
}

void ShapeModule::DidDeleteMesh()
{
    ForgetCachedMesh();
}

void ShapeModule::AcquireMeshData()
{
    // Data already held is kept, so repeated calls take one reference and a single ReleaseMeshData
    // balances them.
    if (!IsMeshShape() || m_SharedMeshData != nullptr)
        return;
    // A script, or the renderer, may have named another mesh since.
    if (ResolveMesh() != m_CachedMesh)
        UpdateCachedMesh();
    if (m_CachedMesh == nullptr)
        return;
    m_SharedMeshData = m_CachedMesh->AcquireSharedMeshData();
    if (type == kSkinnedMeshRenderer)
    {
        if (SkinnedMeshRenderer* renderer = m_SkinnedMeshRenderer)
        {
            // A quarter turn about x, passed to the skinning as its root: the point (1, 2, 3)
            // becomes (1, 3, -2).
            Matrix4x4f root = Matrix4x4f::identity;
            root.Get(0, 0) = 1.0F; // columns x, -z, y
            root.Get(1, 1) = 0.0F;
            root.Get(2, 1) = -1.0F;
            root.Get(1, 2) = 1.0F;
            root.Get(2, 2) = 0.0F;
            m_SkinInfo = renderer->PrepareSkinCustom(root);
        }
    }
}

// Both pointers are cleared, so a second call, such as the destructor's, does nothing. The skin
// data is tested separately because it may be null while mesh data is held.
void ShapeModule::ReleaseMeshData()
{
    if (m_SharedMeshData != nullptr)
        m_SharedMeshData->Release();
    m_SharedMeshData = nullptr;
    if (m_SkinInfo != nullptr)
        SkinMeshInfo::Deallocate(m_SkinInfo);
    m_SkinInfo = nullptr;
}

void ShapeModule::MainThreadCleanup()
{
    m_MeshUserNode.RemoveFromList();
}

void ShapeModule::StartMesh(const ParticleSystemState& state, ParticleSystemParticles& particles,
                            const Matrix4x4f& emitterMatrix, size_t firstIndex, bool setAxisOfRotation)
{
    if (m_CachedMesh == nullptr || m_SharedMeshData == nullptr || m_Triangles.empty())
        return;
    MeshStreams streams;
    if (!MakeStreams(m_SharedMeshData->m_VertexData, m_UseMeshColors, streams))
        return;
    const bool vertexColors = streams.colors.stride != 0;
    const uint32_t triangleCount = uint32_t(m_Triangles.size());
    ShapeContext context = {m_Random, state.shapeScale, emitterMatrix, particles, setAxisOfRotation};
    const size_t count = particles.array_size();
    for (size_t i = firstIndex; i < count; ++i)
    {
        Vector3f position, normal;
        ColorRGBA32 color = kWhite;
        bool placed = false;
        if (placementMode == 0)
        {
            // One draw picks both triangle and corner: k = 7 means triangle 2, corner 1. Area
            // plays no part, and a vertex shared by several triangles comes up more often.
            const uint32_t k = m_Random.Get() % (3u * triangleCount);
            const MeshTriangleData& triangle = m_Triangles[k / 3];
            const uint32_t vertex = triangle.indices[k % 3];
            if (vertex < streams.vertexCount)
            {
                CalculateVertexData(streams, vertex, m_SkinInfo, position, normal, color);
                if (!vertexColors)
                    color = triangle.color;
                placed = true;
            }
        }
        else
        {
            // Picks a triangle in proportion to its area. With areas 6, 3 and 1 a draw of 0.25
            // gives target 7.5; the sum passes it at 9, the second triangle.
            const float target = (1.0F - m_Random.GetFloat()) * m_TotalArea;
            // Stays the choice if rounding leaves the sum just short of the target.
            const MeshTriangleData* triangle = &m_Triangles[0];
            float sum = 0.0F;
            for (const MeshTriangleData& candidate : m_Triangles)
            {
                sum += candidate.area;
                if (sum >= target)
                {
                    triangle = &candidate;
                    break;
                }
            }
            if (CornersInside(*triangle, streams.vertexCount))
            {
                Vector3f p[3], n[3];
                ColorRGBA32 c[3];
                for (int corner = 0; corner < 3; ++corner)
                    CalculateVertexData(streams, triangle->indices[corner], m_SkinInfo, p[corner], n[corner], c[corner]);
                float u1 = m_Random.GetFloat();
                float u2 = m_Random.GetFloat();
                // Folds the far half of the square back into the triangle, so no weight is
                // negative and the spread stays even: 0.75 and 0.5 become 0.25 and 0.5, leaving
                // 0.25 for the third corner.
                if (u1 + u2 > 1.0F)
                {
                    u1 = 1.0F - u1;
                    u2 = 1.0F - u2;
                }
                float w[3] = {u1, u2, 1.0F - u1 - u2};
                if (placementMode == 1)
                {
                    // Onto the edge opposite the drawn corner.
                    const uint32_t corner = m_Random.Get() % 3u;
                    // The dropped weight is shared out, so the sum stays one: weights 0.25, 0.5,
                    // 0.25 with corner 1 become 0.5, 0, 0.5. Each edge is equally likely, whatever
                    // its length.
                    const float half = w[corner] * 0.5F;
                    w[(corner + 1) % 3] += half;
                    w[(corner + 2) % 3] += half;
                    w[corner] = 0.0F;
                }
                position = p[0] * w[0] + p[1] * w[1] + p[2] * w[2];
                normal = n[0] * w[0] + n[1] * w[1] + n[2] * w[2];
                if (vertexColors)
                {
                    float blended[4];
                    for (int ch = 0; ch < 4; ++ch)
                        blended[ch] = (c[0][ch] / 255.0F) * w[0] + (c[1][ch] / 255.0F) * w[1] + (c[2][ch] / 255.0F) * w[2];
                    color = ColorRGBA32(ColorChannelToByte(blended[0]), ColorChannelToByte(blended[1]),
                                        ColorChannelToByte(blended[2]), ColorChannelToByte(blended[3]));
                }
                else
                    color = triangle->color;
                placed = true;
            }
        }
        // A particle that found no valid vertex keeps its position, velocity and colour, though
        // its draws are used up.
        if (!placed)
            continue;
        // The normal is not normalised yet, so its length counts: offset 0.5 along a normal of
        // length 0.8 moves 0.4. The shift comes before the shape scale and is scaled with the
        // position.
        position += normal * m_MeshNormalOffset;
        StoreShapedParticle(context, i, position, normal, randomDirection);
        // Tints the particle's own colour. Adding 1 lets the shift stand in for a division by 255:
        // mesh value 255 leaves a channel unchanged, 0 clears it, and 127 turns 200 into 100.
        ColorRGBA32& own = particles.color[i];
        for (int ch = 0; ch < 4; ++ch)
            own[ch] = uint8_t(((uint32_t(color[ch]) + 1u) * own[ch]) >> 8);
    }
}
