/*
 * Computes data derived from a mesh's vertices and skin: bounds, normals, a transformed copy,
 * reduced bone weights and a box per bone. Methods that change the shared record reach it through
 * Writable() and then notify the mesh's users or set state bits. The largest bone index and the
 * bone boxes are built on first request and kept in the mesh, so code that changes vertices,
 * weights or bind poses has to drop what depends on them. Positions are read here as floats, and a
 * channel in another format counts as absent for bounds and bone boxes.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Mesh/MeshNormals.h"
#include "Runtime/Graphics/Mesh/StrideIterator.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ScratchBuffer.h"
#include <cmath>
#include <cstring>

namespace
{
    ProfilerInformation gRecalculateNormals("Mesh.RecalculateNormals", kGroupOther);
    ProfilerInformation gCopyTransformed("Mesh.CopyTransformed", kGroupRender);

    // Guards the casts in ChannelView, which checks nothing itself. More components than asked for
    // are fine, since the leading ones are read and the stride skips the rest.
    bool HasFloatChannel(const VertexData& data, ShaderChannel channel, int minDimension)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        return info.format == kChannelFormatFloat && info.dimension >= minDimension && data.GetDataPtr() != nullptr;
    }

    // One channel of a vertex block, indexed by vertex.
    template<typename T>
    struct ChannelView
    {
        // The stride is that of the whole stream, not of T, so interleaved vertices are stepped
        // over correctly: in a 32-byte stream, vertex 2 is read 64 bytes past the base. The view
        // borrows the vertex memory and must be made anew after a resize.
        ChannelView(const VertexData& data, ShaderChannel channel)
            : base(data.GetChannelPointer(channel)), stride(data.GetStream(data.GetChannel(channel).stream).stride)
        {
        }
        // Gives a writable reference even from a const view of const vertex data, so nothing here
        // stops a write to a source mesh.
        T& operator[](size_t vertex) const { return *reinterpret_cast<T*>(base + vertex * stride); }
        StrideIterator<T> Iterator() const { return StrideIterator<T>(base, stride); }

        uint8_t* base;
        size_t stride;
    };

    // A box that took in no point has no meaningful centre or extent, so the default AABB replaces
    // it.
    AABB BoundsOf(const MinMaxAABB& box, bool any)
    {
        return any ? AABB(box) : AABB();
    }

    // A vector too short to normalise becomes zero instead of being divided by a length near zero.
    Vector3f NormalizeOrZero(const Vector3f& v)
    {
        return NormalizeSafe(v, Vector3f(0, 0, 0));
    }
}

void Mesh::RecalculateBoundsInternal()
{
    SharedMeshData& data = Writable();
    const VertexData& vertices = data.m_VertexData;
    const uint32_t count = vertices.GetVertexCount();
    MinMaxAABB box;
    if (HasFloatChannel(vertices, kShaderChannelVertex, 3))
    {
        ChannelView<Vector3f> positions(vertices, kShaderChannelVertex);
        for (uint32_t i = 0; i < count; ++i)
            box.Encapsulate(positions[i]);
        // The box also takes in each blend shape record at full strength. A quad at z 0 with one
        // delta of 4 along z spans 0 to 4, an extent of 2. Records past the vertex count, left
        // from a mesh that had more vertices, are skipped because they would read outside the
        // buffer.
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
            if (shape.index < count)
                box.Encapsulate(positions[shape.index] + Vector3f(shape.vertex));
    }
    m_LocalAABB = BoundsOf(box, count != 0 && box.IsValid());
    for (uint32_t i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubmeshBoundsInternal(i);
}

// Counts just the vertices that the sub-mesh's indices use and leaves blend shape targets out, so
// this box can be smaller than the mesh's. The sub-mesh number is not checked here and must be
// valid.
void Mesh::RecalculateSubmeshBoundsInternal(uint32_t subMesh)
{
    SharedMeshData& data = Writable();
    SubMesh& sub = data.m_SubMeshes[subMesh];
    const VertexData& vertices = data.m_VertexData;
    const uint16_t* indices = data.GetSubMeshIndices(sub);
    MinMaxAABB box;
    bool any = false;
    if (indices != nullptr && HasFloatChannel(vertices, kShaderChannelVertex, 3))
    {
        ChannelView<Vector3f> positions(vertices, kShaderChannelVertex);
        for (uint32_t i = 0; i < sub.indexCount; ++i)
        {
            // Stored indices are checked on load; skip one past the vertices anyway.
            if (indices[i] >= vertices.GetVertexCount())
                continue;
            box.Encapsulate(positions[indices[i]]);
            any = true;
        }
    }
    sub.localAABB = BoundsOf(box, any);
}

void Mesh::RecalculateBounds()
{
    // The internal versions send no notification, so users hear once, after the mesh box and the
    // sub-mesh boxes are all up to date.
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

void Mesh::RecalculateSubmeshBounds(uint32_t subMesh)
{
    // The box of the whole mesh is left as it was.
    RecalculateSubmeshBoundsInternal(subMesh);
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& bounds)
{
    // The mesh box is a member of the mesh itself, while sub-mesh boxes live in the shared record;
    // that is why only the other overload goes through Writable().
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::SetBounds(uint32_t subMesh, const AABB& bounds)
{
    Writable().m_SubMeshes[subMesh].localAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::RecalculateNormals()
{
    PROFILER_AUTO(gRecalculateNormals);
    SharedMeshData& data = Writable();
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        const ChannelInfo& position = data.m_VertexData.GetChannel(kShaderChannelVertex);
        const ChannelInfo& normal = data.m_VertexData.GetChannel(kShaderChannelNormal);
        // A mask of the channels that are not exactly three floats, the layout CalculateNormals is
        // given below. A missing normal channel fails the same test and so gets created.
        uint32_t rebuild = 0;
        if (position.format != kChannelFormatFloat || position.dimension != 3)
            rebuild |= 1u << kShaderChannelVertex;
        if (normal.format != kChannelFormatFloat || normal.dimension != 3)
            rebuild |= 1u << kShaderChannelNormal;
        if (rebuild != 0)
            ResizeInPlace(rebuild, VertexLayouts::kVertexChannelsDefault);

        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        GetTriangles(triangles);
        // The views are made after the possible rebuild, because resizing may move the vertex
        // memory they point into.
        if (data.m_VertexData.GetDataPtr() != nullptr)
            CalculateNormals(ChannelView<Vector3f>(data.m_VertexData, kShaderChannelVertex).Iterator(), triangles.data(), int(count),
                             int(triangles.size() / 3), ChannelView<Vector3f>(data.m_VertexData, kShaderChannelNormal).Iterator());
    }
    // Reached for an empty mesh too, so users are notified even when there was nothing to compute.
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    PROFILER_AUTO(gCopyTransformed);
    SharedMeshData& data = Writable();
    // Read after Writable(), so that when a mesh is copied onto itself both names refer to the
    // same record, as the comparison further down expects.
    const SharedMeshData& from = *source.m_SharedMeshData;
    const VertexData& src = from.m_VertexData;
    const uint32_t count = src.GetVertexCount();

    // Exactly the source's channels, formats and streams.
    data.m_VertexData.Resize(count, src.GetChannelMask(), data.m_VertexData.GetChannelMask(), src.GetStreamsLayout(),
                             src.GetChannelsLayout());
    VertexData& dst = data.m_VertexData;
    if (dst.GetDataPtr() != nullptr && src.GetDataPtr() != nullptr)
    {
        if (HasFloatChannel(src, kShaderChannelVertex, 3))
        {
            ChannelView<Vector3f> in(src, kShaderChannelVertex);
            ChannelView<Vector3f> out(dst, kShaderChannelVertex);
            for (uint32_t i = 0; i < count; ++i)
                out[i] = matrix.MultiplyPoint3(in[i]);
        }
        // Keeps rotation and scale and drops the translation, which must not affect directions.
        Matrix3x3f linear(matrix);
        if (HasFloatChannel(src, kShaderChannelNormal, 3))
        {
            // Normals need the inverse transpose to stay perpendicular to the surface under uneven
            // scale. With scale (2,1,1), the normal (1,1,0) becomes (0.5,1,0) and the surface
            // direction (1,-1,0) becomes (2,-1,0); their dot product is still 0. The length
            // changes, hence the normalising.
            Matrix3x3f inverseTranspose = linear;
            inverseTranspose.InvertTranspose();
            ChannelView<Vector3f> in(src, kShaderChannelNormal);
            ChannelView<Vector3f> out(dst, kShaderChannelNormal);
            for (uint32_t i = 0; i < count; ++i)
                out[i] = NormalizeOrZero(inverseTranspose.MultiplyVector3(in[i]));
        }
        if (HasFloatChannel(src, kShaderChannelTangent, 4))
        {
            ChannelView<Vector4f> in(src, kShaderChannelTangent);
            ChannelView<Vector4f> out(dst, kShaderChannelTangent);
            for (uint32_t i = 0; i < count; ++i)
            {
                // Tangents lie in the surface, so they use the plain matrix. The w component is a
                // sign, not part of the direction, and passes through untouched.
                const Vector4f t = in[i];
                const Vector3f xyz = NormalizeOrZero(linear.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
                out[i] = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
            }
        }
        // Colours and texture coordinates do not depend on the matrix and are copied as stored,
        // limited to the channels the source has.
        const uint32_t copied = src.GetChannelMask() & ((1u << kShaderChannelColor) | kTexCoordShaderChannelsMask);
        CopyVertexDataChannels(count, copied, src, dst);
    }

    if (&from != &data)
    {
        data.m_IndexBuffer = from.m_IndexBuffer;
        data.m_SubMeshes = from.m_SubMeshes;
        data.m_Skinning.skin = from.m_Skinning.skin;
    }
    // The colours were copied raw, so the flag that tells their byte order must come from the
    // source too; the other bits stay this mesh's own.
    m_StateBits = uint8_t((m_StateBits & ~kColorsSwizzled) | (source.m_StateBits & kColorsSwizzled));
    // Taken over without applying the matrix: a copy scaled by 2 still has the source's extent
    // until the bounds are recalculated.
    m_LocalAABB = source.m_LocalAABB;

    m_CollisionMesh.VertexDataHasChanged();
    if (dst.GetChannelMask() != 0)
        m_StateBits |= kVerticesChanged;
    m_StateBits |= kIndicesChanged;
    m_CachedBonesAABB.clear_and_free();
    NotifyObjectUsers(kDidModifyMesh);
    ClearSkinCache();
}

// The number of matrices is not compared with the bone indices here; that happens when the bone
// boxes or VerifyBoneIndices are asked for.
void Mesh::SetBindposes(const Matrix4x4f* matrices, size_t count)
{
    Writable().m_Skinning.bindPose.assign(matrices, matrices + count);
    // The bones' boxes hold the vertices in these poses.
    m_CachedBonesAABB.clear_and_free();
}

bool Mesh::SetBoneWeights(const BoneInfluence* influences, size_t count)
{
    SharedMeshData& data = Writable();
    ClearSkinCache();
    // Either no weights or exactly one influence per vertex. A refused call keeps the old
    // influences, though ClearSkinCache has already run.
    if (count != 0 && count != GetVertexCount())
    {
        ErrorStringObject("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", this);
        return false;
    }
    if (count != 0)
    {
        data.m_Skinning.skin.assign(influences, influences + count);
        NotifyObjectUsers(kDidModifyMesh);
    }
    else
    {
        data.m_Skinning.skin.clear_and_free();
    }
    UpdateVertexFormat();
    return true;
}

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    MeshSkinningData& skinning = m_SharedMeshData->m_Skinning;
    // Only one and two bones per vertex have reduced sets, built on first use. The element type
    // behind the returned pointer depends on the number asked for: a bare bone index for 1, a
    // BoneInfluence2 for 2, the full influence for 4.
    const bool needsBuild = (bonesPerVertex == 2 && skinning.skin2.empty()) || (bonesPerVertex == 1 && skinning.skin1.empty());
    // Building a reduced set writes the record: never one that others read.
    if (needsBuild && !skinning.skin.empty())
        UnshareMeshData();
    // Goes through m_SharedMeshData again, since unsharing may have replaced the record that the
    // skinning reference belongs to.
    return m_SharedMeshData->m_Skinning.GetSkinInfluence(bonesPerVertex);
}

int Mesh::CalculateMaxBoneIndex()
{
    if (m_MaxBoneIndex != -1)
        return m_MaxBoneIndex;
    // -1 means not computed yet and -2 means a negative index was found. Storing -2 first lets the
    // early return below leave the right answer cached. Indices count even where their weight is
    // zero, and a mesh without influences gives 0.
    m_MaxBoneIndex = -2;
    int largest = 0;
    for (const BoneInfluence& influence : m_SharedMeshData->m_Skinning.skin)
        for (int bone : influence.boneIndex)
        {
            if (bone < 0)
                return m_MaxBoneIndex;
            largest = std::max(largest, bone);
        }
    m_MaxBoneIndex = largest;
    return m_MaxBoneIndex;
}

bool Mesh::VerifyBoneIndices(int boneCount)
{
    const int largest = CalculateMaxBoneIndex();
    // The first test rejects -2, which would otherwise pass as smaller than any bone count.
    return largest >= 0 && largest < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const size_t boneCount = GetBindposes().size();
    // Validity is judged by size alone, so a change that keeps the number of bones must clear the
    // boxes itself.
    if (m_CachedBonesAABB.size() == boneCount && boneCount != 0)
        return m_CachedBonesAABB;
    const int largest = CalculateMaxBoneIndex();
    // ComputeBoneBindPoseAABB indexes poses and boxes unchecked, so this test has to come first.
    // Without bind poses it fails for every index.
    if (largest < 0 || size_t(largest) >= boneCount)
    {
        ErrorStringObject("Bone influences index is not within the number of bones.", this);
        m_CachedBonesAABB.clear_and_free();
        return m_CachedBonesAABB;
    }
    // Bones that move no vertex keep this empty, invalid box.
    m_CachedBonesAABB.resize_initialized(boneCount, MinMaxAABB());
    ComputeBoneBindPoseAABB();
    return m_CachedBonesAABB;
}

void Mesh::ComputeBoneBindPoseAABB()
{
    const SharedMeshData& data = *m_SharedMeshData;
    const VertexData& vertices = data.m_VertexData;
    const dynamic_array<BoneInfluence>& skin = data.m_Skinning.skin;
    const dynamic_array<Matrix4x4f>& poses = data.m_Skinning.bindPose;
    // The loops below index the skin by vertex, so its size must match. Returning here leaves the
    // boxes empty.
    if (!HasFloatChannel(vertices, kShaderChannelVertex, 3) || skin.size() != vertices.GetVertexCount())
        return;
    ChannelView<Vector3f> positions(vertices, kShaderChannelVertex);
    const uint32_t count = vertices.GetVertexCount();

    if (m_Shapes.vertices.empty())
    {
        // Without shapes each vertex is a single point, taken into bone space by the bind pose and
        // added to the bones that move it with positive weight.
        for (uint32_t v = 0; v < count; ++v)
            for (int k = 0; k < 4; ++k)
                if (skin[v].weight[k] > 0.0F)
                    m_CachedBonesAABB[skin[v].boneIndex[k]].Encapsulate(poses[skin[v].boneIndex[k]].MultiplyPoint3(positions[v]));
        return;
    }

    // Small meshes' boxes stay on the stack.
    ScratchBuffer minimaMemory(size_t(count) * sizeof(Vector3f));
    ScratchBuffer maximaMemory(size_t(count) * sizeof(Vector3f));
    Vector3f* const minima = minimaMemory.As<Vector3f>();
    Vector3f* const maxima = maximaMemory.As<Vector3f>();
    // Starting at the base position keeps the undeformed vertex inside the range.
    for (uint32_t v = 0; v < count; ++v)
        minima[v] = maxima[v] = positions[v];
    for (const BlendShapeVertex& shape : m_Shapes.vertices)
    {
        if (shape.index >= count)
            continue;
        const Vector3f target = positions[shape.index] + Vector3f(shape.vertex);
        // A vertex at (1,0,0) with a delta of (0,-3,0) gets the minimum (1,-3,0) and keeps (1,0,0)
        // as its maximum. A bind pose that adds 10 to y then gives the bone a box from y 7 to y
        // 10.
        minima[shape.index] = Min(minima[shape.index], target);
        maxima[shape.index] = Max(maxima[shape.index], target);
    }
    for (uint32_t v = 0; v < count; ++v)
        for (int k = 0; k < 4; ++k)
        {
            if (skin[v].weight[k] <= 0.0F)
                continue;
            const Matrix4x4f& pose = poses[skin[v].boneIndex[k]];
            MinMaxAABB& bone = m_CachedBonesAABB[skin[v].boneIndex[k]];
            bone.Encapsulate(pose.MultiplyPoint3(minima[v]));
            bone.Encapsulate(pose.MultiplyPoint3(maxima[v]));
        }
}
