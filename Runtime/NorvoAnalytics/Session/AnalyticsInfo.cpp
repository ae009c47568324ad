/*
 * Writes the header by filling a JsonDocument and serializing it into the caller's string. The
 * document is made an object before members are added, and the order of the calls is the order in
 * the output.
 */
#include "Runtime/NorvoAnalytics/Session/AnalyticsInfo.h"
#include "Runtime/NorvoAnalytics/JsonWrapper/JsonWrapper.h"

namespace NorvoEngine
{
namespace Analytics
{
    const char* const AnalyticsInfo::kApplicationId = "appid";
    const char* const AnalyticsInfo::kUserId = "userid";
    const char* const AnalyticsInfo::kSessionId = "sessionid";
    const char* const AnalyticsInfo::kSdkVersion = "sdk_ver";
    const char* const AnalyticsInfo::kDebugDevice = "debug_device";
    const char* const AnalyticsInfo::kPlatformName = "platform";

    void AnalyticsInfo::ToJsonString(NorvoStr& out) const
    {
        JsonDocument document;
        document.SetEmptyObject();
        document.AddKeyValue(kApplicationId, m_ApplicationId.c_str());
        document.AddKeyValue(kUserId, m_UserId.c_str());
        document.AddKeyValue(kSessionId, m_SessionId);
        document.AddKeyValue(kPlatformName, m_PlatformName.c_str());
        document.AddKeyValue(kSdkVersion, m_SdkVersion.c_str());
        // Left out when false, so a reader must take a missing key as false.
        if (m_DebugDevice)
            document.AddKeyValue(kDebugDevice, true);
        document.ToJsonString(out);
    }
}
}
