// Filling a render node queue from 100,000 mesh renderers: through
// BatchConvertRenderers (the whole flattening with material and mesh
// references), and by building each node in place through a virtual call on
// a mock renderer; both against the plain copy of one prepared node into
// every slot. Prints the comparison lines and the cost per node.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstdio>
#include <vector>

namespace
{
    // Each timed body handles this many nodes per run, and ReportPerNode divides by it, so the
    // three costs per node stay comparable.
    const unsigned kRenderers = 100000;

    // A renderer that writes its node in place, as a mesh renderer's does.
    struct MockRenderer
    {
        virtual ~MockRenderer() = default;
        virtual void CreateNode(RenderNodeQueue& queue, uint32_t index) const;

        int32_t values[5] = {1, 2, 3, 4, 5};
        Matrix4x4f worldMatrix = Matrix4x4f::identity;
        AABB worldAABB;
        Vector4f lightmapST[2];
    };

    // The node at `index` must already exist, since GetNode looks it up here. The node refers to
    // its material, submesh and mesh data by offsets into the queue.
    void MockRenderer::CreateNode(RenderNodeQueue& queue, uint32_t index) const
    {
        // All three allocations come before GetNode and GetData, so no pointer into the queue is
        // held across an allocation.
        const uint32_t materials = queue.AllocateData(sizeof(RenderNodeMaterial));
        const uint32_t subMeshes = queue.AllocateData(sizeof(int32_t));
        const uint32_t custom = queue.AllocateData(sizeof(MeshRenderingData));
        RenderNode& node = queue.GetNode(index);
        node.rendererList = values[0];
        node.nodeIndex = values[1];
        node.worldMatrix = worldMatrix;
        node.transformType = 0;
        node.materialCount = 1;
        node.customPropertiesHash = uint32_t(values[2]);
        node.meshIDSmall = uint32_t(values[3]);
        node.staticBatchIndex = values[4];
        node.lightmapST[0] = lightmapST[0];
        node.lightmapST[1] = lightmapST[1];
        node.lightmapIndices = LightmapIndices();
        node.reflectionProbeUsage = 1;
        node.probeAnchorValues[0] = -1;
        node.probeAnchorValues[1] = 0;
        node.worldAABB = worldAABB;
        node.materialsOffset = materials;
        node.subMeshesOffset = subMeshes;
        node.customDataOffset = int32_t(custom);
        RenderNodeMaterial* entry = queue.GetData<RenderNodeMaterial>(materials);
        // The mock's pointers to shared material data, mesh data, renderer and custom properties
        // are all null, so this measures the writing of a node without taking references on real
        // objects.
        entry->sharedMaterialData = nullptr;
        entry->overrideTag = -1;
        // With the second increment below, this takes the slot from the 0 stored above to 2, so
        // both must follow that store. They put two atomic operations into the cost of each node.
        AtomicIncrement(&node.probeAnchorValues[1]);
        *queue.GetData<int32_t>(subMeshes) = 0;
        MeshRenderingData* data = queue.GetData<MeshRenderingData>(custom);
        *data = MeshRenderingData{nullptr, nullptr, nullptr, nullptr, 0, nullptr};
        AtomicIncrement(&node.probeAnchorValues[1]);
        node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
        node.batchDrawCallback = &RenderMultipleMeshes;
        node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
        node.flags = 5;
        node.type = RenderNode::kTypeMesh;
        node.renderer = nullptr;
        node.customProperties = nullptr;
    }

    MeshRenderer* NewRenderer(Mesh& mesh)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        renderer->SetMaterialCount(1);
        renderer->SetSharedMesh(&mesh);
        return renderer;
    }

    void ReportPerNode(const char* name, const BenchCandidate& candidate)
    {
        // Milliseconds times 1e6 are nanoseconds: a best round of 2 ms gives 2 * 1e6 / 100000 = 20
        // ns/node. This uses the fastest round, while the comparison lines draw on all rounds.
        PrintBenchFigure(name, candidate.bestMs * 1e6 / kRenderers, "ns/node");
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();

    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 3);
    std::vector<MeshRenderer*> renderers;
    std::vector<BaseRenderer*> bases;
    for (unsigned i = 0; i < kRenderers; ++i)
    {
        renderers.push_back(NewRenderer(*mesh));
        // BatchConvertRenderers is given an array of base pointers. A MeshRenderer* array cannot
        // stand in for one, so each pointer is converted here.
        bases.push_back(renderers.back());
    }
    // The identity list, with entry i holding i, names each renderer once and in order.
    std::vector<int> indices(kRenderers);
    for (unsigned i = 0; i < kRenderers; ++i)
        indices[i] = int(i);

    RenderNode prepared = RenderNode();
    // The queue is built and destroyed inside the body, so its allocation and release count in
    // every round, as they do for the other two candidates.
    BenchCandidate copy{[&] {
        RenderNodeQueue queue(kMemTempJobAlloc);
        queue.ResizeNodesArray(kRenderers);
        RenderNode* nodes = queue.GetNodes();
        for (unsigned i = 0; i < kRenderers; ++i)
            nodes[i] = prepared;
    }};
    MockRenderer mock;
    const MockRenderer& virtualMock = mock;
    BenchCandidate create{[&] {
        RenderNodeQueue queue(kMemTempJobAlloc);
        queue.ReserveSpaceForNodes(kRenderers);
        // AddNode runs before the body of CreateNode, so the index passed in already has its node.
        for (unsigned i = 0; i < kRenderers; ++i)
            virtualMock.CreateNode(queue, queue.AddNode());
    }};
    BenchCandidate flatten{[&] {
        RenderNodeQueue queue(kMemTempJobAlloc);
        queue.ReserveSpaceForNodes(kRenderers);
        BatchConvertRenderers(queue, kRendererMesh, 0, kRenderers, bases.data(), nullptr, indices.data(), nullptr);
        // Cleanup is part of the timed body, so the flattening figure includes it.
        queue.Cleanup();
    }};

    // One untimed run of each, so that first-use costs stay out of the rounds. Calling run
    // directly adds nothing to roundMs or bestMs.
    copy.run();
    create.run();
    flatten.run();
    // Copied before any measuring, so it starts with no rounds of its own. RoundsOf pairs times by
    // index: if `copy` served both comparisons, flatten's round 0 would be paired with the copy
    // time from create's round 0.
    BenchCandidate copyAgain = copy;
    MeasureRounds(7, create, copy);
    MeasureRounds(7, flatten, copyAgain);
    ReportRounds("render-node-create", create, "node-copy", copy);
    ReportRounds("render-node-mesh-flatten", flatten, "node-copy", copyAgain);
    ReportPerNode("render-node-copy", copy);
    ReportPerNode("render-node-create", create);
    ReportPerNode("render-node-mesh-flatten", flatten);

    // The renderers go before the mesh they all share, so none is left pointing at a destroyed
    // mesh.
    for (MeshRenderer* renderer : renderers)
        DestroySingleObject(renderer);
    DestroySingleObject(mesh);
    CleanupObjectModel();
    return 0;
}
