/*
 * Connects the script side of ads to native functions through two tables. The settings calls fetch
 * the NorvoAdsSettings manager anew on each use and cope with a null one, so scripts run unchanged
 * in a game without it. The service calls check the thread and do nothing more, answering 0 where
 * an answer is due. Flag fallbacks passed here repeat the values of
 * NorvoAdsSettings::InitializeDefaults, so both places have to change together. Booleans cross the
 * script boundary as unsigned char.
 */
#include "Runtime/NorvoAds/NorvoAdsBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/NorvoAds/NorvoAdsSettings.h"
#include "Runtime/NorvoConnect/ServiceSettingsBindingSupport.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using bindings::CheckMainThread;
using bindings::ToBool;
using servicebindings::ReadFlag;
using servicebindings::SettingText;
using servicebindings::WriteFlag;

namespace
{
    // A game whose settings file has no ads settings reads the defaults and
    // keeps none of its changes.
    using Ads = NorvoAdsSettings;

    // The last argument is what a script reads when there is no manager: false, as in a new
    // settings object.
    unsigned char GetEnabled() { return ReadFlag<Ads>(GetNorvoAdsSettingsPtr(), &Ads::IsEnabled, false); }

    void SetEnabled(unsigned char value) { WriteFlag<Ads>(GetNorvoAdsSettingsPtr(), &Ads::SetEnabled, value); }

    unsigned char IsPlatformEnabled(int platform)
    {
        CheckMainThread("IsPlatformEnabled");
        const NorvoAdsSettings* settings = GetNorvoAdsSettingsPtr();
        // Without a manager the answer is that of the default mask, in which all 32 bits are set:
        // 0 and 31 give true, -1 and 32 give false.
        return ToBool(settings != nullptr ? settings->IsPlatformEnabled(platform) : platform >= 0 && platform < 32);
    }

    void SetPlatformEnabled(int platform, unsigned char value)
    {
        CheckMainThread("SetPlatformEnabled");
        // The settings object ignores platforms other than 8 and 11, and nothing is returned, so a
        // script learns of a refused change only by reading the value back.
        if (NorvoAdsSettings* settings = GetNorvoAdsSettingsPtr())
            settings->SetPlatformEnabled(platform, value != 0);
    }

    unsigned char GetInitializeOnStartup()
    {
        CheckMainThread("get_initializeOnStartup");
        // The fallback is true here, unlike that of the other two flags, because start-up
        // initialization is on by default.
        return ReadFlag<Ads>(GetNorvoAdsSettingsPtr(), &Ads::GetInitializeOnStartup, true);
    }

    void SetInitializeOnStartup(unsigned char value)
    {
        CheckMainThread("set_initializeOnStartup");
        WriteFlag<Ads>(GetNorvoAdsSettingsPtr(), &Ads::SetInitializeOnStartup, value);
    }

    unsigned char GetTestMode()
    {
        CheckMainThread("get_testMode");
        return ReadFlag<Ads>(GetNorvoAdsSettingsPtr(), &Ads::GetTestMode, false);
    }

    void SetTestMode(unsigned char value)
    {
        CheckMainThread("set_testMode");
        WriteFlag<Ads>(GetNorvoAdsSettingsPtr(), &Ads::SetTestMode, value);
    }

    MonoString* GetGameId(int platform)
    {
        CheckMainThread("GetGameId");
        const NorvoAdsSettings* settings = GetNorvoAdsSettingsPtr();
        // This comes before any look at the platform: without a manager an unsupported platform
        // reads as an empty string and logs nothing, while with one it logs an error and gives
        // kNorvoAdsInvalidGameId.
        if (settings == nullptr)
            return scripting_string_new("");
        // The id is returned by value, so this local has to live until the managed string is made
        // from its characters.
        const NorvoStr id = settings->GetGameId(platform);
        return scripting_string_new(id.c_str(), uint32_t(id.size()));
    }

    void SetGameId(int platform, MonoString* id)
    {
        CheckMainThread("SetGameId");
        if (NorvoAdsSettings* settings = GetNorvoAdsSettingsPtr())
            settings->SetGameId(platform, SettingText(id));
    }

    void RegisterNative() { CheckMainThread("RegisterNative"); }

    void Init(MonoString*, unsigned char, unsigned char, MonoString*) { CheckMainThread("Init"); }

    // Answers 0, which is false to the script, whatever the arguments are.
    unsigned char Show(MonoString*, MonoString*, MonoString*)
    {
        CheckMainThread("Show");
        return 0;
    }

    // Agrees with Show: a script that asks first is told no.
    unsigned char CanShowAds(MonoString*)
    {
        CheckMainThread("CanShowAds");
        return 0;
    }

    void SetLogLevel(int) { CheckMainThread("SetLogLevel"); }

    void SetCampaignDataURL(MonoString*) { CheckMainThread("SetCampaignDataURL"); }
}

void ExportNorvoAdsBindings()
{
    // Property accessors are listed under their get_ and set_ names, the form in which C# compiles
    // a property.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::get_enabled", GetEnabled),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::set_enabled", SetEnabled),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::IsPlatformEnabled", IsPlatformEnabled),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::SetPlatformEnabled", SetPlatformEnabled),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::get_initializeOnStartup", GetInitializeOnStartup),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::set_initializeOnStartup", SetInitializeOnStartup),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::get_testMode", GetTestMode),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::set_testMode", SetTestMode),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::GetGameId", GetGameId),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsManager::SetGameId", SetGameId),
    };
    bindings::RegisterICalls(calls);
}

// These calls share no state with the settings: switching ads on through set_enabled does not
// change what Show or CanShowAds answer.
void ExportNorvoAdsInternalBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsInternal::RegisterNative", RegisterNative),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsInternal::Init", Init),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsInternal::Show", Show),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsInternal::CanShowAds", CanShowAds),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsInternal::SetLogLevel", SetLogLevel),
        NORVO_ICALL("NorvoEngine.Advertisements.NorvoAdsInternal::SetCampaignDataURL", SetCampaignDataURL),
    };
    bindings::RegisterICalls(calls);
}
