#pragma once
// The game's ads service settings (global manager, slot 17): whether the
// service is on, which platforms it serves, whether it starts with the game,
// test mode and the two mobile game ids. The player only keeps them for
// scripts; changes live in memory.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <cstdint>

// What a platform without a game id reads.
extern const char kNorvoAdsInvalidGameId[];

class NorvoAdsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NorvoAdsSettings, GlobalGameManager, 292)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The platforms that have a game id.
    enum
    {
        kIPhonePlatform = 8,
        kAndroidPlatform = 11
    };

    NorvoAdsSettings(MemLabelId label, ObjectCreationMode mode);
    ~NorvoAdsSettings() override { ThreadedCleanup(); }

    static void InitializeClass() {}
    static void CleanupClass() {}
    void ThreadedCleanup() {}

    void CheckConsistency() override {}
    void Reset() override;
    void InitializeDefaults();
    void ResetSettings() { InitializeDefaults(); }

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetInitializeOnStartup() const { return m_InitializeOnStartup; }
    void SetInitializeOnStartup(bool initialize) { m_InitializeOnStartup = initialize; }
    bool GetTestMode() const { return m_TestMode; }
    void SetTestMode(bool testMode) { m_TestMode = testMode; }

    std::uint32_t GetEnabledPlatforms() const { return m_EnabledPlatforms; }
    // False for numbers outside the mask.
    bool IsPlatformEnabled(int platform) const;
    // Only the two platforms with a game id; others are ignored silently.
    void SetPlatformEnabled(int platform, bool enabled);

    // Other platforms log an error: reading gives kNorvoAdsInvalidGameId,
    // writing changes nothing.
    NorvoStr GetGameId(int platform) const;
    void SetGameId(int platform, const NorvoStr& id);

private:
    bool m_Enabled;
    std::uint32_t m_EnabledPlatforms;
    bool m_InitializeOnStartup;
    bool m_TestMode;
    NorvoStr m_IosGameId;
    NorvoStr m_AndroidGameId;
};

NorvoAdsSettings& GetNorvoAdsSettings();
NorvoAdsSettings* GetNorvoAdsSettingsPtr();

void RegisterClass_NorvoAdsSettings();
