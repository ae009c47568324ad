#include "Runtime/NorvoAnalytics/Session/AnalyticsConfig.h"
#include "Runtime/NorvoAnalytics/JsonWrapper/JsonWrapper.h"

namespace NorvoEngine
{
namespace Analytics
{
    const char* const AnalyticsConfig::kAnalytics = "analytics";
    const char* const AnalyticsConfig::kEnabled = "enabled";
    const char* const AnalyticsConfig::kEventsEndPoint = "events_end_point";
    const char* const AnalyticsConfig::kConfigEndPoint = "config_end_point";
    const char* const AnalyticsConfig::kApplicationId = "appid";
    const char* const AnalyticsConfig::kSupports = "supports";
    const char* const AnalyticsConfig::kLimits = "limits";
    const char* const AnalyticsConfig::kMaxAppIdSize = "max_app_id_size";
    const char* const AnalyticsConfig::kMaxUserIdSize = "max_user_id_size";
    const char* const AnalyticsConfig::kMaxCurrencySize = "max_currency_size";
    const char* const AnalyticsConfig::kMaxProductIdSize = "max_product_id_size";
    const char* const AnalyticsConfig::kMaxCustomEventNameSize = "max_custom_event_name_size";
    const char* const AnalyticsConfig::kSession = "session";
    const char* const AnalyticsConfig::kResumeTimeout = "resume_timeout_in_sec";
    const char* const AnalyticsConfig::kDispatchRetryInSec = "dispatch_retry_in_sec";
    const char* const AnalyticsConfig::kGrouping = "grouping";
    const char* const AnalyticsConfig::kMaxNumberInQueue = "max_num_in_queue";
    const char* const AnalyticsConfig::kMaxNumberInGroup = "max_num_in_group";
    const char* const AnalyticsConfig::kMinWaitNumberInGroup = "min_wait_num_in_group";
    const char* const AnalyticsConfig::kMaxTimeoutInSec = "max_timeout_in_sec";
    const char* const AnalyticsConfig::kEvents = "events";
    const char* const AnalyticsConfig::kCustomEvent = "custom_event";
    const char* const AnalyticsConfig::kCustomEventMaxEventPerHour = "max_event_per_hour";
    const char* const AnalyticsConfig::kCustomEventMaxNumberOfItems = "max_num_of_items";
    const char* const AnalyticsConfig::kCustomEventMaxTotalItemsSize = "max_total_items_size";
    const char* const AnalyticsConfig::kEventsEndPointUrl = "https://analytics.norvo.engine/v1/events";
    const char* const AnalyticsConfig::kConfigEndPointUrl = "https://config.analytics.norvo.engine";
    const int AnalyticsConfig::kDefaultNetworkTimeout[6] = {1, 2, 2, 300, 600, 900};

    namespace
    {
        struct NumberMember
        {
            const char* key;
            unsigned AnalyticsConfig::*field;
        };

        // Each member only when it is an unsigned 32-bit number.
        template<size_t N>
        void ReadNumbers(JsonBaseObject& object, const NumberMember (&members)[N], AnalyticsConfig& config)
        {
            for (const NumberMember& member : members)
                object.GetValue(member.key, config.*member.field);
        }

        // A sub-object is moved out of its parent, so each is read once.
        struct Section : JsonObject
        {
            Section(JsonBaseObject& parent, const char* key) : JsonObject(parent) { parent.GetValue(key, *this); }
        };
    }

    void AnalyticsConfig::ResetValues()
    {
        m_Enabled = true;
        m_EventsEndPointUrl = kEventsEndPointUrl;
        m_ConfigEndPointUrl = kConfigEndPointUrl;
        m_MinWaitNumberInGroup = 1;
        m_MaxNumberInGroup = 30;
        m_MaxTimeoutInSec = 300;
        m_MaxNumberInQueue = 300;
        m_ResumeTimeoutInMs = 1800000;
        m_MaxAppIdSize = 100;
        m_MaxUserIdSize = 100;
        m_MaxCurrencySize = 20;
        m_MaxProductIdSize = 100;
        m_MaxCustomEventNameSize = 100;
        m_CustomEventMaxEventPerHour = 100;
        m_CustomEventMaxNumberOfItems = 10;
        m_CustomEventMaxTotalItemsSize = 500;
        m_DispatchRetryInSec.assign(kDefaultNetworkTimeout, kDefaultNetworkTimeout + 6);
    }

    bool AnalyticsConfig::Restore(const NorvoStr& jsonText)
    {
        if (jsonText.empty())
            return false;
        JsonDocument document;
        if (!document.Parse(jsonText))
            return false;
        JsonObject analytics(document);
        if (!document.GetValue(kAnalytics, analytics))
            return false;

        analytics.GetValue(kEnabled, m_Enabled);
        analytics.GetValue<const char*>(kEventsEndPoint, m_EventsEndPointUrl);
        {
            Section limits(analytics, kLimits);
            const NumberMember members[] = {
                {kMaxAppIdSize, &AnalyticsConfig::m_MaxAppIdSize},
                {kMaxUserIdSize, &AnalyticsConfig::m_MaxUserIdSize},
                {kMaxCurrencySize, &AnalyticsConfig::m_MaxCurrencySize},
                {kMaxProductIdSize, &AnalyticsConfig::m_MaxProductIdSize},
                {kMaxCustomEventNameSize, &AnalyticsConfig::m_MaxCustomEventNameSize},
            };
            ReadNumbers(limits, members, *this);
        }
        {
            Section session(analytics, kSession);
            unsigned resumeSeconds = 0;
            // Milliseconds kept in 32 bits: larger waits are not taken.
            if (session.GetValue(kResumeTimeout, resumeSeconds) && resumeSeconds != 0 && resumeSeconds <= 0xFFFFFFFFu / 1000)
                m_ResumeTimeoutInMs = resumeSeconds * 1000;
            Section retries(session, kDispatchRetryInSec);
            std::vector<int> waits;
            waits.reserve(kMaxNumberOfDispatchTimeout);
            for (unsigned i = 0; i < retries.GetArraySize() && i < kMaxNumberOfDispatchTimeout; ++i)
            {
                int wait = 0;
                if (retries.GetArrayValue(i, wait))
                    waits.push_back(wait);
            }
            if (!waits.empty())
                m_DispatchRetryInSec.swap(waits);
            Section grouping(session, kGrouping);
            const NumberMember members[] = {
                {kMinWaitNumberInGroup, &AnalyticsConfig::m_MinWaitNumberInGroup},
                {kMaxNumberInGroup, &AnalyticsConfig::m_MaxNumberInGroup},
                {kMaxTimeoutInSec, &AnalyticsConfig::m_MaxTimeoutInSec},
                {kMaxNumberInQueue, &AnalyticsConfig::m_MaxNumberInQueue},
            };
            ReadNumbers(grouping, members, *this);
        }
        {
            Section events(analytics, kEvents);
            Section customEvent(events, kCustomEvent);
            const NumberMember members[] = {
                {kCustomEventMaxEventPerHour, &AnalyticsConfig::m_CustomEventMaxEventPerHour},
                {kCustomEventMaxNumberOfItems, &AnalyticsConfig::m_CustomEventMaxNumberOfItems},
                {kCustomEventMaxTotalItemsSize, &AnalyticsConfig::m_CustomEventMaxTotalItemsSize},
            };
            ReadNumbers(customEvent, members, *this);
        }
        return true;
    }
}
}
