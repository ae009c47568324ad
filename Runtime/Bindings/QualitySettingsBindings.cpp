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

    // A per-level property: the getter reads the current level's field, the
    // setter calls the quality settings' setter.
#define QUALITY_LEVEL_PROPERTY(Name, Type, Field, Setter, Native)                         \
    Type QualitySettings_Get_##Name()                                                     \
    {                                                                                     \
        CheckMainThread("get_" #Name, GraphicsSite(__LINE__));                            \
        return static_cast<Type>(CurrentQualityLevel().Field);                                         \
    }                                                                                     \
    void QualitySettings_Set_##Name(Type value)                                           \
    {                                                                                     \
        CheckMainThread("set_" #Name, GraphicsSite(__LINE__));                            \
        GetQualitySettings().Setter(Native(value));                                       \
    }

    template<class T>
    T QualitySame(T value) { return value; }
    bool QualityFlag(unsigned char value) { return value != 0; }

    MonoArray* QualitySettings_Get_names()
    {
        CheckMainThread("get_names", GraphicsSite(__LINE__));
        std::vector<std::string> names;
        for (const NorvoStr& name : GetQualitySettings().GetQualitySettingsNames())
            names.emplace_back(name.data(), name.size());
        return NewStringArray(names);
    }

    int QualitySettings_CUSTOM_GetQualityLevel()
    {
        CheckMainThread("GetQualityLevel", GraphicsSite(__LINE__));
        return GetQualitySettings().GetCurrentIndex();
    }

    void QualitySettings_CUSTOM_SetQualityLevel(int index, unsigned char applyExpensiveChanges)
    {
        CheckMainThread("SetQualityLevel", GraphicsSite(__LINE__));
        GetQualitySettings().SetCurrentIndex(index, applyExpensiveChanges != 0);
    }

    int QualitySettings_Get_currentLevel()
    {
        CheckMainThread("get_currentLevel", GraphicsSite(__LINE__));
        return GetQualitySettings().GetCurrentIndex();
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

    QUALITY_LEVEL_PROPERTY(pixelLightCount, int, pixelLightCount, SetPixelLightCount, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(shadowProjection, int, shadowProjection, SetShadowProjection, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(shadowCascades, int, shadowCascades, SetShadowCascades, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(shadowDistance, float, shadowDistance, SetShadowDistance, QualitySame<float>)
    QUALITY_LEVEL_PROPERTY(shadowNearPlaneOffset, float, shadowNearPlaneOffset, SetShadowNearPlaneOffset, QualitySame<float>)
    QUALITY_LEVEL_PROPERTY(shadowCascade2Split, float, shadowCascade2Split, SetShadowCascade2Split, QualitySame<float>)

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

    QUALITY_LEVEL_PROPERTY(masterTextureLimit, int, textureQuality, SetMasterTextureLimit, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(anisotropicFiltering, int, anisotropicTextures, SetAnisotropicTextures, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(lodBias, float, lodBias, SetLODBias, QualitySame<float>)
    QUALITY_LEVEL_PROPERTY(maximumLODLevel, int, maximumLODLevel, SetMaximumLODLevel, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(particleRaycastBudget, int, particleRaycastBudget, SetParticleRaycastBudget, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(softVegetation, unsigned char, softVegetation, SetSoftVegetation, QualityFlag)
    QUALITY_LEVEL_PROPERTY(realtimeReflectionProbes, unsigned char, realtimeReflectionProbes, SetRealtimeReflectionProbes, QualityFlag)
    QUALITY_LEVEL_PROPERTY(billboardsFaceCameraPosition, unsigned char, billboardsFaceCameraPosition, SetBillboardsFaceCameraPosition,
                           QualityFlag)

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

    QUALITY_LEVEL_PROPERTY(vSyncCount, int, vSyncCount, SetVSyncCount, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(antiAliasing, int, antiAliasing, SetAntiAliasing, QualitySame<int>)

    int QualitySettings_Get_desiredColorSpace()
    {
        CheckMainThread("get_desiredColorSpace", GraphicsSite(__LINE__));
        return GetPlayerSettings().GetDesiredColorSpace();
    }

    int QualitySettings_Get_activeColorSpace()
    {
        CheckMainThread("get_activeColorSpace", GraphicsSite(__LINE__));
        return GetPlayerSettings().GetValidatedColorSpace();
    }

    QUALITY_LEVEL_PROPERTY(blendWeights, int, blendWeights, SetBlendWeights, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(asyncUploadTimeSlice, int, asyncUploadTimeSlice, SetAsyncUploadTimeSlice, QualitySame<int>)
    QUALITY_LEVEL_PROPERTY(asyncUploadBufferSize, int, asyncUploadBufferSize, SetAsyncUploadBufferSize, QualitySame<int>)

#undef QUALITY_LEVEL_PROPERTY

#define QUALITY_ENTRY(member, function) NORVO_ICALL("NorvoEngine.QualitySettings::" member, function)
#define QUALITY_PAIR(get, set, Name) QUALITY_ENTRY(get #Name, QualitySettings_Get_##Name), QUALITY_ENTRY(set #Name, QualitySettings_Set_##Name)
#define QUALITY_PROPERTY(Name) QUALITY_PAIR("get_", "set_", Name)

    const ICallEntry s_QualitySettings_Icalls[] = {
        QUALITY_ENTRY("get_names", QualitySettings_Get_names),
        QUALITY_ENTRY("GetQualityLevel", QualitySettings_CUSTOM_GetQualityLevel),
        QUALITY_ENTRY("SetQualityLevel", QualitySettings_CUSTOM_SetQualityLevel),
        QUALITY_PROPERTY(currentLevel),
        QUALITY_ENTRY("IncreaseLevel", QualitySettings_CUSTOM_IncreaseLevel),
        QUALITY_ENTRY("DecreaseLevel", QualitySettings_CUSTOM_DecreaseLevel),
        QUALITY_PROPERTY(pixelLightCount),
        QUALITY_PROPERTY(shadowProjection),
        QUALITY_PROPERTY(shadowCascades),
        QUALITY_PROPERTY(shadowDistance),
        QUALITY_PROPERTY(shadowNearPlaneOffset),
        QUALITY_PROPERTY(shadowCascade2Split),
        QUALITY_PAIR("INTERNAL_get_", "INTERNAL_set_", shadowCascade4Split),
        QUALITY_PROPERTY(masterTextureLimit),
        QUALITY_PROPERTY(anisotropicFiltering),
        QUALITY_PROPERTY(lodBias),
        QUALITY_PROPERTY(maximumLODLevel),
        QUALITY_PROPERTY(particleRaycastBudget),
        QUALITY_PROPERTY(softVegetation),
        QUALITY_PROPERTY(realtimeReflectionProbes),
        QUALITY_PROPERTY(billboardsFaceCameraPosition),
        QUALITY_PROPERTY(maxQueuedFrames),
        QUALITY_PROPERTY(vSyncCount),
        QUALITY_PROPERTY(antiAliasing),
        QUALITY_ENTRY("get_desiredColorSpace", QualitySettings_Get_desiredColorSpace),
        QUALITY_ENTRY("get_activeColorSpace", QualitySettings_Get_activeColorSpace),
        QUALITY_PROPERTY(blendWeights),
        QUALITY_PROPERTY(asyncUploadTimeSlice),
        QUALITY_PROPERTY(asyncUploadBufferSize),
    };
#undef QUALITY_PROPERTY
#undef QUALITY_PAIR
#undef QUALITY_ENTRY
    static_assert(sizeof(s_QualitySettings_Icalls) / sizeof(s_QualitySettings_Icalls[0]) == 51, "the quality settings calls");
}

bindings::ICallGroup bindings::QualitySettingsICalls()
{
    return MakeICallGroup(s_QualitySettings_Icalls);
}
