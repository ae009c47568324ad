/*
 * Keeps the list of quality levels within valid ranges and hands the current level to the texture,
 * LOD, screen and VR systems. After loading, AwakeFromLoad clamps the data, lets the saved
 * preference replace the stored index and applies the result. A switch of level passes the
 * previous index to ApplySettings, which decides from it whether the screen must be requested
 * again. Setters write through Current(), and some then run a check-and-apply pass. The code
 * relies on a filled list with m_CurrentQuality inside it; CheckConsistency restores both.
 */
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/LOD/LODGroupManagerInstance.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include <algorithm>
#include <cstring>

namespace
{
    // The manager and the single level record are versioned separately: this number governs
    // TransferOldLayouts, the next one the syncToVBL branch of the record.
    const int kQualitySettingsVersion = 5;
    const int kQualitySettingVersion = 2;
    const TransferMetaFlags kLevelFlags = TransferMetaFlags(0x800);
    const TransferMetaFlags kSoftVegetationFlags = TransferMetaFlags(0x801);
    // Index of "Good" in the built-in list, the level that stands in when there are no levels.
    const int kGoodLevel = 3;
    const char* const kBuiltinLevelNames[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    // Must match the number of names above; InitializeDefaultQualitySettings also writes to fixed
    // slots up to index 5.
    const int kBuiltinLevelCount = 6;

    int Clamp(int value, int low, int high)
    {
        return value < low ? low : (value > high ? high : value);
    }

    // Yields 1, 2 or 4: a 3 drops to 2, 0 rises to 1 and 9 falls to 4. Blend weights take the same
    // values, so ClampLevel uses it for them too.
    int ClampToCascadeCount(int value)
    {
        value = Clamp(value, 1, 4);
        return value == 3 ? 2 : value;
    }

    float ClampUnit(float value)
    {
        return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    }

    // Rounds down to 0, 2, 4 or 8 samples: 1 becomes 0, 3 becomes 2, 6 becomes 4 and 16 becomes 8.
    int ClampAntiAliasing(int samples)
    {
        if (samples <= 1)
            return 0;
        if (samples < 4)
            return 2;
        if (samples < 8)
            return 4;
        return 8;
    }

    // Works in place on one record. The cascade splits and the async upload values are not handled
    // here; their setters clamp them.
    void ClampLevel(QualitySettings::QualitySetting& level)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = Clamp(level.shadows, 0, 2);
        level.shadowResolution = Clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = Clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = ClampToCascadeCount(level.shadowCascades);
        level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
        if (level.shadowDistance < 0.0f)
            level.shadowDistance = 0.0f;
        if (level.shadowNearPlaneOffset < 0.0f)
            level.shadowNearPlaneOffset = 0.0f;
        level.blendWeights = ClampToCascadeCount(level.blendWeights);
        level.textureQuality = Clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = Clamp(level.anisotropicTextures, 0, 2);
        level.vSyncCount = Clamp(level.vSyncCount, 0, 2);
        // NaN included.
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = Clamp(level.maximumLODLevel, 0, 7);
    }
}

const char* const QualitySettings::kPreferenceKey = "NorvoGraphicsQuality";

template<class TransferFunction>
void QualitySettings::QualitySetting::Transfer(TransferFunction& transfer)
{
    // The order of the fields and the Align calls belong to the stored layout; a reader that goes
    // by position would misread what follows if they moved.
    transfer.SetVersion(kQualitySettingVersion);
    transfer.Transfer(name, "name", kLevelFlags);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kLevelFlags);
    transfer.Transfer(shadows, "shadows", kLevelFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kLevelFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kLevelFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kLevelFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kLevelFlags);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", kLevelFlags);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kLevelFlags);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kLevelFlags);
    transfer.Transfer(blendWeights, "blendWeights", kLevelFlags);
    transfer.Transfer(textureQuality, "textureQuality", kLevelFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kLevelFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kLevelFlags);
    transfer.Transfer(softParticles, "softParticles", kLevelFlags);
    transfer.Transfer(softVegetation, "softVegetation", kSoftVegetationFlags);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kLevelFlags);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kLevelFlags);
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Old levels had an on/off flag instead of a count; without the flag
        // the count stays as it was.
        bool syncToVBL = vSyncCount != 0;
        transfer.Transfer(syncToVBL, "syncToVBL", kLevelFlags);
        vSyncCount = syncToVBL ? 1 : 0;
    }
    else
    {
        transfer.Transfer(vSyncCount, "vSyncCount", kLevelFlags);
    }
    transfer.Transfer(lodBias, "lodBias", kLevelFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kLevelFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kLevelFlags);
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice", kLevelFlags);
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize", kLevelFlags);
    transfer.Align();
}

