// The calls of NorvoEngine.QualitySettings (Graphics area): the current
// level and the fields of its record; setters go through the quality
// settings, which clamp and apply.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"

#include <string>
#include <vector>

using namespace bindings;

namespace
{
    // The bounds of the frames the device may queue ahead: -1 leaves it to
    // the driver.
    const int kQualityMinQueuedFrames = -1;
    const int kQualityMaxQueuedFrames = 10;

    const QualitySettings::QualitySetting& CurrentQualityLevel() { return GetQualitySettings().GetCurrent(); }

    // A per-level property's getter: the current level's field. Its setter
    // is a row calling the quality settings' setter.
#define QUALITY_LEVEL_GETTER(Name, Type, Field)                                                                        \
    Type QualitySettings_Get_##Name()                                                                                  \
    {                                                                                                                  \
        CheckMainThread("get_" #Name, GraphicsSite(__LINE__));                                                         \
        return static_cast<Type>(CurrentQualityLevel().Field);                                                         \
    }

    MonoArray* QualitySettings_Get_names()
    {
        CheckMainThread("get_names", GraphicsSite(__LINE__));
        std::vector<std::string> names;
        for (const NorvoStr& name : GetQualitySettings().GetQualitySettingsNames())
            names.emplace_back(name.data(), name.size());
        return NewStringArray(names);
    }

    void QualitySettings_Set_currentLevel(int index)
    {
        CheckMainThread("set_currentLevel", GraphicsSite(__LINE__));
        GetQualitySettings().SetCurrentIndex(index, true);
    }

    void QualitySettings_CUSTOM_IncreaseLevel(unsigned char applyExpensiveChanges)
    {
        CheckMainThread("IncreaseLevel", GraphicsSite(__LINE__));
        QualitySettings& settings = GetQualitySettings();
        settings.SetCurrentIndex(settings.GetCurrentIndex() + 1, applyExpensiveChanges != 0);
    }

    void QualitySettings_CUSTOM_DecreaseLevel(unsigned char applyExpensiveChanges)
    {
        CheckMainThread("DecreaseLevel", GraphicsSite(__LINE__));
        QualitySettings& settings = GetQualitySettings();
        settings.SetCurrentIndex(settings.GetCurrentIndex() - 1, applyExpensiveChanges != 0);
    }

    QUALITY_LEVEL_GETTER(pixelLightCount, int, pixelLightCount)
    QUALITY_LEVEL_GETTER(shadowProjection, int, shadowProjection)
    QUALITY_LEVEL_GETTER(shadowCascades, int, shadowCascades)
    QUALITY_LEVEL_GETTER(shadowDistance, float, shadowDistance)
    QUALITY_LEVEL_GETTER(shadowNearPlaneOffset, float, shadowNearPlaneOffset)
    QUALITY_LEVEL_GETTER(shadowCascade2Split, float, shadowCascade2Split)

    void QualitySettings_Get_shadowCascade4Split(Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_shadowCascade4Split", GraphicsSite(__LINE__));
        *value = CurrentQualityLevel().shadowCascade4Split;
    }

    void QualitySettings_Set_shadowCascade4Split(const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_shadowCascade4Split", GraphicsSite(__LINE__));
        const Vector3f splits = *value;
        GetQualitySettings().SetShadowCascade4Split(splits);
    }

    QUALITY_LEVEL_GETTER(masterTextureLimit, int, textureQuality)
    QUALITY_LEVEL_GETTER(anisotropicFiltering, int, anisotropicTextures)
    QUALITY_LEVEL_GETTER(lodBias, float, lodBias)
    QUALITY_LEVEL_GETTER(maximumLODLevel, int, maximumLODLevel)
    QUALITY_LEVEL_GETTER(particleRaycastBudget, int, particleRaycastBudget)
    QUALITY_LEVEL_GETTER(softVegetation, unsigned char, softVegetation)
    QUALITY_LEVEL_GETTER(realtimeReflectionProbes, unsigned char, realtimeReflectionProbes)
    QUALITY_LEVEL_GETTER(billboardsFaceCameraPosition, unsigned char, billboardsFaceCameraPosition)

    // Without a device (before start-up) reads give a device's default of
    // one frame and writes are dropped.
    int QualitySettings_Get_maxQueuedFrames()
    {
        CheckMainThread("get_maxQueuedFrames", GraphicsSite(__LINE__));
        GfxDevice* device = GetGfxDevice();
        return device != nullptr ? device->GetMaxBufferedFrames() : 1;
    }

    void QualitySettings_Set_maxQueuedFrames(int frames)
    {
        CheckMainThread("set_maxQueuedFrames", GraphicsSite(__LINE__));
        const int clamped = frames < kQualityMinQueuedFrames ? kQualityMinQueuedFrames
                                                             : (frames > kQualityMaxQueuedFrames ? kQualityMaxQueuedFrames : frames);
        if (GfxDevice* device = GetGfxDevice())
            device->SetMaxBufferedFrames(clamped);
    }

    QUALITY_LEVEL_GETTER(vSyncCount, int, vSyncCount)
    QUALITY_LEVEL_GETTER(antiAliasing, int, antiAliasing)

    QUALITY_LEVEL_GETTER(blendWeights, int, blendWeights)
    QUALITY_LEVEL_GETTER(asyncUploadTimeSlice, int, asyncUploadTimeSlice)
    QUALITY_LEVEL_GETTER(asyncUploadBufferSize, int, asyncUploadBufferSize)

    // These setters report the value they kept; scripts take none back.
    void QualitySettings_Set_asyncUploadTimeSlice(int milliseconds)
    {
        CheckMainThread("set_asyncUploadTimeSlice", GraphicsSite(__LINE__));
        GetQualitySettings().SetAsyncUploadTimeSlice(milliseconds);
    }

    void QualitySettings_Set_asyncUploadBufferSize(int megabytes)
    {
        CheckMainThread("set_asyncUploadBufferSize", GraphicsSite(__LINE__));
        GetQualitySettings().SetAsyncUploadBufferSize(megabytes);
    }

#undef QUALITY_LEVEL_GETTER

    const ICallEntry s_QualitySettings_Icalls[] = {
        NORVO_ICALL("NorvoEngine.QualitySettings::get_names", QualitySettings_Get_names),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::GetQualityLevel", kGraphicsUnit,
                          Invoke<&QualitySettings::GetCurrentIndex, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::SetQualityLevel", kGraphicsUnit,
                          Invoke<&QualitySettings::SetCurrentIndex, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_currentLevel", kGraphicsUnit,
                          Invoke<&QualitySettings::GetCurrentIndex, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::set_currentLevel", QualitySettings_Set_currentLevel),
        NORVO_ICALL("NorvoEngine.QualitySettings::IncreaseLevel", QualitySettings_CUSTOM_IncreaseLevel),
        NORVO_ICALL("NorvoEngine.QualitySettings::DecreaseLevel", QualitySettings_CUSTOM_DecreaseLevel),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_pixelLightCount", QualitySettings_Get_pixelLightCount),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_pixelLightCount", kGraphicsUnit,
                          Set<&QualitySettings::SetPixelLightCount, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_shadowProjection", QualitySettings_Get_shadowProjection),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowProjection", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowProjection, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_shadowCascades", QualitySettings_Get_shadowCascades),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowCascades", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowCascades, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_shadowDistance", QualitySettings_Get_shadowDistance),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowDistance", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowDistance, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_shadowNearPlaneOffset",
                    QualitySettings_Get_shadowNearPlaneOffset),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowNearPlaneOffset", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowNearPlaneOffset, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_shadowCascade2Split", QualitySettings_Get_shadowCascade2Split),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowCascade2Split", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowCascade2Split, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::INTERNAL_get_shadowCascade4Split",
                    QualitySettings_Get_shadowCascade4Split),
        NORVO_ICALL("NorvoEngine.QualitySettings::INTERNAL_set_shadowCascade4Split",
                    QualitySettings_Set_shadowCascade4Split),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_masterTextureLimit", QualitySettings_Get_masterTextureLimit),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_masterTextureLimit", kGraphicsUnit,
                          Set<&QualitySettings::SetMasterTextureLimit, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_anisotropicFiltering", QualitySettings_Get_anisotropicFiltering),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_anisotropicFiltering", kGraphicsUnit,
                          Set<&QualitySettings::SetAnisotropicTextures, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_lodBias", QualitySettings_Get_lodBias),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_lodBias", kGraphicsUnit,
                          Set<&QualitySettings::SetLODBias, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_maximumLODLevel", QualitySettings_Get_maximumLODLevel),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_maximumLODLevel", kGraphicsUnit,
                          Set<&QualitySettings::SetMaximumLODLevel, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_particleRaycastBudget",
                    QualitySettings_Get_particleRaycastBudget),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_particleRaycastBudget", kGraphicsUnit,
                          Set<&QualitySettings::SetParticleRaycastBudget, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_softVegetation", QualitySettings_Get_softVegetation),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_softVegetation", kGraphicsUnit,
                          Set<&QualitySettings::SetSoftVegetation, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_realtimeReflectionProbes",
                    QualitySettings_Get_realtimeReflectionProbes),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_realtimeReflectionProbes", kGraphicsUnit,
                          Set<&QualitySettings::SetRealtimeReflectionProbes, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_billboardsFaceCameraPosition",
                    QualitySettings_Get_billboardsFaceCameraPosition),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_billboardsFaceCameraPosition", kGraphicsUnit,
                          Set<&QualitySettings::SetBillboardsFaceCameraPosition, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_maxQueuedFrames", QualitySettings_Get_maxQueuedFrames),
        NORVO_ICALL("NorvoEngine.QualitySettings::set_maxQueuedFrames", QualitySettings_Set_maxQueuedFrames),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_vSyncCount", QualitySettings_Get_vSyncCount),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_vSyncCount", kGraphicsUnit,
                          Set<&QualitySettings::SetVSyncCount, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_antiAliasing", QualitySettings_Get_antiAliasing),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_antiAliasing", kGraphicsUnit,
                          Set<&QualitySettings::SetAntiAliasing, &GetQualitySettings>),
        // The colour spaces are the player's settings.
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_desiredColorSpace", kGraphicsUnit,
                          Get<&PlayerSettings::GetDesiredColorSpace, &GetPlayerSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_activeColorSpace", kGraphicsUnit,
                          Get<&PlayerSettings::GetValidatedColorSpace, &GetPlayerSettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_blendWeights", QualitySettings_Get_blendWeights),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_blendWeights", kGraphicsUnit,
                          Set<&QualitySettings::SetBlendWeights, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_asyncUploadTimeSlice", QualitySettings_Get_asyncUploadTimeSlice),
        NORVO_ICALL("NorvoEngine.QualitySettings::set_asyncUploadTimeSlice", QualitySettings_Set_asyncUploadTimeSlice),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_asyncUploadBufferSize",
                    QualitySettings_Get_asyncUploadBufferSize),
        NORVO_ICALL("NorvoEngine.QualitySettings::set_asyncUploadBufferSize",
                    QualitySettings_Set_asyncUploadBufferSize),
    };
    static_assert(sizeof(s_QualitySettings_Icalls) / sizeof(s_QualitySettings_Icalls[0]) == 51, "the quality settings calls");
}

bindings::ICallGroup bindings::QualitySettingsICalls()
{
    return MakeICallGroup(s_QualitySettings_Icalls);
}
