#pragma once
// The global manager (class 301, manager-context slot 20) that owns the
// player's cloud service handlers, one per service type, ticks the
// initialised ones every frame, closes them when the script domain reloads
// and closes and releases them all at shutdown. Main thread only.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include <list>
#include <map>

class CloudWebServicesManager : public GlobalGameManager, public NorvoEngine::CloudWebService::ICloudServiceHandlerRegistry
{
    DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager, 301)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef NorvoEngine::CloudWebService::CloudServiceHandler CloudServiceHandler;

    CloudWebServicesManager(MemLabelId label, ObjectCreationMode mode);
    ~CloudWebServicesManager() override;
    static void InitializeClass() {}
    static void CleanupClass() {}

    // Created on first request; null for every type but the analytics ones.
    CloudServiceHandler* GetCloudService(int32_t type);

    void RegisterPlayerLoopHandler(CloudServiceHandler* handler) override;
    void UnregisterPlayerLoopHandler(CloudServiceHandler* handler) override;
    void RemoveCloudServiceHandler(CloudServiceHandler* handler) override;

    void PlayerLoopHandler();
    void OnExitPlayMode();
    void OnDidReloadMonoDomain();
    // Closes every handler and drops the manager's references.
    void ThreadedCleanup();

    size_t GetTickCount() const { return m_TickList.size(); }

    static void PlayerLoopHandlerStatic();
    static void OnExitPlayModeStatic();
    static void OnDidReloadMonoDomainStatic();

private:
    std::map<int32_t, CloudServiceHandler*> m_Handlers;
    std::list<CloudServiceHandler*> m_TickList;
};

void RegisterClass_CloudWebServicesManager();
CloudWebServicesManager& GetCloudWebServicesManager();
// Null when no manager exists (while shutting down).
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
