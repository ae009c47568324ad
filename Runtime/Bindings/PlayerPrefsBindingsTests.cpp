/*
 * Drives the preference calls from a script probe and checks what the script reads back, with the
 * native store consulted where the two sides must agree. A probe read asks for one key as int,
 * float and string at once and returns a single line of text, which the tests compare with a line
 * built the same way. Each test runs in its own fixture, which sets up the script frame and points
 * the preferences at a test domain. Together they cover kinds, null texts, key spelling, deletion
 * and saving.
 */
#include "Platform/Foundation/UserDefaults.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/PlayerPrefsTestScope.h"
#include "Runtime/Bindings/ScriptProbeCall.h"
#include "Runtime/Mono/ScriptFrameFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <bit>
#include <string>

namespace
{
    // Shared by the fixture and the restart test, which must open the same domain to find the
    // saved values.
    const char* const kDomain = "com.example.playerprefsbindings";

    struct PrefsFixture : scriptframetest::ScriptFrameFixture
    {
        ScriptProbeCall Run{"PlayerPrefsProbe"};

        // Reads "k" with the defaults 7, 0.25 and "x".
        std::string Read(const char* key) { return Run("Read", key, 7, 0.25f, "x"); }

        PlayerPrefsTestScope prefs{kDomain};
    };

    using scriptprobe::Bits;
    // Builds the text expected from the probe: Line(3, 0.25f, "x", true) gives 3, the Bits text of
    // 0.25, [x] and True, separated by spaces. The brackets make an empty string visible.
    std::string Line(int i, float f, const char* s, bool has) { return std::to_string(i) + " " + Bits(f) + " [" + s + "] " + (has ? "True" : "False"); }
}

SUITE(PlayerPrefsBindingsTests)
{
    // A getter of the wrong kind must return its default, so after an int write of 3 the other two
    // still read 0.25 and x.
    TEST_FIXTURE(PrefsFixture, EachKindIsReadOnlyByItsOwnGetter)
    {
        struct Case
        {
            const char* write;
            std::string expected;
        };
        const Case cases[] = {
            {"int", Line(3, 0.25f, "x", true)},
            {"float", Line(7, 1.5f, "x", true)},
            {"string", Line(7, 0.25f, "5", true)},
            // The last write of any kind replaces the earlier one.
            {"string then int", Line(3, 0.25f, "x", true)},
        };
        // The key is not deleted between cases, so each case after the first also overwrites a
        // value of another kind. The float case, for instance, finds the int 3 from the case
        // before it and must read the default 7 for the int.
        for (const Case& c : cases)
        {
            // Copied into a std::string so that the comparisons below test the text and not the
            // pointers.
            const std::string write = c.write;
            if (write == "int")
                Run("SetInt", "k", 3);
            else if (write == "float")
                Run("SetFloat", "k", 1.5f);
            else if (write == "string")
                Run("SetString", "k", "5");
            else
            {
                // Were the string kept beside the int, the read would show [5] where [x] is
                // expected.
                Run("SetString", "k", "5");
                Run("SetInt", "k", 3);
            }
            CHECK_EQUAL(c.expected, Read("k"));
        }

        Run("DeleteKey", "k");
        CHECK_EQUAL(Line(7, 0.25f, "x", false), Read("k"));
        Run("DeleteKey", "never set");
        // Null texts read as empty ones.
        CHECK_EQUAL("7 " + Bits(0.25f) + " [] False", Run("Read", "k", 7, 0.25f, static_cast<const char*>(nullptr)));
        // A null value still creates the key. The empty brackets and True tell it apart from a
        // missing key, which would read x and False.
        Run("SetString", "n", static_cast<const char*>(nullptr));
        CHECK_EQUAL(Line(7, 0.25f, "", true), Read("n"));
    }

    TEST_FIXTURE(PrefsFixture, AtSignsAndUnderscoresNameOneKey)
    {
        // Written under one spelling and read under both, so the two must lead to the same stored
        // value.
        Run("SetInt", "a@b", 5);
        CHECK_EQUAL(Line(5, 0.25f, "x", true), Read("a_b"));
        CHECK_EQUAL(Line(5, 0.25f, "x", true), Read("a@b"));
        // Text crosses as UTF-8 both ways.
        Run("SetString", "name", "caf\xC3\xA9");
        // The bytes C3 A9 are one accented letter in UTF-8. This check covers the way from script
        // to native, and the next one the way back.
        CHECK_EQUAL("caf\xC3\xA9", PlayerPrefs::GetString("name", "").c_str());
        CHECK_EQUAL(Line(7, 0.25f, "caf\xC3\xA9", true), Read("name"));
    }

    TEST_FIXTURE(PrefsFixture, DeleteAllTakesTheEnginesKeysToo)
    {
        // These two keys are set natively, without the probe, so the test shows that a script's
        // DeleteAll reaches beyond the script's own keys.
        PlayerPrefs::SetInt("Screenmanager Resolution Width", 1280);
        PlayerPrefs::SetInt("NorvoGraphicsQuality", 3);
        Run("SetFloat", "volume", 0.5f);
        Run("DeleteAll");
        CHECK(!PlayerPrefs::HasKey("Screenmanager Resolution Width"));
        CHECK(!PlayerPrefs::HasKey("NorvoGraphicsQuality"));
        CHECK_EQUAL(Line(7, 0.25f, "x", false), Read("volume"));
    }

    TEST_FIXTURE(PrefsFixture, SavedValuesSurviveARestart)
    {
        Run("SetInt", "score", 12);
        Run("SetFloat", "volume", 0.75f);
        Run("SetString", "name", "player");
        // Read back in the same run before any save.
        CHECK_EQUAL(Line(12, 0.25f, "x", true), Read("score"));
        Run("Save");

        // A second UserDefaults on the same domain plays the part of the next run.
        UserDefaults nextRun{PreferencesStore(kDomain)};
        PreferenceValue value;
        CHECK(nextRun.Get("score", value) && value.IsInteger() && value.GetInteger() == 12);
        // The float is read back as a double. 0.75 is exact in both types, so plain equality
        // holds.
        CHECK(nextRun.Get("volume", value) && value.IsFloatingPoint() && value.GetDouble() == 0.75);
        CHECK(nextRun.Get("name", value) && value.GetString() == "player");
    }
}
