#pragma once
// The common header of analytics data, written as a flat JSON object.
#include "Runtime/Utilities/NorvoStr.h"

namespace NorvoEngine
{
namespace Analytics
{
    class AnalyticsInfo
    {
    public:
        static const char* const kApplicationId;
        static const char* const kUserId;
        static const char* const kSessionId;
        static const char* const kSdkVersion;
        static const char* const kDebugDevice;
        static const char* const kPlatformName;

        // "debug_device" is written only when set.
        void ToJsonString(NorvoStr& out) const;

        NorvoStr m_ApplicationId;
        NorvoStr m_UserId;
        unsigned long long m_SessionId = 0;
        NorvoStr m_SdkVersion;
        bool m_DebugDevice = false;
        NorvoStr m_PlatformName;
    };
}
}
