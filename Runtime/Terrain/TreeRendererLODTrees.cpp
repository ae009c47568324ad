/*
 * Creates, updates and destroys the renderers for trees whose prototype is a LOD group.
 * InitializeLODPrototypeInfos first condenses each prototype into a list of renderers with level
 * masks, and CreateLODRenderersForTree then turns one instance into a run of scene nodes, a group
 * in the LOD manager and, if it has wind, a wind record. CollectLODTreeRenderers hands the visible
 * candidates to the scene and opens a new wind round, in which ComputeWindProperties advances each
 * record at most once. The nodes, bounds and disabled arrays are parallel, and the nodes of one
 * tree lie side by side; LODTreeUpdated depends on both. ClearLODRenderers drops everything,
 * prototype infos included, so creation has to start again from the first step.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Terrain/TreeLODTrees.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

namespace
{
    // Only the renderer's own local transform is read, and its parents do not enter. A renderer
    // without an object or transform gets the identity and so sits exactly at the tree's matrix.
    Matrix4x4f LocalMatrixOf(const Renderer& renderer)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        Norvo::GameObject* object = renderer.GetGameObjectPtr();
        if (Transform* transform = object != nullptr ? object->GetTransformPtr() : nullptr)
            matrix.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
        return matrix;
    }

    // The larger of the scaled height and the scaled width decides, so a wide, low tree is not
    // treated as small. With height scale 2, width scale 1, record scale 1 and a group size of 5,
    // the result is 2 * 5 = 10.
    float LODTreeSize(const TreeInstance& instance, const TreeDatabase::Prototype& record, const LODGroup& group)
    {
        const float w = instance.widthScale, h = instance.heightScale;
        return std::max(h * record.scale.y, w * std::max(record.scale.z, record.scale.x)) * group.GetSize();
    }

    // The caller holds the new sheet and gives it up through Release, as ReleaseWindProperties
    // does.
    ShaderPropertySheet* NewWindSheet()
    {
        return NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    }
}

// Only sheets that are still empty are prepared, so calling this again leaves filled ones as they
// are.
void LODTreeInstanceData::PrepareWindProperties()
{
    if (meshWindSheet != nullptr && meshWindSheet->GetPropertyCount() == 0)
        SpeedTreeWindManager::PrepareWindProperties(*meshWindSheet, false);
    if (billboardWindSheet != nullptr && billboardWindSheet->GetPropertyCount() == 0)
        SpeedTreeWindManager::PrepareWindProperties(*billboardWindSheet, true);
}

void LODTreeInstanceData::ReleaseWindProperties()
{
    if (meshWindSheet != nullptr)
        meshWindSheet->Release();
    if (billboardWindSheet != nullptr)
        billboardWindSheet->Release();
    // With the pointers cleared, a second call does nothing.
    meshWindSheet = billboardWindSheet = nullptr;
}

// The infos keep the same index as the database's prototypes. Prototypes of another type, or
// without a group, keep an empty entry so that an instance's index can be used directly.
void TreeRenderer::InitializeLODPrototypeInfos()
{
    std::vector<TreePrototypeLODInfo>& infos = m_LODTrees->prototypes;
    const dynamic_array<TreeDatabase::Prototype>& records = m_Database->GetPrototypes();
    infos.clear();
    infos.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        const TreeDatabase::Prototype& record = records[i];
        LODGroup* group = record.lodGroup;
        if (record.type != kTreeTypeLODGroup || group == nullptr)
            continue;
        TreePrototypeLODInfo& info = infos[i];
        const int lodCount = group->GetLODCount();
        // Masks have one bit per level the manager keeps.
        for (int j = 0; j < std::min(lodCount, int(kMaximumLODLevels)); ++j)
        {
            for (const LODGroup::LODRenderer& entry : group->GetLOD(j).renderers)
            {
                Renderer* renderer = entry.renderer;
                MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
                if (meshRenderer == nullptr)
                    continue;
                // A renderer used by several levels gets one entry, found by its ID, with one bit
                // for each level. Listed at levels 0 and 2, it ends with mask 1 | 4 = 5, and the
                // tree gets one node for it instead of two.
                const int id = meshRenderer->GetInstanceID();
                auto found = std::find_if(info.renderers.begin(), info.renderers.end(),
                                          [id](const TreeRendererLODInfo& known) { return known.renderer == id; });
                if (found == info.renderers.end())
                {
                    TreeRendererLODInfo added;
                    added.renderer = id;
                    added.localMatrix = LocalMatrixOf(*meshRenderer);
                    info.renderers.push_back(added);
                    // Adding an element can move the vector's storage, so the iterator is taken
                    // afresh before the mask is written.
                    found = info.renderers.end() - 1;
                }
                found->mask |= 1u << uint32_t(j);
            }
        }
        // The first Tree found on a level's renderers names the wind; one
        // without an asset sends the search to the next level.
        bool foundWind = false;
        // This search covers all levels of the group, while the masks above stop at the manager's
        // limit.
        for (int j = 0; j < lodCount && !foundWind; ++j)
        {
            for (const LODGroup::LODRenderer& entry : group->GetLOD(j).renderers)
            {
                Renderer* renderer = entry.renderer;
                if (renderer == nullptr)
                    continue;
                Tree* tree = ExactTreeOf(*renderer);
                if (tree == nullptr)
                    continue;
                if (!tree->m_SpeedTreeWindAsset.IsNull())
                {
                    info.windAssetReference = tree->m_SpeedTreeWindAsset;
                    info.windAsset = tree->m_SpeedTreeWindAsset;
                    foundWind = true;
                }
                break;
            }
        }
        if (BillboardRenderer* billboard = record.billboardRenderer)
        {
            // Both the reference and the pointer it gave are kept, so that
            // UpdateBillboardAssetPointers can tell later whether the asset has changed.
            info.billboardAssetReference = billboard->GetBillboard();
            info.billboardAsset = info.billboardAssetReference;
        }
    }
}

// Sums up all refused trees in one message, and a count of zero logs nothing.
void TreeRenderer::WarnLODTreesRefused(int firstRefused, int refusedCount) const
{
    if (refusedCount == 0)
        return;
    const TerrainData& terrain = m_Database->GetTerrainData();
    DebugStringToFile(Format("Terrain '%s': %d LOD-group trees from tree %d on are not drawn: one terrain draws at most %d "
                             "of them.",
                             terrain.GetName(), refusedCount, firstRefused, int(kMaximumLODGroups)),
                      0, __FILE__, __LINE__, kLogModeWarning, terrain.GetInstanceID());
}

// Returns false only when the LOD manager is full, and that is tested before anything is added, so
// a refused tree leaves no trace. True does not promise nodes: a tree whose renderers are all gone
// still takes a group. The instance's prototype must be a LOD group, and its info must have been
// filled already.
bool TreeRenderer::CreateLODRenderersForTree(int j)
{
    if (!m_LODGroupManager->HasRoomForLODGroup())
        return false;
    const TreeInstance& instance = m_Database->GetInstances()[size_t(j)];
    const TreeDatabase::Prototype& record = m_Database->GetPrototypes()[size_t(instance.index)];
    const TreePrototypeLODInfo& info = m_LODTrees->prototypes[size_t(instance.index)];
    LODGroup& group = *static_cast<LODGroup*>(record.lodGroup);
    TreeLODTrees& trees = *m_LODTrees;

    const Vector3f p = GetTreeWorldPosition(instance, m_TerrainPosition, m_TerrainSize);
    const AABB local = GetTreeLocalBounds(instance);
    const bool disabled = instance.IsHidden();
    BillboardRenderer* billboard = record.billboardRenderer;
    const bool billboardPresent = billboard != nullptr && info.billboardAsset != nullptr;
    const int firstNode = int(trees.nodes.size());

    // An index of -1 marks a tree without wind, and ComputeWindProperties answers it with an empty
    // result.
    int lodDataIndex = -1;
    if (!info.windAssetReference.IsNull())
    {
        lodDataIndex = int(trees.data.size());
        LODTreeInstanceData data;
        data.prototypeIndex = uint32_t(instance.index);
        data.bounds = AABB(local.m_Center + p, local.m_Extent);
        data.windAsset = info.windAsset;
        // A present billboard takes up one level, so a mesh sheet is needed only if there are
        // more. One level with a billboard gives 1 > 1, which is false, and no mesh sheet is made;
        // two levels give one.
        if (group.GetLODCount() > (billboardPresent ? 1 : 0))
            data.meshWindSheet = NewWindSheet();
        if (billboardPresent)
            data.billboardWindSheet = NewWindSheet();
        trees.data.push_back(data);
    }

    // The group is registered before the nodes, because each node stores its index.
    const int groupIndex = int(m_LODGroupManager->AddLODGroup(group.GetLODGroupParameters(), p, LODTreeSize(instance, record, group)));
    Matrix4x4f treeMatrix;
    record.GetTreeInstanceMatrix(treeMatrix, p, instance);

    // Adds one entry to each of the three parallel arrays. Adding to just one of them would pair
    // later nodes with another tree's bounds or disabled flag.
    auto appendNode = [&](TreeIntermediateRenderer& renderer, uint32_t mask) {
        ApplyProbeRule(renderer);
        SceneNode node;
        node.renderer = &renderer;
        node.layer = uint32_t(renderer.GetLayer());
        node.lodArrayIndex = uint16_t(m_LODGroupManager->GetManagerID());
        node.lodGroupIndex = uint16_t(groupIndex);
        node.lodMask = mask;
        trees.nodes.push_back(node);
        trees.bounds.push_back(renderer.GetCachedTransformInfo().worldAABB);
        trees.disabled.push_back(disabled);
    };

    // The renderers take their memory from this allocator, which is set only around the
    // allocations. ClearLODRenderers sets the same one before deleting them.
    TreeIntermediateRenderer::s_Allocator = m_Allocator.get();
    // Mesh nodes are added in the order of the info's entries. LODTreeUpdated walks both in step
    // to find each node's local matrix again.
    for (const TreeRendererLODInfo& entry : info.renderers)
    {
        // The prefab's renderer may have been destroyed since the infos were built, so it is
        // looked up by ID and skipped if it is gone.
        MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(Object::IDToPointer(entry.renderer));
        if (meshRenderer == nullptr)
            continue;
        LODTreeInstanceRenderer* renderer =
            new LODTreeInstanceRenderer(*this, j, *meshRenderer, treeMatrix * entry.localMatrix, lodDataIndex);
        if (renderer != nullptr)
            appendNode(*renderer, entry.mask);
    }
    if (billboardPresent)
    {
        BillboardTreeInstanceRenderer* renderer =
            new BillboardTreeInstanceRenderer(*this, j, lodDataIndex, billboard->GetLightProbeUsage() == 1);
        if (renderer != nullptr)
        {
            Matrix4x4f translation;
            translation.SetTranslate(p);
            renderer->Initialize(translation, local, info.billboardAsset->GetMaterial(), 0, billboard->GetShadowCastingMode(),
                                 billboard->GetReceiveShadows());
            renderer->SetBillboardAsset(info.billboardAsset);
            // The billboard shows at the last level only. With three levels that is bit 2, mask 4;
            // a group without levels gives mask 0.
            const int lastLevel = std::min(group.GetLODCount(), int(kMaximumLODLevels)) - 1;
            appendNode(*renderer, lastLevel >= 0 ? 1u << uint32_t(lastLevel) : 0u);
        }
    }
    TreeIntermediateRenderer::s_Allocator = nullptr;
    // The tree's first node is recorded only if at least one was added, as the index would
    // otherwise point at the next tree's node.
    if (int(trees.nodes.size()) > firstNode)
        m_FirstNode[size_t(j)] = firstNode;
    return true;
}

// Starting at firstData lets a caller prepare just the records it has added.
void TreeRenderer::PrepareWindProperties(size_t firstData)
{
    for (size_t k = firstData; k < m_LODTrees->data.size(); ++k)
        m_LODTrees->data[k].PrepareWindProperties();
}

// The renderers are deleted before the wind records that they refer to by index.
void TreeRenderer::ClearLODRenderers()
{
    TreeLODTrees& trees = *m_LODTrees;
    m_LODGroupManager->ClearInternalArrays();
    TreeIntermediateRenderer::s_Allocator = m_Allocator.get();
    // The delete goes through the tree renderer type, since a node's pointer has only the general
    // one.
    for (SceneNode& node : trees.nodes)
        delete static_cast<TreeIntermediateRenderer*>(node.renderer);
    TreeIntermediateRenderer::s_Allocator = nullptr;
    trees.nodes.clear_and_free();
    trees.bounds.clear_and_free();
    trees.disabled.clear_and_free();
    // Local winds go back to the pool whatever ends the renderers.
    SpeedTreeWindManager* winds = SpeedTreeWindManager::GetInstancePtr();
    for (LODTreeInstanceData& data : trees.data)
    {
        if (winds != nullptr)
            winds->DeleteLocalWind(data.localWind);
        data.localWind = nullptr;
        data.ReleaseWindProperties();
    }
    trees.data.clear_and_free();
    trees.prototypes.clear();
}

// The first call in a round advances the wind and fills both sheets; later calls, for the mesh or
// the billboard, reuse that result. A tree with several renderers therefore does not run its wind
// faster than a tree with one. An index out of range or a record without an asset gives a null
// sheet.
TreeRenderer::WindProperties TreeRenderer::ComputeWindProperties(int k, bool billboard)
{
    WindProperties none = {nullptr, false, 0.0f};
    if (k < 0 || size_t(k) >= m_LODTrees->data.size())
        return none;
    LODTreeInstanceData& data = m_LODTrees->data[size_t(k)];
    if (data.windAsset == nullptr)
        return none;
    if ((data.flags & LODTreeInstanceData::kWindTicked) == 0)
    {
        const SpeedTreeWind* wind =
            SpeedTreeWindManager::GetInstance().TickWind(data.times, data.localWind, data.bounds, *data.windAsset);
        // Having ticked and having had wind are separate flags, so a tick that found no wind is
        // remembered too and is not repeated.
        if (wind != nullptr)
            data.flags |= LODTreeInstanceData::kHadWind;
        data.flags |= LODTreeInstanceData::kWindTicked;
        // The fill leaves each sheet's hash up to date.
        if (data.meshWindSheet != nullptr)
            SpeedTreeWindManager::FillWindProperties(*data.meshWindSheet, false, wind, data.times);
        if (data.billboardWindSheet != nullptr)
            SpeedTreeWindManager::FillWindProperties(*data.billboardWindSheet, true, wind, data.times);
    }
    WindProperties result;
    // The sheet can be null even for a valid record, if the tree was created without that kind of
    // renderer.
    result.sheet = billboard ? data.billboardWindSheet : data.meshWindSheet;
    result.present = (data.flags & LODTreeInstanceData::kHadWind) != 0;
    result.time = data.times.times[0];
    return result;
}

// Appends to the arrays it is given and does not clear them. Once a hidden tree has been left out,
// positions in the output no longer match those in the tree's own arrays.
void TreeRenderer::CollectLODTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const
{
    TreeLODTrees& trees = *m_LODTrees;
    nodes.reserve(nodes.size() + trees.nodes.size());
    bounds.reserve(bounds.size() + trees.nodes.size());
    for (size_t i = 0; i < trees.nodes.size(); ++i)
    {
        // Zero-scale trees are left out: nodes carry no disabled flag.
        if (trees.disabled[i])
            continue;
        nodes.push_back(trees.nodes[i]);
        bounds.push_back(trees.bounds[i]);
    }
    // Clearing the flags starts the next wind round, hidden trees included. Without this the wind
    // would stand still after its first tick.
    for (LODTreeInstanceData& data : trees.data)
        data.flags = 0;
}

// Updates the wind of the visible nodes, with indices that refer to the passed node array and not
// to this class's own. The done array carries over between calls, so a node seen by several of
// them is handled once until the caller resets it. The listed nodes must hold tree renderers, as
// the cast does not check this.
void TreeRenderer::WillRenderTrees(const IndexList& visible, const SceneNode* nodes, int nodeCount, dynamic_array<bool>& done)
{
    if (nodes == nullptr || visible.indices == nullptr)
        return;
    for (int v = 0; v < visible.size; ++v)
    {
        const int i = visible[v];
        if (i < 0 || i >= nodeCount || size_t(i) >= done.size() || done[size_t(i)])
            continue;
        TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(nodes[i].renderer);
        if (renderer == nullptr)
            continue;
        // Legacy tree renderers are not LOD group renderers, so the cast below holds only for the
        // other kinds. They are still marked as done.
        if (renderer->GetKind() != TreeIntermediateRenderer::kKindLegacy)
            static_cast<LODGroupTreeRenderer*>(renderer)->UpdateWind();
        done[size_t(i)] = true;
    }
}

// Brings the existing nodes of tree j, which begin at node c, in line with its changed instance,
// without allocating renderers again. The prototype must still be the one the nodes were made
// from, because its entries supply the local matrices.
void TreeRenderer::LODTreeUpdated(int j, int c)
{
    TreeLODTrees& trees = *m_LODTrees;
    if (c < 0 || size_t(c) >= trees.nodes.size())
        return;
    const TreeInstance& instance = m_Database->GetInstances()[size_t(j)];
    const TreeDatabase::Prototype& record = m_Database->GetPrototypes()[size_t(instance.index)];
    LODGroup& group = *static_cast<LODGroup*>(record.lodGroup);
    TreeIntermediateRenderer* first = static_cast<TreeIntermediateRenderer*>(trees.nodes[size_t(c)].renderer);
    // Together with the range test above, this turns an index that belongs to another tree into a
    // call without effect.
    if (first->GetInstanceIndex() != j)
        return;

    const Vector3f p = GetTreeWorldPosition(instance, m_TerrainPosition, m_TerrainSize);
    const AABB local = GetTreeLocalBounds(instance);
    const bool disabled = instance.IsHidden();
    const int dataIndex = static_cast<LODGroupTreeRenderer*>(first)->GetLODDataIndex();
    // The wind record has its own world bounds, which are passed to the wind tick, so they have to
    // follow the tree as well.
    if (dataIndex >= 0 && size_t(dataIndex) < trees.data.size())
        trees.data[size_t(dataIndex)].bounds = AABB(local.m_Center + p, local.m_Extent);
    // The group is changed in place, so the index stored in the nodes stays valid.
    m_LODGroupManager->UpdateLODGroupParameters(trees.nodes[size_t(c)].lodGroupIndex, group.GetLODGroupParameters(), p,
                                                LODTreeSize(instance, record, group));
    Matrix4x4f treeMatrix;
    record.GetTreeInstanceMatrix(treeMatrix, p, instance);

    // The renderers keep their own place within the tree: the new instance
    // matrix times the local matrix they were made with.
    const TreePrototypeLODInfo& info = m_LODTrees->prototypes[size_t(instance.index)];
    size_t entry = 0;
    // The run ends at the first node of another instance, which is why a tree's nodes must stay
    // side by side.
    for (size_t n = size_t(c); n < trees.nodes.size(); ++n)
    {
        TreeIntermediateRenderer& renderer = *static_cast<TreeIntermediateRenderer*>(trees.nodes[n].renderer);
        if (renderer.GetInstanceIndex() != j)
            break;
        bool off = disabled;
        if (renderer.GetKind() == TreeIntermediateRenderer::kKindBillboard)
        {
            // A billboard without a material stays off even when its tree is visible.
            off = off || static_cast<Norvo::Material*>(renderer.GetMaterial(0)) == nullptr;
            trees.bounds[n] = renderer.UpdateTransform(renderer.GetCachedTransformInfo().worldMatrix, local);
        }
        else
        {
            // Entries whose renderer was skipped at creation have no node.
            while (entry < info.renderers.size() && dynamic_cast<MeshRenderer*>(Object::IDToPointer(info.renderers[entry].renderer)) == nullptr)
                ++entry;
            const Matrix4x4f localMatrix = entry < info.renderers.size() ? info.renderers[entry].localMatrix : Matrix4x4f::identity;
            ++entry;
            trees.bounds[n] = renderer.UpdateTransform(treeMatrix * localMatrix, renderer.GetCachedTransformInfo().localAABB);
        }
        trees.disabled[n] = off;
    }
}

// Looks each wind reference up again, since its asset may have been loaded, replaced or destroyed.
// The tree records hold plain copies of the pointer and are visited only if at least one prototype
// changed.
void TreeRenderer::UpdateWindAssetPointers()
{
    bool changed = false;
    for (TreePrototypeLODInfo& info : m_LODTrees->prototypes)
    {
        SpeedTreeWindAsset* asset = info.windAssetReference;
        changed |= asset != info.windAsset;
        info.windAsset = asset;
    }
    if (!changed)
        return;
    // A prototype index beyond the list yields null, for which ComputeWindProperties reports no
    // wind.
    for (LODTreeInstanceData& data : m_LODTrees->data)
        data.windAsset = data.prototypeIndex < m_LODTrees->prototypes.size() ? m_LODTrees->prototypes[data.prototypeIndex].windAsset : nullptr;
}

// Follows the same pattern as the wind assets, but the copies sit in the billboard renderers, so
// these are reached through the nodes.
void TreeRenderer::UpdateBillboardAssetPointers()
{
    bool changed = false;
    for (TreePrototypeLODInfo& info : m_LODTrees->prototypes)
    {
        BillboardAsset* asset = info.billboardAssetReference;
        changed |= asset != info.billboardAsset;
        info.billboardAsset = asset;
    }
    if (!changed)
        return;
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    for (SceneNode& node : m_LODTrees->nodes)
    {
        TreeIntermediateRenderer& renderer = *static_cast<TreeIntermediateRenderer*>(node.renderer);
        // The instance list may have become shorter since the nodes were made, so the index is
        // tested before it is used.
        if (renderer.GetKind() != TreeIntermediateRenderer::kKindBillboard || size_t(renderer.GetInstanceIndex()) >= instances.size())
            continue;
        const size_t prototype = size_t(instances[size_t(renderer.GetInstanceIndex())].index);
        if (prototype < m_LODTrees->prototypes.size())
            static_cast<BillboardTreeInstanceRenderer&>(renderer).SetBillboardAsset(m_LODTrees->prototypes[prototype].billboardAsset);
    }
}

// Changes the layer on all stored nodes, hidden trees included. Nodes already copied out by
// CollectLODTreeRenderers keep their old layer until they are collected again.
void TreeRenderer::SetLODNodeLayers(int layer)
{
    for (SceneNode& node : m_LODTrees->nodes)
        node.layer = uint32_t(layer);
}
