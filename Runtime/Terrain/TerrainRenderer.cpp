/*
 * Chooses which quadtree patches of a terrain to draw for a camera and queues node renderers for
 * them. Step 1 writes a state into the nodes, step 2 refines that cut where neighbouring patches
 * differ too much, and step 3 compares it with the previously drawn cut to release or request
 * geometry. Steps 2 and 3 read the node states of adjoining terrains, and step 2 may also change
 * them, so joined renderers need to finish one step before any of them starts the next. Buffers
 * are not filled here: nodes are only flagged, and PrepareNodeBuffers acts on the flags.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace
{
    // Levels past this would overflow the patch counts; the height map never
    // has more than 11.
    const int kMaxLevels = 14;

    // Live renderers by serial; main thread only.
    std::unordered_map<uint32_t, TerrainRenderer*>& LiveRenderers()
    {
        // Built on first use, so registration does not depend on the initialization order of
        // globals in other source files.
        static std::unordered_map<uint32_t, TerrainRenderer*> live;
        return live;
    }
    uint32_t gNextSerial = 0;
}

TerrainRenderer::TerrainRenderer(int, PPtr<TerrainData> terrainData, const Vector3f& position)
    : m_PatchBufferPool(kMemTerrain), m_Nodes(kMemTerrain), m_Position(position), m_TerrainData(terrainData)
{
    // 0 stays "no renderer".
    m_Serial = ++gNextSerial == 0 ? ++gNextSerial : gNextSerial;
    LiveRenderers()[m_Serial] = this;
    ReloadAll();
}

void TerrainRenderer::UnregisterLive(uint32_t serial)
{
    LiveRenderers().erase(serial);
}

TerrainRenderer* TerrainRenderer::FindLive(uint32_t serial)
{
    auto found = LiveRenderers().find(serial);
    return found != LiveRenderers().end() ? found->second : nullptr;
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData;
}

// Serials are recorded while the pointers are known to be good; LiveNeighbor later checks them to
// tell whether a neighbour still exists.
void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom)
{
    m_Neighbors[kLeft] = left;
    m_Neighbors[kTop] = top;
    m_Neighbors[kRight] = right;
    m_Neighbors[kBottom] = bottom;
    for (int d = 0; d < 4; ++d)
        m_NeighborSerials[d] = m_Neighbors[d] != nullptr ? m_Neighbors[d]->m_Serial : 0;
}

// Levels lie one after another, finest first, row by row. With m_Levels 2, level 0 takes indices 0
// to 15, level 1 takes 16 to 19 and the root is 20; node (1, 1) of level 1 is 16 + 1 + 1 * 2 = 19.
size_t TerrainRenderer::IndexOf(int x, int y, int level) const
{
    size_t index = 0;
    for (int l = 0; l < level; ++l)
    {
        const size_t side = size_t(1) << (m_Levels - l);
        index += side * side;
    }
    return index + size_t(x) + size_t(y) * (size_t(1) << (m_Levels - level));
}

void TerrainRenderer::RebuildNodes()
{
    // The root's index plus one is the node count, 21 for m_Levels 2. Root() relies on the root
    // being the last element.
    m_Nodes.resize_initialized(IndexOf(0, 0, m_Levels) + 1);
    TerrainData* data = GetTerrainData();
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int count = GetPatchCountX(level);
        for (int y = 0; y < count; ++y)
            for (int x = 0; x < count; ++x)
            {
                QuadTreeNode& node = m_Nodes[IndexOf(x, y, level)];
                node.x = x;
                node.y = y;
                node.level = level;
                if (data == nullptr)
                    continue;
                const Heightmap& heightmap = data->GetHeightmap();
                node.maxError = heightmap.GetMaximumHeightError(x, y, level);
                const AABB bounds = heightmap.GetBounds(x, y, level);
                // Height map bounds are relative to the terrain, so the centre is moved by the
                // terrain's position while the extent stays as it is.
                node.worldBounds = AABB(bounds.GetCenter() + m_Position, bounds.GetExtent());
            }
    }
}

void TerrainRenderer::CleanupMeshes()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        if (node.state == QuadTreeNode::kRendered)
            RemoveMesh(node);
        node.state = node.previousState = QuadTreeNode::kHidden;
    }
}

// Meshes are released before the level count changes, because a new count gives every index
// another meaning. Resetting both states also makes the next step 3 treat each drawn patch as new
// and refill it. Without data the old level count is kept.
void TerrainRenderer::ReloadAll()
{
    CleanupMeshes();
    if (TerrainData* data = GetTerrainData())
        m_Levels = std::clamp(data->GetHeightmap().GetLevels(), 0, kMaxLevels);
    RebuildNodes();
}

void TerrainRenderer::ReloadPrecomputedError()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        node.maxError = data->GetHeightmap().GetMaximumHeightError(node.x, node.y, node.level);
        // Drawn patches keep their buffer until PrepareNodeBuffers next sees the flag and refills
        // it.
        node.flags |= QuadTreeNode::kVerticesDirty;
    }
}

// Renews the world bounds used for distances; localBounds is renewed by BuildRenderer when a patch
// is rebuilt.
void TerrainRenderer::ReloadBounds()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        const AABB bounds = data->GetHeightmap().GetBounds(node.x, node.y, node.level);
        node.worldBounds = AABB(bounds.GetCenter() + m_Position, bounds.GetExtent());
    }
}

QuadTreeNode* TerrainRenderer::GetNode(int x, int y, int level)
{
    TerrainRenderer* owner = nullptr;
    return GetNodeAndRenderer(x, y, level, owner);
}

// Coordinates may lie one patch outside the grid, and the search then moves to that neighbour.
// With four patches a side, (-1, 3) becomes (3, 3) of the left terrain. A corner such as (-1, -1)
// crosses x first, then y, and the third pass does the final range check. Anything further out
// gives null, and owner is written only on success.
QuadTreeNode* TerrainRenderer::GetNodeAndRenderer(int x, int y, int level, TerrainRenderer*& owner)
{
    TerrainRenderer* renderer = this;
    // Each step leaves one renderer for a neighbour; two steps at most.
    for (int step = 0; step < 3 && renderer != nullptr; ++step)
    {
        // Recursions depend on this: a child of level 0 asks for level -1 and a parent of the root
        // for m_Levels + 1, and both end in null.
        if (level < 0 || level > renderer->m_Levels)
            return nullptr;
        const int count = renderer->GetPatchCountX(level);
        if (x >= 0 && x < count && y >= 0 && y < count)
        {
            owner = renderer;
            return &renderer->m_Nodes[renderer->IndexOf(x, y, level)];
        }
        if (x == -1 || x == count)
        {
            renderer = renderer->m_Neighbors[x == -1 ? kLeft : kRight];
            if (renderer == nullptr || level > renderer->m_Levels)
                return nullptr;
            x = x == -1 ? renderer->GetPatchCountX(level) - 1 : 0;
            continue;
        }
        if (y == -1 || y == count)
        {
            renderer = renderer->m_Neighbors[y == -1 ? kBottom : kTop];
            if (renderer == nullptr || level > renderer->m_Levels)
                return nullptr;
            y = y == -1 ? renderer->GetPatchCountY(level) - 1 : 0;
            continue;
        }
        return nullptr;
    }
    return nullptr;
}

QuadTreeNode* TerrainRenderer::FindNeighbor(const QuadTreeNode& node, int direction)
{
    TerrainRenderer* owner = nullptr;
    return FindNeighborAndRenderer(node, direction, owner);
}

QuadTreeNode* TerrainRenderer::FindNeighborAndRenderer(const QuadTreeNode& node, int direction, TerrainRenderer*& owner)
{
    // Indexed by Direction: left, right, top, bottom, with top being y + 1.
    static const int kDx[4] = {-1, 1, 0, 0};
    static const int kDy[4] = {0, 0, 1, -1};
    if (direction < 0 || direction > 3)
        return nullptr;
    return GetNodeAndRenderer(node.x + kDx[direction], node.y + kDy[direction], node.level, owner);
}

void TerrainRenderer::RenderStep1(const Camera& camera, int maxLOD, float pixelError, float baseMapDistance)
{
    const float nearClip = camera.GetNear();
    const float t = tanf(camera.GetFov() * 0.5f / 360.0f * 2.0f * 3.1415927f);
    const float height = camera.GetCameraRect().height;
    // For a positive near plane this reduces to height / (2 * |t| * pixelError). A 90 degree view
    // has t = 1, so 1000 pixels of height and a pixel error of 5 give 100: a patch with an error
    // of 2 units is fine enough beyond 200 units.
    const float factor = nearClip / std::fabs(t * nearClip) / ((2.0f * pixelError) / height);
    SelectLevels(camera.GetPosition(), factor, maxLOD, baseMapDistance);
}

void TerrainRenderer::SelectLevels(const Vector3f& cameraPosition, float lodFactor, int maxLOD, float baseMapDistance)
{
    // Keeps the stop level at or below the root. Otherwise the descent would miss it and mark
    // level 0 nodes as split, leaving nothing to draw there.
    m_MaxLevel = maxLOD < 0 ? 0 : std::min(maxLOD, m_Levels);
    m_CameraPosition = cameraPosition;
    m_LodFactor = lodFactor;
    m_SqrBaseMapDistance = baseMapDistance * baseMapDistance;
    RecursiveCalculateLod(Root());
}

// Works top down and stops at the first node that is good enough. Squares are compared to avoid a
// root: factor 100 and error 2 give a limit of 40000, so a squared distance of 50000 draws this
// node and 30000 splits it.
void TerrainRenderer::RecursiveCalculateLod(QuadTreeNode& node)
{
    const float sqrDistance = CalculateSqrDistance(m_CameraPosition, node.worldBounds);
    const float limit = m_LodFactor * node.maxError;
    // A NaN compares false: such a node is refined down to the finest level allowed.
    if (sqrDistance > limit * limit || node.level == m_MaxLevel)
    {
        node.state = QuadTreeNode::kRendered;
        node.flags = uint8_t((node.flags & ~QuadTreeNode::kNear) | (sqrDistance < m_SqrBaseMapDistance ? QuadTreeNode::kNear : 0));
        // Clears whatever an earlier, finer cut left below this node.
        MarkChildVisibilityRecurse(node, QuadTreeNode::kHidden);
        return;
    }
    node.state = QuadTreeNode::kSplit;
    for (int i = 0; i < 4; ++i)
        if (QuadTreeNode* child = FindChild(node, i))
            RecursiveCalculateLod(*child);
}

void TerrainRenderer::MarkChildVisibilityRecurse(QuadTreeNode& node, int state)
{
    if (node.level == 0)
        return;
    for (int i = 0; i < 4; ++i)
    {
        QuadTreeNode* child = FindChild(node, i);
        // A child already in the wanted state is skipped with its whole subtree. This relies on
        // nothing below a hidden node being drawn or split.
        if (child == nullptr || child->state == state)
            continue;
        child->state = state;
        MarkChildVisibilityRecurse(*child, state);
    }
}

// A hidden neighbour of the same size is covered by a coarser patch. If its parent is hidden too,
// that patch is at least two levels coarser and has to be split. Say (3, 0) of level 0 is drawn
// and (4, 0) is hidden: when its parent (2, 0) of level 1 is hidden as well, the patch drawn may
// be (1, 0) of level 2, and splitting that one draws (2, 0).
void TerrainRenderer::EnforceLodTransitions(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kHidden)
        return;
    if (node.state == QuadTreeNode::kSplit)
    {
        for (int i = 0; i < 4; ++i)
            if (QuadTreeNode* child = FindChild(node, i))
                EnforceLodTransitions(*child);
        return;
    }
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbor = FindNeighborAndRenderer(node, direction, owner);
        // A hidden root has no coarser patch above it; its terrain simply has no cut, so there is
        // nothing to split.
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden || neighbor == &owner->Root())
            continue;
        QuadTreeNode* parent = owner->GetNode(neighbor->x / 2, neighbor->y / 2, neighbor->level + 1);
        if (parent != nullptr && parent->state == QuadTreeNode::kHidden)
            owner->ForceSplitParent(*parent);
    }
}

// Makes the given node drawn by splitting its parent. If the parent is hidden, it is first made
// drawn the same way: with level 3 drawn and a level 1 node wanted, level 3 splits into level 2,
// then level 2 into level 1.
void TerrainRenderer::ForceSplitParent(QuadTreeNode& node)
{
    QuadTreeNode* parent = GetNode(node.x / 2, node.y / 2, node.level + 1);
    if (parent == nullptr)
        return;
    if (parent->state == QuadTreeNode::kHidden)
        ForceSplitParent(*parent);
    // Also ends the call when no ancestor was drawn, or when the parent is already split.
    if (parent->state != QuadTreeNode::kRendered)
        return;
    QuadTreeNode* children[4];
    for (int i = 0; i < 4; ++i)
    {
        children[i] = FindChild(*parent, i);
        if (children[i] == nullptr)
            continue;
        QuadTreeNode& child = *children[i];
        child.state = QuadTreeNode::kRendered;
        // The children were not visited as drawn nodes in step 1, so their near bit is worked out
        // now from the camera values this renderer stored then.
        const bool nearBy = m_SqrBaseMapDistance > CalculateSqrDistance(m_CameraPosition, child.worldBounds);
        child.flags = uint8_t((child.flags & ~QuadTreeNode::kNear) | (nearBy ? QuadTreeNode::kNear : 0));
        MarkChildVisibilityRecurse(child, QuadTreeNode::kHidden);
    }
    // The new, finer patches can themselves lie beside something two levels coarser, so the check
    // spreads outward from them.
    for (QuadTreeNode* child : children)
        if (child != nullptr)
            EnforceLodTransitions(*child);
    parent->state = QuadTreeNode::kSplit;
}

// A bit is cleared only when the neighbour exists and is hidden, meaning a coarser patch adjoins
// that edge. Terrain borders and equal or finer neighbours keep it set. With only the right
// neighbour coarser the mask is 15 - 2 = 13.
int TerrainRenderer::CalculateEdgeMask(const QuadTreeNode& node)
{
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        const QuadTreeNode* neighbor = FindNeighbor(node, direction);
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden)
            mask |= 1 << direction;
    }
    return mask;
}

void TerrainRenderer::RenderStep3(Camera& camera, int layer, bool castShadows, int reflectionProbeUsage,
                                  Transform* probeAnchor, const dynamic_array<Norvo::Material*>& materials,
                                  Norvo::Material* baseMaterial)
{
    // The empty check protects Root(), which takes the last element.
    if (GetTerrainData() == nullptr || m_Nodes.empty())
        return;
    QuadTreeNodeParameters parameters;
    parameters.camera = &camera;
    parameters.layer = layer;
    parameters.castShadows = castShadows;
    parameters.reflectionProbeUsage = reflectionProbeUsage;
    parameters.probeAnchor = probeAnchor;
    parameters.materials = &materials;
    parameters.baseMaterial = baseMaterial;
    RecursiveRenderMeshes(Root(), parameters);
}

void TerrainRenderer::RecursiveRenderMeshes(QuadTreeNode& node, const QuadTreeNodeParameters& parameters)
{
    const int previous = node.previousState;
    if (node.state == QuadTreeNode::kRendered)
    {
        // A patch that was not drawn last time needs fresh vertices. One with infinite error is
        // refreshed on every draw, not just when it appears.
        const bool rebuild = previous != QuadTreeNode::kRendered || node.maxError >= std::numeric_limits<float>::infinity();
        // Comes before the node renderers are created, because they are given the local bounds
        // refreshed here.
        BuildRenderer(node, rebuild, CalculateEdgeMask(node));
        Matrix4x4f matrix;
        matrix.SetTranslate(m_Position);
        if ((node.flags & QuadTreeNode::kNear) != 0)
        {
            for (Norvo::Material* material : *parameters.materials)
                CreateQuadTreeNodeRenderer(node, matrix, material, parameters);
        }
        else
        {
            CreateQuadTreeNodeRenderer(node, matrix, parameters.baseMaterial, parameters);
        }
        // The finer patches this one replaces still hold vertex buffers, and the recursion no
        // longer visits them as drawn nodes.
        if (previous == QuadTreeNode::kSplit)
            for (int i = 0; i < 4; ++i)
                if (QuadTreeNode* child = FindChild(node, i))
                    RecursiveRemoveMeshes(*child);
    }
    else if (node.state == QuadTreeNode::kSplit)
    {
        if (previous == QuadTreeNode::kRendered)
            RemoveMesh(node);
        for (int i = 0; i < 4; ++i)
            if (QuadTreeNode* child = FindChild(node, i))
                RecursiveRenderMeshes(*child, parameters);
    }
    else
    {
        if (previous == QuadTreeNode::kRendered)
            RemoveMesh(node);
        else if (previous == QuadTreeNode::kSplit)
            for (int i = 0; i < 4; ++i)
                if (QuadTreeNode* child = FindChild(node, i))
                    RecursiveRemoveMeshes(*child);
    }
    // Set last, since the branches above need the old value; the next step 3 compares against it.
    node.previousState = node.state;
}

// Follows the previous cut, not the current one, because step 1 has already overwritten state. A
// hidden node ends the descent: nothing below it was drawn last time.
void TerrainRenderer::RecursiveRemoveMeshes(QuadTreeNode& node)
{
    if (node.previousState == QuadTreeNode::kHidden)
        return;
    if (node.previousState == QuadTreeNode::kRendered)
        RemoveMesh(node);
    else
        for (int i = 0; i < 4; ++i)
            if (QuadTreeNode* child = FindChild(node, i))
                RecursiveRemoveMeshes(*child);
    node.previousState = QuadTreeNode::kHidden;
}

void TerrainRenderer::BuildRenderer(QuadTreeNode& node, bool rebuild, int edgeMask)
{
    if (rebuild)
    {
        if (TerrainData* data = GetTerrainData())
            node.localBounds = data->GetHeightmap().GetBounds(node.x, node.y, node.level);
        node.flags |= QuadTreeNode::kVerticesDirty;
    }
    // A node starts with mask -1, which no computed mask equals, so its first draw marks the
    // indices dirty.
    if (edgeMask != node.edgeMask)
    {
        node.edgeMask = edgeMask;
        node.flags |= QuadTreeNode::kIndicesDirty;
    }
}

void TerrainRenderer::CreateQuadTreeNodeRenderer(QuadTreeNode& node, const Matrix4x4f& matrix, Norvo::Material* material,
                                                 const QuadTreeNodeParameters& parameters)
{
    QuadTreeNodeRenderer* renderer = new QuadTreeNodeRenderer();
    if (renderer == nullptr)
        return;
    renderer->Initialize(matrix, node.localBounds, PPtr<Norvo::Material>(material), parameters.layer,
                         parameters.castShadows ? kShadowCastingTwoSided : kShadowCastingOff, true);
    renderer->Setup(this, &node, parameters.reflectionProbeUsage, parameters.probeAnchor);
    // One 32-bit value carries both indices: 0x00020005 sets 5 for type 0 and 2 for type 1. The
    // initial 0xFFFFFFFF gives 65535 for both.
    renderer->SetLightmapParams(uint16_t(m_LightmapIndices & 0xFFFFu), m_LightmapST[0], 0);
    renderer->SetLightmapParams(uint16_t(m_LightmapIndices >> 16), m_LightmapST[1], 1);
    AddIntermediateRenderer(renderer, parameters.camera);
}