// The list starts empty, with index 0 pointing at nothing yet. Reset, loading or CheckConsistency
// fills it, which is why GetCurrent and Current test for an empty list.
QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CurrentQuality(0), m_StrippedMaximumLODLevel(0)
{
}

QualitySettings::~QualitySettings()
{
    ThreadedCleanup();
}

Object* QualitySettings::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<QualitySettings>(label, mode);
}

void QualitySettings::RegisterClass()
{
    // The base class has to be known before this class names it as its parent, and registration
    // may reach this point first.
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(QualitySettings)), &PRODUCE, false,
                          false);
}

NORVO_DEFINE_CLASS_REGISTRATION(QualitySettings)

QualitySettings& GetQualitySettings()
{
    return static_cast<QualitySettings&>(GetManagerFromContext(ManagerContext::kQualitySettings));
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerPtrFromContext(ManagerContext::kQualitySettings));
}

// Each record starts from the member defaults, so only differences are written. "Fastest"
// therefore needs nothing but its name.
QualitySettings::QualitySettingsList QualitySettings::InitializeDefaultQualitySettings()
{
    QualitySettingsList levels(kBuiltinLevelCount);
    for (int i = 0; i < kBuiltinLevelCount; ++i)
        levels[i].name = kBuiltinLevelNames[i];

    QualitySetting& fast = levels[1];
    fast.shadowDistance = 20.0f;
    fast.blendWeights = 2;
    fast.textureQuality = 0;
    fast.lodBias = 0.4f;
    fast.particleRaycastBudget = 16;

    QualitySetting& simple = levels[2];
    simple.pixelLightCount = 1;
    simple.shadows = kShadowsHardOnly;
    simple.shadowDistance = 20.0f;
    simple.blendWeights = 2;
    simple.textureQuality = 0;
    simple.anisotropicTextures = 1;
    simple.lodBias = 0.7f;
    simple.particleRaycastBudget = 64;

    QualitySetting& good = levels[3];
    good.pixelLightCount = 2;
    good.shadows = kShadowsAll;
    good.shadowResolution = 1;
    good.shadowCascades = 2;
    good.shadowDistance = 40.0f;
    good.blendWeights = 2;
    good.textureQuality = 0;
    good.anisotropicTextures = 1;
    good.softVegetation = true;
    good.realtimeReflectionProbes = true;
    good.billboardsFaceCameraPosition = true;
    good.vSyncCount = 1;
    good.lodBias = 1.0f;
    good.particleRaycastBudget = 256;

    QualitySetting& beautiful = levels[4];
    // Copying the whole record also copies the name, so it is set again afterwards. A value
    // changed in "Good" carries on into "Beautiful" and from there into "Fantastic", unless they
    // override it: vSyncCount = 1 holds for all three.
    beautiful = good;
    beautiful.name = kBuiltinLevelNames[4];
    beautiful.pixelLightCount = 3;
    beautiful.shadowResolution = 2;
    beautiful.shadowDistance = 70.0f;
    beautiful.blendWeights = 4;
    beautiful.anisotropicTextures = 2;
    beautiful.antiAliasing = 2;
    beautiful.softParticles = true;
    beautiful.lodBias = 1.5f;
    beautiful.particleRaycastBudget = 1024;

    QualitySetting& fantastic = levels[5];
    fantastic = beautiful;
    fantastic.name = kBuiltinLevelNames[5];
    fantastic.pixelLightCount = 4;
    fantastic.shadowCascades = 4;
    fantastic.shadowDistance = 150.0f;
    fantastic.lodBias = 2.0f;
    fantastic.particleRaycastBudget = 4096;
    return levels;
}

