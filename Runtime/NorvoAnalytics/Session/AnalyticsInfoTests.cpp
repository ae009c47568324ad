/*
 * Compares the header's JSON as exact text, so key order, number format and the absence of the
 * debug key are all fixed by it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/NorvoAnalytics/Session/AnalyticsInfo.h"

#include <string>

namespace NorvoEngine
{
namespace Analytics
{
    SUITE(AnalyticsInfoTests)
    {
        TEST(Header_IsWrittenInItsOrderWithTheDebugFlagOnlyWhenSet)
        {
            AnalyticsInfo info;
            info.m_ApplicationId = "appId";
            info.m_UserId = "userId";
            info.m_SessionId = 12345678;
            // Set before the platform name but expected after it: the output order comes from
            // ToJsonString, not from assignment.
            info.m_SdkVersion = "sdkVersion";
            info.m_DebugDevice = true;
            info.m_PlatformName = "platformName";
            NorvoStr text;
            info.ToJsonString(text);
            CHECK_EQUAL("{\"appid\":\"appId\",\"userid\":\"userId\",\"sessionid\":12345678,\"platform\":\"platformName\","
                        "\"sdk_ver\":\"sdkVersion\",\"debug_device\":true}",
                        std::string(text.c_str()));
            info.m_DebugDevice = false;
            // Reuses the string that still holds the first result, so ToJsonString must replace
            // its content and not append.
            info.ToJsonString(text);
            CHECK_EQUAL("{\"appid\":\"appId\",\"userid\":\"userId\",\"sessionid\":12345678,\"platform\":\"platformName\","
                        "\"sdk_ver\":\"sdkVersion\"}",
                        std::string(text.c_str()));
            // Unset strings are written as empty ones and the session id as 0; those keys do not
            // disappear.
            AnalyticsInfo empty;
            empty.ToJsonString(text);
            CHECK_EQUAL("{\"appid\":\"\",\"userid\":\"\",\"sessionid\":0,\"platform\":\"\",\"sdk_ver\":\"\"}", std::string(text.c_str()));
        }
    }
}
}
