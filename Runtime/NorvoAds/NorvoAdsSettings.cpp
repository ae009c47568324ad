/*
 * Holds the ads settings with their defaults, their access rules per platform and their stored
 * form. Enabled platforms share one 32-bit mask, bit n for platform n: reading takes 0 to 31, but
 * only 8 and 11 can be changed. The constructor and Reset both go through InitializeDefaults, so a
 * new field needs its default there and a line in Transfer.
 */
#include "Runtime/NorvoAds/NorvoAdsSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/LogAssert.h"

const char kNorvoAdsInvalidGameId[] = "Invalid Game Id";

NorvoAdsSettings::NorvoAdsSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    InitializeDefaults();
}

void NorvoAdsSettings::Reset()
{
    GlobalGameManager::Reset();
    InitializeDefaults();
}

void NorvoAdsSettings::InitializeDefaults()
{
    m_Enabled = false;
    m_EnabledPlatforms = 0xFFFFFFFFu;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_IosGameId.clear();
    m_AndroidGameId.clear();
}

bool NorvoAdsSettings::IsPlatformEnabled(int platform) const
{
    // Shifting a 32-bit value by a negative count, or by 32 or more, is undefined, so the range is
    // checked first.
    if (platform < 0 || platform >= 32)
        return false;
    return (m_EnabledPlatforms & (1u << platform)) != 0;
}

void NorvoAdsSettings::SetPlatformEnabled(int platform, bool enabled)
{
    // This also keeps the shifts below in range. Disabling 11 turns 0xFFFFFFFF into 0xFFFFF7FF.
    if (platform != kIPhonePlatform && platform != kAndroidPlatform)
        return;
    if (enabled)
        m_EnabledPlatforms |= 1u << platform;
    else
        m_EnabledPlatforms &= ~(1u << platform);
}

NorvoStr NorvoAdsSettings::GetGameId(int platform) const
{
    if (platform == kAndroidPlatform)
        return m_AndroidGameId;
    if (platform == kIPhonePlatform)
        return m_IosGameId;
    ErrorString("Error: Trying to get gameId on unsupported platform");
    return NorvoStr(kNorvoAdsInvalidGameId);
}

void NorvoAdsSettings::SetGameId(int platform, const NorvoStr& id)
{
    if (platform == kAndroidPlatform)
        m_AndroidGameId = id;
    else if (platform == kIPhonePlatform)
        m_IosGameId = id;
    else
        ErrorString("Error: Trying to set gameId on unsupported platform");
}

template<class TransferFunction>
void NorvoAdsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Enabled);
    TRANSFER(m_InitializeOnStartup);
    TRANSFER(m_TestMode);
    // Three one-byte flags leave the position one byte short of a multiple of four; the padding
    // puts the mask on a four-byte boundary.
    transfer.Align();
    TRANSFER(m_EnabledPlatforms);
    TRANSFER(m_IosGameId);
    TRANSFER(m_AndroidGameId);
}

IMPLEMENT_OBJECT_SERIALIZE(NorvoAdsSettings)

void NorvoAdsSettings::RegisterClass()
{
    RegisterObjectClass<NorvoAdsSettings>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NorvoAdsSettings)

NorvoAdsSettings& GetNorvoAdsSettings()
{
    return static_cast<NorvoAdsSettings&>(GetManagerFromContext(ManagerContext::kNorvoAdsSettings));
}

NorvoAdsSettings* GetNorvoAdsSettingsPtr()
{
    // The cast gives null for an empty slot and also for an object of another class, so callers
    // have to test the result.
    return dynamic_cast<NorvoAdsSettings*>(GetGameManagerIfExists(ManagerContext::kNorvoAdsSettings));
}