// Runs after the regular fields were read and overwrites them from the older layout. The initial
// values of the locals stand when a field is absent.
template<class TransferFunction>
void QualitySettings::TransferOldLayouts(TransferFunction& transfer)
{
    int standaloneQuality = 3;
    int webPlayerQuality = 3;
    int mobileQuality = 2;
    int editorQuality = 3;
    transfer.Transfer(standaloneQuality, "m_DefaultStandaloneQuality");
    transfer.Transfer(webPlayerQuality, "m_DefaultWebPlayerQuality");
    transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
    transfer.Transfer(editorQuality, "m_EditorQuality");
    // Only the standalone value is kept, replacing the index Transfer has just read; the other
    // three are read and dropped.
    m_CurrentQuality = standaloneQuality;
    // A list of exactly six is taken as the built-in set and named by position. A list of another
    // size keeps the names it was read with.
    if (m_QualitySettings.size() == size_t(kBuiltinLevelCount))
    {
        for (int i = 0; i < kBuiltinLevelCount; ++i)
            m_QualitySettings[i].name = kBuiltinLevelNames[i];
    }

    if (transfer.IsVersionSmallerOrEqual(3))
    {
        // These levels were stored as separate fields keyed by level name. Starting from the
        // defaults lets a level or field that is absent keep its built-in value.
        QualitySettingsList levels = InitializeDefaultQualitySettings();
        for (int i = 0; i < kBuiltinLevelCount; ++i)
            transfer.Transfer(levels[i], kBuiltinLevelNames[i]);
        // Data this old gets projection 0 on every level, whatever was read, instead of the record
        // default of 1.
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            for (QualitySetting& level : levels)
                level.shadowProjection = 0;
        }
        // Replaces the list as a whole, including the names assigned above.
        m_QualitySettings = levels;
    }
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kQualitySettingsVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kLevelFlags);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kLevelFlags);
    // Must come after the two transfers above, because the old layout has the last word on both
    // members.
    if (transfer.IsVersionSmallerOrEqual(4))
        TransferOldLayouts(transfer);
    TRANSFER(m_StrippedMaximumLODLevel);
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = InitializeDefaultQualitySettings();
    // Selects the last built-in level, index 5, "Fantastic". Nothing is pushed to other systems
    // here; that waits for ApplySettings.
    m_CurrentQuality = kBuiltinLevelCount - 1;
}

void QualitySettings::ClampCurrentIndex()
{
    // Needs a filled list: with an empty one the upper bound would be -1. With six levels, -4
    // becomes 0 and 9 becomes 5.
    m_CurrentQuality = m_CurrentQuality < 0 ? 0 : std::min(m_CurrentQuality, int(m_QualitySettings.size()) - 1);
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // The list must be filled before the index is clamped below. With this single level, any
    // stored index ends up as 0.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(InitializeDefaultQualitySettings()[kGoodLevel]);
    for (QualitySetting& level : m_QualitySettings)
        ClampLevel(level);
    ClampCurrentIndex();
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Stored data reaches the texture and LOD systems only after the
    // consistency pass, and an empty stored list gets its one level.
    CheckConsistency();
    // The stored index is the fallback when no preference was saved. The saved one may come from a
    // longer list, hence the second clamp: a saved 5 with four levels becomes 3.
    m_CurrentQuality = PlayerPrefs::GetInt(kPreferenceKey, m_CurrentQuality);
    ClampCurrentIndex();
    // An index of -1 means there is no previous level to compare with, so loading does not request
    // a resolution.
    ApplySettings(-1, false);
}

