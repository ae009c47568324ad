#pragma once
// The game's graphics quality levels: an ordered list of named records, the
// index of the current one, and a build-time floor for the LOD level. Every
// renderer-side subsystem reads the current level's fields when it needs
// them; applying a level pushes the texture limits and the LOD settings, and
// a change of anti-aliasing or vertical sync re-requests the resolution. The
// player's choice lives in the preference "NorvoGraphicsQuality". Slot 11.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <vector>

class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager, 47)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ShadowQuality
    {
        kShadowsDisable = 0,
        kShadowsHardOnly = 1,
        kShadowsAll = 2
    };

    // One level; a new record equals the built-in "Fastest".
    struct QualitySetting
    {
        DECLARE_SERIALIZE_NO_PPTR(QualitySetting)

        NorvoStr name = "Fastest";
        int pixelLightCount = 0;
        int shadows = kShadowsDisable;
        int shadowResolution = 0;
        int shadowProjection = 1;
        int shadowCascades = 1;
        float shadowDistance = 15.0f;
        float shadowNearPlaneOffset = 2.0f;
        float shadowCascade2Split = 1.0f / 3.0f;
        Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
        int blendWeights = 1;
        int textureQuality = 1;
        int anisotropicTextures = 0;
        int antiAliasing = 0;
        bool softParticles = false;
        bool softVegetation = false;
        bool realtimeReflectionProbes = false;
        bool billboardsFaceCameraPosition = false;
        int vSyncCount = 0;
        float lodBias = 0.3f;
        int maximumLODLevel = 0;
        int particleRaycastBudget = 4;
        int asyncUploadTimeSlice = 2;
        int asyncUploadBufferSize = 4;
    };
    typedef std::vector<QualitySetting> QualitySettingsList;

    static const char* const kPreferenceKey;

    QualitySettings(MemLabelId label, ObjectCreationMode mode);
    ~QualitySettings() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

    // The six built-in levels, "Fastest" to "Fantastic".
    static QualitySettingsList InitializeDefaultQualitySettings();

    void Reset() override;
    void CheckConsistency() override;
    // Takes the preference over the stored level and applies it.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Clamped into the list; writes the preference every time.
    void SetCurrentIndex(int index, bool applyExpensiveChanges);
    // Exact name match; false, changing nothing, when none matches.
    bool SetCurrent(const NorvoStr& name, bool applyExpensiveChanges);
    int GetCurrentIndex() const { return m_CurrentQuality; }
    const QualitySetting& GetCurrent() const;
    std::vector<NorvoStr> GetQualitySettingsNames() const;
    const QualitySettingsList& GetQualitySettings() const { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    void ApplySettings(int previousIndex, bool applyExpensiveChanges);
    void ApplyExpensiveSettings();

    float GetShadowDistanceForRendering() const { return GetCurrent().shadowDistance; }

    // Setters of the current level.
    void SetPixelLightCount(int count);
    void SetShadowProjection(int projection);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetShadowDistanceTemporarily(float distance) { SetShadowDistance(distance); }
    void SetShadowNearPlaneOffset(float offset);
    void SetShadowCascade2Split(float split);
    void SetShadowCascade4Split(const Vector3f& splits);
    void SetSoftParticles(bool value);
    void SetSoftVegetation(bool value);
    void SetRealtimeReflectionProbes(bool value);
    void SetBillboardsFaceCameraPosition(bool value);
    void SetVSyncCount(int count);
    void SetAntiAliasing(int samples);
    void SetAnisotropicTextures(int mode);
    void SetMaximumLODLevel(int level);
    void SetParticleRaycastBudget(int budget);
    void SetBlendWeights(int weights);
    void SetMasterTextureLimit(int limit);
    void SetLODBias(float bias);
    int SetAsyncUploadTimeSlice(int milliseconds);
    int SetAsyncUploadBufferSize(int megabytes);

    void ThreadedCleanup() {}

private:
    // The current level for writing; an empty list first gets its one level.
    QualitySetting& Current();
    void ClampCurrentIndex();
    // Stored layouts older than the running one; safe reader only.
    template<class TransferFunction>
    void TransferOldLayouts(TransferFunction& transfer);
    // After a setter changed a pushed value.
    void CheckAndApply();
    void CheckAndApplyExpensive();

    int m_CurrentQuality;
    QualitySettingsList m_QualitySettings;
    int m_StrippedMaximumLODLevel;
};

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();

void RegisterClass_QualitySettings();
