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
    // Inclusive: 10 is passed on as it is, 11 becomes 10.
    const int kQualityMaxQueuedFrames = 10;

    // Looked up anew on each call, so the getter rows follow a change of level at once. The
    // reference is const, which keeps writes on the path through the setters. Do not hold it
    // across a level change, as it could go on naming the earlier level's record.
    const QualitySettings::QualitySetting& CurrentQualityLevel() { return GetQualitySettings().GetCurrent(); }

    // A per-level property's getter is a row reading the current level's
    // field; its setter a row calling the quality settings' setter.

    MonoArray* QualitySettings_Get_names()
    {
        // __LINE__ has to be expanded in each function for the site to name that function's own
        // check, which is why this line is repeated and not moved into a shared helper. The rows
        // that have no body here give kGraphicsUnit instead.
        CheckMainThread("get_names", GraphicsSite(__LINE__));
        std::vector<std::string> names;
        // Each name is copied with its explicit size, so the copy does not depend on a terminating
        // zero. The order is kept as the quality settings list it, and an empty list simply leaves
        // the vector empty.
        for (const NorvoStr& name : GetQualitySettings().GetQualitySettingsNames())
            names.emplace_back(name.data(), name.size());
        return NewStringArray(names);
    }

    // A property carries a single value, so there is no room for the script to say whether
    // expensive changes are wanted; this path always asks for them. SetQualityLevel in the table
    // reaches the same SetCurrentIndex but takes both arguments from the script.
    void QualitySettings_Set_currentLevel(int index)
    {
        CheckMainThread("set_currentLevel", GraphicsSite(__LINE__));
        // The index is forwarded without a range test here, so negative and too large values
        // arrive at SetCurrentIndex unchanged. The true is the flag that IncreaseLevel and
        // DecreaseLevel fill from their argument.
        GetQualitySettings().SetCurrentIndex(index, true);
    }

    // The flag crosses from the script as one byte, and the comparison with zero makes any nonzero
    // value count as true.
    void QualitySettings_CUSTOM_IncreaseLevel(unsigned char applyExpensiveChanges)
    {
        CheckMainThread("IncreaseLevel", GraphicsSite(__LINE__));
        QualitySettings& settings = GetQualitySettings();
        // From level 2 this asks for 3. At the highest level it asks for one past the end, so the
        // bound is left to SetCurrentIndex; there is no test here that would have to know the
        // number of levels.
        settings.SetCurrentIndex(settings.GetCurrentIndex() + 1, applyExpensiveChanges != 0);
    }

    // The mirror of IncreaseLevel, with the same flag handling.
    void QualitySettings_CUSTOM_DecreaseLevel(unsigned char applyExpensiveChanges)
    {
        CheckMainThread("DecreaseLevel", GraphicsSite(__LINE__));
        QualitySettings& settings = GetQualitySettings();
        // At level 0 this asks for -1, so SetCurrentIndex has to cope with a negative index as
        // well as one past the end. The subtraction is signed for that reason: an unsigned index
        // would wrap to a huge value instead.
        settings.SetCurrentIndex(settings.GetCurrentIndex() - 1, applyExpensiveChanges != 0);
    }

    // The vector goes back through a pointer the caller supplies instead of a return value, so
    // this property has hand-written functions where the single-value shadowCascade2Split gets by
    // with table rows. The caller must pass storage for a whole Vector3f, as the pointer is
    // written without a test.
    void QualitySettings_Get_shadowCascade4Split(Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_shadowCascade4Split", GraphicsSite(__LINE__));
        *value = CurrentQualityLevel().shadowCascade4Split;
    }

    // Takes the three splits together, so a script changing one component has to read the vector,
    // alter it and write all of it back.
    void QualitySettings_Set_shadowCascade4Split(const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_shadowCascade4Split", GraphicsSite(__LINE__));
        // Copied out of the caller's storage first, so the setter works on a local value that does
        // not depend on the script's memory while the change is applied.
        const Vector3f splits = *value;
        GetQualitySettings().SetShadowCascade4Split(splits);
    }

    // Without a device (before start-up) reads give a device's default of
    // one frame and writes are dropped.
    int QualitySettings_Get_maxQueuedFrames()
    {
        CheckMainThread("get_maxQueuedFrames", GraphicsSite(__LINE__));
        // Fetched on every call and not cached, since the answer changes from null to a device
        // during start-up.
        GfxDevice* device = GetGfxDevice();
        // The figure is the device's own, not the last one a script asked for. A script that
        // writes 5 before there is a device and reads it back gets 1, because the write went
        // nowhere.
        return device != nullptr ? device->GetMaxBufferedFrames() : 1;
    }

    // This setting lives in the device, not in the level's record: neither this function nor its
    // getter touches the quality settings. That is why the clamping the other setters leave to
    // QualitySettings is done here.
    void QualitySettings_Set_maxQueuedFrames(int frames)
    {
        CheckMainThread("set_maxQueuedFrames", GraphicsSite(__LINE__));
        // For example -5 becomes -1, 0 and 3 stay as they are, and 25 becomes 10. Zero lies inside
        // the bounds and is passed on like any other count.
        const int clamped = frames < kQualityMinQueuedFrames ? kQualityMinQueuedFrames
                                                             : (frames > kQualityMaxQueuedFrames ? kQualityMaxQueuedFrames : frames);
        if (GfxDevice* device = GetGfxDevice())
            device->SetMaxBufferedFrames(clamped);
    }

    // These setters report the value they kept; scripts take none back.
    void QualitySettings_Set_asyncUploadTimeSlice(int milliseconds)
    {
        CheckMainThread("set_asyncUploadTimeSlice", GraphicsSite(__LINE__));
        // The returned value is dropped, so a script that wants to know what was kept has to read
        // the property again; its getter row takes the field from the current level's record.
        GetQualitySettings().SetAsyncUploadTimeSlice(milliseconds);
    }

    // Written by hand for the same reason as the time slice: the setter's result must not reach a
    // script method that is declared without one.
    void QualitySettings_Set_asyncUploadBufferSize(int megabytes)
    {
        CheckMainThread("set_asyncUploadBufferSize", GraphicsSite(__LINE__));
        // The number is handed on unscaled, so any conversion to bytes belongs to the code behind
        // the setter.
        GetQualitySettings().SetAsyncUploadBufferSize(megabytes);
    }

    // Rows with GetField read a data member of the current level's record, and rows with Set call
    // a member function of the quality settings, so a new property usually needs no function
    // above. Script names and field names may differ: masterTextureLimit reads textureQuality, and
    // anisotropicFiltering reads anisotropicTextures. GetQualityLevel and get_currentLevel are two
    // names for the same native getter. The strings are matched as text, so the compiler does not
    // notice a misspelt one.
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
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_pixelLightCount", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::pixelLightCount, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_pixelLightCount", kGraphicsUnit,
                          Set<&QualitySettings::SetPixelLightCount, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_shadowProjection", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::shadowProjection, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowProjection", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowProjection, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_shadowCascades", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::shadowCascades, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowCascades", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowCascades, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_shadowDistance", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::shadowDistance, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowDistance", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowDistance, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_shadowNearPlaneOffset", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::shadowNearPlaneOffset, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowNearPlaneOffset", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowNearPlaneOffset, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_shadowCascade2Split", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::shadowCascade2Split, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_shadowCascade2Split", kGraphicsUnit,
                          Set<&QualitySettings::SetShadowCascade2Split, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::INTERNAL_get_shadowCascade4Split",
                    QualitySettings_Get_shadowCascade4Split),
        NORVO_ICALL("NorvoEngine.QualitySettings::INTERNAL_set_shadowCascade4Split",
                    QualitySettings_Set_shadowCascade4Split),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_masterTextureLimit", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::textureQuality, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_masterTextureLimit", kGraphicsUnit,
                          Set<&QualitySettings::SetMasterTextureLimit, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_anisotropicFiltering", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::anisotropicTextures, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_anisotropicFiltering", kGraphicsUnit,
                          Set<&QualitySettings::SetAnisotropicTextures, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_lodBias", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::lodBias, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_lodBias", kGraphicsUnit,
                          Set<&QualitySettings::SetLODBias, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_maximumLODLevel", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::maximumLODLevel, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_maximumLODLevel", kGraphicsUnit,
                          Set<&QualitySettings::SetMaximumLODLevel, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_particleRaycastBudget", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::particleRaycastBudget, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_particleRaycastBudget", kGraphicsUnit,
                          Set<&QualitySettings::SetParticleRaycastBudget, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_softVegetation", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::softVegetation, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_softVegetation", kGraphicsUnit,
                          Set<&QualitySettings::SetSoftVegetation, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_realtimeReflectionProbes", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::realtimeReflectionProbes, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_realtimeReflectionProbes", kGraphicsUnit,
                          Set<&QualitySettings::SetRealtimeReflectionProbes, &GetQualitySettings>),
        NORVO_ICALL_OF_AT(
            "NorvoEngine.QualitySettings::get_billboardsFaceCameraPosition", kGraphicsUnit,
            GetField<&QualitySettings::QualitySetting::billboardsFaceCameraPosition, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_billboardsFaceCameraPosition", kGraphicsUnit,
                          Set<&QualitySettings::SetBillboardsFaceCameraPosition, &GetQualitySettings>),
        NORVO_ICALL("NorvoEngine.QualitySettings::get_maxQueuedFrames", QualitySettings_Get_maxQueuedFrames),
        NORVO_ICALL("NorvoEngine.QualitySettings::set_maxQueuedFrames", QualitySettings_Set_maxQueuedFrames),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_vSyncCount", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::vSyncCount, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_vSyncCount", kGraphicsUnit,
                          Set<&QualitySettings::SetVSyncCount, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_antiAliasing", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::antiAliasing, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_antiAliasing", kGraphicsUnit,
                          Set<&QualitySettings::SetAntiAliasing, &GetQualitySettings>),
        // The colour spaces are the player's settings.
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_desiredColorSpace", kGraphicsUnit,
                          Get<&PlayerSettings::GetDesiredColorSpace, &GetPlayerSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_activeColorSpace", kGraphicsUnit,
                          Get<&PlayerSettings::GetValidatedColorSpace, &GetPlayerSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_blendWeights", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::blendWeights, &CurrentQualityLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::set_blendWeights", kGraphicsUnit,
                          Set<&QualitySettings::SetBlendWeights, &GetQualitySettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_asyncUploadTimeSlice", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::asyncUploadTimeSlice, &CurrentQualityLevel>),
        NORVO_ICALL("NorvoEngine.QualitySettings::set_asyncUploadTimeSlice", QualitySettings_Set_asyncUploadTimeSlice),
        NORVO_ICALL_OF_AT("NorvoEngine.QualitySettings::get_asyncUploadBufferSize", kGraphicsUnit,
                          GetField<&QualitySettings::QualitySetting::asyncUploadBufferSize, &CurrentQualityLevel>),
        NORVO_ICALL("NorvoEngine.QualitySettings::set_asyncUploadBufferSize",
                    QualitySettings_Set_asyncUploadBufferSize),
    };
    // Stops the build when a row is added or lost without intent. The count has to move with the
    // table: a new getter and setter pair makes it 53.
    static_assert(sizeof(s_QualitySettings_Icalls) / sizeof(s_QualitySettings_Icalls[0]) == 51, "the quality settings calls");
}

// The only way to the table from other units, since the table sits in the unnamed namespace. The
// qualified name needs an earlier declaration in the bindings namespace, so a mismatch with the
// header is a compile error.
bindings::ICallGroup bindings::QualitySettingsICalls()
{
    // The array is passed by its own name without a count, so adding a row needs no change here.
    // The table has static storage and lasts for the whole run.
    return MakeICallGroup(s_QualitySettings_Icalls);
}
