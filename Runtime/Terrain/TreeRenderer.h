#pragma once
// Draws the trees of one terrain for one camera. Mesh trees sit in a
// spatial tree walked once a frame: near trees become per-tree renderers
// for the camera's culling (squashed flat towards the camera over the fade
// band), farther ones billboards, and leaves wholly beyond the mesh zone
// are drawn as one billboard batch. Main thread.
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <memory>

class Camera;
class ImposterRenderTexture;
class Light;
class LODGroupManager;
class Mesh;
struct Plane;
class ShaderPropertySheet;
class TreeBillboardBatch;
class TreeDatabase;
class TreeRendererAllocator;
class LegacyTreeInstanceRenderer;
class TreeIntermediateRenderer;
struct IndexList;
struct TreeLODTrees;
struct TreeBillboardInputs;
struct TreeBinaryTree;
struct TreeInstance;
namespace Norvo
{
    class Material;
}

class TreeRenderer
{
public:
    // The distances of one frame: trees up to maximum, meshes up to mesh,
    // squashed meshes up to outer = mesh + fade.
    struct Distances
    {
        float maximum;
        float mesh;
        float fade;
        float outer;
    };

    // What a LOD-group tree's renderers draw with this frame: its wind
    // sheet (or none), whether it had wind, and its first oscillation time.
    struct WindProperties
    {
        ShaderPropertySheet* sheet;
        bool present;
        float time;
    };

    TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // The maximum full-LOD count is accepted and not used: meshes are not
    // capped.
    void Render(Camera& camera, const dynamic_array<Light*>& lights, float treeDistance, float billboardDistance,
                float crossFadeLength, int maximumFullLODCount, int layer);
    // Horizontal distances, squared: the far side of every split first.
    void RenderRecurse(TreeBinaryTree* node, const Plane* planes, dynamic_array<uint32_t>& billboards,
                       const Vector3f& cameraPosition, float outerMeshDistanceSq, float maximumDistanceSq);

    static Distances ComputeDistances(bool imposters, float treeDistance, float billboardDistance, float crossFadeLength);
    // 1 up to the mesh distance, easing to 0 at the outer mesh distance.
    static float ComputeFadeWeight(const Distances& distances, float squaredDistance);

    // The near mesh trees' scene nodes, then the rest; disabled trees
    // (zero scale) are left out.
    void CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const;
    // Renderers that use probes get a fixed probe (base + instance) when
    // their instance is below count, else interpolate.
    void UpdateProbeIndex(int probeBase, int probeCount);
    // Ticks the tree's wind at most once between two collections; -1 or a
    // tree without wind gives none.
    WindProperties ComputeWindProperties(int lodDataIndex, bool billboard);
    // The visible tree nodes of a cull not yet done update their wind;
    // indices outside the nodes or the flags are skipped.
    static void WillRenderTrees(const IndexList& visible, const SceneNode* nodes, int nodeCount, dynamic_array<bool>& done);
    // Probe slots of one renderer by the stored base and count.
    void ApplyProbeRule(TreeIntermediateRenderer& renderer) const;
    // The instance the database just appended.
    void InjectTree(const TreeInstance& instance);
    // One instance changed, keeping its position and prototype.
    void TreeUpdated(int instanceIndex);
    // A new spatial tree now, every per-tree renderer at the next Render.
    void ReloadTrees(int maximumPerLeaf);
    void ReloadTrees();
    void RemoveTrees(const Vector3f& position, float radius, int prototypeIndex);

