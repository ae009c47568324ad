#pragma once
// The heightmap of one terrain as one camera draws it: a complete quadtree
// of 16 x 16 cell patches (level 0 the finest, the root last), the coarsest
// cut whose error stays under the pixel error, and no drawn patch beside
// one more than a level coarser, across neighbouring terrains too.
// Submitting the patches comes with their buffers. Main thread.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Camera;
class GfxBuffer;
class TerrainData;

struct QuadTreeNode
{
    enum State
    {
        kHidden = 0,
        kSplit = 1,
        kRendered = 2,
    };
    enum Flags
    {
        kNear = 1,
        kVerticesDirty = 2,
        kIndicesDirty = 4,
    };

    AABB localBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    int edgeMask = -1;
    float maxError = 1.0f;
    int state = kHidden;
    int previousState = kHidden;
    int x = 0, y = 0, level = 0;
    AABB worldBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    uint8_t flags = 0;
    // Lent by the renderer while the node is drawn; the index buffer is
    // shared by every node of its edge mask. Drawn from vertex and index 0.
    GfxBuffer* indexBuffer = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    uint32_t vertexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

class TerrainRenderer
{
public:
    enum Direction
    {
        kLeft = 0,   // x - 1
        kRight = 1,  // x + 1
        kTop = 2,    // y + 1
        kBottom = 3, // y - 1
    };

    TerrainRenderer(int terrainInstanceID, PPtr<TerrainData> terrainData, const Vector3f& position);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // Patch geometry: 17 x 17 vertices of position, normal and one texture
    // coordinate, 32 bytes each, in vertex buffers lent from a pool; one
    // shared 16-bit triangle list per edge mask.
    enum
    {
        kPatchVertexCount = 289,
        kPatchVertexStride = 32,
    };
    // A pooled (or new) buffer filled with the patch; vertexCount (when
    // given) receives 289. Null without a device.
    GfxBuffer* GetPatchVertexStream(int x, int y, int level, unsigned int* vertexCount);
    void ReclaimPatchVertexBuffer(GfxBuffer* buffer);
    // The mask's list, made on first use; indexCount (when given) receives
    // its length.
    GfxBuffer* GetPatchIndexBuffer(int edgeMask, unsigned int* indexCount);
    // What drawing a node needs first: its vertices refilled when dirty or
    // missing, its mask's list when that changed or is missing.
    void PrepareNodeBuffers(QuadTreeNode& node);
    // The node's vertex buffer back to the pool; both dirty flags cleared.
    void RemoveMesh(QuadTreeNode& node);
    // Every buffer deleted; every node marked dirty, rebuilt on next draw.
    void UnloadFromGfxDevice();
    void ReloadToGfxDevice() {}
    size_t GetPooledVertexBufferCount() const { return m_PatchBufferPool.size(); }

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);

    // Step 1: the camera's cut. Reads the camera's near plane, field of
    // view, pixel height and position, then SelectLevels.
    void RenderStep1(const Camera& camera, int maxLOD, float pixelError, float baseMapDistance);
    // The cut for a factor (distance per unit of error at which a patch is
    // fine enough); maxLOD -1 counts as 0, above the levels as the levels.
    void SelectLevels(const Vector3f& cameraPosition, float lodFactor, int maxLOD, float baseMapDistance);
    // Step 2: splits patches beside ones two or more levels coarser.
    void RenderStep2() { EnforceLodTransitions(Root()); }

    QuadTreeNode* GetNode(int x, int y, int level);
    QuadTreeNode* GetNodeAndRenderer(int x, int y, int level, TerrainRenderer*& owner);
    QuadTreeNode* FindNeighbor(const QuadTreeNode& node, int direction);
    QuadTreeNode* FindNeighborAndRenderer(const QuadTreeNode& node, int direction, TerrainRenderer*& owner);
    QuadTreeNode* FindChild(const QuadTreeNode& node, int i) { return GetNode(2 * node.x + (i & 1), 2 * node.y + (i >> 1), node.level - 1); }
    QuadTreeNode* FindParent(const QuadTreeNode& node) { return GetNode(node.x / 2, node.y / 2, node.level + 1); }
    int GetPatchCountX(int level) const { return 1 << (m_Levels - level); }
    int GetPatchCountY(int level) const { return 1 << (m_Levels - level); }
    int GetLevels() const { return m_Levels; }
    QuadTreeNode& Root() { return m_Nodes.back(); }
    const dynamic_array<QuadTreeNode>& GetNodes() const { return m_Nodes; }

    // Bit d set: the edge toward direction d is drawn at full resolution.
    int CalculateEdgeMask(const QuadTreeNode& node);

    // Maintenance when the data changes.
    void RebuildNodes();
    void ReloadAll();
    void ReloadPrecomputedError();
    void ReloadBounds();

private:
    TerrainData* GetTerrainData() const;
    size_t IndexOf(int x, int y, int level) const;
    void RecursiveCalculateLod(QuadTreeNode& node);
    void MarkChildVisibilityRecurse(QuadTreeNode& node, int state);
    void EnforceLodTransitions(QuadTreeNode& node);
    void ForceSplitParent(QuadTreeNode& node);

    void DeleteBuffers();
    int NeighborDataID(int direction) const;

    struct PatchIndexBuffer
    {
        unsigned int count = 0;
        GfxBuffer* buffer = nullptr;
    };

    TerrainRenderer* m_Neighbors[4] = {nullptr, nullptr, nullptr, nullptr}; // by Direction
    dynamic_array<GfxBuffer*> m_PatchBufferPool;
    PatchIndexBuffer m_IndexBuffers[16];
    dynamic_array<QuadTreeNode> m_Nodes;
    int m_Levels = 0;
    Vector3f m_Position;
    Vector3f m_CameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int m_MaxLevel = 0;
    float m_LodFactor = 1.0f;
    float m_SqrBaseMapDistance = 0.0f;
    PPtr<TerrainData> m_TerrainData;
};
