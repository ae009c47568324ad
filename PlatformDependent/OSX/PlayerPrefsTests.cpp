/*
 * Runs the preferences' static calls against a store of the test's own and checks what the getters
 * give back. Values the typed setters cannot write, such as booleans, 64-bit integers and doubles,
 * are put in through the underlying UserDefaults and then read through PlayerPrefs. Each test
 * builds its own fixture, so tests share no keys, but within a test the steps build on each other
 * and their order matters.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/PlayerPrefsTestScope.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace
{
    // The preferences of a domain of the test's own, in a fresh folder.
    struct PlayerPrefsFixture
    {
        // The scope sets up its folder before it selects the domain, and selects the default
        // domain again before the folder goes. A failed check does not skip this, since the
        // destructor does it.
        PlayerPrefsTestScope prefs{"com.example.playerprefs"};
    };
}

SUITE(PlayerPrefsTests)
{
    TEST_FIXTURE(PlayerPrefsFixture, Kinds_AreSeenOnlyByTheirOwnGetter)
    {
        CHECK(PlayerPrefs::SetInt("a@b@c", 5));
        CHECK_EQUAL(5, PlayerPrefs::GetInt("a_b_c", 0));
        CHECK_EQUAL(5, PlayerPrefs::GetInt("a@b_c", 0));
        CHECK_EQUAL("a_b_c", PlayerPrefs::GetPreferencesKey("a@b@c"));

        struct Case { const char* write; int intRead; float floatRead; const char* stringRead; };
        // Written under "x" then read with defaults 7, 2.5 and "none".
        const Case cases[] = {{"int", 3, 2.5f, "none"}, {"float", 7, 1.5f, "none"}, {"string", 7, 2.5f, "5"},
                              {"bool", 1, 2.5f, "none"}};
        // The key is not deleted between passes, so each write must also replace the kind before
        // it: after the float pass GetInt gives 7, not the 3 of the first pass.
        for (const Case& c : cases)
        {
            const std::string kind = c.write;
            if (kind == "int")
                PlayerPrefs::SetInt("x", 3);
            else if (kind == "float")
                PlayerPrefs::SetFloat("x", 1.5f);
            else if (kind == "string")
                PlayerPrefs::SetString("x", "5");
            else
                PlayerPrefs::GetUserDefaults().Set("x", PreferenceValue::Boolean(true));
            // The defaults 7, 2.5 and "none" differ from every value written, so a default read
            // back can only mean that the getter refused the stored kind.
            CHECK_EQUAL(c.intRead, PlayerPrefs::GetInt("x", 7));
            CHECK_EQUAL(c.floatRead, PlayerPrefs::GetFloat("x", 2.5f));
            CHECK_EQUAL(c.stringRead, PlayerPrefs::GetString("x", "none").c_str());
            CHECK(PlayerPrefs::HasKey("x"));
        }
        // 1 << 33 is 8589934592, whose low 32 bits are all zero. Cut to an int it would read as 0,
        // so the default of -1 tells refusal from truncation.
        PlayerPrefs::GetUserDefaults().Set("big", PreferenceValue::LongLong(1ll << 33));
        CHECK_EQUAL(-1, PlayerPrefs::GetInt("big", -1));
        PlayerPrefs::DeleteKey("x");
        CHECK(!PlayerPrefs::HasKey("x"));
        CHECK_EQUAL(1, PlayerPrefs::GetInt("x", 1));
    }

    // The file is the user's to edit: a number there may be any double.
    TEST_FIXTURE(PlayerPrefsFixture, StoredNumbersNoFloatHolds_GiveTheDefault)
    {
        struct Case
        {
            double stored;
            float read;
        };
        // Too large and too small are treated differently: a magnitude above FLT_MAX or a NaN
        // gives the default 2.5, while 1e-300 is in range and rounds to 0. FLT_MAX itself is still
        // accepted.
        const Case cases[] = {
            {1e300, 2.5f},
            {-1e300, 2.5f},
            {double(FLT_MAX) * 1.0001, 2.5f},
            {std::nan(""), 2.5f},
            {double(FLT_MAX), FLT_MAX},
            {-1e20, -1e20f},
            {1e-300, 0.0f},
        };
        for (const Case& c : cases)
        {
            PlayerPrefs::GetUserDefaults().Set("far", PreferenceValue::Double(c.stored));
            CHECK_EQUAL(c.read, PlayerPrefs::GetFloat("far", 2.5f));
        }
    }

    TEST_FIXTURE(PlayerPrefsFixture, RegisteredDefaults_AreVisibleAndSurviveDeleteAll)
    {
        PlayerPrefs::GetUserDefaults().RegisterDefaults(
            {{"Screenmanager Resolution Width", PreferenceValue::Int(1024)},
             {"Screenmanager Press alt to display", PreferenceValue::Boolean(false)}});
        CHECK(PlayerPrefs::HasKey("Screenmanager Resolution Width"));
        CHECK_EQUAL(0, PlayerPrefs::GetInt("Screenmanager Press alt to display", 7));

        PlayerPrefs::SetInt("Screenmanager Resolution Width", 640);
        PlayerPrefs::SetString("name", "player");
        CHECK_EQUAL(640, PlayerPrefs::GetInt("Screenmanager Resolution Width", 0));
        // Removes the stored 640, which hid the registered 1024, so the registered value shows
        // again; "name" has none and disappears.
        PlayerPrefs::DeleteAll();
        CHECK_EQUAL(1024, PlayerPrefs::GetInt("Screenmanager Resolution Width", 0));
        CHECK(!PlayerPrefs::HasKey("name"));
    }

    TEST_FIXTURE(PlayerPrefsFixture, SyncedValues_AreReadByTheNextRun)
    {
        PlayerPrefs::SetInt("score", 12);
        PlayerPrefs::SetFloat("volume", 0.25f);
        PlayerPrefs::SetString("name", "caf\xC3\xA9");
        // The second store below reads the file, so the changes must be written out before it is
        // made.
        PlayerPrefs::Sync();

        // A later run starts from the file alone.
        UserDefaults nextRun(PreferencesStore("com.example.playerprefs"));
        PreferenceValue value;
        CHECK(nextRun.Get("score", value) && value.IsInteger() && value.GetInteger() == 12);
        CHECK(nextRun.Get("volume", value) && value.IsFloatingPoint() && value.GetDouble() == 0.25);
        CHECK(nextRun.Get("name", value) && value.GetString() == "caf\xC3\xA9");
    }

    TEST_FIXTURE(PlayerPrefsFixture, KeysThatAreNotUTF8_AreNeverStored)
    {
        CHECK(!PlayerPrefs::SetInt("bad\xFF", 1));
        // An overlong two-byte form of the slash, which UTF-8 forbids although its bytes look like
        // a lead and a continuation.
        CHECK(!PlayerPrefs::SetString("\xC0\xAF", "v"));
        CHECK(!PlayerPrefs::HasKey("bad\xFF"));
        CHECK_EQUAL(3, PlayerPrefs::GetInt("bad\xFF", 3));
        CHECK(PlayerPrefs::GetUserDefaults().AllKeys().empty());
        PlayerPrefs::DeleteKey("bad\xFF");
    }
}