    // LOD selection of the LOD-group trees, handed to the camera's LOD pass.
    LODGroupManager& GetLODGroupManager() const { return *m_LODGroupManager; }
    const TreeLODTrees& GetLODTrees() const { return *m_LODTrees; }
    TreeDatabase* GetDatabase() const { return m_Database; }
    bool HasDatabase() const { return m_Database != nullptr; }
    int GetLastLayer() const { return m_LastLayer; }
    bool IsDirty() const { return m_Dirty; }
    Norvo::Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    ImposterRenderTexture* GetImposter() const { return m_Imposter.get(); }
    TreeBinaryTree* GetSpatialTree() const { return m_Root.get(); }
    const dynamic_array<uint32_t>& GetNearList() const { return m_NearList; }
    const dynamic_array<TreeBinaryTree*>& GetBatchedLeaves() const { return m_BatchedLeaves; }
    const dynamic_array<int>& GetFirstNodes() const { return m_FirstNode; }
    const dynamic_array<SceneNode>& GetMeshTreeNodes() const { return m_MeshTreeNodes; }
    bool IsMeshTreeDisabled(int node) const { return m_MeshTreeDisabled[size_t(node)]; }
    LegacyTreeInstanceRenderer* GetMeshTreeRenderer(int node) const;
    const ShaderPropertySheet* GetBillboardProperties() const { return m_BillboardProperties; }
    // The frame's single billboards; null until first needed.
    const TreeBillboardBatch* GetDynamicBillboards() const { return m_DynamicBillboards.get(); }
    const Vector3f& GetTerrainSize() const { return m_TerrainSize; }
    const Vector3f& GetTerrainPosition() const { return m_TerrainPosition; }

private:
    void PopulateRenderers();
    void ClearRenderers();
    void InitializePrototypeInfos();
    void CreateMeshTreeRendererForTree(int instanceIndex);
    void UpdateLegacyMeshPointers();
    void InitializeLODPrototypeInfos();
    // False when the tree is refused: the terrain's LODGroup manager holds
    // as many records as a scene node's 16-bit group index can name.
    bool CreateLODRenderersForTree(int instanceIndex);
    void WarnLODTreesRefused(int firstRefused, int refusedCount) const;
    void PrepareWindProperties(size_t firstData);
    void ClearLODRenderers();
    void CollectLODTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const;
    void LODTreeUpdated(int instanceIndex, int firstNode);
    void UpdateWindAssetPointers();
    void UpdateBillboardAssetPointers();
    void SetLODNodeLayers(int layer);
    void CleanupBillboardMeshes();
    // The billboard material shows the imposter's current texture.
    void BindImposterTexture();
    void RenderBatch(TreeBinaryTree& leaf);
    void UpdateShaderProps(const Camera& camera, const Vector3f& cameraPosition, float maximumDistanceSq);
    void DrawBillboards(Camera& camera, const dynamic_array<uint32_t>& billboards, int layer);
    TreeBillboardInputs GetBillboardInputs() const;
    void SetLightProperties(const dynamic_array<Light*>& lights) const;
    void SetMeshTreeProperties(const Distances& distances, const Vector3f& cameraForward, float squash, int layer);
    AABB GetTreeLocalBounds(const TreeInstance& instance) const;
    bool UsesMeshTree(const TreeInstance& instance) const;
    bool UsesLODGroupTree(const TreeInstance& instance) const;

    TreeDatabase* m_Database = nullptr;
    std::unique_ptr<LODGroupManager> m_LODGroupManager;
    std::unique_ptr<TreeLODTrees> m_LODTrees;
    Norvo::Material* m_BillboardMaterial = nullptr;
    ShaderPropertySheet* m_BillboardProperties = nullptr;
    Vector3f m_TerrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_TerrainPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int m_LastLayer = -1;
    std::unique_ptr<TreeBinaryTree> m_Root;
    dynamic_array<uint32_t> m_NearList;
    dynamic_array<TreeBinaryTree*> m_BatchedLeaves;
    std::unique_ptr<ImposterRenderTexture> m_Imposter;
    std::unique_ptr<TreeBillboardBatch> m_DynamicBillboards;
    int m_ColorSpace = 0;
    std::unique_ptr<TreeRendererAllocator> m_Allocator;
    bool m_Dirty = false;
    dynamic_array<int> m_FirstNode;
    dynamic_array<SceneNode> m_MeshTreeNodes;
    dynamic_array<AABB> m_MeshTreeBounds;
    dynamic_array<bool> m_MeshTreeDisabled;
    int m_ProbeBase = -1;
    int m_ProbeCount = 0;
    // Per prototype: the resolved mesh of a mesh tree.
    dynamic_array<Mesh*> m_PrototypeMeshes;
};
