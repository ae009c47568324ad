#include "Runtime/NorvoConnect/NorvoConnectBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/NorvoConnect/NorvoConnectSettings.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"

#include <cstring>
#include <string>

using bindings::ToBool;

namespace
{
    // A game whose settings file has no connect settings reads the defaults
    // and keeps none of its changes.
    NorvoPurchasingSettings* Purchasing()
    {
        NorvoConnectSettings* settings = GetNorvoConnectSettingsPtr();
        return settings != nullptr ? &settings->GetPurchasingSettings() : nullptr;
    }

    NorvoAnalyticsSettings* Analytics()
    {
        NorvoConnectSettings* settings = GetNorvoConnectSettingsPtr();
        return settings != nullptr ? &settings->GetAnalyticsSettings() : nullptr;
    }

    unsigned char PurchasingGetEnabled()
    {
        const NorvoPurchasingSettings* settings = Purchasing();
        return ToBool(settings != nullptr && settings->IsEnabled());
    }

    void PurchasingSetEnabled(unsigned char value)
    {
        if (NorvoPurchasingSettings* settings = Purchasing())
            settings->SetEnabled(value != 0);
    }

    unsigned char PurchasingGetTestMode()
    {
        const NorvoPurchasingSettings* settings = Purchasing();
        return ToBool(settings != nullptr && settings->GetTestMode());
    }

    void PurchasingSetTestMode(unsigned char value)
    {
        if (NorvoPurchasingSettings* settings = Purchasing())
            settings->SetTestMode(value != 0);
    }

    unsigned char AnalyticsGetEnabled()
    {
        const NorvoAnalyticsSettings* settings = Analytics();
        return ToBool(settings != nullptr && settings->IsEnabled());
    }

    void AnalyticsSetEnabled(unsigned char value)
    {
        if (NorvoAnalyticsSettings* settings = Analytics())
            settings->SetEnabled(value != 0);
    }

    unsigned char AnalyticsGetInitializeOnStartup()
    {
        const NorvoAnalyticsSettings* settings = Analytics();
        return ToBool(settings == nullptr || settings->GetInitializeOnStartup());
    }

    void AnalyticsSetInitializeOnStartup(unsigned char value)
    {
        if (NorvoAnalyticsSettings* settings = Analytics())
            settings->SetInitializeOnStartup(value != 0);
    }

    unsigned char AnalyticsGetTestMode()
    {
        const NorvoAnalyticsSettings* settings = Analytics();
        return ToBool(settings != nullptr && settings->GetTestMode());
    }

    void AnalyticsSetTestMode(unsigned char value)
    {
        if (NorvoAnalyticsSettings* settings = Analytics())
            settings->SetTestMode(value != 0);
    }

    // Up to the first NUL, as scripts see text.
    MonoString* UrlString(const NorvoStr* url)
    {
        if (url == nullptr)
            return scripting_string_new("");
        return scripting_string_new(url->c_str(), uint32_t(std::strlen(url->c_str())));
    }

    NorvoStr UrlText(MonoString* url)
    {
        const std::string text = ICallString(url).AsUTF8();
        return NorvoStr(text.c_str(), text.size());
    }

    MonoString* AnalyticsGetTestEventUrl()
    {
        const NorvoAnalyticsSettings* settings = Analytics();
        return UrlString(settings != nullptr ? &settings->GetTestEventUrl() : nullptr);
    }

    void AnalyticsSetTestEventUrl(MonoString* url)
    {
        if (NorvoAnalyticsSettings* settings = Analytics())
            settings->SetTestEventUrl(UrlText(url));
    }

    MonoString* AnalyticsGetTestConfigUrl()
    {
        const NorvoAnalyticsSettings* settings = Analytics();
        return UrlString(settings != nullptr ? &settings->GetTestConfigUrl() : nullptr);
    }

    void AnalyticsSetTestConfigUrl(MonoString* url)
    {
        if (NorvoAnalyticsSettings* settings = Analytics())
            settings->SetTestConfigUrl(UrlText(url));
    }
}

// Names stay literals: the registry may keep the pointer.
#define NORVO_CONNECT_CALL(className, name, function) \
    scripting_add_internal_call("NorvoEngine.Connect." className "::" name, reinterpret_cast<const void*>(&function))

void ExportNorvoPurchasingSettingsBindings()
{
    NORVO_CONNECT_CALL("NorvoPurchasingSettings", "get_enabled", PurchasingGetEnabled);
    NORVO_CONNECT_CALL("NorvoPurchasingSettings", "set_enabled", PurchasingSetEnabled);
    NORVO_CONNECT_CALL("NorvoPurchasingSettings", "get_testMode", PurchasingGetTestMode);
    NORVO_CONNECT_CALL("NorvoPurchasingSettings", "set_testMode", PurchasingSetTestMode);
}

void ExportNorvoAnalyticsSettingsBindings()
{
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "get_enabled", AnalyticsGetEnabled);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "set_enabled", AnalyticsSetEnabled);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "get_initializeOnStartup", AnalyticsGetInitializeOnStartup);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "set_initializeOnStartup", AnalyticsSetInitializeOnStartup);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "get_testMode", AnalyticsGetTestMode);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "set_testMode", AnalyticsSetTestMode);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "get_testEventUrl", AnalyticsGetTestEventUrl);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "set_testEventUrl", AnalyticsSetTestEventUrl);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "get_testConfigUrl", AnalyticsGetTestConfigUrl);
    NORVO_CONNECT_CALL("NorvoAnalyticsSettings", "set_testConfigUrl", AnalyticsSetTestConfigUrl);
}

#undef NORVO_CONNECT_CALL
