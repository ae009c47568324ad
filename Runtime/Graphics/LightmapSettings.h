/*
 * Ties several pieces of state together by position: an index into m_Lightmaps is also the index
 * into the texture tables, m_LightmapSceneRanges says which scene owns which stretch of that list,
 * and the Enlighten mapping keeps similar per-scene stretches for realtime systems. The load and
 * unload hooks change these together and shift the indices stored in renderers, so an edit to one
 * of them alone leaves renderers pointing at another scene's lightmap. Drawing code reads the
 * result through GetRenderTables.
 */
#pragma once
// The per-scene manager of what a scene brings for baked and realtime GI:
// its lightmaps (and their texture table for drawing), the directional mode,
// the baked light-probe asset, the realtime GI scene mapping and GI settings.
// It keeps lightmap indices consistent across additive loads and unloads.
// The active scene's sits in manager slot 25.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LightmapTables.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/GISettings.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

class AwakeFromLoadQueue;
class LightProbes;
class Texture2D;

// One baked entry. Either reference may be null or lead to no object; the texture tables then hold
// the black texture in its place.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    DECLARE_SERIALIZE(LightmapData)
};

template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Lightmap);
    TRANSFER(m_IndirectLightmap);
}

class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum GIWorkflowMode
    {
        kGIWorkflowIterative = 0,
        kGIWorkflowOnDemand = 1,
        kGIWorkflowLegacy = 2,
    };
    // 65533 entries, so the highest real index is 65532. That keeps real indices clear of 0xFFFE
    // and 0xFFFF, which renderers carry as special values and which loads and unloads must leave
    // unshifted.
    enum { kMaxLightmaps = 0xFFFD };

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CheckConsistency() override {}

    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    // Replaces the whole mapping, including its scene information; the scene handle has to be
    // given to the new mapping afterwards.
    void SetEnlightenSceneMapping(const EnlightenSceneMapping& mapping) { m_EnlightenSceneMapping = mapping; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    GISettings& GetGISettings() { return m_GISettings; }

    void SetLightProbes(LightProbes* probes);
    LightProbes* GetLightProbes() const;
    bool AreLightProbesBaked() const;
    bool HasLightProbeTetrahedra() const;
    void GetInterpolatedLightProbe(const Vector3f& position, int& tetrahedronHint, SphericalHarmonicsL2& result) const;
    bool GetNonInterpolatedLightProbe(int probeIndex, SphericalHarmonicsL2& result) const;

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    void ClearLightmaps();
    // Adds the entries behind the existing ones and records them as a range of the scene. An empty
    // list adds no range, and a list that would pass kMaxLightmaps is refused whole.
    void AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    // Returns the shift that indices behind the removed range need. The caller must apply it to
    // the renderers that stay, or they would address the wrong entries.
    RemapLightmapIndex RemoveLightmaps(int sceneHandle);
    const dynamic_array<SceneRange>& GetLightmapSceneRanges() const { return m_LightmapSceneRanges; }
    void SetSceneHandle(int sceneHandle);
    void Rebuild();

    int GetLightmapsMode() const { return m_LightmapsMode; }
    // Only 0 to 2 are taken.
    void SetLightmapsMode(int mode);
    int GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetRuntimeCPUUsage(int percent) { m_RuntimeCPUUsage = percent; }
    GIWorkflowMode GetGIWorkflowMode() const { return m_GIWorkflowMode; }
    void SetGIWorkflowMode(GIWorkflowMode mode) { m_GIWorkflowMode = mode; }

    void SetDynamicGILightmapTextures(const RealtimeLightmapIDData* data, unsigned long count);
    static TextureID GetTextureIDOrBlackFallback(Texture2D* texture);
    // Follows the first lightmap's texture and the active colour space, so one set of values
    // serves the whole list.
    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;
    // The texture tables with the current mode, workflow and decode values.
    const LightmapTables& GetRenderTables() const;

    static void ReleaseLightmaps(LightmapData& data);
    static void RetainLightmaps(LightmapData& data);

    // Scene hooks: run after a loaded scene's objects have been awoken, and
    // after a scene's objects have been unloaded.
    static void PostLoadSceneStatic(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);
    void MergeLightmapData(int sceneHandle, AwakeFromLoadQueue& queue);
    static void DidUnloadScene(int sceneHandle);

private:
    void ConvertWorkflowMode();

    EnlightenSceneMapping m_EnlightenSceneMapping;
    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps{kMemRenderer};
    int m_LightmapsMode = kCombinedDirectionalLightmap;
    GISettings m_GISettings;
    int m_RuntimeCPUUsage = 25;

    // Mutable because GetRenderTables is const and still brings the mode, workflow and decode
    // values up to date when asked.
    mutable LightmapTables m_Tables;
    // Ranges in list order: with scenes of 2, 3 and 1 lightmaps they start at 0, 2 and 5.
    dynamic_array<SceneRange> m_LightmapSceneRanges{kMemRenderer};
    GIWorkflowMode m_GIWorkflowMode = kGIWorkflowOnDemand;
};

LightmapSettings& GetLightmapSettings();
LightmapSettings* GetLightmapSettingsPtr();

void StaticRegisterSceneLoadedCallback_LightmapSettings();
void StaticUnregisterSceneLoadedCallback_LightmapSettings();

void RegisterClass_LightmapSettings();
