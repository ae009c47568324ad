#pragma once
// The heightmap of one terrain as one camera draws it: a complete quadtree
// of 16 x 16 cell patches (level 0 the finest, the root last), the coarsest
// cut whose error stays under the pixel error, no drawn patch beside one
// more than a level coarser (across neighbouring terrains too), and one
// pooled node renderer per drawn patch and material. Main thread.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Camera;
class GfxBuffer;
class MeshVertexFormat;
class TerrainData;
class Transform;
class Matrix4x4f;
namespace Norvo
{
    class Material;
}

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

    // What step 3 hands every node renderer.
    struct QuadTreeNodeParameters
    {
        Camera* camera = nullptr;
        int layer = 0;
        bool castShadows = true;
        int reflectionProbeUsage = 0;
        Transform* probeAnchor = nullptr;
        const dynamic_array<Norvo::Material*>* materials = nullptr;
        Norvo::Material* baseMaterial = nullptr;
    };

    TerrainRenderer(int terrainInstanceID, PPtr<TerrainData> terrainData, const Vector3f& position);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // The live renderer of a serial, null once it is destroyed; node
    // renderers queued for a frame look their owner up through it.
    static TerrainRenderer* FindLive(uint32_t serial);
    uint32_t GetSerial() const { return m_Serial; }

    // Copied into every node renderer; baked index in the low half.
    void SetLightmapIndices(uint32_t indices) { m_LightmapIndices = indices; }
    uint32_t GetLightmapIndices() const { return m_LightmapIndices; }
    // Type 0 baked, 1 realtime.
    void SetLightmapScaleOffset(int type, const Vector4f& scaleOffset) { m_LightmapST[type != 0 ? 1 : 0] = scaleOffset; }
    const Vector4f& GetLightmapScaleOffset(int type) const { return m_LightmapST[type != 0 ? 1 : 0]; }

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
    // The patch layout's format, asked of the format manager once.
    MeshVertexFormat* GetPatchMeshVertexFormat();

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);
    TerrainRenderer* GetNeighbor(int direction) const { return direction >= 0 && direction < 4 ? m_Neighbors[direction] : nullptr; }

    // Step 1: the camera's cut. Reads the camera's near plane, field of
    // view, pixel height and position, then SelectLevels.
    void RenderStep1(const Camera& camera, int maxLOD, float pixelError, float baseMapDistance);
    // The cut for a factor (distance per unit of error at which a patch is
    // fine enough); maxLOD -1 counts as 0, above the levels as the levels.
    void SelectLevels(const Vector3f& cameraPosition, float lodFactor, int maxLOD, float baseMapDistance);
    // Step 2: splits patches beside ones two or more levels coarser.
    void RenderStep2() { EnforceLodTransitions(Root()); }
    // Step 3: a node renderer per drawn patch and material for the camera
    // (splat materials near, the base-map material far); patches that stop
    // being drawn give their buffers back.
    void RenderStep3(Camera& camera, int layer, bool castShadows, int reflectionProbeUsage, Transform* probeAnchor,
                     const dynamic_array<Norvo::Material*>& materials, Norvo::Material* baseMaterial);
    // Every drawn patch's buffers back; every state cleared.
    void CleanupMeshes();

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
    QuadTreeNode* GetNodeAt(size_t index) { return index < m_Nodes.size() ? &m_Nodes[index] : nullptr; }
    size_t GetNodeIndex(const QuadTreeNode& node) const { return size_t(&node - m_Nodes.data()); }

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
    void RecursiveRenderMeshes(QuadTreeNode& node, const QuadTreeNodeParameters& parameters);
    void RecursiveRemoveMeshes(QuadTreeNode& node);
    void BuildRenderer(QuadTreeNode& node, bool rebuild, int edgeMask);
    void CreateQuadTreeNodeRenderer(QuadTreeNode& node, const Matrix4x4f& matrix, Norvo::Material* material,
                                    const QuadTreeNodeParameters& parameters);

    void DeleteBuffers();
    static void UnregisterLive(uint32_t serial);
    const TerrainRenderer* LiveNeighbor(int direction) const;
    int NeighborDataID(int direction) const;
    // The data of the terrain beyond both edges: the neighbour in `first`'s
    // direction asked for its neighbour in `second`'s, or the other way round.
    int DiagonalDataID(int first, int second) const;

    struct PatchIndexBuffer
    {
        unsigned int count = 0;
        GfxBuffer* buffer = nullptr;
    };

    TerrainRenderer* m_Neighbors[4] = {nullptr, nullptr, nullptr, nullptr}; // by Direction
    uint32_t m_NeighborSerials[4] = {0, 0, 0, 0};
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
    Vector4f m_LightmapST[2] = {Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)};
    uint32_t m_LightmapIndices = 0xFFFFFFFFu;
    MeshVertexFormat* m_PatchVertexFormat = nullptr;
    uint32_t m_Serial = 0;
};
