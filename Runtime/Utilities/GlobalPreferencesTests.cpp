#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>

namespace
{
    // Keeps the user's own preferences out of reach of the test.
    struct GlobalPreferencesFixture
    {
        GlobalPreferencesFixture() : previous(getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "")
        {
            setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
        }
        ~GlobalPreferencesFixture()
        {
            if (previous.empty())
                unsetenv("XDG_CONFIG_HOME");
            else
                setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
        }

        logtest::TemporaryFolder folder;
        std::string previous;
    };
}

SUITE(GlobalPreferencesTests)
{
    TEST_FIXTURE(GlobalPreferencesFixture, SetThenGet_ReturnsTheValue)
    {
        CHECK_EQUAL("", GetGlobalPreference("Missing"));
        SetGlobalPreference("Name", "value");
        CHECK_EQUAL("value", GetGlobalPreference("Name"));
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
