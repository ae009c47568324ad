/*
 * Gives scripts property access to the purchasing and analytics groups of the connect settings.
 * Each accessor looks its group up afresh through the settings manager and hands the possibly null
 * pointer on: flags go through ReadFlag and WriteFlag, endpoints through UrlString and
 * SettingText. With no manager, getters answer with a fallback and setters do nothing. The two
 * export functions at the end tie these accessors to their script names, and they must have run
 * before a script uses the properties.
 */
#include "Runtime/NorvoConnect/NorvoConnectBindings.h"

#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/NorvoConnect/NorvoConnectSettings.h"
#include "Runtime/NorvoConnect/ServiceSettingsBindingSupport.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <cstring>

using servicebindings::ReadFlag;
using servicebindings::SettingText;
using servicebindings::WriteFlag;

namespace
{
    // A game whose settings file has no connect settings reads the defaults
    // and keeps none of its changes.
    NorvoPurchasingSettings* PurchasingGroup()
    {
        // The pointer form of the lookup gives null for an empty slot, where the reference form
        // would assume a manager is there. The result points into the manager's own data, so it is
        // not owned here and must not outlive the manager.
        NorvoConnectSettings* settings = GetNorvoConnectSettingsPtr();
        return settings != nullptr ? &settings->GetPurchasingSettings() : nullptr;
    }

    // Follows the same null rule as PurchasingGroup, so every analytics accessor has to cope with
    // a null group.
    NorvoAnalyticsSettings* AnalyticsGroup()
    {
        NorvoConnectSettings* settings = GetNorvoConnectSettingsPtr();
        return settings != nullptr ? &settings->GetAnalyticsSettings() : nullptr;
    }

    using Purchasing = NorvoPurchasingSettings;
    using Analytics = NorvoAnalyticsSettings;

    // Flags cross to script as one byte. The last argument is the answer without a manager and
    // repeats the value InitializeDefaults sets, so the two have to change together.
    unsigned char PurchasingGetEnabled() { return ReadFlag<Purchasing>(PurchasingGroup(), &Purchasing::IsEnabled, false); }
    // Any non-zero byte counts as true: 1 and 2 both switch the flag on, 0 switches it off.
    void PurchasingSetEnabled(unsigned char value) { WriteFlag<Purchasing>(PurchasingGroup(), &Purchasing::SetEnabled, value); }
    unsigned char PurchasingGetTestMode() { return ReadFlag<Purchasing>(PurchasingGroup(), &Purchasing::GetTestMode, false); }
    void PurchasingSetTestMode(unsigned char value) { WriteFlag<Purchasing>(PurchasingGroup(), &Purchasing::SetTestMode, value); }

    unsigned char AnalyticsGetEnabled() { return ReadFlag<Analytics>(AnalyticsGroup(), &Analytics::IsEnabled, false); }
    void AnalyticsSetEnabled(unsigned char value) { WriteFlag<Analytics>(AnalyticsGroup(), &Analytics::SetEnabled, value); }
    unsigned char AnalyticsGetInitializeOnStartup()
    {
        // The fallback is true here, unlike the other flags, because this one starts as true in
        // InitializeDefaults.
        return ReadFlag<Analytics>(AnalyticsGroup(), &Analytics::GetInitializeOnStartup, true);
    }
    void AnalyticsSetInitializeOnStartup(unsigned char value)
    {
        WriteFlag<Analytics>(AnalyticsGroup(), &Analytics::SetInitializeOnStartup, value);
    }
    unsigned char AnalyticsGetTestMode() { return ReadFlag<Analytics>(AnalyticsGroup(), &Analytics::GetTestMode, false); }
    void AnalyticsSetTestMode(unsigned char value) { WriteFlag<Analytics>(AnalyticsGroup(), &Analytics::SetTestMode, value); }

    // Up to the first NUL, as scripts see text.
    MonoString* UrlString(const NorvoStr* url)
    {
        // Null stands for missing settings. An endpoint that was never set gives an empty string
        // too, so a script cannot tell the two cases apart.
        if (url == nullptr)
            return scripting_string_new("");
        // The length is measured with strlen, not taken from the NorvoStr: text stored as "ab",
        // NUL, "cd" comes back as "ab".
        return scripting_string_new(url->c_str(), uint32_t(std::strlen(url->c_str())));
    }

    MonoString* AnalyticsGetTestEventUrl()
    {
        // The getter returns a reference to the member, so the address taken on the next line
        // stays valid while UrlString copies from it. A getter returning by value would leave that
        // pointer dangling.
        const NorvoAnalyticsSettings* settings = AnalyticsGroup();
        return UrlString(settings != nullptr ? &settings->GetTestEventUrl() : nullptr);
    }

    void AnalyticsSetTestEventUrl(MonoString* url)
    {
        // The text is converted only when there is a group to receive it. A null string from
        // script clears the endpoint, as SettingText turns it into an empty one.
        if (NorvoAnalyticsSettings* settings = AnalyticsGroup())
            settings->SetTestEventUrl(SettingText(url));
    }

    MonoString* AnalyticsGetTestConfigUrl()
    {
        const NorvoAnalyticsSettings* settings = AnalyticsGroup();
        return UrlString(settings != nullptr ? &settings->GetTestConfigUrl() : nullptr);
    }

    void AnalyticsSetTestConfigUrl(MonoString* url)
    {
        if (NorvoAnalyticsSettings* settings = AnalyticsGroup())
            settings->SetTestConfigUrl(SettingText(url));
    }
}

void ExportNorvoPurchasingSettingsBindings()
{
    // The get_ and set_ names are those C# gives to property accessors. Each string has to match
    // the script declaration exactly, since internal calls are bound by name.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Connect.NorvoPurchasingSettings::get_enabled", PurchasingGetEnabled),
        NORVO_ICALL("NorvoEngine.Connect.NorvoPurchasingSettings::set_enabled", PurchasingSetEnabled),
        NORVO_ICALL("NorvoEngine.Connect.NorvoPurchasingSettings::get_testMode", PurchasingGetTestMode),
        NORVO_ICALL("NorvoEngine.Connect.NorvoPurchasingSettings::set_testMode", PurchasingSetTestMode),
    };
    bindings::RegisterICalls(calls);
}

void ExportNorvoAnalyticsSettingsBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::get_enabled", AnalyticsGetEnabled),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::set_enabled", AnalyticsSetEnabled),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::get_initializeOnStartup",
                    AnalyticsGetInitializeOnStartup),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::set_initializeOnStartup",
                    AnalyticsSetInitializeOnStartup),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::get_testMode", AnalyticsGetTestMode),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::set_testMode", AnalyticsSetTestMode),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::get_testEventUrl", AnalyticsGetTestEventUrl),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::set_testEventUrl", AnalyticsSetTestEventUrl),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::get_testConfigUrl", AnalyticsGetTestConfigUrl),
        NORVO_ICALL("NorvoEngine.Connect.NorvoAnalyticsSettings::set_testConfigUrl", AnalyticsSetTestConfigUrl),
    };
    // No count is passed along, so a new row in the table needs no other change here.
    bindings::RegisterICalls(calls);
}
