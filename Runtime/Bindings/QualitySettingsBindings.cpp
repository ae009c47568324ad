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

    template<auto Member>
    using QualityInvoke = Invoke<Member, &GetQualitySettings>;
    template<auto Setter>
    using QualitySet = Set<Setter, &GetQualitySettings>;
    // The colour spaces are the player's settings.
    template<auto Getter>
    using ColorSpaceGet = Get<Getter, &GetPlayerSettings>;

#define QUALITY_ENTRY(member, function) NORVO_ICALL("NorvoEngine.QualitySettings::" member, function)
#define QUALITY_ROW(member, call)                                                                                      \
    NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::" member, NORVO_BINDINGS_UNIT("Graphics"), call)
#define QUALITY_PROPERTY(Name)                                                                                         \
    QUALITY_ENTRY("get_" #Name, QualitySettings_Get_##Name), QUALITY_ENTRY("set_" #Name, QualitySettings_Set_##Name)
#define QUALITY_LEVEL(Name, Setter)                                                                                    \
    QUALITY_ENTRY("get_" #Name, QualitySettings_Get_##Name),                                                           \
        QUALITY_ROW("set_" #Name, QualitySet<&QualitySettings::Setter>)

    const ICallEntry s_QualitySettings_Icalls[] = {
        QUALITY_ENTRY("get_names", QualitySettings_Get_names),
        QUALITY_ROW("GetQualityLevel", QualityInvoke<&QualitySettings::GetCurrentIndex>),
        QUALITY_ROW("SetQualityLevel", QualityInvoke<&QualitySettings::SetCurrentIndex>),
        QUALITY_ROW("get_currentLevel", QualityInvoke<&QualitySettings::GetCurrentIndex>),
        QUALITY_ENTRY("set_currentLevel", QualitySettings_Set_currentLevel),
        QUALITY_ENTRY("IncreaseLevel", QualitySettings_CUSTOM_IncreaseLevel),
        QUALITY_ENTRY("DecreaseLevel", QualitySettings_CUSTOM_DecreaseLevel),
        QUALITY_LEVEL(pixelLightCount, SetPixelLightCount),
        QUALITY_LEVEL(shadowProjection, SetShadowProjection),
        QUALITY_LEVEL(shadowCascades, SetShadowCascades),
        QUALITY_LEVEL(shadowDistance, SetShadowDistance),
        QUALITY_LEVEL(shadowNearPlaneOffset, SetShadowNearPlaneOffset),
        QUALITY_LEVEL(shadowCascade2Split, SetShadowCascade2Split),
        QUALITY_ENTRY("INTERNAL_get_shadowCascade4Split", QualitySettings_Get_shadowCascade4Split),
        QUALITY_ENTRY("INTERNAL_set_shadowCascade4Split", QualitySettings_Set_shadowCascade4Split),
        QUALITY_LEVEL(masterTextureLimit, SetMasterTextureLimit),
        QUALITY_LEVEL(anisotropicFiltering, SetAnisotropicTextures),
        QUALITY_LEVEL(lodBias, SetLODBias),
        QUALITY_LEVEL(maximumLODLevel, SetMaximumLODLevel),
        QUALITY_LEVEL(particleRaycastBudget, SetParticleRaycastBudget),
        QUALITY_LEVEL(softVegetation, SetSoftVegetation),
        QUALITY_LEVEL(realtimeReflectionProbes, SetRealtimeReflectionProbes),
        QUALITY_LEVEL(billboardsFaceCameraPosition, SetBillboardsFaceCameraPosition),
        QUALITY_PROPERTY(maxQueuedFrames),
        QUALITY_LEVEL(vSyncCount, SetVSyncCount),
        QUALITY_LEVEL(antiAliasing, SetAntiAliasing),
        QUALITY_ROW("get_desiredColorSpace", ColorSpaceGet<&PlayerSettings::GetDesiredColorSpace>),
        QUALITY_ROW("get_activeColorSpace", ColorSpaceGet<&PlayerSettings::GetValidatedColorSpace>),
        QUALITY_LEVEL(blendWeights, SetBlendWeights),
        QUALITY_PROPERTY(asyncUploadTimeSlice),
        QUALITY_PROPERTY(asyncUploadBufferSize),
    };
#undef QUALITY_LEVEL
#undef QUALITY_PROPERTY
#undef QUALITY_ROW
#undef QUALITY_ENTRY
    static_assert(sizeof(s_QualitySettings_Icalls) / sizeof(s_QualitySettings_Icalls[0]) == 51, "the quality settings calls");
}

bindings::ICallGroup bindings::QualitySettingsICalls()
{
    return MakeICallGroup(s_QualitySettings_Icalls);
}
