#pragma once
// The flat, self-contained list of render nodes one drawing pass consumes:
// each node carries copies of everything sorting and drawing read, so jobs
// never touch the renderers. Variable-length parts (material entries,
// sub-mesh indices, renderer-specific data) live in one byte buffer per
// queue, addressed by 32-bit offsets.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class ChannelAssigns;
class Renderable;
class ShaderPropertySheet;
struct RenderMultipleMeshData;
struct SharedMaterialData;

typedef void RenderNodeDrawFunc(const RenderNodeQueue& queue, uint32_t nodeIndex, const ChannelAssigns& channels,
                                int subMeshIndex);
typedef void RenderNodeBatchDrawFunc(const RenderNodeQueue& queue, const RenderMultipleMeshData& data,
                                     const ChannelAssigns& channels, bool sharedProperties);
typedef void RenderNodeCleanupFunc(RenderNodeQueue& queue, uint32_t nodeIndex);

// One entry per material slot in the byte buffer.
struct RenderNodeMaterial
{
    SharedMaterialData* sharedMaterialData;
    int32_t overrideTag;
};

enum RenderNodeFlags : uint8_t
{
    kRenderNodeAllowsBatching = 1 << 0,
    kRenderNodeTwoSidedShadows = 1 << 1,
    kRenderNodeReceivesShadows = 1 << 2,
    // A camera renderable's node: it carries the renderable, no renderer.
    kRenderNodeIsRenderable = 1 << 3,
};

class RenderNodeQueue
{
public:
    struct Node
    {
        enum Type : uint32_t
        {
            kTypeDefault = 0,
            kTypeMesh = kRendererMesh,
        };

        int32_t rendererList;
        int32_t nodeIndex;
        Matrix4x4f worldMatrix;
        int32_t transformType;
        int32_t materialCount;
        uint32_t customPropertiesHash;
        uint32_t meshIDSmall;
        int32_t staticBatchIndex;
        Vector4f lightmapST[2];
        LightmapIndices lightmapIndices;
        int32_t reflectionProbeUsage;
        int32_t probeAnchorValues[2];
        AABB worldAABB;
        uint32_t materialsOffset;
        uint32_t subMeshesOffset;
        int32_t customDataOffset;
        RenderNodeDrawFunc* drawCallback;
        RenderNodeBatchDrawFunc* batchDrawCallback;
        RenderNodeCleanupFunc* cleanupCallback;
        uint8_t flags;
        // The renderer type; also the batch key, so kinds that draw alike
        // (mesh renderers and intermediate mesh renderers) share it.
        uint32_t type;
        uint32_t reserved;
        BaseRenderer* renderer;
        ShaderPropertySheet* customProperties;
        Renderable* renderable;

        bool AllowsBatching() const { return (flags & kRenderNodeAllowsBatching) != 0; }
    };

    enum { kDataBytesPerNode = 128 };

    explicit RenderNodeQueue(MemLabelId label);
    RenderNodeQueue(MemLabelId nodesLabel, MemLabelId dataLabel);
    // Frees the arrays only: references the nodes hold are given back by Cleanup.
    ~RenderNodeQueue() = default;
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    size_t GetNodeCount() const { return m_Nodes.size(); }
    Node& GetNode(size_t index) { return m_Nodes[index]; }
    const Node& GetNode(size_t index) const { return m_Nodes[index]; }
    Node* GetNodes() { return m_Nodes.data(); }
    size_t GetNodeCapacity() const { return m_Nodes.capacity(); }

    // Appends one uninitialised node (capacity doubling from 1) and returns its index.
    uint32_t AddNode();
    void ReserveSpaceForNodes(size_t count);
    // New nodes are uninitialised; the node storage grows to exactly count.
    void ResizeNodesArray(size_t count);

    // Appends bytes to the data buffer at a pointer-aligned offset (growing
    // to the larger of twice its capacity and the need) and returns it.
    // Offsets are 32-bit: a buffer passing 4 GiB asserts.
    uint32_t AllocateData(size_t bytes);
    template<class T>
    T* GetData(uint32_t offset) { return reinterpret_cast<T*>(m_Data.data() + offset); }
    template<class T>
    const T* GetData(uint32_t offset) const { return reinterpret_cast<const T*>(m_Data.data() + offset); }
    size_t GetDataSize() const { return m_Data.size(); }
    size_t GetDataCapacity() const { return m_Data.capacity(); }

    RenderNodeMaterial* GetMaterials(const Node& node) { return GetData<RenderNodeMaterial>(node.materialsOffset); }
    const RenderNodeMaterial* GetMaterials(const Node& node) const { return GetData<RenderNodeMaterial>(node.materialsOffset); }
    const int32_t* GetSubMeshes(const Node& node) const { return GetData<int32_t>(node.subMeshesOffset); }
    // Null for a node without renderer-specific data.
    template<class T>
    T* GetCustomData(const Node& node)
    {
        return node.customDataOffset < 0 ? nullptr : GetData<T>(uint32_t(node.customDataOffset));
    }
    template<class T>
    const T* GetCustomData(const Node& node) const
    {
        return node.customDataOffset < 0 ? nullptr : GetData<T>(uint32_t(node.customDataOffset));
    }

    // Per node in order: its clean-up callback, the reference on its property
    // sheet, one reference per material entry (null entries skipped). Then
    // frees both arrays.
    void Cleanup();

private:
    dynamic_array<Node> m_Nodes;
    dynamic_array<uint8_t> m_Data;
};

typedef RenderNodeQueue::Node RenderNode;
