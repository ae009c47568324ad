/*
 * Fills a RenderNodeQueue with 1,749,800 nodes in five tests and spot-checks one random node after
 * each fill. The first two tests assign a prepared node over an already resized array; the others
 * add nodes one at a time and write them through FillNode and then FillMeshNode, directly or
 * through the virtual CreateNode. Material, sub-mesh and mesh data go into the queue's byte
 * buffer, and a node keeps offsets into it. Except in the plain copy, probeAnchorValues[1] is
 * raised twice per node, so a final 2 shows that both increments arrived.
 */
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Threads/AtomicOps.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdlib>

// Full-scale fills of a queue by the ways culling and the render loops fill
// it: plain copies, copies plus atomics, in-place construction and
// construction through a renderer's virtual call.
namespace
{
    const size_t kNodeCount = 1749800;

    // Maps rand() to a node index, scaled for a RAND_MAX of 2147483647. float(rand()) can round up
    // to 2147483648, which gives 1749799, the last valid index; 1073741824 gives 874899.
    size_t RandomNodeIndex()
    {
        return size_t(float(rand()) * (1.0f / 2147483648.0f) * 1749799.0f);
    }

    int32_t RandomValue()
    {
        return int32_t(rand());
    }

    // Holds the inputs that FillNode writes into a node. Each construction draws six random
    // numbers, while the matrix starts as identity and the block as zeros.
    struct BaseRendererMockup
    {
        BaseRendererMockup()
        {
            for (int32_t& value : values)
                value = RandomValue();
            lastValue = RandomValue();
        }
        virtual ~BaseRendererMockup() = default;
        virtual void CreateNode(RenderNodeQueue& queue, uint32_t index) const;

        int32_t values[5];
        Matrix4x4f worldMatrix = Matrix4x4f::identity;
        AABB worldAABB;
        int32_t block[8] = {};
        int32_t lastValue;
    };

    struct MeshRendererMockup : BaseRendererMockup
    {
        void CreateNode(RenderNodeQueue& queue, uint32_t index) const override;
    };

    // The shared body of node creation; every creation path writes exactly this.
    inline void FillNode(RenderNodeQueue& queue, uint32_t index, const int32_t values[5], const Matrix4x4f& matrix,
                         const AABB& bounds, const int32_t block[8], int32_t lastValue)
    {
        // This reference is used only up to the first AllocateData. Afterwards the node is fetched
        // again by index, so nothing depends on the reference outliving an allocation.
        RenderNode& node = queue.GetNode(index);
        node.rendererList = values[0];
        node.nodeIndex = values[1];
        node.worldMatrix = matrix;
        node.transformType = 1;
        node.materialCount = 1;
        node.customPropertiesHash = uint32_t(values[2]);
        node.meshIDSmall = uint32_t(values[3]);
        node.staticBatchIndex = values[4];
        // The block of eight values is the two lightmap scale-offsets.
        node.lightmapST[0] = Vector4f(float(block[0]), float(block[1]), float(block[2]), float(block[3]));
        node.lightmapST[1] = Vector4f(float(block[4]), float(block[5]), float(block[6]), float(block[7]));
        // Splits one 32-bit value over two 16-bit indices: 0x12345678 gives static 0x5678 and
        // dynamic 0x1234.
        node.lightmapIndices.staticIndex = uint16_t(lastValue);
        node.lightmapIndices.dynamicIndex = uint16_t(uint32_t(lastValue) >> 16);
        node.reflectionProbeUsage = 1;
        node.probeAnchorValues[0] = -1;
        // The two increments below count from this zero; without it the checks for 2 would depend
        // on what the slot held before.
        node.probeAnchorValues[1] = 0;
        node.worldAABB = bounds;

        const uint32_t materials = queue.AllocateData(sizeof(RenderNodeMaterial));
        RenderNodeMaterial* entry = queue.GetData<RenderNodeMaterial>(materials);
        entry->sharedMaterialData = nullptr;
        entry->overrideTag = -1;
        queue.GetNode(index).materialsOffset = materials;
        AtomicIncrement(&queue.GetNode(index).probeAnchorValues[1]);

        const uint32_t subMeshes = queue.AllocateData(sizeof(int32_t));
        *queue.GetData<int32_t>(subMeshes) = RandomValue();
        RenderNode& filled = queue.GetNode(index);
        filled.subMeshesOffset = subMeshes;
        filled.customDataOffset = -1;
        filled.drawCallback = nullptr;
        filled.batchDrawCallback = nullptr;
        filled.cleanupCallback = nullptr;
        AtomicIncrement(&filled.probeAnchorValues[1]);
        // Sets the low three bits to 101 and keeps the upper five: 0xFA becomes 0xF8 | 5 = 0xFD.
        filled.flags = uint8_t((filled.flags & ~7u) | 5u);
        filled.type = RenderNode::kTypeDefault;
        filled.renderer = nullptr;
        filled.customProperties = nullptr;
    }

    // Must run after FillNode, which sets the default type, a customDataOffset of -1 and null
    // callbacks and would undo what is written here.
    inline void FillMeshNode(RenderNodeQueue& queue, uint32_t index)
    {
        queue.GetNode(index).type = RenderNode::kTypeMesh;
        const uint32_t offset = queue.AllocateData(sizeof(MeshRenderingData));
        MeshRenderingData* data = queue.GetData<MeshRenderingData>(offset);
        data->meshData = nullptr;
        data->extraMeshData = nullptr;
        data->meshRenderingData = nullptr;
        data->extraMeshRenderingData = nullptr;
        data->rendererInstanceID = RandomValue();
        AtomicIncrement(&data->rendererInstanceID);
        AtomicIncrement(&data->rendererInstanceID);
        RenderNode& node = queue.GetNode(index);
        node.customDataOffset = int32_t(offset);
        node.batchDrawCallback = &RenderMultipleMeshes;
        node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
        node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    }

