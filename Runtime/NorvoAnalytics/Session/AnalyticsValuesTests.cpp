/*
 * Checks writing and reading of AnalyticsValues mostly through the JSON text of the whole object.
 * kDefaultText is the fixed reference for a fresh object, and expected texts are derived from it
 * by exchanging one member. The tests cover partial texts, a full round trip and refused texts.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/NorvoAnalytics/Session/AnalyticsValues.h"

#include <string>

namespace NorvoEngine
{
namespace Analytics
{
    namespace
    {
        std::string Text(const AnalyticsValues& values)
        {
            NorvoStr out;
            values.ToJsonString(out);
            return out.c_str();
        }

        // Written out by hand, so it pins the key names, their order and the defaults
        // independently of the code under test.
        const char* const kDefaultText =
            "{\"config_etag\":\"\",\"sessionid\":0,\"session_pause_time\":0,\"duration\":0,\"clicks\":0,\"keys\":0,"
            "\"userid\":\"\",\"custom_event_time\":0,\"custom_event_count\":0,\"sdk_ver\":\"\",\"os_ver\":\"\","
            "\"rooted_jailbroken\":false,\"debug_build\":false,\"app_ver\":\"\"}";
    }

    SUITE(AnalyticsValuesTests)
    {
        TEST(Restore_SetsOnlyTheMembersFoundWithTheirKind)
        {
            struct Case
            {
                const char* json;
                std::string expected;
            };
            // The first expected text drops the empty config_etag prefix from the default and puts
            // the filled one before the rest. The second replaces the 13 characters of
            // "sessionid":0, quotes included. The fourth line offers a wrong kind for three
            // members and a count one above the 32-bit maximum, so nothing may change.
            const Case cases[] = {
                {"{\"config_etag\":\"config_etag\"}",
                 "{\"config_etag\":\"config_etag\"" + std::string(kDefaultText).substr(std::string("{\"config_etag\":\"\"").size())},
                // 60 bits with no exact double: kept as an integer.
                {"{\"sessionid\":608847681726033800}",
                 std::string(kDefaultText).replace(std::string(kDefaultText).find("\"sessionid\":0"), 13,
                                                   "\"sessionid\":608847681726033800")},
                {"{\"sessionid\":\"5\",\"config_etag\":3,\"debug_build\":1,\"custom_event_count\":4294967296}", kDefaultText},
                {"[1,2]", kDefaultText},
                {"{}", kDefaultText},
            };
            for (const Case& c : cases)
            {
                AnalyticsValues values;
                const bool result = values.Restore(NorvoStr(c.json));
                CHECK(result);
                CHECK_EQUAL(c.expected, Text(values));
            }
            // Looks at the field itself as well, so that the exact value does not rest on the text
            // comparison alone.
            AnalyticsValues values;
            CHECK(values.Restore(NorvoStr("{\"sessionid\":608847681726033800}")));
            CHECK_EQUAL(608847681726033800ull, values.m_SessionId);
        }

        TEST(WrittenValues_RestoreToTheSameValues)
        {
            // Each member gets a value other than its default, so one that is not written or not
            // read back shows up in the comparison.
            AnalyticsValues written;
            written.m_ConfigEtag = "etag";
            // The largest 64-bit value, which neither a signed 64-bit integer nor a double could
            // carry unchanged.
            written.m_SessionId = 18446744073709551615ull;
            written.m_SessionPauseTime = 2;
            written.m_Duration = 3;
            written.m_Clicks = 4;
            written.m_KeyPresses = 5;
            // The quotes have to be escaped on writing and unescaped on reading, or the text would
            // end early.
            written.m_UserId = "user \"x\"";
            written.m_CustomEventTime = 6;
            written.m_CustomEventCount = 7;
            written.m_SdkVersion = "sdk";
            written.m_OSVersion = "os";
            written.m_RootedJailbroken = true;
            written.m_DebugBuild = true;
            written.m_AppVersion = "1.0";
            NorvoStr text;
            written.ToJsonString(text);
            AnalyticsValues read;
            CHECK(read.Restore(text));
            CHECK_EQUAL(Text(written), Text(read));
            // Also ties a fresh object to the literal text; the comparison above uses ToJsonString
            // on both sides and could not notice a key that is wrong in writing and reading alike.
            CHECK_EQUAL(kDefaultText, Text(AnalyticsValues()));
        }

        TEST(Restore_RefusesEmptyAndDamagedTextsAndChangesNothing)
        {
            // The last text holds a readable member but lacks its closing brace; "x" must not
            // reach the field even so.
            const char* const texts[] = {"", "not json", "{\"config_etag\":\"x\""};
            for (const char* text : texts)
            {
                AnalyticsValues values;
                values.m_ConfigEtag = "kept";
                CHECK(!values.Restore(NorvoStr(text)));
                CHECK_EQUAL("kept", values.m_ConfigEtag.c_str());
            }
        }
    }
}
}
