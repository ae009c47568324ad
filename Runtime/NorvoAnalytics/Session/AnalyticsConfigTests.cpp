/*
 * Checks how a configuration text changes an AnalyticsConfig by flattening the object into one
 * line of text and comparing whole lines. An expected line is the default line with one passage
 * exchanged, so a case proves both that the named values changed and that the others in the line
 * did not. Further tests cover refused texts, which must leave an already changed object alone,
 * and texts applied one after another. The line's layout is shared by Summary, kDefaults and the
 * passages the cases replace, so these must be edited together.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/NorvoAnalytics/Session/AnalyticsConfig.h"

#include <string>
#include <vector>

namespace NorvoEngine
{
namespace Analytics
{
    namespace
    {
        // Every value a text can restore, in one line.
        std::string Summary(const AnalyticsConfig& c)
        {
            // The group values are printed as minimum wait, group maximum, timeout and queue
            // maximum, which is not the order of the members in the JSON of the grouping case.
            std::string text = std::string(c.m_Enabled ? "on" : "off") + " " + c.m_EventsEndPointUrl.c_str() + " limits " +
                               std::to_string(c.m_MaxAppIdSize) + "," + std::to_string(c.m_MaxUserIdSize) + "," +
                               std::to_string(c.m_MaxCurrencySize) + "," + std::to_string(c.m_MaxProductIdSize) + "," +
                               std::to_string(c.m_MaxCustomEventNameSize) + " resume " + std::to_string(c.m_ResumeTimeoutInMs) +
                               " group " + std::to_string(c.m_MinWaitNumberInGroup) + "," + std::to_string(c.m_MaxNumberInGroup) +
                               "," + std::to_string(c.m_MaxTimeoutInSec) + "," + std::to_string(c.m_MaxNumberInQueue) +
                               " custom " + std::to_string(c.m_CustomEventMaxEventPerHour) + "," +
                               std::to_string(c.m_CustomEventMaxNumberOfItems) + "," +
                               std::to_string(c.m_CustomEventMaxTotalItemsSize) + " retry";
            // The list has no fixed length, so it goes last; each wait brings its own leading
            // space, and an empty list would end the line at "retry".
            for (int wait : c.m_DispatchRetryInSec)
                text += " " + std::to_string(wait);
            return text;
        }

        // Spells the defaults out as literals instead of calling Summary on a fresh object, so a
        // changed default fails here. The string is built during static initialization and needs
        // kEventsEndPointUrl to be set by then, which holds for a pointer initialized with a
        // literal.
        const std::string kDefaults = std::string("on ") + AnalyticsConfig::kEventsEndPointUrl +
                                      " limits 100,100,20,100,100 resume 1800000 group 1,30,300,300 custom 100,10,500 "
                                      "retry 1 2 2 300 600 900";

        // Exchanges the first occurrence of a passage in the default line. The passage must be
        // long enough to be found at the intended place: "limits 100,100,20,100,100" is
        // unambiguous, a bare "100" would not be.
        std::string WithDefaultsExcept(const std::string& from, const std::string& to)
        {
            std::string text = kDefaults;
            // A passage that is not in the line makes find return npos, and replace then throws
            // std::out_of_range, so a stale passage fails loudly instead of comparing against
            // unchanged defaults.
            text.replace(text.find(from), from.size(), to);
            return text;
        }
    }

    SUITE(AnalyticsConfigTests)
    {
        // Restore has to return true in each case, even when nothing in the text was usable: the
        // result says that "analytics" was found, not that a value changed.
        TEST(Restore_TakesMembersOfTheRightKindAndKeepsTheRest)
        {
            const std::string url = AnalyticsConfig::kEventsEndPointUrl;
            // Built side by side: json25 becomes an array of 1 to 25, retries20 the expected " 1 2
            // ... 20", which shows that the list is cut at 20 and not refused as a whole.
            std::string retries20;
            std::string json25 = "[";
            for (int i = 1; i <= 25; ++i)
            {
                // The last number is followed by the closing bracket instead of a comma, as JSON
                // allows no trailing comma.
                json25 += std::to_string(i) + (i < 25 ? "," : "]");
                if (i <= 20)
                    retries20 += " " + std::to_string(i);
            }
            struct Case
            {
                std::string json;
                std::string expected;
            };
            // The cases probe the edges of what is taken. A resume timeout of 4294968 seconds
            // would be 4294968000 ms, above the 32-bit maximum of 4294967295, and 4294967296 as a
            // size is one above it. The grouping case gives queue 12, group 34, wait 56 and
            // timeout 78, which the summary shows as 56,34,78,12. Different numbers within a
            // section reveal members stored in each other's place.
            const Case cases[] = {
                {"{\"analytics\":{\"enabled\":true}}", kDefaults},
                {"{\"analytics\":{\"enabled\":false}}", WithDefaultsExcept("on ", "off ")},
                {"{\"analytics\":{\"enabled\":\"bla!bla!\"}}", kDefaults},
                {"{\"analytics\":{\"enabled\":123}}", kDefaults},
                {"{\"analytics\":{\"session\":{\"dispatch_retry_in_sec\":[1, 2, 3]}}}",
                 WithDefaultsExcept("retry 1 2 2 300 600 900", "retry 1 2 3")},
                {"{\"analytics\":{\"session\":{\"dispatch_retry_in_sec\":" + json25 + "}}}",
                 WithDefaultsExcept(" 1 2 2 300 600 900", retries20)},
                // Non-numbers are skipped; none at all keeps the defaults.
                {"{\"analytics\":{\"session\":{\"dispatch_retry_in_sec\":[\"a\",7,null]}}}",
                 WithDefaultsExcept(" 1 2 2 300 600 900", " 7")},
                {"{\"analytics\":{\"session\":{\"dispatch_retry_in_sec\":[\"a\"]}}}", kDefaults},
                {"{\"analytics\":{\"session\":{\"dispatch_retry_in_sec\":5}}}", kDefaults},
                {"{\"analytics\":{\"session\":{\"resume_timeout_in_sec\":1234}}}", WithDefaultsExcept("1800000", "1234000")},
                {"{\"analytics\":{\"session\":{\"resume_timeout_in_sec\":0}}}", kDefaults},
                // Milliseconds that would not fit are not taken.
                {"{\"analytics\":{\"session\":{\"resume_timeout_in_sec\":4294968}}}", kDefaults},
                {"{\"analytics\":{\"session\":{\"grouping\":{\"max_num_in_queue\":12,\"max_num_in_group\":34,"
                 "\"min_wait_num_in_group\":56,\"max_timeout_in_sec\":78}}}}",
                 WithDefaultsExcept("group 1,30,300,300", "group 56,34,78,12")},
                {"{\"analytics\":{\"events_end_point\":\"dummy.example\"}}", WithDefaultsExcept(url, "dummy.example")},
                {"{\"analytics\":{\"events_end_point\":5}}", kDefaults},
                {"{\"analytics\":{\"events\":{\"custom_event\":{\"max_event_per_hour\":123,\"max_num_of_items\":456,"
                 "\"max_total_items_size\":789}}}}",
                 WithDefaultsExcept("custom 100,10,500", "custom 123,456,789")},
                {"{\"analytics\":{\"events\":{\"custom_event\":{\"max_event_per_hour\":\"123\",\"max_num_of_items\":\"456\","
                 "\"max_total_items_size\":\"789\"}}}}",
                 kDefaults},
                {"{\"analytics\":{\"events\":{\"custom_event\":{\"max_event_per_hour\":\"bla!bla!bla!bla!bla!bla!bla!\","
                 "\"max_num_of_items\":\"bla\",\"max_total_items_size\":\"bla\"}}}}",
                 kDefaults},
                {"{\"analytics\":{\"limits\":{\"max_app_id_size\":1,\"max_user_id_size\":2,\"max_currency_size\":3,"
                 "\"max_product_id_size\":4,\"max_custom_event_name_size\":5}}}",
                 WithDefaultsExcept("limits 100,100,20,100,100", "limits 1,2,3,4,5")},
                // Negative, fractional and too wide numbers are no 32-bit counts.
                {"{\"analytics\":{\"limits\":{\"max_app_id_size\":-1,\"max_user_id_size\":2.5,\"max_currency_size\":4294967296}}}",
                 kDefaults},
                // Sections of another kind hold no members.
                {"{\"analytics\":{\"session\":[1,2],\"limits\":\"x\",\"events\":{\"custom_event\":7}}}", kDefaults},
                {"{\"analytics\":5}", kDefaults},
            };
            for (const Case& c : cases)
            {
                // A new object for each case, since Restore keeps earlier values and one case
                // would otherwise leak into the next.
                AnalyticsConfig analyticsConfig;
                const bool result = analyticsConfig.Restore(NorvoStr(c.json.c_str()));
                CHECK(result);
                CHECK_EQUAL(c.expected, Summary(analyticsConfig));
            }
        }

        // Covers an empty text, a text that is no JSON, an object cut off before its end, a
        // missing "analytics", an array as root and stray characters after a complete object.
        TEST(Restore_RefusesTextsWithoutAnalyticsAndChangesNothing)
        {
            // Wherever "enabled" appears it is false, the opposite of the default, so a text
            // applied in part before being refused would show.
            const char* const texts[] = {"", "not json", "{\"analytics\":{\"enabled\":false", "{\"other\":{\"enabled\":false}}",
                                         "[{\"analytics\":{\"enabled\":false}}]", "{\"analytics\":{\"enabled\":false}} x"};
            for (const char* text : texts)
            {
                AnalyticsConfig analyticsConfig;
                // 7 differs from the default 100, so this also catches a Restore that resets the
                // values before it fails.
                analyticsConfig.m_MaxAppIdSize = 7;
                CHECK(!analyticsConfig.Restore(NorvoStr(text)));
                CHECK(analyticsConfig.IsAnalyticsEnabled());
                CHECK_EQUAL(7u, analyticsConfig.m_MaxAppIdSize);
            }
        }

        TEST(Restore_AppliesOverEarlierValuesWithoutResetting)
        {
            AnalyticsConfig analyticsConfig;
            CHECK(analyticsConfig.Restore(NorvoStr("{\"analytics\":{\"enabled\":false,\"limits\":{\"max_app_id_size\":9}}}")));
            // This text names neither "enabled" nor the application id size, so both must still
            // hold what the first text gave them.
            CHECK(analyticsConfig.Restore(NorvoStr("{\"analytics\":{\"limits\":{\"max_user_id_size\":8}}}")));
            CHECK(!analyticsConfig.IsAnalyticsEnabled());
            CHECK_EQUAL(9u, analyticsConfig.m_MaxAppIdSize);
            CHECK_EQUAL(8u, analyticsConfig.m_MaxUserIdSize);
            // Compares the full line after the reset, so leftovers of either text would show.
            analyticsConfig.ResetValues();
            CHECK_EQUAL(kDefaults, Summary(analyticsConfig));
        }
    }
}
}