    void BaseRendererMockup::CreateNode(RenderNodeQueue& queue, uint32_t index) const
    {
        FillNode(queue, index, values, worldMatrix, worldAABB, block, lastValue);
    }

    void MeshRendererMockup::CreateNode(RenderNodeQueue& queue, uint32_t index) const
    {
        // The qualified call bypasses virtual dispatch, which would lead straight back into this
        // override.
        BaseRendererMockup::CreateNode(queue, index);
        FillMeshNode(queue, index);
    }

    // The fills must neither grow the node array nor the byte buffer.
    struct CapacityProbe
    {
        // Construct it after the reservation and before the fill, or the reservation itself would
        // count as growth.
        explicit CapacityProbe(const RenderNodeQueue& queue)
            : nodes(queue.GetNodeCapacity()), data(queue.GetDataCapacity())
        {
        }
        size_t nodes;
        size_t data;
    };
}

SUITE(RenderNodeQueue)
{
    TEST(NodeCopy)
    {
        RenderNodeQueue queue(kMemTempJobAlloc, kMemTempJobAlloc);
        queue.ResizeNodesArray(kNodeCount);
        CHECK_EQUAL(size_t(RenderNodeQueue::kDataBytesPerNode) * kNodeCount, queue.GetDataCapacity());
        RenderNode prepared;
        prepared.type = RenderNode::kTypeDefault;
        prepared.renderer = nullptr;
        RenderNode* nodes = queue.GetNodes();
        for (size_t i = 0; i < kNodeCount; ++i)
            nodes[i] = prepared;
        CHECK_EQUAL(0u, queue.GetNode(RandomNodeIndex()).type);
    }

    TEST(NodeCopyPlusAtomic)
    {
        RenderNodeQueue queue(kMemTempJobAlloc, kMemTempJobAlloc);
        queue.ResizeNodesArray(kNodeCount);
        RenderNode prepared;
        prepared.type = RenderNode::kTypeDefault;
        prepared.renderer = nullptr;
        prepared.probeAnchorValues[1] = 0;
        RenderNode* nodes = queue.GetNodes();
        for (size_t i = 0; i < kNodeCount; ++i)
        {
            // The copy sets the counter back to 0, so both increments have to follow it.
            nodes[i] = prepared;
            AtomicIncrement(&nodes[i].probeAnchorValues[1]);
            AtomicIncrement(&nodes[i].probeAnchorValues[1]);
        }
        CHECK_EQUAL(2, queue.GetNode(RandomNodeIndex()).probeAnchorValues[1]);
    }

    TEST(NodeCreate)
    {
        RenderNodeQueue queue(kMemTempJobAlloc, kMemTempJobAlloc);
        queue.ReserveSpaceForNodes(kNodeCount);
        const CapacityProbe before(queue);
        int32_t values[5];
        for (int32_t& value : values)
            value = RandomValue();
        const int32_t block[8] = {};
        const int32_t lastValue = RandomValue();
        const AABB bounds;
        for (size_t i = 0; i < kNodeCount; ++i)
        {
            // Each pass allocates three pieces of data: a material entry, an int32_t and a
            // MeshRenderingData. The last check holds only if all of them fit the capacity
            // reserved up front.
            const uint32_t index = queue.AddNode();
            FillNode(queue, index, values, Matrix4x4f::identity, bounds, block, lastValue);
            FillMeshNode(queue, index);
        }
        CHECK_EQUAL(2, queue.GetNode(RandomNodeIndex()).probeAnchorValues[1]);
        CHECK_EQUAL(before.nodes, queue.GetNodeCapacity());
        CHECK_EQUAL(before.data, queue.GetDataCapacity());
    }

    TEST(NodeCreatePlusVirtuals)
    {
        RenderNodeQueue queue(kMemTempJobAlloc, kMemTempJobAlloc);
        queue.ReserveSpaceForNodes(kNodeCount);
        const CapacityProbe before(queue);
        MeshRendererMockup renderer;
        // Calls through the base reference reach MeshRendererMockup::CreateNode. One renderer
        // serves the whole fill, so its values repeat in each node.
        const BaseRendererMockup& base = renderer;
        for (size_t i = 0; i < kNodeCount; ++i)
            base.CreateNode(queue, queue.AddNode());
        const RenderNode& node = queue.GetNode(RandomNodeIndex());
        CHECK_EQUAL(2, node.probeAnchorValues[1]);
        CHECK_EQUAL(before.nodes, queue.GetNodeCapacity());
        CHECK_EQUAL(before.data, queue.GetDataCapacity());
    }

    TEST(NodeCreatePlusVirtuals2)
    {
        RenderNodeQueue queue(kMemTempJobAlloc, kMemTempJobAlloc);
        queue.ReserveSpaceForNodes(kNodeCount);
        for (size_t i = 0; i < kNodeCount; ++i)
        {
            // A new renderer per pass adds its construction to the work. It may die at the end of
            // the pass because the node receives copies of its values and a null renderer pointer.
            MeshRendererMockup renderer;
            const BaseRendererMockup& base = renderer;
            base.CreateNode(queue, queue.AddNode());
        }
        const RenderNode& node = queue.GetNode(RandomNodeIndex());
        CHECK_EQUAL(2, node.probeAnchorValues[1]);
        // Type 1 and the cleanup callback show that the override ran, since the base version alone
        // leaves the default type and a null callback.
        CHECK_EQUAL(1u, node.type);
        CHECK(node.cleanupCallback == &DrawUtil::CleanupDrawMeshRawFromNodeQueue);
    }
}
