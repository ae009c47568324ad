#include "Runtime/NorvoAnalytics/Manager/NorvoAnalyticsManagerBindings.h"

#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/NorvoAnalytics/Manager/NorvoAnalyticsManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <string>

using bindings::CheckMainThread;

namespace
{
    // The answers are the platform's, not the manager's: a game whose
    // settings file has no analytics manager gets the same ones.
    // Any thread may ask for the ads id: it is the platform's fixed answer,
    // given without reading the main thread's manager context.
    MonoString* GetNorvoAdsId()
    {
        const char* id = NorvoAnalyticsManager::GetNorvoAdsId();
        return scripting_string_new(id != nullptr ? id : "");
    }

    unsigned char GetNorvoAdsTrackingEnabled()
    {
        CheckMainThread("get_norvoAdsTrackingEnabled");
        const NorvoAnalyticsManager* manager = GetNorvoAnalyticsManagerPtr();
        return bindings::ToBool(manager != nullptr && manager->GetNorvoAdsTrackingEnabled());
    }

    MonoString* GetDeviceUniqueIdentifier()
    {
        CheckMainThread("get_deviceUniqueIdentifier");
        const std::string id = systeminfo::GetDeviceUniqueIdentifier();
        return scripting_string_new(id.c_str(), uint32_t(id.size()));
    }
}

void ExportNorvoAnalyticsManagerBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Analytics.NorvoAnalyticsManager::get_norvoAdsId", GetNorvoAdsId),
        NORVO_ICALL("NorvoEngine.Analytics.NorvoAnalyticsManager::get_norvoAdsTrackingEnabled",
                    GetNorvoAdsTrackingEnabled),
        NORVO_ICALL("NorvoEngine.Analytics.NorvoAnalyticsManager::get_deviceUniqueIdentifier",
                    GetDeviceUniqueIdentifier),
    };
    bindings::RegisterICalls(calls);
}
