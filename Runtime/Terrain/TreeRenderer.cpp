/*
 * Draws one terrain's trees for a camera, splitting them by horizontal distance into mesh
 * renderers, single billboards and whole-leaf billboard batches. Render first rebuilds or
 * refreshes the renderers, then walks the spatial tree, which fills m_NearList and
 * m_BatchedLeaves, then draws the billboards and writes the shader values of the near meshes.
 * CollectTreeRenderers hands those meshes on, so it has to run after Render. Database edits come
 * in through InjectTree, TreeUpdated and ReloadTrees. m_FirstNode links them together: it maps an
 * instance index to its first renderer node, or -1. A null m_Database means there is nothing to
 * draw.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/PerlinNoise/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Terrain/TreeBillboards.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Terrain/TreeLODTrees.h"
#include "Runtime/Terrain/WindManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

namespace
{
    typedef Prismal::FastPropertyName Name;

    // The two arrays are indexed by light slot, 0 to 3, in step with the loop in
    // SetLightProperties.
    struct TreeRendererNames
    {
        Name mainTex = Prismal::MakeFastPropertyName("_MainTex");
        Name bendTree = Prismal::MakeFastPropertyName("_TerrainEngineBendTree");
        Name instanceColor = Prismal::MakeFastPropertyName("_TreeInstanceColor");
        Name instanceScale = Prismal::MakeFastPropertyName("_TreeInstanceScale");
        Name squashPlaneNormal = Prismal::MakeFastPropertyName("_SquashPlaneNormal");
        Name squashAmount = Prismal::MakeFastPropertyName("_SquashAmount");
        Name wind = Prismal::MakeFastPropertyName("_Wind");
        Name lightDirections[4] = {Prismal::MakeFastPropertyName("_TerrainTreeLightDirections0"),
                                   Prismal::MakeFastPropertyName("_TerrainTreeLightDirections1"),
                                   Prismal::MakeFastPropertyName("_TerrainTreeLightDirections2"),
                                   Prismal::MakeFastPropertyName("_TerrainTreeLightDirections3")};
        Name lightColors[4] = {Prismal::MakeFastPropertyName("_TerrainTreeLightColors0"),
                               Prismal::MakeFastPropertyName("_TerrainTreeLightColors1"),
                               Prismal::MakeFastPropertyName("_TerrainTreeLightColors2"),
                               Prismal::MakeFastPropertyName("_TerrainTreeLightColors3")};
    };

    // The names are made on the first call, not during static initialization, and later calls
    // share them.
    const TreeRendererNames& RendererNames()
    {
        static const TreeRendererNames names;
        return names;
    }

    // Pi / 180.
    const float kDegreesToRadians = 0.017453292f;

    // Far first; equal distances in any order.
    struct TreeInstanceIndexSorter
    {
        // Refers to the live instance array, so the array must not be resized during the sort. The
        // distances compared are the ones RenderRecurse stored in the current walk.
        const dynamic_array<TreeInstance>& instances;
        bool operator()(uint32_t a, uint32_t b) const
        {
            return instances[a].squaredCameraDistance > instances[b].squaredCameraDistance;
        }
    };

    // Squared horizontal distance from the point to the box's x-z rectangle.
    float SquaredDistanceToRectangle(const Vector3f& point, const MinMaxAABB& box)
    {
        // Zero when the point lies within the box's range on this axis. For a box from 10 to 20, a
        // point at 4 gives 6, one at 23 gives 3 and one at 15 gives 0.
        const float dx = point.x < box.m_Min.x ? box.m_Min.x - point.x : (point.x > box.m_Max.x ? point.x - box.m_Max.x : 0.0f);
        const float dz = point.z < box.m_Min.z ? box.m_Min.z - point.z : (point.z > box.m_Max.z ? point.z - box.m_Max.z : 0.0f);
        return dx * dx + dz * dz;
    }

    // Null both when there is no script mapper and when it finds no such shader, so the caller
    // tests one result.
    Shader* FindNamedShader(const char* name)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        return mapper != nullptr ? mapper->FindShader(name) : nullptr;
    }

    // False for an empty prototype list as well.
    bool HasUsablePrototype(const TreeDatabase& database)
    {
        for (const TreeDatabase::Prototype& record : database.GetPrototypes())
            if (record.type != kTreeTypeNone)
                return true;
        return false;
    }

    // Null when the camera has no game object; Render then falls back to the origin and the z
    // axis.
    Transform* TransformOf(const Camera& camera)
    {
        Norvo::GameObject* object = camera.GetGameObjectPtr();
        return object != nullptr ? object->GetTransformPtr() : nullptr;
    }
}

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition)
    : m_NearList(kMemTerrain), m_BatchedLeaves(kMemTerrain), m_ColorSpace(int(GetActiveColorSpace())),
      m_Allocator(new TreeRendererAllocator()), m_FirstNode(kMemTerrain), m_MeshTreeNodes(kMemTerrain),
      m_MeshTreeBounds(kMemTerrain), m_MeshTreeDisabled(kMemTerrain), m_PrototypeMeshes(kMemTerrain)
{
    // These two are created before the early return below because their accessors dereference them
    // without a check, even on a renderer that has no database.
    m_LODGroupManager.reset(new LODGroupManager(kMemTerrain));
    m_LODTrees.reset(new TreeLODTrees());
    // Leaves m_Database null, which turns Render, InjectTree and TreeUpdated into no-ops for the
    // life of this object.
    if (!HasUsablePrototype(database))
        return;
    m_Database = &database;
    m_TerrainSize = database.GetTerrainData().GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    // Must exist before BindImposterTexture, which reads its texture.
    m_Imposter.reset(new ImposterRenderTexture(database));

    Shader* shader = FindNamedShader("Hidden/TerrainEngine/BillboardTree");
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in "
                    "Graphics settings.");
        // The fallback may have different properties, which is why BindImposterTexture asks for
        // _MainTex before setting it.
        shader = FindNamedShader("Diffuse");
    }
    if (shader != nullptr)
    {
        m_BillboardMaterial = Norvo::Material::CreateMaterial(*shader, TerrainTextures::kHideAndDontSave);
        BindImposterTexture();
    }
    // Reference counted, so the destructor calls Release on it and does not delete it.
    m_BillboardProperties = NORVO_NEW(ShaderPropertySheet, kMemTerrain)(kMemTerrain);

    // The leaves hold instance indices into the database, not copies, so changes to the instance
    // array have to be followed by InjectTree or a reload.
    m_Root = TreeBinaryTreeBuilder::Build(database, m_TerrainPosition, m_TerrainSize, TreeBinaryTreeBuilder::kMaximumPerLeaf);
    PopulateRenderers();
}

// Both cleanups need members that are still alive: ClearRenderers deletes through m_Allocator, and
// CleanupBillboardMeshes dereferences leaves owned by m_Root. The members themselves are destroyed
// after this body.
TreeRenderer::~TreeRenderer()
{
    ClearRenderers();
    CleanupBillboardMeshes();
    if (m_BillboardMaterial != nullptr)
        DestroySingleObject(m_BillboardMaterial);
    if (m_BillboardProperties != nullptr)
        m_BillboardProperties->Release();
}

// The cast holds because CreateMeshTreeRendererForTree is what fills m_MeshTreeNodes. The index is
// a node index, not an instance index, and is not range checked.
LegacyTreeInstanceRenderer* TreeRenderer::GetMeshTreeRenderer(int node) const
{
    return static_cast<LegacyTreeInstanceRenderer*>(m_MeshTreeNodes[size_t(node)].renderer);
}

// With tree distance 500, billboard distance 50 and fade length 5, meshes reach 50, the fade band
// is 5 and outer is 55. With tree distance 52 the band shrinks to 2, and with 40 meshes end at 40
// with no band.
TreeRenderer::Distances TreeRenderer::ComputeDistances(bool imposters, float treeDistance, float billboardDistance,
                                                       float crossFadeLength)
{
    Distances d;
    if (imposters)
    {
        d.maximum = treeDistance;
        d.mesh = std::min(treeDistance, billboardDistance);
        // Limiting the band to what is left beyond the mesh distance keeps outer from passing
        // maximum. A negative length counts as no band.
        d.fade = crossFadeLength < 0.0f ? 0.0f : std::min(treeDistance - d.mesh, crossFadeLength);
    }
    else
    {
        // Without billboards meshes go as far as the billboard distance.
        d.maximum = d.mesh = billboardDistance;
        d.fade = 0.0f;
    }
    d.outer = d.mesh + d.fade;
    return d;
}

// Smoothstep over the fade band. With outer 55 and fade 5, a tree at 52.5 gives x = 0.5 and weight
// 0.5, and one at 53.75 gives x = 0.25 and about 0.156.
float TreeRenderer::ComputeFadeWeight(const Distances& distances, float squaredDistance)
{
    // No band means no easing, and the division below would be by zero.
    if (std::fabs(distances.fade) <= 0.000001f)
        return 1.0f;
    float x = (distances.outer - std::sqrt(squaredDistance)) / distances.fade;
    x = std::min(std::max(x, 0.0f), 1.0f);
    return 3.0f * x * x - 2.0f * x * x * x;
}

AABB TreeRenderer::GetTreeLocalBounds(const TreeInstance& instance) const
{
    return ::GetTreeLocalBounds(instance, m_Database->GetPrototypes()[size_t(instance.index)].bounds);
}

// Relies on the table from InitializePrototypeInfos: until that has run, no instance counts as a
// mesh tree. The range tests come first because they guard the lookups after them.
bool TreeRenderer::UsesMeshTree(const TreeInstance& instance) const
{
    const int prototype = instance.index;
    return prototype >= 0 && size_t(prototype) < m_PrototypeMeshes.size() && m_PrototypeMeshes[size_t(prototype)] != nullptr &&
           m_Database->GetPrototypes()[size_t(prototype)].type == kTreeTypeMesh;
}

// Reads the database record directly, so unlike UsesMeshTree it does not depend on a table being
// filled first.
bool TreeRenderer::UsesLODGroupTree(const TreeInstance& instance) const
{
    const int prototype = instance.index;
    if (prototype < 0 || size_t(prototype) >= m_Database->GetPrototypes().size())
        return false;
    const TreeDatabase::Prototype& record = m_Database->GetPrototypes()[size_t(prototype)];
    return record.type == kTreeTypeLODGroup && static_cast<LODGroup*>(record.lodGroup) != nullptr;
}

// Keeps one entry per prototype, null for those that are not mesh trees, so that a prototype index
// can be used directly.
void TreeRenderer::InitializePrototypeInfos()
{
    const dynamic_array<TreeDatabase::Prototype>& records = m_Database->GetPrototypes();
    m_PrototypeMeshes.resize_initialized(records.size(), nullptr);
    for (size_t i = 0; i < records.size(); ++i)
        m_PrototypeMeshes[i] = records[i].type == kTreeTypeMesh ? static_cast<Mesh*>(records[i].mesh) : nullptr;
}

// Expects the node arrays to be empty, as they are after construction or ClearRenderers, because
// the create calls append to them.
void TreeRenderer::PopulateRenderers()
{
    if (m_Database == nullptr || !HasUsablePrototype(*m_Database))
        return;
    InitializePrototypeInfos();
    InitializeLODPrototypeInfos();
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    m_LODGroupManager->ReserveInternalArrays(instances.size() + 1);
    // One entry per instance, where -1 means no renderer. Trees of neither kind, and refused LOD
    // trees, keep that value.
    m_FirstNode.resize_initialized(instances.size(), -1);
    std::fill(m_FirstNode.begin(), m_FirstNode.end(), -1);
    int firstRefused = -1, refused = 0;
    for (size_t j = 0; j < instances.size(); ++j)
    {
        if (UsesMeshTree(instances[j]))
            CreateMeshTreeRendererForTree(int(j));
        else if (UsesLODGroupTree(instances[j]) && !CreateLODRenderersForTree(int(j)))
        {
            // Refusals are counted and the first index kept, so that one call after the loop
            // reports them together instead of one per tree.
            if (refused++ == 0)
                firstRefused = int(j);
        }
    }
    WarnLODTreesRefused(firstRefused, refused);
    // Zero covers the wind data from the start; InjectTree passes a later start to cover just what
    // it added.
    PrepareWindProperties(0);
}

void TreeRenderer::CreateMeshTreeRendererForTree(int j)
{
    const TreeInstance& instance = m_Database->GetInstances()[size_t(j)];
    const TreeDatabase::Prototype& record = m_Database->GetPrototypes()[size_t(instance.index)];
    const Vector3f p = GetTreeWorldPosition(instance, m_TerrainPosition, m_TerrainSize);
    Matrix4x4f matrix;
    // Translation only. The tree's scale reaches the shader through _TreeInstanceScale, and its
    // size reaches culling through the local bounds.
    matrix.SetTranslate(p);

    // The allocator is handed over through a static, so it is set just around the allocation and
    // reset at once. ClearRenderers does the same around its deletes.
    TreeIntermediateRenderer::s_Allocator = m_Allocator.get();
    LegacyTreeInstanceRenderer* renderer = new LegacyTreeInstanceRenderer(
        *this, j, m_PrototypeMeshes[size_t(instance.index)], record.materials, matrix, GetTreeLocalBounds(instance));
    TreeIntermediateRenderer::s_Allocator = nullptr;
    // Leaves the instance's m_FirstNode entry at -1, so the tree is skipped like one without a
    // mesh.
    if (renderer == nullptr)
        return;
    ApplyProbeRule(*renderer);
    // Taken before the push, so it is the slot the new node will get. The node, bounds and
    // disabled arrays run in parallel and must grow together.
    m_FirstNode[size_t(j)] = int(m_MeshTreeNodes.size());
    SceneNode node;
    node.renderer = renderer;
    node.layer = uint32_t(renderer->GetLayer());
    m_MeshTreeNodes.push_back(node);
    m_MeshTreeBounds.push_back(renderer->GetCachedTransformInfo().worldAABB);
    m_MeshTreeDisabled.push_back(instance.IsHidden());
}

// The renderers are deleted, those of the LOD trees through ClearLODRenderers, before Reset takes
// back the allocator's memory. Resetting earlier would leave the destructors running on released
// memory.
void TreeRenderer::ClearRenderers()
{
    m_FirstNode.clear_and_free();
    TreeIntermediateRenderer::s_Allocator = m_Allocator.get();
    for (SceneNode& node : m_MeshTreeNodes)
        delete static_cast<LegacyTreeInstanceRenderer*>(node.renderer);
    TreeIntermediateRenderer::s_Allocator = nullptr;
    m_MeshTreeNodes.clear_and_free();
    m_MeshTreeBounds.clear_and_free();
    m_MeshTreeDisabled.clear_and_free();
    m_PrototypeMeshes.clear_and_free();
    ClearLODRenderers();
    m_Allocator->Reset();
}

// Picks up prototype meshes that were replaced or lost since the last frame without rebuilding the
// renderers.
void TreeRenderer::UpdateLegacyMeshPointers()
{
    const dynamic_array<TreeDatabase::Prototype>& records = m_Database->GetPrototypes();
    // The prototype list has changed length, so the cached entries no longer match it one to one.
    // InjectTree or PopulateRenderers refills the table.
    if (m_PrototypeMeshes.size() != records.size())
        return;
    bool changed = false;
    for (size_t i = 0; i < records.size(); ++i)
    {
        Mesh* mesh = records[i].type == kTreeTypeMesh ? static_cast<Mesh*>(records[i].mesh) : nullptr;
        // Accumulates rather than stopping at the first difference, because the whole table has to
        // be brought up to date.
        changed |= mesh != m_PrototypeMeshes[i];
        m_PrototypeMeshes[i] = mesh;
    }
    if (!changed)
        return;
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    for (SceneNode& node : m_MeshTreeNodes)
    {
        LegacyTreeInstanceRenderer& renderer = *static_cast<LegacyTreeInstanceRenderer*>(node.renderer);
        // The renderer knows its instance, and the instance knows its prototype; the node order
        // says nothing about either.
        const int prototype = instances[size_t(renderer.GetInstanceIndex())].index;
        renderer.SetMesh(m_PrototypeMeshes[size_t(prototype)]);
    }
}

void TreeRenderer::ApplyProbeRule(TreeIntermediateRenderer& renderer) const
{
    // Usage 0 takes no probes and is left as it is. The branches below write 1 or 2, so a later
    // call can still switch between those.
    if (renderer.GetLightProbeUsage() == 0)
        return;
    // With base 100 and count 50, instance 7 gets the fixed probe 107, while instance 60 goes to
    // the else branch and interpolates. A base of -1 makes them all interpolate.
    if (m_ProbeBase >= 0 && renderer.GetInstanceIndex() < m_ProbeCount)
    {
        renderer.SetLightProbeUsage(2);
        renderer.SetLightProbeIndex(m_ProbeBase + renderer.GetInstanceIndex());
    }
    else
    {
        renderer.SetLightProbeUsage(1);
        renderer.SetLightProbeIndex(-1);
    }
}

void TreeRenderer::UpdateProbeIndex(int probeBase, int probeCount)
{
    if (probeBase == m_ProbeBase && probeCount == m_ProbeCount)
        return;
    // Stored before the loops because ApplyProbeRule reads them, and so that renderers created
    // later follow the same rule.
    m_ProbeBase = probeBase;
    m_ProbeCount = probeCount;
    for (SceneNode& node : m_MeshTreeNodes)
        ApplyProbeRule(*static_cast<TreeIntermediateRenderer*>(node.renderer));
    for (SceneNode& node : m_LODTrees->nodes)
        ApplyProbeRule(*static_cast<TreeIntermediateRenderer*>(node.renderer));
}

// Appends to both arrays in step, so entry i of one belongs to entry i of the other. The mesh
// trees keep the far-first order that Render gave m_NearList.
void TreeRenderer::CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const
{
    nodes.reserve(nodes.size() + m_NearList.size());
    bounds.reserve(bounds.size() + m_NearList.size());
    for (uint32_t instance : m_NearList)
    {
        const int node = m_FirstNode[instance];
        if (node < 0 || m_MeshTreeDisabled[size_t(node)])
            continue;
        nodes.push_back(m_MeshTreeNodes[size_t(node)]);
        bounds.push_back(m_MeshTreeBounds[size_t(node)]);
    }
    CollectLODTreeRenderers(nodes, bounds);
}

void TreeRenderer::InjectTree(const TreeInstance& instance)
{
    if (m_Database == nullptr)
        return;
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    if (instances.empty())
        return;
    // Keeps m_FirstNode as long as the instance array, whatever kind of tree this is; without it
    // later instances would be looked up at the wrong index.
    m_FirstNode.push_back(-1);
    const int j = int(instances.size() - 1);
    // A prototype added along with the tree would otherwise lie outside the table, and
    // UsesMeshTree would reject the tree.
    if (m_PrototypeMeshes.size() != m_Database->GetPrototypes().size())
        InitializePrototypeInfos();
    if (m_LODTrees->prototypes.size() != m_Database->GetPrototypes().size())
        InitializeLODPrototypeInfos();
    if (UsesLODGroupTree(instance))
    {
        // Noted before the create call so that wind is prepared from the new tree's data onwards
        // and not again for the older trees.
        const size_t firstData = m_LODTrees->data.size();
        if (!CreateLODRenderersForTree(j))
            WarnLODTreesRefused(j, 1);
        PrepareWindProperties(firstData);
        return;
    }
    if (!UsesMeshTree(instance))
        return;
    // Tries to put the tree into the existing spatial tree first. If there is none, or it cannot
    // take the tree, the whole spatial tree is built again.
    if (m_Root == nullptr ||
        !TreeBinaryTreeBuilder::AddLastTree(*m_Root, m_TerrainPosition, m_TerrainSize, TreeBinaryTreeBuilder::kMaximumPerLeaf))
    {
        // Batched leaves die with the old tree.
        m_BatchedLeaves.clear_and_free();
        m_Root = TreeBinaryTreeBuilder::Build(*m_Database, m_TerrainPosition, m_TerrainSize,
                                              TreeBinaryTreeBuilder::kMaximumPerLeaf);
    }
    CreateMeshTreeRendererForTree(j);
}

void TreeRenderer::TreeUpdated(int j)
{
    if (m_Database == nullptr || j < 0 || size_t(j) >= m_FirstNode.size())
        return;
    // Which node array this indexes depends on the kind of tree: the LOD nodes for a LOD-group
    // tree, otherwise m_MeshTreeNodes. The kind is therefore settled before it is used.
    const int c = m_FirstNode[size_t(j)];
    if (c < 0 || size_t(j) >= m_Database->GetInstances().size())
        return;
    const TreeInstance& instance = m_Database->GetInstances()[size_t(j)];
    if (UsesLODGroupTree(instance))
    {
        LODTreeUpdated(j, c);
        return;
    }
    if (!UsesMeshTree(instance))
        return;
    LegacyTreeInstanceRenderer& renderer = *GetMeshTreeRenderer(c);
    // Confirms that the node really belongs to this instance before its state is overwritten.
    if (renderer.GetInstanceIndex() != j)
        return;
    m_MeshTreeDisabled[size_t(c)] = instance.IsHidden();
    // The position is unchanged, so the old world matrix is kept and just the bounds follow the
    // new scale. Colour needs no step here, since SetMeshTreeProperties reads it from the instance
    // each time.
    m_MeshTreeBounds[size_t(c)] =
        renderer.UpdateTransform(renderer.GetCachedTransformInfo().worldMatrix, GetTreeLocalBounds(instance));
}

// The per-tree renderers stay in place until the next Render sees m_Dirty, while the spatial tree
// is replaced at once.
void TreeRenderer::ReloadTrees(int maximumPerLeaf)
{
    if (m_Database != nullptr)
    {
        // The terrain may have been resized since: trees stand on its
        // current size.
        m_TerrainSize = m_Database->GetTerrainData().GetHeightmap().GetSize();
        // These are raw pointers to leaves of the tree about to be replaced, so they go first.
        m_BatchedLeaves.clear_and_free();
        m_Root = TreeBinaryTreeBuilder::Build(*m_Database, m_TerrainPosition, m_TerrainSize, maximumPerLeaf);
    }
    // The old indices may lie past the end of a shortened instance array. An empty list keeps
    // CollectTreeRenderers from returning mesh trees until the next Render.
    m_NearList.clear_and_free();
    m_Dirty = true;
}

void TreeRenderer::ReloadTrees()
{
    ReloadTrees(TreeBinaryTreeBuilder::kMaximumPerLeaf);
}

// Rebuilds from the database as it stands, so the area and the prototype make no difference here.
void TreeRenderer::RemoveTrees(const Vector3f&, float, int)
{
    ReloadTrees(TreeBinaryTreeBuilder::kMaximumPerLeaf);
}

// Has to be called again whenever the imposter object is replaced or its texture may have changed,
// because the material holds on to the texture it was last given.
void TreeRenderer::BindImposterTexture()
{
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(RendererNames().mainTex))
        m_BillboardMaterial->SetTexture(RendererNames().mainTex, m_Imposter->GetTexture());
}

// Must run while m_Root still owns the listed leaves. Setting the state back to kBatchNone makes
// RenderBatch build fresh vertices the next time.
void TreeRenderer::CleanupBillboardMeshes()
{
    for (TreeBinaryTree* leaf : m_BatchedLeaves)
    {
        if (leaf->batchState == TreeBinaryTree::kBatchNone)
            continue;
        leaf->batch.reset();
        leaf->batchState = TreeBinaryTree::kBatchNone;
    }
    m_BatchedLeaves.clear_and_free();
    m_DynamicBillboards.reset();
}

// The area pointer refers to the imposter's own array, so the inputs are made anew for each use
// and not kept.
TreeBillboardInputs TreeRenderer::GetBillboardInputs() const
{
    TreeBillboardInputs inputs;
    inputs.trees = m_Database;
    if (m_Imposter != nullptr)
    {
        inputs.imposterAreas = m_Imposter->GetAreas().data();
        inputs.imposterAreaCount = m_Imposter->GetAreas().size();
    }
    inputs.terrainPosition = m_TerrainPosition;
    inputs.terrainSize = m_TerrainSize;
    inputs.linearColorSpace = m_ColorSpace == int(kColorSpaceLinear);
    return inputs;
}

// Vertices are built just for a leaf in state kBatchNone. A leaf batched last frame arrives as
// kBatchNotDrawnYet and keeps its mesh.
void TreeRenderer::RenderBatch(TreeBinaryTree& leaf)
{
    if (leaf.batchState == TreeBinaryTree::kBatchNone)
    {
        // Vertices now, indices once the walk knows the camera's side.
        leaf.batch.reset(new TreeBillboardBatch(false));
        leaf.batch->Build(GetBillboardInputs(), leaf.indices.data(), leaf.indices.size());
        // No order chosen yet, so the region test in RenderRecurse differs and calls Order, which
        // a new batch needs for its indices.
        leaf.lastSortRegion = -1;
    }
    // Also protects the leaf from the release loop in Render, which frees those still marked
    // kBatchNotDrawnYet.
    leaf.batchState = TreeBinaryTree::kBatchDrawn;
    m_BatchedLeaves.push_back(&leaf);
}

void TreeRenderer::UpdateShaderProps(const Camera&, const Vector3f& cameraPosition, float maximumDistanceSq)
{
    if (m_Imposter == nullptr || m_BillboardProperties == nullptr)
        return;
    UpdateTreeBillboardProperties(*m_BillboardProperties, *m_Imposter, cameraPosition, maximumDistanceSq);
}

void TreeRenderer::DrawBillboards(Camera& camera, const dynamic_array<uint32_t>& billboards, int layer)
{
    // The walk visits the far side of each split first, so this list already runs roughly from
    // back to front.
    for (TreeBinaryTree* leaf : m_BatchedLeaves)
        if (leaf->batch != nullptr)
            leaf->batch->Draw(m_BillboardMaterial, layer, camera, *m_BillboardProperties);
    if (!m_Imposter->IsSupported() || billboards.empty())
        return;
    // The object is kept between frames, and Write replaces its contents.
    if (m_DynamicBillboards == nullptr)
        m_DynamicBillboards.reset(new TreeBillboardBatch(true));
    m_DynamicBillboards->Write(GetBillboardInputs(), billboards.data(), billboards.size());
    m_DynamicBillboards->Draw(m_BillboardMaterial, layer, camera, *m_BillboardProperties);
}

void TreeRenderer::RenderRecurse(TreeBinaryTree* node, const Plane* planes, dynamic_array<uint32_t>& billboards,
                                 const Vector3f& camera, float outerSq, float maxSq)
{
    if (node == nullptr)
        return;
    // The distance to the nearest point of the node's rectangle, so no tree inside the bounds can
    // be closer. Height is ignored, as it is in the per-tree test below.
    const float e = SquaredDistanceToRectangle(camera, node->bounds);
    if (e > maxSq)
        return;
    if (!node->IsLeaf())
    {
        // The sign tells on which side of the split the camera stands. Descending into the far
        // child first adds batches and billboards from back to front, which blending needs.
        const float s = Dot(node->splitPlane.normal, camera) + node->splitPlane.distance;
        TreeBinaryTree* first = s > 0.0f ? node->right.get() : node->left.get();
        TreeBinaryTree* second = s > 0.0f ? node->left.get() : node->right.get();
        RenderRecurse(first, planes, billboards, camera, outerSq, maxSq);
        RenderRecurse(second, planes, billboards, camera, outerSq, maxSq);
        return;
    }
    // Even the nearest point is beyond the outer mesh distance, so no tree here needs a mesh and
    // the leaf can be drawn as one batch.
    if (e > outerSq)
    {
        const AABB box(node->bounds.GetCenter(), node->bounds.GetExtent());
        // A leaf out of view is not marked as drawn, so if it had a batch, Render frees it after
        // the walk.
        if (!IntersectAABBFrustumFull(box, planes))
            return;
        const int region = TreeBillboardSortRegion(camera, node->bounds);
        node->sortRegion = region;
        RenderBatch(*node);
        // The index order depends on the region the camera is in, so a camera that stays in one
        // region costs no reordering.
        if (region != node->lastSortRegion)
        {
            node->lastSortRegion = region;
            if (node->batch != nullptr)
                node->batch->Order(GetBillboardInputs(), region);
        }
        return;
    }
    dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    for (uint32_t index : node->indices)
    {
        TreeInstance& instance = instances[index];
        const Vector3f p = GetTreeWorldPosition(instance, m_TerrainPosition, m_TerrainSize);
        const float dx = p.x - camera.x, dz = p.z - camera.z;
        const float d = dx * dx + dz * dz;
        // Stored for later steps of the same frame: the far-first sort, the near-list filter and
        // the fade weight all read it.
        instance.squaredCameraDistance = d;
        if (d >= maxSq)
            continue;
        // With outer 55 and maximum 500, a tree at 60 has d = 3600, at least 3025 and below
        // 250000, so it is a billboard candidate. One at 54 has 2916 and stays a mesh.
        if (d >= outerSq)
        {
            // The bounds are relative to the tree's base, so the centre is moved by the world
            // position before the frustum test.
            const AABB local = GetTreeLocalBounds(instance);
            if (IntersectAABBFrustumFull(AABB(local.m_Center + p, local.m_Extent), planes))
                billboards.push_back(index);
            else
                m_NearList.push_back(index);
        }
        else
        {
            // Not tested against the frustum: visibility of mesh trees is left to the camera's
            // culling, which gets them from CollectTreeRenderers.
            m_NearList.push_back(index);
        }
    }
}

void TreeRenderer::SetLightProperties(const dynamic_array<Light*>& lights) const
{
    const TreeRendererNames& names = RendererNames();
    ShaderPropertySheet& global = g_SharedPassContext->properties;
    const size_t n = std::min<size_t>(lights.size(), 4);
    // Goes through all four slots even with fewer lights. These are global shader values, so a
    // slot left alone would keep the colour of an earlier draw. A zero colour makes the stale
    // direction harmless.
    for (size_t j = 0; j < 4; ++j)
    {
        if (j >= n || lights[j] == nullptr)
        {
            global.SetVector(names.lightColors[j], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
            continue;
        }
        const Light& light = *lights[j];
        Norvo::GameObject* owner = light.GetGameObjectPtr();
        Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
        const Vector3f direction = transform != nullptr ? transform->GetRotation() * Vector3f::zAxis : Vector3f::zAxis;
        // A light shines along its z axis. The negated vector points towards the light, and w = 0
        // marks a direction rather than a position.
        global.SetVector(names.lightDirections[j], Vector4f(-direction, 0.0f));
        global.SetVector(names.lightColors[j], light.GetLightData().m_VertexLight.color);
    }
}

void TreeRenderer::SetMeshTreeProperties(const Distances& distances, const Vector3f& cameraForward, float squash, int layer)
{
    const TreeRendererNames& names = RendererNames();
    const float t = float(GetTimeManager().GetTimeSinceLevelLoad());
    const float outerSq = distances.outer * distances.outer;
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    const dynamic_array<TreeDatabase::Prototype>& records = m_Database->GetPrototypes();

    // Compacts the list in place, keeping its order. The write position cannot overtake the read
    // position, so no unread entry is overwritten. It drops trees without a renderer and those at
    // or beyond the outer distance, so the loop below can index m_FirstNode freely.
    size_t kept = 0;
    for (uint32_t index : m_NearList)
    {
        if (m_FirstNode[index] == -1 || instances[index].squaredCameraDistance >= outerSq)
            continue;
        m_NearList[kept++] = index;
    }
    m_NearList.resize_uninitialized(kept);

    for (uint32_t index : m_NearList)
    {
        const TreeInstance& instance = instances[index];
        const TreeDatabase::Prototype& record = records[size_t(instance.index)];
        const int nodeIndex = m_FirstNode[index];
        LegacyTreeInstanceRenderer& renderer = *GetMeshTreeRenderer(nodeIndex);
        const float w = instance.widthScale, h = instance.heightScale;
        const Vector3f p = GetTreeWorldPosition(instance, m_TerrainPosition, m_TerrainSize);

        // 1 up to the mesh distance, falling to 0 at the outer distance. It drives both the squash
        // and the bend below.
        const float g = ComputeFadeWeight(distances, instance.squaredCameraDistance);
        const AABB windBox(p, Scale(record.bounds.m_Extent, Vector3f(w, h, w)));
        const Vector4f wind = WindManager::GetInstance().ComputeWindForce(windBox);

        const uint8_t* tint = &instance.color.r;
        const uint8_t* lightmap = &instance.lightmapColor.r;
        float c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = float(((unsigned(lightmap[k]) + 1u) * unsigned(tint[k])) >> 8) / 255.0f;

        // Runs from 1 at full weight to 0.04 at weight 0, with 0.52 halfway, so the mesh gets thin
        // but not completely flat.
        const float squashAmount = (1.0f - g) * 0.04f + g;
        // Fading the bend along with the squash leaves the tree upright where its billboard takes
        // over.
        const float bend = record.bendFactor * g;
        // The noise is sampled by position and time, so trees at different places do not sway in
        // step.
        const float nx = PerlinNoise::Noise(p.x * 0.22f - t * 4.7f, p.x * 9.005f);
        const float nz = PerlinNoise::Noise(p.z * 0.22f - t * 4.3f, p.z * 9.005f);
        // Shifts and scales the noise so that -0.69 becomes 0 and 0.793 becomes 1, then weights it
        // by 0.7 here and 0.5 for the other axis.
        const float a1 = (nx + 0.69f) / 1.483f * 0.7f;
        const float a2 = (nz + 0.69f) / 1.483f * 0.5f;
        const float k = bend * kDegreesToRadians * wind.w;
        const Quaternionf flutter = EulerToQuaternion(Vector3f(a1 * k, 0.0f, a2 * k), math::kRotationOrderZXY);
        const float lean = std::sqrt(wind.x * wind.x + wind.z * wind.z);
        Vector3f axis(0.0f, 0.0f, 0.0f);
        float half = 0.0f;
        // In still air the division would be by about zero. Leaving half at 0 makes leanRotation
        // the identity.
        if (lean > 0.00001f)
        {
            // A horizontal axis at right angles to the wind, so the tree tips along it. Wind (3,
            // 0, 4) has length 5 and gives (0.8, 0, -0.6).
            axis = Vector3f(wind.z / lean, 0.0f, -wind.x / lean);
            // A quaternion takes half the angle, hence the 0.5. A bend of 1 and a wind length of 1
            // lean the tree by 7 degrees, so half is 3.5 degrees in radians.
            half = bend * 7.0f * kDegreesToRadians * lean * 0.5f;
        }
        const float sinHalf = std::sin(half);
        const Quaternionf leanRotation(axis.x * sinHalf, axis.y * sinHalf, axis.z * sinHalf, std::cos(half));
        Matrix4x4f bendMatrix;
        // The product applies the flutter first and then the lean. There is no translation, so the
        // tree bends about its own origin.
        bendMatrix.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), leanRotation * flutter, Vector3f(1.0f, 1.0f, 1.0f));

        ShaderPropertySheet& sheet = renderer.GetWritableSharedProperties();
        // The sheet is reused from frame to frame, so it is emptied before the six values are set.
        sheet.Clear(true);
        sheet.ReservePropertyCount(6);
        sheet.SetMatrix(names.bendTree, bendMatrix);
        sheet.SetVector(names.instanceColor, Vector4f(c[0], c[1], c[2], c[3]), true);
        sheet.SetVector(names.instanceScale, Vector4f(record.scale.x * w, record.scale.y * h, record.scale.z * w, 1.0f));
        // The normal is the camera's view direction, so flattening happens along the line of
        // sight. The w component is an offset of half the billboard's scaled width times squash.
        sheet.SetVector(names.squashPlaneNormal, Vector4f(cameraForward, record.billboardWidth * w * 0.5f * squash));
        sheet.SetFloat(names.squashAmount, squashAmount);
        sheet.SetVector(names.wind, wind);
        // Comes after the last value is set, so that the hash matches what the sheet holds.
        sheet.ComputeHash();
        renderer.SetCustomProperties(&sheet);

        // True for a tree at full weight, false for one inside the fade band.
        renderer.Update(g >= 1.0f);
        m_MeshTreeNodes[size_t(nodeIndex)].layer = uint32_t(layer);
    }
}

void TreeRenderer::Render(Camera& camera, const dynamic_array<Light*>& lights, float treeDistance, float billboardDistance,
                          float crossFadeLength, int, int layer)
{
    if (m_Database == nullptr)
        return;
    // A rebuild reads the current assets itself, so the pointer refreshes are needed just in the
    // other branch.
    if (m_Dirty)
    {
        ClearRenderers();
        PopulateRenderers();
        m_Dirty = false;
    }
    else
    {
        UpdateWindAssetPointers();
        UpdateBillboardAssetPointers();
        UpdateLegacyMeshPointers();
    }
    // This terrain has its own LOD manager, so the global settings are copied every frame to
    // follow changes.
    if (const LODGroupManager* global = GetLODGroupManagerPtr())
    {
        m_LODGroupManager->SetLODBias(global->GetLODBias());
        m_LODGroupManager->SetMaximumLODLevel(global->GetMaximumLODLevel());
        m_LODGroupManager->SetCrossFadeAnimationDuration(global->GetCrossFadeAnimationDuration());
    }
    if (layer != m_LastLayer)
    {
        SetLODNodeLayers(layer);
        m_LastLayer = layer;
    }

    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // Clearing the list keeps CollectTreeRenderers from returning mesh trees of an earlier frame.
    if (m_Root == nullptr)
    {
        m_NearList.clear_and_free();
        return;
    }
    // Support for render textures can differ from when the imposter was made. It is then replaced,
    // and the material needs the new texture.
    if (GetGraphicsCaps().supportsRenderTextures != m_Imposter->IsSupported())
    {
        m_Imposter.reset(new ImposterRenderTexture(*m_Database));
        BindImposterTexture();
    }
    const bool imposters = m_Imposter->IsSupported();
    const Distances distances = ComputeDistances(imposters, treeDistance, billboardDistance, crossFadeLength);

    Transform* cameraTransform = TransformOf(camera);
    const Vector3f cameraPosition = cameraTransform != nullptr ? cameraTransform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f cameraForward = cameraTransform != nullptr ? cameraTransform->TransformDirection(Vector3f::zAxis) : Vector3f::zAxis;

    // The colour space goes into the batch vertices through GetBillboardInputs, so existing
    // batches are out of date. This must precede the swap below, because the cleanup finds its
    // leaves through m_BatchedLeaves.
    if (int(GetActiveColorSpace()) != m_ColorSpace)
    {
        m_ColorSpace = int(GetActiveColorSpace());
        CleanupBillboardMeshes();
    }

    // Last frame's list moves out; this frame's is built anew.
    dynamic_array<TreeBinaryTree*> previous(kMemTerrain);
    previous.swap(m_BatchedLeaves);
    // Last frame's leaves become kBatchNotDrawnYet, and RenderBatch turns those met again back to
    // kBatchDrawn. What is still not drawn after the walk gets released.
    for (TreeBinaryTree* leaf : previous)
        if (leaf->batchState == TreeBinaryTree::kBatchDrawn)
            leaf->batchState = TreeBinaryTree::kBatchNotDrawnYet;
    m_NearList.resize_uninitialized(0);

    dynamic_array<uint32_t> billboards(kMemTempAlloc);
    RenderRecurse(m_Root.get(), planes, billboards, cameraPosition, distances.outer * distances.outer,
                  distances.maximum * distances.maximum);

    // Leaves no longer drawn as a batch let go of their meshes.
    for (TreeBinaryTree* leaf : previous)
    {
        if (leaf->batchState != TreeBinaryTree::kBatchNotDrawnYet)
            continue;
        leaf->batch.reset();
        leaf->batchState = TreeBinaryTree::kBatchNone;
    }

    // Has to follow the walk, which stored the distances being compared.
    std::sort(m_NearList.begin(), m_NearList.end(), TreeInstanceIndexSorter{m_Database->GetInstances()});
    SetLightProperties(lights);

    // Runs before DrawBillboards so that this frame's billboards use the updated texture.
    if (imposters && m_Imposter->UpdateImposters(camera))
        BindImposterTexture();

    const float maximumSq = distances.maximum * distances.maximum;
    UpdateShaderProps(camera, cameraPosition, maximumSq);
    if (m_BillboardMaterial != nullptr)
        DrawBillboards(camera, billboards, layer);

    // Without imposters there are no billboard parameters to ask for, and 1 leaves the plane
    // offset unscaled.
    float squash = 1.0f;
    if (imposters)
    {
        float angleFactor = 0.0f;
        m_Imposter->GetBillboardParams(angleFactor, squash);
    }
    // Needs the squash just fetched and the finished near list. Afterwards the mesh trees are
    // ready for CollectTreeRenderers.
    SetMeshTreeProperties(distances, cameraForward, squash, layer);
}
