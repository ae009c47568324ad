#pragma once
// The geometry asset: vertex data in up to four streams, one 16-bit index
// buffer cut into sub-meshes, bounds, skinning data, blend shapes and the
// device buffers that draw it. The heavy CPU data sits in a shared record that
// is copied before a change while render commands or jobs still hold it.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Graphics/Mesh/VertexBufferData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LinkedList.h"

struct MessageIdentifier;

class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum StateBits
    {
        kVerticesChanged = 1 << 0,
        kIndicesChanged = 1 << 1,
        kDynamic = 1 << 2,
        kInternal = 1 << 3,
        kColorsSwizzled = 1 << 4,
    };
    // SetIndicesComplex flags.
    enum
    {
        kIndicesFrom16Bit = 1,
        kIndicesNoSource = 8,
        kIndicesWholeVertexRange = 16,
        kIndicesKeepBounds = 32,
    };
    // The most vertices 16-bit indices address.
    enum { kMaxVertexCount = 65535 };

    typedef ListNode<Object> ObjectUserNode;
    typedef List<ObjectUserNode> ObjectUsers;

    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    size_t GetRuntimeMemorySize() const override;

    // Shared records and users.
    bool CanAccessFromScript() const { return m_IsReadable; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    SharedMeshData* AcquireSharedMeshData();
    SharedMeshRenderingData* AcquireSharedMeshRenderingData();
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedMeshData; }
    // For engine code that writes the vertex memory or indices directly:
    // makes the record exclusive first. Follow with SetChannelsDirty.
    SharedMeshData& GetWritableSharedMeshData();
    const SharedMeshRenderingData& GetSharedMeshRenderingData() const { return *m_SharedMeshRenderingData; }
    void UnshareMeshData();
    void NotifyObjectUsers(const MessageIdentifier& message);
    ObjectUsers& GetObjectUsers() { return m_ObjectUsers; }
    IntermediateUsers& GetIntermediateUsers() { return m_IntermediateUsers; }
    void Clear(bool keepVertexLayout);
    void ClearSkinCache();
    void ThreadedCleanup();
    CollisionMeshData& GetCollisionMesh() { return m_CollisionMesh; }
    uint32_t GetMeshID() const { return m_MeshID; }
    uint8_t GetStateBits() const { return m_StateBits; }
    int GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int level) { m_MeshCompression = uint8_t(level); }
    // Which shared collision meshes are cooked as the mesh loads.
    enum MeshUsageFlags
    {
        kMeshUsageCookConvexCollision = 0x02,
        kMeshUsageCookTriangleCollision = 0x04,
    };
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    void MarkInternal() { m_StateBits |= kInternal; }
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    // The owner's private mesh: mesh itself when it already is one, else a
    // copy of it, or (mesh null or without CPU data) a mesh taken over.
    static Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);
    void SetOwnerInstanceID(int instanceID) { m_OwnerInstanceID = instanceID; }

    // Vertex channels.
    uint32_t GetVertexCount() const { return m_SharedMeshData->m_VertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_SharedMeshData->m_VertexData.GetChannelMask(); }
    const VertexData& GetVertexData() const { return m_SharedMeshData->m_VertexData; }
    VertexStreamsLayout CalculateStreamsLayout() const;
    void ResizeVertices(uint32_t count, uint32_t shaderChannels);
    void ResizeVertices(uint32_t count, uint32_t shaderChannels, uint32_t formatChannels, const VertexChannelsLayout& channelsLayout);
    void ResizeVertices(uint32_t count, uint32_t shaderChannels, uint32_t formatChannels, const VertexChannelsLayout& channelsLayout,
                        const VertexStreamsLayout& streamsLayout);
    void SetVertices(const Vector3f* positions, size_t count);
    void SetNormals(const Vector3f* normals, size_t count);
    void SetTangents(const Vector4f* tangents, size_t count);
    void SetUv(int uvIndex, const Vector2f* uvs, size_t count);
    void SetUv(int uvIndex, const float* uvs, int dimension, size_t count);
    void SetColors(const ColorRGBA32* colors, size_t count);
    void SetColors(const ColorRGBAf* colors, size_t count);
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractNormalArray(Vector3f* out) const;
    void ExtractTangentArray(Vector4f* out) const;
    void ExtractUvArray(int uvIndex, float* out, int dimension) const;
    void ExtractColorArray(ColorRGBA32* out) const;
    void ExtractColorArray(ColorRGBAf* out) const;
    void SetVertexData(const void* data, size_t elementSize, size_t count, size_t destOffset, int stream);
    void GetVertexData(void* data, size_t elementSize, size_t count, int stream);
    void SetChannelsDirty(uint32_t channels, bool indices);
    // Raw helpers: change the layout in place (made exclusive first), no
    // state bits, no messages.
    void CreateCustomFormatChannel(int channel, int format, int dimension);
    void RemoveChannel(int channel);
    void InitChannelsToDefaultValues(uint32_t firstVertex, uint32_t count, uint32_t channels);
    void UpdateVertexFormat();
    void SwizzleVertexColorsIfNeeded(bool convert);
    void UnswizzleVertexColors(bool convert);

    // Indices and sub-meshes.
    bool SetIndices(const uint32_t* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology);
    bool SetIndices(const uint16_t* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology);
    bool SetIndicesComplex(const void* indices, uint32_t count, uint32_t subMesh, GfxPrimitiveType topology, int flags);
    void SetIndexData(uint32_t subMesh, uint32_t count, const void* indices, GfxPrimitiveType topology, int flags);
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    uint32_t GetSubMeshCount() const { return uint32_t(m_SharedMeshData->m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SharedMeshData->m_SubMeshes[index]; }
    void UpdateSubMeshVertexRange(uint32_t subMesh);
    void GetTriangles(dynamic_array<uint32_t>& out) const;
    void GetTriangles(dynamic_array<uint32_t>& out, uint32_t subMesh) const;
    void AppendTriangles(dynamic_array<uint32_t>& out, uint32_t subMesh) const;
    void GetIndices(dynamic_array<uint32_t>& out, uint32_t subMesh) const;
    const uint16_t* GetSubMeshBuffer16(uint32_t subMesh) const;
    DrawBuffersRange GetSubMeshDrawBuffersRange(uint32_t subMesh, bool convertStrips) const;
    uint32_t GetTopologyMask() const;
    bool HasTopology(GfxPrimitiveType topology) const { return (GetTopologyMask() >> topology) & 1; }
    int GetPrimitiveCount() const;
    int CalculateTriangleCount() const;
    uint32_t GetTotalIndexCount() const { return uint32_t(m_SharedMeshData->m_IndexBuffer.size() / 2); }
    bool ExtractTriangle(uint32_t triangleIndex, uint32_t out[3]) const;
    bool ValidateVertexCount(uint32_t vertexCount, const uint16_t* indices, size_t count) const;
    void ByteSwapIndices();

    // Bounds, normals and bones.
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void RecalculateBounds();
    void RecalculateSubmeshBounds(uint32_t subMesh);
    void RecalculateBoundsInternal();
    void RecalculateSubmeshBoundsInternal(uint32_t subMesh);
    void SetBounds(const AABB& bounds);
    void SetBounds(uint32_t subMesh, const AABB& bounds);
    void RecalculateNormals();
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void SetBindposes(const Matrix4x4f* matrices, size_t count);
    const dynamic_array<Matrix4x4f>& GetBindposes() const { return m_SharedMeshData->m_Skinning.bindPose; }
    bool SetBoneWeights(const BoneInfluence* influences, size_t count);
    const dynamic_array<BoneInfluence>& GetBoneWeights() const { return m_SharedMeshData->m_Skinning.skin; }
    const void* GetSkinInfluence(int bonesPerVertex);
    bool VerifyBoneIndices(int boneCount);
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    dynamic_array<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    void SwapBlendShapeData(const BlendShapeData& data);
    // Users (skinned renderers) learn the channels are gone.
    void ClearBlendShapes();

    // Device buffers.
    void CreateMesh();
    void UploadMeshData(bool markNoLongerReadable);
    bool GetMeshBuffers(MeshBuffers& buffers, uint32_t wantedChannels, const Mesh* additionalStreamsMesh = nullptr,
                        bool appendStreams = false);
    void UnloadFromGfxDevice();
    void ReloadToGfxDevice();
    void CheckIfBuffersLost() {}
    GfxBuffer* QueryGpuSkinSourceBuffer(int bonesPerVertex);
    void MarkDynamic() { m_StateBits |= kDynamic; }
    // Copies of another mesh's vertices keep its colour byte order.
    void CopyColorsSwizzledBit(const Mesh& source)
    {
        m_StateBits = uint8_t((m_StateBits & ~kColorsSwizzled) | (source.m_StateBits & kColorsSwizzled));
    }
    // For code that wrote the colour channel itself in the device's order.
    void SetColorsSwizzled(bool swizzled)
    {
        m_StateBits = uint8_t(swizzled ? (m_StateBits | kColorsSwizzled) : (m_StateBits & ~kColorsSwizzled));
    }
    bool IsSuitableSizeForDynamicBatching() const;
    void GetVertexBufferData(VertexBufferData& out) const;
    int GetPreferredTexCoordChannel(int channel) const;
    void UnshareMeshRenderingData();

private:
    // Waits for the jobs that read m_Shapes; every writer of it calls this first.
    void FinishBlendShapeReaders();
    // Stored data that upload, skinning and physics can trust; else the
    // failed check's name.
    const char* FindLoadedDataFault() const;
    void ApplyLoadChecks();
    template<class TransferFunction>
    void TransferLegacyVertexArrays(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferCollisionFields(TransferFunction& transfer);
    SharedMeshData& Writable();
    // The channels' bounds messages: kDidModifyBounds, then the intermediate users.
    void NotifyBoundsChanged();
    void ResizeInPlace(uint32_t formatChannels, const VertexChannelsLayout& layout, uint32_t removeChannels = 0);
    void SetChannelFromArray(int channel, const void* source, ChannelFormatDimension format, size_t count);
    void RemoveChannelForSetter(int channel);
    void CopyChannelOut(int channel, void* out, ChannelFormatDimension format) const;
    void SwapRedAndBlue();
    int CalculateMaxBoneIndex();
    void ComputeBoneBindPoseAABB();
    void DeleteGpuSkinSourceBuffers();
    void ReleaseSharedRecords();

    SharedMeshData* m_SharedMeshData;
    SharedMeshRenderingData* m_SharedMeshRenderingData;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateBits = kVerticesChanged | kIndicesChanged;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    uint32_t m_RootBoneNameHash = 0;
    int m_MaxBoneIndex = -1;
    GfxBuffer* m_GpuSkinSourceBuffers[3] = {nullptr, nullptr, nullptr};
    CollisionMeshData m_CollisionMesh;
    int m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    ObjectUsers m_ObjectUsers;
    IntermediateUsers m_IntermediateUsers;
    int m_OwnerInstanceID = 0;
};

// Appends the triangle form of every strip and quads sub-mesh to indexArray
// and records where it went.
void ConvertSubMeshesToTriangles(dynamic_array<SubMesh>& subMeshes, dynamic_array<uint16_t>& indexArray);

void RegisterClass_Mesh();

// Skinning jobs read a mesh's blend shapes in place while they run: the
// skinning library installs how the jobs of the mesh's renderers are finished
// before the shapes change.
typedef void (*FinishBlendShapeReadersFunc)(Mesh& mesh);
extern HookSlot<FinishBlendShapeReadersFunc> gFinishBlendShapeReadersHook;
