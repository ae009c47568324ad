/*
 * Holds limits, endpoints and timings in public fields that callers read directly. Construction
 * runs ResetValues, so an object has usable values before a text arrives. Restore then writes over
 * the current values, not over fresh defaults, so successive texts accumulate. Call ResetValues
 * first when a text has to stand alone.
 */
#pragma once
// The analytics service's remote configuration: built-in defaults, updated
// from the configuration text member by member where a member is present
// and of the right kind.
#include "Runtime/Utilities/NorvoStr.h"

#include <vector>

namespace NorvoEngine
{
namespace Analytics
{
    class AnalyticsConfig
    {
    public:
        static const char* const kAnalytics;
        static const char* const kEnabled;
        static const char* const kEventsEndPoint;
        static const char* const kConfigEndPoint;
        static const char* const kApplicationId;
        static const char* const kSupports;
        static const char* const kLimits;
        static const char* const kMaxAppIdSize;
        static const char* const kMaxUserIdSize;
        static const char* const kMaxCurrencySize;
        static const char* const kMaxProductIdSize;
        static const char* const kMaxCustomEventNameSize;
        static const char* const kSession;
        static const char* const kResumeTimeout;
        static const char* const kDispatchRetryInSec;
        static const char* const kGrouping;
        static const char* const kMaxNumberInQueue;
        static const char* const kMaxNumberInGroup;
        static const char* const kMinWaitNumberInGroup;
        static const char* const kMaxTimeoutInSec;
        static const char* const kEvents;
        static const char* const kCustomEvent;
        static const char* const kCustomEventMaxEventPerHour;
        static const char* const kCustomEventMaxNumberOfItems;
        static const char* const kCustomEventMaxTotalItemsSize;
        static const char* const kEventsEndPointUrl;
        static const char* const kConfigEndPointUrl;
        static const int kDefaultNetworkTimeout[6];
        // Cap on the retry list: of 25 numbers in a text, the first 20 are kept.
        static const unsigned kMaxNumberOfDispatchTimeout = 20;

        AnalyticsConfig() { ResetValues(); }
        void ResetValues();
        // False, nothing changed, for an empty or unparsable text or one
        // without "analytics".
        bool Restore(const NorvoStr& jsonText);
        bool IsAnalyticsEnabled() const { return m_Enabled; }

        // The numbers and flags from here on have no initializers, so ResetValues must set each of
        // them; a new one left out there would start indeterminate.
        bool m_Enabled;
        NorvoStr m_EventsEndPointUrl;
        NorvoStr m_ConfigEndPointUrl;
        unsigned m_MinWaitNumberInGroup;
        unsigned m_MaxNumberInGroup;
        unsigned m_MaxTimeoutInSec;
        unsigned m_MaxNumberInQueue;
        // In milliseconds, while the text gives seconds: 1234 becomes 1234000. The product has to
        // fit 32 bits, so 4294968 seconds is not taken.
        unsigned m_ResumeTimeoutInMs;
        unsigned m_MaxAppIdSize;
        unsigned m_MaxUserIdSize;
        unsigned m_MaxCurrencySize;
        unsigned m_MaxProductIdSize;
        unsigned m_MaxCustomEventNameSize;
        unsigned m_CustomEventMaxEventPerHour;
        unsigned m_CustomEventMaxNumberOfItems;
        unsigned m_CustomEventMaxTotalItemsSize;
        // Waits in list order. A list without a single number leaves the previous waits in place
        // instead of emptying them.
        std::vector<int> m_DispatchRetryInSec;
    };
}
}
