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

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NorvoAnalyticsManager)

NorvoAnalyticsManager& GetNorvoAnalyticsManager()
{
    return static_cast<NorvoAnalyticsManager&>(GetManagerFromContext(ManagerContext::kNorvoAnalyticsManager));
}

NorvoAnalyticsManager* GetNorvoAnalyticsManagerPtr()
{
    return dynamic_cast<NorvoAnalyticsManager*>(GetGameManagerIfExists(ManagerContext::kNorvoAnalyticsManager));
}
