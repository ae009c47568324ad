#include "Runtime/CloudWebServices/CloudWebServicesManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"

using NorvoEngine::CloudWebService::CloudServiceHandler;

CloudWebServicesManager::CloudWebServicesManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    GlobalCallbacks::Get().exitPlayMode.Register(&OnExitPlayModeStatic);
    GlobalCallbacks::Get().didReloadMonoDomain.Register(&OnDidReloadMonoDomainStatic);
    gPlayerLoopCallbacks.CloudWebServicesUpdate = &PlayerLoopHandlerStatic;
    CloudServiceHandler::SetRegistry(this);
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    ThreadedCleanup();
    if (gPlayerLoopCallbacks.CloudWebServicesUpdate == &PlayerLoopHandlerStatic)
        gPlayerLoopCallbacks.CloudWebServicesUpdate = nullptr;
    if (CloudServiceHandler::GetRegistry() == this)
        CloudServiceHandler::SetRegistry(nullptr);
}

CloudServiceHandler* CloudWebServicesManager::GetCloudService(int32_t type)
{
    std::map<int32_t, CloudServiceHandler*>::iterator found = m_Handlers.find(type);
    if (found != m_Handlers.end())
        return found->second;
    if (type != CloudServiceHandler::Analytics && type != CloudServiceHandler::EditorAnalytics)
        return nullptr;
    CloudServiceHandler* handler = NORVO_NEW(CloudServiceHandler, kMemCloudService)();
    m_Handlers[type] = handler;
    handler->SetServiceInfo(CloudServiceHandler::ServiceType(type));
    return handler;
}

void CloudWebServicesManager::RemoveCloudServiceHandler(CloudServiceHandler* handler)
{
    m_Handlers.erase(handler->GetServiceType());
    UnregisterPlayerLoopHandler(handler);
}

void CloudWebServicesManager::RegisterPlayerLoopHandler(CloudServiceHandler* handler)
{
    m_TickList.push_back(handler);
}

void CloudWebServicesManager::UnregisterPlayerLoopHandler(CloudServiceHandler* handler)
{
    m_TickList.remove(handler);
}

void CloudWebServicesManager::PlayerLoopHandler()
{
    for (std::list<CloudServiceHandler*>::iterator it = m_TickList.begin(); it != m_TickList.end();)
    {
        if ((*it)->PlayerLoopHandler())
            it = m_TickList.erase(it);
        else
            ++it;
    }
}

void CloudWebServicesManager::OnExitPlayMode()
{
    const std::map<int32_t, CloudServiceHandler*> handlers = m_Handlers;
    for (const std::pair<const int32_t, CloudServiceHandler*>& entry : handlers)
        entry.second->OnExitPlayMode();
}

void CloudWebServicesManager::OnDidReloadMonoDomain()
{
    const std::map<int32_t, CloudServiceHandler*> handlers = m_Handlers;
    for (const std::pair<const int32_t, CloudServiceHandler*>& entry : handlers)
        entry.second->OnDidReloadMonoDomain();
}

void CloudWebServicesManager::ThreadedCleanup()
{
    GlobalCallbacks::Get().exitPlayMode.Unregister(&OnExitPlayModeStatic);
    GlobalCallbacks::Get().didReloadMonoDomain.Unregister(&OnDidReloadMonoDomainStatic);
    const std::map<int32_t, CloudServiceHandler*> handlers = m_Handlers;
    m_Handlers.clear();
    m_TickList.clear();
    for (const std::pair<const int32_t, CloudServiceHandler*>& entry : handlers)
    {
        entry.second->CloseService();
        entry.second->Release();
    }
}

void CloudWebServicesManager::PlayerLoopHandlerStatic()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->PlayerLoopHandler();
}

void CloudWebServicesManager::OnExitPlayModeStatic()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->OnExitPlayMode();
}

void CloudWebServicesManager::OnDidReloadMonoDomainStatic()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->OnDidReloadMonoDomain();
}

template<class TransferFunction>
void CloudWebServicesManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)

void CloudWebServicesManager::RegisterClass()
{
    RegisterObjectClass<CloudWebServicesManager>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(CloudWebServicesManager)

CloudWebServicesManager& GetCloudWebServicesManager()
{
    return static_cast<CloudWebServicesManager&>(GetManagerFromContext(ManagerContext::kCloudWebServicesManager));
}

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    return dynamic_cast<CloudWebServicesManager*>(GetGameManagerIfExists(ManagerContext::kCloudWebServicesManager));
}
