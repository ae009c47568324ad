#pragma once
// The game's connected-services settings (global manager, slot 22): the
// purchasing group and the analytics group. The player only keeps them for
// scripts; changes live in memory.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/NorvoConnect/NorvoAnalyticsSettings.h"
#include "Runtime/NorvoConnect/NorvoPurchasingSettings.h"

class NorvoConnectSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NorvoConnectSettings, GlobalGameManager, 310)
    DECLARE_OBJECT_SERIALIZE()
public:
    NorvoConnectSettings(MemLabelId label, ObjectCreationMode mode);
    ~NorvoConnectSettings() override;

    static void InitializeClass();
    static void CleanupClass();

    void CheckConsistency() override {}
    // The analytics flags only; the purchasing group and the endpoints stay.
    void Reset() override;

    NorvoPurchasingSettings& GetPurchasingSettings() { return m_NorvoPurchasingSettings; }
    NorvoAnalyticsSettings& GetAnalyticsSettings() { return m_NorvoAnalyticsSettings; }

private:
    NorvoPurchasingSettings m_NorvoPurchasingSettings;
    NorvoAnalyticsSettings m_NorvoAnalyticsSettings;
};

NorvoConnectSettings& GetNorvoConnectSettings();
NorvoConnectSettings* GetNorvoConnectSettingsPtr();
NorvoPurchasingSettings& GetNorvoPurchasingSettings();
NorvoAnalyticsSettings& GetNorvoAnalyticsSettings();

void RegisterClass_NorvoConnectSettings();
