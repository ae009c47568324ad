#pragma once
// The per-tree renderers a terrain's tree renderer hands the camera's
// culling. They live in the tree renderer's linear allocator: deleting one
// only runs its destructor, the memory comes back with the allocator.
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>

class BillboardAsset;
class MeshRenderer;
class TreeRenderer;

// Bump allocation in blocks of at least 8192 bytes; everything is given back
// at once by Reset, which keeps the first block.
class TreeRendererAllocator
{
public:
    enum { kBlockSize = 8192 };

    TreeRendererAllocator();
    ~TreeRendererAllocator();
    TreeRendererAllocator(const TreeRendererAllocator&) = delete;
    TreeRendererAllocator& operator=(const TreeRendererAllocator&) = delete;

    void* Allocate(size_t size);
    void Reset();
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block
    {
        char* memory;
        size_t size;
    };
    dynamic_array<Block> m_Blocks;
    size_t m_Used = 0;
};

class TreeIntermediateRenderer : public IntermediateRenderer
{
public:
    enum Kind
    {
        kKindLegacy = 0,
        kKindLODMesh = 1,
        kKindBillboard = 2,
    };

    // From s_Allocator, which the tree renderer points at its own allocator
    // around every creation and destruction; null without one.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void*) {}
    static TreeRendererAllocator* s_Allocator;

    TreeIntermediateRenderer(Kind kind, TreeRenderer& owner, int instanceIndex);

    Kind GetKind() const { return m_Kind; }
    int GetInstanceIndex() const { return m_InstanceIndex; }
    void SetMesh(Mesh* mesh) { m_Mesh = mesh; }

    int GetLayer() const override;
    uint32_t GetLayerMask() const override;
    Mesh* GetMesh() const override { return m_Mesh; }
    void OnAssetDeleted() override {}

    // New matrix and local bounds; the world bounds.
    const AABB& UpdateTransform(const Matrix4x4f& matrix, const AABB& localBounds);

protected:
    // The mesh's subset with the custom properties, copied or shared.
    void DrawMesh(int subsetIndex, const ChannelAssigns& channels, bool sharedProperties);

    Kind m_Kind;
    TreeRenderer& m_Owner;
    int m_InstanceIndex;
    Mesh* m_Mesh = nullptr;
};

// One mesh tree: its prototype's mesh and material copies, with the frame's
// bending, colour and squash in its own property sheet.
class LegacyTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    LegacyTreeInstanceRenderer(TreeRenderer& owner, int instanceIndex, Mesh* mesh,
                               const dynamic_array<Norvo::Material*>& materials, const Matrix4x4f& matrix,
                               const AABB& localBounds);

    // Shadows only while the tree is fully a mesh.
    void Update(bool fullMesh);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag) override;
    bool AllowsBatching() const override { return m_Mesh != nullptr; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Norvo::Material> GetMaterial(int index) const override;

private:
    const dynamic_array<Norvo::Material*>& m_Materials;
};

// A renderer of one LOD-group tree: it knows the tree's LOD record and
// takes the tree's wind once a frame while visible.
class LODGroupTreeRenderer : public TreeIntermediateRenderer
{
public:
    LODGroupTreeRenderer(Kind kind, TreeRenderer& owner, int instanceIndex, int lodDataIndex)
        : TreeIntermediateRenderer(kind, owner, instanceIndex), m_LODDataIndex(lodDataIndex)
    {
    }

    virtual void UpdateWind() = 0;
    int GetLODDataIndex() const { return m_LODDataIndex; }
    bool WantsNoWind() const { return m_NoWind; }

protected:
    int m_LODDataIndex;
    bool m_NoWind = true;
};

// One mesh renderer of one LOD-group tree, drawn with that renderer's mesh
// and materials, with the tree's shared wind sheet when it has wind.
class LODTreeInstanceRenderer : public LODGroupTreeRenderer
{
public:
    LODTreeInstanceRenderer(TreeRenderer& owner, int instanceIndex, MeshRenderer& meshRenderer, const Matrix4x4f& matrix,
                            int lodDataIndex);

    // The prototype renderer's materials as they are now, and the tree's
    // wind sheet, or none. Once a frame, on the main thread, before drawing.
    void UpdateWind() override;
    bool HasWind() const { return m_WindPresent; }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag) override;
    bool AllowsBatching() const override { return false; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Norvo::Material> GetMaterial(int index) const override;

private:
    void RefreshMaterials();

    // The prototype renderer's list as of the tree's last frame, read by the
    // draws: the renderer may change or go while the tree still draws.
    dynamic_array<PPtr<Norvo::Material> > m_Materials;
    int m_MeshRendererID;
    bool m_WindPresent = false;
};

// The billboard of a LOD-group tree's last level, drawn from its asset's
// shared shape; billboards of one material draw as one batch.
class BillboardTreeInstanceRenderer : public LODGroupTreeRenderer
{
public:
    BillboardTreeInstanceRenderer(TreeRenderer& owner, int instanceIndex, int lodDataIndex, bool usesLightProbes);

    void SetBillboardAsset(BillboardAsset* asset);
    BillboardAsset* GetBillboardAsset() const;
    // The reduced wind sheet and the first oscillation time, or none and 0.
    void UpdateWind() override;
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetWindTime() const { return m_WindTime; }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;

private:
    PPtr<BillboardAsset> m_Billboard;
    float m_Width;
    float m_Height;
    float m_Rotation;
    float m_WindTime = 0.0f;
};
