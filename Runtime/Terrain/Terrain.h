#pragma once
// The terrain component, as far as the terrain manager needs it: the stored
// settings the manager reads, the lightmap indices, the neighbours and one
// renderer set per camera. Drawing the sets fills in later; class 218 still
// registers through the placeholder table, so only tests register it.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>
#include <map>

class Camera;
class DetailRenderer;
class TerrainData;
class TerrainRenderer;
class TreeRenderer;

// What one camera draws of a terrain. The renderers come with terrain
// drawing, trees and details; until then they are null and skipped.
struct TerrainRendererSet
{
    TerrainRenderer* heightmap = nullptr;
    TreeRenderer* trees = nullptr;
    DetailRenderer* details = nullptr;
    int lastUsedFrame = 0;
};

class Terrain : public Behaviour
{
    DECLARE_OBJECT_CLASS(Terrain, Behaviour, 218)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum EditorRenderFlags
    {
        kRenderHeightmap = 1,
        kRenderTrees = 2,
        kRenderDetails = 4,
        kRenderAll = 7,
    };
    // Sets a camera has not used for this many frames are dropped.
    enum { kRendererSetFrameLimit = 100 };

    Terrain(MemLabelId label, ObjectCreationMode mode);
    ~Terrain() override;
    void ThreadedCleanup() {}

    // In the manager's active list and among its data's users while enabled
    // on an active game object.
    void AddToManager() override;
    void RemoveFromManager() override;

    TerrainData* GetTerrainData() const;
    void SetTerrainData(PPtr<TerrainData> data);
    Vector3f GetPosition() const;
    // The height map's bounds at the terrain's position; empty at the
    // position without data.
    AABB GetWorldAABB() const;

    // The camera's renderer set; made when create is set and there is
    // terrain data and the camera draws the terrain's layer, else null.
    TerrainRendererSet* GetRenderer(const Camera& camera, bool create);
    // Drops every renderer set (they are rebuilt at the new place).
    void Flush();
    // Applies pending data changes to the sets; nothing is pending yet.
    void FlushDirty() {}
    void GarbageCollectRenderers();
    size_t GetRendererSetCount() const { return m_Renderers.size(); }

    // Baked index in the low 16 bits, realtime in the high.
    uint32_t GetLightmapIndices() const { return m_LightmapIndices; }
    void SetLightmapIndices(uint32_t indices) { m_LightmapIndices = indices; }
    // Type 0 baked, 1 realtime.
    int GetLightmapIndex(int type) const;
    void SetLightmapIndex(int type, int index);
    const Vector4f& GetLightmapScaleOffset(int type) const { return m_LightmapScaleOffset[type != 0 ? 1 : 0]; }
    void SetLightmapScaleOffset(int type, const Vector4f& scaleOffset) { m_LightmapScaleOffset[type != 0 ? 1 : 0] = scaleOffset; }

    // The reactions the asset's notices call.
    static void InstallTerrainUserHooks();

    PPtr<TerrainData> m_TerrainData;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    float m_HeightmapPixelError = 5.0f;
    float m_SplatMapDistance = 1000.0f;
    int m_HeightmapMaximumLOD = 0;
    bool m_CastShadows = true;
    bool m_DrawHeightmap = true;
    bool m_DrawTreesAndFoliage = true;
    int m_ReflectionProbeUsage = 1;
    bool m_BakeLightProbesForTrees = true;

    Vector3f m_LastCullPosition = Vector3f(0.0f, 0.0f, 0.0f);
    bool m_CollectDetailPatches = true;
    int m_EditorRenderFlags = kRenderAll;
    PPtr<Terrain> m_LeftNeighbor, m_RightNeighbor, m_BottomNeighbor, m_TopNeighbor;

private:
    uint32_t m_LightmapIndices = 0xFFFFFFFFu;
    Vector4f m_LightmapScaleOffset[2] = {Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)};
    // By camera instance ID.
    std::map<int, TerrainRendererSet> m_Renderers;
};
