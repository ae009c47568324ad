#pragma once
// Draws the mesh its game object's mesh filter hands it, with the renderer's
// materials. It listens to the mesh it caches (changes, deletion) and
// flattens into render nodes that hold counted references to the mesh's
// shared data, so nodes draw later on any thread.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Utilities/LinkedList.h"

class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // Handed on by the mesh filter (and text meshes).
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetMeshUsedForRendering() const { return m_CachedMesh; }

    // Null when unset or naming no object.
    Mesh* GetAdditionalVertexStreams() const;
    // Only the reference is stored; the next draw or node reads it.
    void SetAdditionalVertexStreams(Mesh* mesh);

    void UpdateLocalAABB() override;
    // The local bounds the renderer's sub-meshes of mesh cover.
    static void CalculateLocalAABB(AABB& result, const MeshRenderer& renderer, const Mesh& mesh);

    // The cached mesh's instance ID while part of a static batch, else 0.
    int GetStaticBatchIndex() const override;
    int GetMeshStaticBatchIndex() const { return GetStaticBatchIndex(); }
    uint32_t GetMeshIDSmall() const override;

    // The message handlers' effects.
    void DidModifyMeshBounds();
    void DidModifyMesh();
    void DidDeleteMesh();

    // A tree writing per-renderer wind sets this: its properties would be
    // lost in a batch.
    bool AllowsBatching() const override { return !m_TreeWind; }
    bool GetTreeWind() const { return m_TreeWind; }
    void SetTreeWind(bool treeWind) { m_TreeWind = treeWind; }
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    bool GetBatchRendererInfo(BatchRendererInfo& out) const override;
    int AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag) override;

    // Renderers without a cached mesh add no node.
    static void BatchConvertRenderers(RenderNodeQueue& queue, unsigned begin, unsigned end, BaseRenderer** renderers,
                                      const int* lists, const int* indices, const int* tags);

    // Device uploads happen on the main thread only: the pass preparation
    // calls this for visible renderers before jobs flatten them.
    void UploadPendingMeshData();

    // The list node the cached mesh keeps, for tests and the mesh's users list.
    const Mesh::ObjectUserNode& GetMeshUserNode() const { return m_MeshUserNode; }

private:
    Mesh::ObjectUserNode m_MeshUserNode;
    Mesh* m_CachedMesh = nullptr;
    bool m_TreeWind = false;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

void RegisterClass_MeshRenderer();
