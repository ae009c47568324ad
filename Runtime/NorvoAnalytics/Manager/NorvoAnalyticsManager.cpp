#include "Runtime/NorvoAnalytics/Manager/NorvoAnalyticsManager.h"

#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

std::string NorvoAnalyticsManager::GetDeviceUniqueIdentifier() const
{
    return systeminfo::GetDeviceUniqueIdentifier();
}

template<class TransferFunction>
void NorvoAnalyticsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(NorvoAnalyticsManager)

void NorvoAnalyticsManager::RegisterClass()
{
    RegisterObjectClass<NorvoAnalyticsManager>(kClassConcrete);
}

void RegisterClass_NorvoAnalyticsManager()
{
    RegisterInitializeClassCallback(NorvoAnalyticsManager::kClassID, &NorvoAnalyticsManager::RegisterClass,
                                    &NorvoAnalyticsManager::InitializeClass, nullptr, &NorvoAnalyticsManager::CleanupClass);
}

NorvoAnalyticsManager& GetNorvoAnalyticsManager()
{
    return static_cast<NorvoAnalyticsManager&>(GetManagerFromContext(ManagerContext::kNorvoAnalyticsManager));
}

NorvoAnalyticsManager* GetNorvoAnalyticsManagerPtr()
{
    return dynamic_cast<NorvoAnalyticsManager*>(GetGameManagerIfExists(ManagerContext::kNorvoAnalyticsManager));
}
