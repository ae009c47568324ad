/*
 * Moves a set of values between fields and a flat JSON text, in both directions with the same key
 * constants. ToJsonString writes all members, defaults included, while Restore overlays the
 * members it finds on the current fields. ResetValues gives the state both start from, since the
 * constructor runs it. A new value therefore needs a line in each of the three methods, or it is
 * left unset, lost on writing or ignored on reading.
 */
#include "Runtime/NorvoAnalytics/Session/AnalyticsValues.h"
#include "Runtime/NorvoAnalytics/JsonWrapper/JsonWrapper.h"

namespace NorvoEngine
{
namespace Analytics
{
    // These strings are the stored format. Changing one makes texts written earlier lose that
    // member on reading, without an error, because an unknown key is simply not looked up.
    const char* const AnalyticsValues::kConfigEtag = "config_etag";
    const char* const AnalyticsValues::kSessionId = "sessionid";
    const char* const AnalyticsValues::kSessionPauseTime = "session_pause_time";
    const char* const AnalyticsValues::kDuration = "duration";
    const char* const AnalyticsValues::kClicks = "clicks";
    const char* const AnalyticsValues::kKeyPresses = "keys";
    const char* const AnalyticsValues::kUserId = "userid";
    const char* const AnalyticsValues::kCustomEventTime = "custom_event_time";
    const char* const AnalyticsValues::kCustomEventCount = "custom_event_count";
    const char* const AnalyticsValues::kSdkVersion = "sdk_ver";
    const char* const AnalyticsValues::kOSVer = "os_ver";
    const char* const AnalyticsValues::kRootedJailbroken = "rooted_jailbroken";
    const char* const AnalyticsValues::kDebugBuild = "debug_build";
    const char* const AnalyticsValues::kAppVer = "app_ver";

    void AnalyticsValues::ResetValues()
    {
        m_ConfigEtag.clear();
        m_SessionId = 0;
        m_SessionPauseTime = 0;
        m_Duration = 0;
        m_Clicks = 0;
        m_KeyPresses = 0;
        m_UserId.clear();
        m_CustomEventTime = 0;
        m_CustomEventCount = 0;
        m_SdkVersion.clear();
        m_OSVersion.clear();
        m_RootedJailbroken = false;
        m_DebugBuild = false;
        m_AppVersion.clear();
    }

    void AnalyticsValues::ToJsonString(NorvoStr& out) const
    {
        JsonDocument document;
        // Gives the document an object root before the first member is added.
        document.SetEmptyObject();
        document.AddKeyValue(kConfigEtag, m_ConfigEtag.c_str());
        document.AddKeyValue(kSessionId, m_SessionId);
        document.AddKeyValue(kSessionPauseTime, m_SessionPauseTime);
        document.AddKeyValue(kDuration, m_Duration);
        document.AddKeyValue(kClicks, m_Clicks);
        document.AddKeyValue(kKeyPresses, m_KeyPresses);
        document.AddKeyValue(kUserId, m_UserId.c_str());
        document.AddKeyValue(kCustomEventTime, m_CustomEventTime);
        document.AddKeyValue(kCustomEventCount, m_CustomEventCount);
        document.AddKeyValue(kSdkVersion, m_SdkVersion.c_str());
        document.AddKeyValue(kOSVer, m_OSVersion.c_str());
        document.AddKeyValue(kRootedJailbroken, m_RootedJailbroken);
        document.AddKeyValue(kDebugBuild, m_DebugBuild);
        document.AddKeyValue(kAppVer, m_AppVersion.c_str());
        document.ToJsonString(out);
    }

    bool AnalyticsValues::Restore(const NorvoStr& jsonText)
    {
        // Both early returns come before the first field is written, which is what keeps a refused
        // text from changing anything.
        if (jsonText.empty())
            return false;
        JsonDocument document;
        if (!document.Parse(jsonText))
            return false;
        // A root that is no object holds no members: nothing changes.
        document.GetValue<const char*>(kConfigEtag, m_ConfigEtag);
        // Reads into the field itself, so the field's type decides what fits, and a missing member
        // leaves the present value as it is.
        document.GetValue(kSessionId, m_SessionId);
        document.GetValue(kSessionPauseTime, m_SessionPauseTime);
        document.GetValue(kDuration, m_Duration);
        document.GetValue(kClicks, m_Clicks);
        document.GetValue(kKeyPresses, m_KeyPresses);
        // For strings the type looked for is named explicitly, because the target is a NorvoStr
        // and not a const char*.
        document.GetValue<const char*>(kUserId, m_UserId);
        document.GetValue(kCustomEventTime, m_CustomEventTime);
        // A 32-bit field, unlike the other numbers: 4294967296 does not fit and leaves the count
        // unchanged.
        document.GetValue(kCustomEventCount, m_CustomEventCount);
        document.GetValue<const char*>(kSdkVersion, m_SdkVersion);
        document.GetValue<const char*>(kOSVer, m_OSVersion);
        document.GetValue(kRootedJailbroken, m_RootedJailbroken);
        document.GetValue(kDebugBuild, m_DebugBuild);
        document.GetValue<const char*>(kAppVer, m_AppVersion);
        // Reached for any text that parses, even "{}" or "[1,2]", so true does not mean that a
        // value was found.
        return true;
    }
}
}
