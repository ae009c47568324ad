/*
 * Checks that settings survive a round trip through the preferences file and that only the exact
 * texts count as booleans. Each test gets its own temporary configuration folder from the fixture.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>

namespace
{
    // Keeps the user's own preferences out of reach of the test.
    struct GlobalPreferencesFixture
    {
        // Must be declared before folder, which refers into it: members are initialized in the
        // order of declaration.
        logtest::ScopedConfigHome configHome;
        const logtest::TemporaryFolder& folder = configHome.Folder();
    };
}

SUITE(GlobalPreferencesTests)
{
    TEST_FIXTURE(GlobalPreferencesFixture, SetThenGet_ReturnsTheValue)
    {
        CHECK_EQUAL("", GetGlobalPreference("Missing"));
        SetGlobalPreference("Name", "value");
        CHECK_EQUAL("value", GetGlobalPreference("Name"));
        // A stored empty text reads the same as a key that was never set.
        SetGlobalPreference("Name", "");
        CHECK_EQUAL("", GetGlobalPreference("Name"));
        CHECK(logtest::FileExists(folder / (std::string("norvo/") + kPrefsAppID + "/prefs.json")));
    }

    TEST_FIXTURE(GlobalPreferencesFixture, Booleans_AreExactlyYesOrNo)
    {
        SetGlobalBoolPreference("On", true);
        SetGlobalBoolPreference("Off", false);
        CHECK_EQUAL("yes", GetGlobalPreference("On"));
        CHECK_EQUAL("no", GetGlobalPreference("Off"));

        struct Case { const char* stored; bool defaultValue; bool expected; };
        // "YES" appears with both defaults to show that the result follows the default, not the
        // text. "No" and "1" are likewise not recognised.
        const Case cases[] = {
            {"yes", false, true}, {"no", true, false}, {"YES", false, false}, {"YES", true, true},
            {"No", true, true},   {"", true, true},    {"1", false, false},
        };
        for (const Case& c : cases)
        {
            SetGlobalPreference("Flag", c.stored);
            CHECK_EQUAL(c.expected, GetGlobalBoolPreference("Flag", c.defaultValue));
        }
        CHECK(GetGlobalBoolPreference("NeverSet", true));
        CHECK(!GetGlobalBoolPreference("NeverSet", false));
    }
}