// Being const, it cannot fill an empty list as Current does. It returns one shared "Good" record
// instead, built on first use and never deleted, so the reference stays valid.
const QualitySettings::QualitySetting& QualitySettings::GetCurrent() const
{
    if (m_QualitySettings.empty())
    {
        static const QualitySetting* const good = new QualitySetting(InitializeDefaultQualitySettings()[kGoodLevel]);
        return *good;
    }
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

// The reference points into the vector and lasts only until the list is reassigned or grows, so
// the setters fetch it anew rather than keep it.
QualitySettings::QualitySetting& QualitySettings::Current()
{
    if (m_QualitySettings.empty())
        CheckConsistency();
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensiveChanges)
{
    if (m_QualitySettings.empty())
        CheckConsistency();
    const int newIndex = index < 0 ? 0 : std::min(index, int(m_QualitySettings.size()) - 1);
    const int previous = m_CurrentQuality;
    m_CurrentQuality = newIndex;
    // Saves the clamped index, not the requested one: asking for 99 with six levels stores 5.
    PlayerPrefs::SetInt(kPreferenceKey, newIndex);
    ApplySettings(previous, applyExpensiveChanges);
}

// Compares length first, then bytes, so case matters; among duplicate names the first wins. Unlike
// SetCurrentIndex it does not fill an empty list but returns false.
bool QualitySettings::SetCurrent(const NorvoStr& name, bool applyExpensiveChanges)
{
    for (size_t i = 0; i < m_QualitySettings.size(); ++i)
    {
        const NorvoStr& levelName = m_QualitySettings[i].name;
        if (levelName.size() == name.size() && std::memcmp(levelName.c_str(), name.c_str(), name.size()) == 0)
        {
            const int previous = m_CurrentQuality;
            m_CurrentQuality = int(i);
            PlayerPrefs::SetInt(kPreferenceKey, int(i));
            ApplySettings(previous, applyExpensiveChanges);
            return true;
        }
    }
    return false;
}

std::vector<NorvoStr> QualitySettings::GetQualitySettingsNames() const
{
    std::vector<NorvoStr> names;
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

// The texture and LOD values are pushed on every call, even when the level did not change. The
// screen is touched only if the caller allows it and gives a valid previous index.
void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting& level = GetCurrent();
    TextureLimits::SetAnisoLimit(level.anisotropicTextures);
    TextureLimits::SetMasterTextureLimit(level.textureQuality, true);

    SetGlobalLODBias(level.lodBias);
    int maximumLOD = level.maximumLODLevel;
    // The stripped level acts as a floor while the world is playing: a level value of 1 with a
    // stripped value of 2 gives 2 in play and 1 otherwise.
    if (IsWorldPlaying())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    SetGlobalMaximumLODLevel(maximumLOD);

    if (applyExpensiveChanges && previousIndex >= 0 && size_t(previousIndex) < m_QualitySettings.size())
    {
        const QualitySetting& previous = m_QualitySettings[size_t(previousIndex)];
        // Among the built-in levels, "Simple" to "Good" triggers this because vSyncCount goes from
        // 0 to 1. "Beautiful" to "Fantastic" does not, since both have 2 samples and a count of 1.
        if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
            ApplyExpensiveSettings();
    }
}

void QualitySettings::ApplyExpensiveSettings()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        // A value of -1 means nothing is pending. A pending request takes precedence over the
        // present state, so a resolution asked for shortly before is not undone by this call.
        const int width = screen->GetRequestedWidth() != -1 ? screen->GetRequestedWidth() : screen->GetWidth();
        const int height = screen->GetRequestedHeight() != -1 ? screen->GetRequestedHeight() : screen->GetHeight();
        const bool fullscreen =
            screen->GetRequestedFullscreen() != -1 ? screen->GetRequestedFullscreen() == 1 : screen->IsFullScreen();
        const int refreshRate = screen->GetRequestedRefreshRate() != -1 ? screen->GetRequestedRefreshRate()
                                                                         : screen->GetCurrentResolution().refreshRate;
        screen->RequestResolution(width, height, fullscreen, refreshRate);
    }
    IVRDevice* vr = GetIVRDevice();
    const PlayerSettings* player = GetPlayerSettingsPtr();
    // Eye textures are separate from the screen, so a VR device is asked to recreate them when the
    // player settings have VR enabled.
    if (vr != nullptr && player != nullptr && player->virtualRealitySupported)
        vr->RequestRecreateEyeTextures();
}

// Clamps first, so the pushed values are in range, and leaves the resolution alone.
void QualitySettings::CheckAndApply()
{
    CheckConsistency();
    ApplySettings(-1, false);
}

// Renews the screen and the eye textures but does not push the texture limits or LOD values, which
// its callers have not changed.
void QualitySettings::CheckAndApplyExpensive()
{
    CheckConsistency();
    ApplyExpensiveSettings();
}

void QualitySettings::SetPixelLightCount(int count)
{
    Current().pixelLightCount = count;
}

