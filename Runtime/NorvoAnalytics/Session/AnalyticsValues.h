/*
 * Plain storage with public fields that can be written to a JSON text and read back. A new object
 * starts with empty strings, zeros and false flags; Restore lays a text over whatever the fields
 * hold at that moment. To load a text without traces of earlier values, call ResetValues first.
 */
#pragma once
// What the analytics service keeps between runs, as one flat JSON object.
#include "Runtime/Utilities/NorvoStr.h"

namespace NorvoEngine
{
namespace Analytics
{
    class AnalyticsValues
    {
    public:
        static const char* const kConfigEtag;
        static const char* const kSessionId;
        static const char* const kSessionPauseTime;
        static const char* const kDuration;
        static const char* const kClicks;
        static const char* const kKeyPresses;
        static const char* const kUserId;
        static const char* const kCustomEventTime;
        static const char* const kCustomEventCount;
        static const char* const kSdkVersion;
        static const char* const kOSVer;
        static const char* const kRootedJailbroken;
        static const char* const kDebugBuild;
        static const char* const kAppVer;

        // The numbers and flags below have no initializers, so this call is what gives them
        // defined values.
        AnalyticsValues() { ResetValues(); }
        void ResetValues();
        void ToJsonString(NorvoStr& out) const;
        // False, nothing changed, for an empty or unparsable text; members
        // of another kind are skipped.
        bool Restore(const NorvoStr& jsonText);

        NorvoStr m_ConfigEtag;
        // Full 64-bit range: the value must pass through JSON as an integer, as a double is exact
        // only up to 53 bits.
        unsigned long long m_SessionId;
        unsigned long long m_SessionPauseTime;
        unsigned long long m_Duration;
        unsigned long long m_Clicks;
        unsigned long long m_KeyPresses;
        NorvoStr m_UserId;
        unsigned long long m_CustomEventTime;
        unsigned m_CustomEventCount;
        NorvoStr m_SdkVersion;
        NorvoStr m_OSVersion;
        bool m_RootedJailbroken;
        bool m_DebugBuild;
        NorvoStr m_AppVersion;
    };
}
}
