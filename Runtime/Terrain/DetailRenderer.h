#pragma once
// Draws one terrain's detail objects for one camera: picks the patches near
// the camera, builds each patch's mesh per render mode once and caches it,
// culls by distance and frustum and submits the visible meshes as one-frame
// draws with the waving and billboard shader values. Main thread.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>
#include <memory>

class Camera;
class Mesh;
class TerrainData;
namespace Norvo
{
    class Material;
}

// One cached patch mesh of one render mode.
struct DetailPatchRender
{
    Mesh* mesh = nullptr; // owned; null when the patch has no instances of the mode
    bool visibleThisFrame = false;
    bool hasNoMesh = false;
    bool built = false;
    int lastUsedFrame = 0;
    int patchX = 0, patchY = 0;
};

// The columns and rows of patches within reach of a camera, inclusive.
struct DetailPatchWindow
{
    int minX, maxX, minZ, maxZ;
};

class DetailRenderer
{
public:
    enum { kModeCount = 3 };

    // Shaders missing on this host fall back to "Diffuse" (logged once).
    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& terrainPosition);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    // Density is limited to 0..1. With collect set only the patches of the
    // camera's window are kept, and those that leave it lose their meshes at
    // the end of the call; without it every patch is built and kept.
    void Render(Camera& camera, float distance, int layer, float density, bool collect);
    // Drop cached meshes: all of them (density or height changes), or those
    // of patches the database marks dirty (coverage writes).
    void ReloadAllDetails();
    void ReloadDirtyDetails();
    // Destroys the materials and every cached mesh.
    void Cleanup();

    // Baked index in the low half, realtime in the high; 0xFFFF is none.
    void SetLightmapIndices(uint32_t indices);
    uint32_t GetLightmapIndices() const { return uint32_t(m_StaticLightmapIndex) | (uint32_t(m_DynamicLightmapIndex) << 16); }
    // Type 0 baked, 1 realtime.
    void SetLightmapScaleOffset(int type, const Vector4f& scaleOffset);
    const Vector4f& GetLightmapScaleOffset(int type) const { return type != 0 ? m_DynamicLightmapST : m_StaticLightmapST; }

    static DetailPatchWindow ComputePatchWindow(const Vector3f& relativeCamera, const Vector3f& terrainSize, int patchCount,
                                                float distance);

    // For tests and the frame debugger.
    Norvo::Material* GetModeMaterial(int mode) const { return m_ModeMaterials[mode]; }
    size_t GetCachedPatchCount(int mode) const;
    // Null when the patch has no entry of the mode.
    const DetailPatchRender* FindCachedPatch(int mode, int patchX, int patchY) const;
    float GetWaveTime() const { return m_WaveTime; }
    int GetFrameCounter() const { return m_FrameCounter; }
    // How often each reload was asked for.
    int GetFullReloadCount() const { return m_FullReloads; }
    int GetDirtyReloadCount() const { return m_DirtyReloads; }

private:
    struct PatchCaches;

    void DropCachedPatches();
    DetailPatchRender& GrabCachedPatch(int patchX, int patchY, int mode, float density);
    void UpdateVisibility(DetailPatchRender& entry, const Vector3f& relativeCamera, float distanceSqr, const void* planes);
    void SubmitMode(Camera& camera, int mode, int layer, float distance, const Vector3f& relativeCamera,
                    const Vector3f& right, const Vector3f& up);

    Norvo::Material* m_ModeMaterials[kModeCount] = {};
    PPtr<TerrainData> m_TerrainDataRef;
    Vector3f m_TerrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    uint16_t m_StaticLightmapIndex = 0xFFFF;
    uint16_t m_DynamicLightmapIndex = 0xFFFF;
    Vector4f m_StaticLightmapST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f m_DynamicLightmapST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    std::unique_ptr<PatchCaches> m_PatchCache;
    Vector3f m_TerrainPosition;
    int m_FrameCounter = 0;
    float m_WaveTime = 0.0f;
    int m_PatchCount = 0;
    int m_FullReloads = 0;
    int m_DirtyReloads = 0;
};
