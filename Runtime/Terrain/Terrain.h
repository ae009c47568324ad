#pragma once
// The terrain component (class 218): places one terrain asset at its game
// object, holds the draw settings and lightmap slots, owns the splat
// materials while registered and one renderer set per camera that culls
// it. Asset edits arrive as notices and are applied at the next cull.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Camera;
class DetailRenderer;
class Mesh;
class SplatMaterials;
class TerrainData;
class TerrainRenderer;
class TreeRenderer;
struct TreeInstance;
namespace Norvo
{
    class Material;
}

// What one camera draws of a terrain.
struct TerrainRendererSet
{
    // By instance ID: a destroyed camera's set is never taken for a new one.
    int cameraInstanceID = 0;
    TerrainRenderer* heightmap = nullptr;
    TreeRenderer* trees = nullptr;
    DetailRenderer* details = nullptr;
    uint32_t lastUsedFrame = 0;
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
    enum MaterialType
    {
        kBuiltInStandard = 0,
        kBuiltInLegacyDiffuse = 1,
        kBuiltInLegacySpecular = 2,
        kCustom = 3,
    };
    // Sets a camera has not used for more than this many frames are dropped.
    enum { kRendererSetFrameLimit = 100 };

    Terrain(MemLabelId label, ObjectCreationMode mode);
    ~Terrain() override;
    static void InitializeClass() {}
    static void CleanupClass() {}
    void ThreadedCleanup() {}
    void Reset() override;
    void SmartReset() override;
    void MainThreadCleanup() override;

    // In the manager's active list and among its data's users while enabled
    // on an active game object.
    void AddToManager() override;
    void RemoveFromManager() override;
    bool IsRegistered() const { return m_Registered; }

    TerrainData* GetTerrainData() const;
    PPtr<TerrainData> GetTerrainDataPPtr() const { return m_TerrainData; }
    void SetTerrainData(PPtr<TerrainData> data);
    Vector3f GetPosition() const;
    // The height map's bounds at the terrain's position; empty at the
    // position without data.
    AABB GetWorldAABB() const;

    // Material choice, handed on to the splat materials.
    int GetMaterialType() const { return m_MaterialType; }
    void SetMaterialType(int type);
    PPtr<Norvo::Material> GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(PPtr<Norvo::Material> material);
    void SetLegacySpecular(const ColorRGBA32& color);
    void SetLegacyShininess(float shininess);
    // First-pass, add-pass and base-map shader names of a material type.
    static const char** GetDefaultShaderNames(int materialType);
    SplatMaterials* GetSplatMaterials() const { return m_SplatMaterials; }
    // The pass materials in order; nothing without splat materials.
    void GetMaterials(dynamic_array<Norvo::Material*>& out) const;
    Norvo::Material* TryGetSplatBaseMaterial() const;

    void SetDetailObjectDensity(float density);

    // The camera's renderer set; made when create is set and there is
    // terrain data and the camera draws the terrain's layer, else null.
    TerrainRendererSet* GetRenderer(const Camera& camera, bool create);
    // Drops every renderer set (they are rebuilt at the new place).
    void Flush();
    // Applies the pending notices to the sets and updates the materials.
    void FlushDirty();
    // Drops sets unused for more than 100 frames or whose camera is gone.
    void GarbageCollectRenderers();
    size_t GetRendererSetCount() const { return m_Renderers.size(); }
    const dynamic_array<TerrainRendererSet>& GetRendererSets() const { return m_Renderers; }
    int GetPendingChanges() const { return m_PendingChanges; }

    // A notice from the asset (TerrainData::ChangedFlags).
    void OnTerrainChanged(int flags);
    // One tree instance changed in place.
    void OnTreeUpdated(int treeIndex);

    // Baked index in the low 16 bits, realtime in the high.
    uint32_t GetLightmapIndices() const { return uint32_t(m_LightmapIndex) | (uint32_t(m_LightmapIndexDynamic) << 16); }
    // Stored unchecked and copied into every set.
    void SetLightmapIndices(uint32_t indices);
    // Type 0 baked, 1 realtime; -1 stores none, values past 65534 none with
    // an error.
    int GetLightmapIndex(int type) const;
    void SetLightmapIndex(int index, int type);
    const Vector4f& GetLightmapScaleOffset(int type) const { return type != 0 ? m_LightmapTilingOffsetDynamic : m_LightmapTilingOffset; }
    void SetLightmapScaleOffset(int type, const Vector4f& scaleOffset);
    void SetDynamicUVST(const Vector4f& uvst, const Vector4f& chunkUvst);
    // The realtime scale-offset inside the terrain's rectangle of its GI
    // system; the baked one as stored.
    Vector4f GetLightmapSTConsideringDynamicUVRect(int type) const;

    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Terrain* GetNeighbor(int direction) const;

    // Height under the world position relative to the terrain's position;
    // 0 with an error without data.
    float SampleHeight(const Vector3f& worldPosition) const;
    // Recomputes patches left pending by delayed height edits.
    void ApplyDelayedHeightmapModification();
    // The unit quad that stands for the terrain in realtime GI; made once.
    Mesh* GetEnlightenProxyMesh();
    bool AddTreeInstance(const TreeInstance& instance);
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);

    PPtr<TerrainData> m_TerrainData;
    float m_HeightmapPixelError = 5.0f;
    int m_HeightmapMaximumLOD = 0;
    float m_SplatMapDistance = 1000.0f;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawHeightmap = true;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    int m_ReflectionProbeUsage = 1;
    int m_MaterialType = kBuiltInStandard;
    ColorRGBA32 m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    float m_LegacyShininess = 0.078125f;
    PPtr<Norvo::Material> m_MaterialTemplate;
    bool m_BakeLightProbesForTrees = true;
    Vector4f m_DynamicUVST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f m_ChunkDynamicUVST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);

    Vector3f m_LastCullPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int m_EditorRenderFlags = kRenderAll;

private:
    void SetDefaults();
    void ApplyMaterialChoice();
    void CreateSplatMaterials();
    void CopyLightmapIndicesToSets();
    void CopyLightmapSTToSets(int type);
    void DestroySet(TerrainRendererSet& set);
    void RemoveUserFrom(TerrainData* data);
    void DestroyProxyMesh();

    Vector4f m_LightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f m_LightmapTilingOffsetDynamic = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    bool m_Registered = false;
    SplatMaterials* m_SplatMaterials = nullptr;
    // Instance IDs, 0 for none; left, right, bottom, top.
    int m_Neighbors[4] = {0, 0, 0, 0};
    int m_PendingChanges = 0;
    // By instance ID: the mesh may be destroyed behind our back.
    int m_ProxyMesh = 0;
    dynamic_array<TerrainRendererSet> m_Renderers;
};

// Registers class 218 at start-up.
void RegisterClass_Terrain();
