#pragma once
// Draws one patch of a terrain's quadtree for one frame: a one-frame
// renderer queued by the terrain renderer that, when the render loop
// reaches it, refreshes the node's buffers as its dirty flags ask and issues
// one indexed draw of the 17 x 17 patch. Taken from a pool of its own.
#include "Runtime/Camera/IntermediateRenderer.h"
#include <cstddef>
#include <cstdint>

struct QuadTreeNode;
class TerrainRenderer;

class QuadTreeNodeRenderer : public IntermediateRenderer
{
public:
    // Bytes per bubble of the pool.
    enum { kPoolSize = 6400 };

    // From the class's pool; null without one.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory);
    // The pool, made at start-up and freed at shut-down (once the last
    // queued renderer is gone).
    static void StaticInitialize();
    static void StaticDestroy();
    static size_t GetLiveCount();

    QuadTreeNodeRenderer() = default;

    void Setup(TerrainRenderer* terrainRenderer, QuadTreeNode* node, int reflectionProbeUsage, Transform* probeAnchor);
    // Type 0 baked, 1 realtime.
    void SetLightmapParams(uint16_t index, const Vector4f& scaleOffset, int type);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // The patch, with the secondary mesh's streams when given.
    void RenderWithSecondaryMesh(const ChannelAssigns& channels, Mesh* secondaryMesh);
    void OnAssetDeleted() override {}

    TerrainRenderer* GetTerrainRenderer() const;
    QuadTreeNode* GetNode() const;

private:
    // The owner is looked up by serial at draw time: a terrain that dropped
    // its renderers after culling leaves this one drawing nothing.
    uint32_t m_TerrainRendererSerial = 0;
    size_t m_NodeIndex = 0;
};
