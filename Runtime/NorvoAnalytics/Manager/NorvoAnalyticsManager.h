#pragma once
// The analytics global manager (slot 21): what scripts ask of the device for
// analytics. The player has no advertising identifier, so that answer and
// the tracking flag are fixed. Holds no state and stores nothing of its own.
#include "Runtime/BaseClasses/GameManager.h"

#include <string>

class NorvoAnalyticsManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NorvoAnalyticsManager, GlobalGameManager, 303)
    DECLARE_OBJECT_SERIALIZE()
public:
    NorvoAnalyticsManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    ~NorvoAnalyticsManager() override { ThreadedCleanup(); }

    static void InitializeClass() {}
    static void CleanupClass() {}
    void ThreadedCleanup() {}

    void CheckConsistency() override {}
    void Reset() override {}

    // Null: no advertising identifier here.
    static const char* GetNorvoAdsId() { return nullptr; }
    bool GetNorvoAdsTrackingEnabled() const { return false; }
    std::string GetDeviceUniqueIdentifier() const;
};

NorvoAnalyticsManager& GetNorvoAnalyticsManager();
NorvoAnalyticsManager* GetNorvoAnalyticsManagerPtr();

void RegisterClass_NorvoAnalyticsManager();