void QualitySettings::SetShadowProjection(int projection)
{
    Current().shadowProjection = Clamp(projection, 0, 1);
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = ClampToCascadeCount(cascades);
}

void QualitySettings::SetShadowDistance(float distance)
{
    Current().shadowDistance = distance < 0.0f ? 0.0f : distance;
}

void QualitySettings::SetShadowNearPlaneOffset(float offset)
{
    Current().shadowNearPlaneOffset = offset < 0.0f ? 0.0f : offset;
}

void QualitySettings::SetShadowCascade2Split(float split)
{
    Current().shadowCascade2Split = ClampUnit(split);
}

// Clamps each component to 0..1 by itself; keeping the splits in ascending order is up to the
// caller.
void QualitySettings::SetShadowCascade4Split(const Vector3f& splits)
{
    Current().shadowCascade4Split = Vector3f(ClampUnit(splits.x), ClampUnit(splits.y), ClampUnit(splits.z));
}

void QualitySettings::SetSoftParticles(bool value)
{
    Current().softParticles = value;
}

void QualitySettings::SetSoftVegetation(bool value)
{
    Current().softVegetation = value;
}

void QualitySettings::SetRealtimeReflectionProbes(bool value)
{
    Current().realtimeReflectionProbes = value;
}

void QualitySettings::SetBillboardsFaceCameraPosition(bool value)
{
    Current().billboardsFaceCameraPosition = value;
}

void QualitySettings::SetVSyncCount(int count)
{
    if (Current().vSyncCount == count)
        return;
    // The value is stored raw and then clamped in place by the consistency pass, so the write has
    // to come before the call: a count of 5 ends as 2.
    Current().vSyncCount = count;
    CheckAndApplyExpensive();
}

// The test uses the raw argument, before rounding. With 2 stored, passing 3 counts as a change: it
// is rounded back to 2 and the resolution is requested again.
void QualitySettings::SetAntiAliasing(int samples)
{
    if (Current().antiAliasing == samples)
        return;
    Current().antiAliasing = samples;
    CheckAndApplyExpensive();
}

void QualitySettings::SetAnisotropicTextures(int mode)
{
    if (Current().anisotropicTextures == mode)
        return;
    Current().anisotropicTextures = mode;
    CheckAndApply();
}

void QualitySettings::SetMaximumLODLevel(int level)
{
    if (Current().maximumLODLevel == level)
        return;
    // The pass limits the value to 0..7 before pushing it, and ApplySettings may still raise it to
    // the stripped level during play.
    Current().maximumLODLevel = level;
    CheckAndApply();
}

void QualitySettings::SetParticleRaycastBudget(int budget)
{
    if (Current().particleRaycastBudget == budget)
        return;
    Current().particleRaycastBudget = budget;
    CheckAndApply();
}

void QualitySettings::SetBlendWeights(int weights)
{
    if (Current().blendWeights == weights)
        return;
    // The consistency pass turns this into 1, 2 or 4, so 3 is stored as 2.
    Current().blendWeights = weights;
    CheckAndApply();
}

void QualitySettings::SetMasterTextureLimit(int limit)
{
    if (Current().textureQuality == limit)
        return;
    // Clamped to 0..10 by the pass, then handed to TextureLimits.
    Current().textureQuality = limit;
    CheckAndApply();
}

void QualitySettings::SetLODBias(float bias)
{
    // A NaN on either side counts as a change.
    if (Current().lodBias == bias)
        return;
    // A negative or NaN bias stored here becomes 0 in the consistency pass, before
    // SetGlobalLODBias sees it.
    Current().lodBias = bias;
    CheckAndApply();
}

// Returns the value actually stored, so the caller learns of a clamp: 0 gives 1 and 100 gives 33.
// Nothing is pushed.
int QualitySettings::SetAsyncUploadTimeSlice(int milliseconds)
{
    return Current().asyncUploadTimeSlice = Clamp(milliseconds, 1, 33);
}

// Works like the time slice setter with a range of 2 to 512: 1 gives 2 and 1000 gives 512.
int QualitySettings::SetAsyncUploadBufferSize(int megabytes)
{
    return Current().asyncUploadBufferSize = Clamp(megabytes, 2, 512);
}
