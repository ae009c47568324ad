/*
 * Moves a mesh between memory and its stored form through one templated Transfer, which writes,
 * reads, clones and describes the layout with the same sequence of calls. The order of those calls
 * is therefore the stored format, and both compression branches pass the same field names in the
 * same order. Vertex colours are put in red-first order for the pass and exchanged back at its
 * end. A read finishes by clearing the skin cache, marking vertices and indices changed and
 * running the load checks, which empty a mesh whose counts and ranges disagree.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/MeshSerialization.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>
#include <type_traits>


namespace
{
    // Swaps bytes 0 and 2 of each vertex colour in place, so a second call undoes the first: 10,
    // 20, 30, 40 becomes 30, 20, 10, 40 and back. Data without a four-component colour channel is
    // left alone.
    void ExchangeRedAndBlue(VertexData& data)
    {
        const ChannelInfo& color = data.GetChannel(kShaderChannelColor);
        if (color.format != kChannelFormatColor || color.dimension < 4 || data.GetDataPtr() == nullptr)
            return;
        uint8_t* base = data.GetChannelPointer(kShaderChannelColor);
        const size_t stride = data.GetStream(color.stream).stride;
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
            std::swap(base[v * stride], base[v * stride + 2]);
    }

    // Copies the raw bytes of one T per vertex, which is why the channel's format has to match
    // exactly. The shorter of the two counts wins: 80 values for 100 vertices fill the first 80
    // and leave the rest as they were.
    template<typename T>
    void CopyIntoChannel(VertexData& data, ShaderChannel channel, int format, int minDimension, const dynamic_array<T>& values)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        if (values.empty() || info.format != format || info.dimension < minDimension || data.GetDataPtr() == nullptr)
            return;
        uint8_t* base = data.GetChannelPointer(channel);
        const size_t stride = data.GetStream(info.stream).stride;
        const size_t count = std::min<size_t>(values.size(), data.GetVertexCount());
        for (size_t v = 0; v < count; ++v)
            memcpy(base + v * stride, &values[v], sizeof(T));
    }

    // No spare room once read, as the sub-mesh list and the index bytes of
    // a mesh that held more before the read would otherwise keep.
    template<typename T, size_t Align>
    void FitToSize(dynamic_array<T, Align>& array)
    {
        // An array that does not own its memory is left alone, since its storage is not this
        // function's to replace.
        if (array.capacity() == array.size() || !array.owns_data())
            return;
        dynamic_array<T, Align> fitted(array.get_memory_label());
        fitted.assign(array.begin(), array.end());
        array.swap(fitted);
    }
}

template<class TransferFunction>
void Mesh::TransferLegacyVertexArrays(TransferFunction& transfer)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    transfer.Transfer(positions, "m_Vertices");
    transfer.Transfer(uv0, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");

    // An array that came back empty gets no channel, so a mesh stored with just positions and UVs
    // ends with those two bits.
    uint32_t mask = 0;
    mask |= positions.empty() ? 0 : 1u << kShaderChannelVertex;
    mask |= normals.empty() ? 0 : 1u << kShaderChannelNormal;
    mask |= colors.empty() ? 0 : 1u << kShaderChannelColor;
    mask |= uv0.empty() ? 0 : 1u << kShaderChannelTexCoord0;
    mask |= uv1.empty() ? 0 : 1u << kShaderChannelTexCoord1;
    mask |= tangents.empty() ? 0 : 1u << kShaderChannelTangent;
    // Too many positions are caught by the load check; none are copied.
    const uint32_t count = positions.size() <= kMaxVertexCount ? uint32_t(positions.size()) : 0;
    // The resize has to come before the copies, because CopyIntoChannel drops the values of a
    // channel the layout does not have.
    ResizeVertices(count, count != 0 ? mask : 0);

    VertexData& data = m_SharedMeshData->m_VertexData;
    CopyIntoChannel(data, kShaderChannelVertex, kChannelFormatFloat, 3, positions);
    CopyIntoChannel(data, kShaderChannelNormal, kChannelFormatFloat, 3, normals);
    CopyIntoChannel(data, kShaderChannelTexCoord0, kChannelFormatFloat, 2, uv0);
    CopyIntoChannel(data, kShaderChannelTexCoord1, kChannelFormatFloat, 2, uv1);
    CopyIntoChannel(data, kShaderChannelTangent, kChannelFormatFloat, 4, tangents);
    CopyIntoChannel(data, kShaderChannelColor, kChannelFormatColor, 4, colors);
}

template<class TransferFunction>
void Mesh::TransferCollisionFields(TransferFunction& transfer)
{
    // Cooked physics meshes: the writer stores none; what a reader finds goes
    // to the physics module, which makes a mesh of the streams it reads (its
    // own) and none of another SDK's, whose colliders cook on first use.
    dynamic_array<uint8_t> convex(kMemTempAlloc), triangles(kMemTempAlloc);
    // Both names are passed on a write as well, with empty arrays, so the fields keep their place
    // in the layout.
    transfer.Transfer(convex, "m_BakedConvexCollisionMesh");
    transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh");
    if (!transfer.IsReading())
        return;
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    if (!convex.empty())
        m_CollisionMesh.SetSharedPhysicsMesh(true,
                                             physics->CreateNxMeshFromNxStream(true, convex.data(), convex.size()));
    if (!triangles.empty())
        m_CollisionMesh.SetSharedPhysicsMesh(
            false, physics->CreateNxMeshFromNxStream(false, triangles.data(), triangles.size()));
}

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    UnshareMeshData();
    // Remembered before the unswizzle, because the end of this method has to know whether the live
    // colours were in device order.
    const bool wasSwizzled = (m_StateBits & kColorsSwizzled) != 0;
    UnswizzleVertexColors(true);

    SharedMeshData& data = *m_SharedMeshData;
    transfer.Transfer(data.m_SubMeshes, "m_SubMeshes");
    transfer.Transfer(m_Shapes, "m_Shapes");
    transfer.Transfer(data.m_Skinning.bindPose, "m_BindPose");
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();

    const bool reading = transfer.IsReading();
    const bool swapped = reading && transfer.IsSwappingBytes();
    // A clone takes the plain branch at every compression level, so it copies the live values
    // instead of going through the lossy form.
    if (m_MeshCompression == 0 || transfer.IsCopyingObject())
    {
        transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer");
        // The index buffer is transferred as bytes, which a swapping reader does not reorder, so
        // its 16-bit units are swapped here.
        if (swapped)
            ByteSwapIndices();
        // The weights go before the vertices: the legacy path lays out its streams by whether the
        // mesh is skinned.
        transfer.Transfer(data.m_Skinning.skin, "m_Skin");
        // Old data's separate arrays are swapped value by value as they are
        // read; only a stored vertex block is swapped as a whole.
        bool vertexBlockRead = true;
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        {
            vertexBlockRead = !transfer.IsVersionSmallerOrEqual(5);
            if (!vertexBlockRead)
                TransferLegacyVertexArrays(transfer);
            else
                transfer.Transfer(data.m_VertexData, "m_VertexData");
        }
        else
        {
            transfer.Transfer(data.m_VertexData, "m_VertexData");
        }
        if (swapped && vertexBlockRead)
            m_SharedMeshData->m_VertexData.SwapEndianess();
        transfer.Align();
        // An empty compressed mesh holds the field's place, as the empty arrays of the other
        // branch do for theirs.
        CompressedMesh unused;
        transfer.Transfer(unused, "m_CompressedMesh");
    }
    else
    {
        dynamic_array<uint8_t> indices(kMemTempAlloc);
        dynamic_array<BoneInfluence> skin(kMemTempAlloc);
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer");
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertices, "m_VertexData");
        transfer.Align();
        CompressedMesh compressed;
        // Only a write builds the quantised data; a pass that describes the layout transfers the
        // empty object.
        if (transfer.IsWriting())
            compressed.Compress(*this, CompressedMesh::GetQuality(m_MeshCompression));
        transfer.Transfer(compressed, "m_CompressedMesh");
        // Without the field in the stored data there is nothing to unpack.
        if (reading && transfer.DidReadLastProperty())
            compressed.Decompress(*this);
    }

    // This also covers a read into a mesh that was in device order: the colours just loaded are in
    // stored order and need the same exchange.
    if (wasSwizzled)
    {
        ExchangeRedAndBlue(m_SharedMeshData->m_VertexData);
        m_StateBits |= kColorsSwizzled;
    }
    TransferAABB(m_LocalAABB, "m_LocalAABB", transfer);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    TransferCollisionFields(transfer);

    if (reading)
    {
        ClearSkinCache();
        m_StateBits |= kVerticesChanged | kIndicesChanged;
        // The checks may clear the mesh, so the trimming comes after them and goes through
        // m_SharedMeshData afresh.
        ApplyLoadChecks();
        FitToSize(m_SharedMeshData->m_SubMeshes);
        FitToSize(m_SharedMeshData->m_IndexBuffer);
    }
}

// Returns a short text for the first fault found, or null for consistent data. The order matters:
// a channel's stream and format are checked before they are used to look up a stride or a size.
const char* Mesh::FindLoadedDataFault() const
{
    const SharedMeshData& data = *m_SharedMeshData;
    const VertexData& vertices = data.m_VertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    if (vertexCount > kMaxVertexCount)
        return "more than 65535 vertices";
    if (vertices.GetChannelMask() > kAllShaderChannelsMask)
        return "channel mask";
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = vertices.GetChannel(ShaderChannel(c));
        if (channel.dimension == 0)
            continue;
        if (channel.stream >= kMaxVertexStreams || channel.format >= kChannelFormatCount || channel.dimension > kMaxVertexChannelDimension)
            return "vertex channel";
        // Three floats at offset 12 end at byte 24, so a stride of 20 is refused.
        if (uint32_t(channel.offset) + uint32_t(GetChannelSize(channel)) > vertices.GetStream(channel.stream).stride)
            return "vertex channel outside its stream";
    }
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        if (stream.channelMask > kAllShaderChannelsMask)
            return "stream channel mask";
        if (stream.channelMask == 0 || vertexCount == 0)
            continue;
        // Widened to 64 bits so that a large stored offset cannot wrap round into range.
        if (vertices.GetDataPtr() == nullptr ||
            uint64_t(stream.offset) + uint64_t(stream.stride) * vertexCount > uint64_t(vertices.GetDataSize()))
            return "vertex stream outside the vertex data";
    }

    const size_t indexBytes = data.m_IndexBuffer.size();
    if (indexBytes % 2 != 0)
        return "odd index buffer size";
    for (const SubMesh& sub : data.m_SubMeshes)
    {
        if (uint32_t(sub.topology) >= kPrimitiveTypeCount)
            return "sub-mesh topology";
        if (!sub.IsInside(indexBytes) || sub.firstByte % 2 != 0)
            return "sub-mesh outside the index buffer";
    }
    if (!ValidateVertexCount(vertexCount, nullptr, 0))
        return "index past the vertices";
    if (!data.m_Skinning.skin.empty() && data.m_Skinning.skin.size() != vertexCount)
        return "bone weights not one per vertex";

    for (const BlendShapeVertex& vertex : m_Shapes.vertices)
        if (vertex.index >= vertexCount)
            return "blend-shape vertex past the vertices";
    for (const BlendShape& shape : m_Shapes.shapes)
        if (uint64_t(shape.firstVertex) + shape.vertexCount > m_Shapes.vertices.size())
            return "blend-shape vertex range";
    // The signs are tested first because the cast would hide them: -1 becomes the largest 64-bit
    // value, and adding a count of 1 wraps to 0, which would pass.
    for (const BlendShapeChannel& channel : m_Shapes.channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            uint64_t(channel.frameIndex) + uint64_t(channel.frameCount) > m_Shapes.shapes.size())
            return "blend-shape channel frames";
    if (m_Shapes.fullWeights.size() != m_Shapes.shapes.size())
        return "blend-shape full weights";
    return nullptr;
}

void Mesh::ApplyLoadChecks()
{
    const char* fault = FindLoadedDataFault();
    if (fault == nullptr)
        return;
    ErrorStringObject(Format("Mesh '%s' has inconsistent stored data (%s) and is left empty", GetName(), fault).c_str(), this);
    // Weights, bind poses and bone name hashes are freed separately after the clear.
    Clear(false);
    SharedMeshData& data = Writable();
    data.m_Skinning.skin.clear_and_free();
    data.m_Skinning.bindPose.clear_and_free();
    m_BoneNameHashes.clear_and_free();
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)
