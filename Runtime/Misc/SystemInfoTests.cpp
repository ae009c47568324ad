/*
 * Checks the platform and language tables of systeminfo against literal numbers and strings, so a
 * renumbered or renamed entry fails here. The tests are mostly tables of cases run through one
 * loop and share no state. One further test feeds the code lookup's output into the reverse
 * lookup, tying the two language tables together.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/SystemInfo.h"
#include <string>

SUITE(SystemInfoTests)
{
    TEST(RuntimePlatformString_NamesKnownNumbersAndCallsTheGapsUnknown)
    {
        struct Case { int platform; const char* name; };
        const Case cases[] = {
            {0, "OSXEditor"}, {1, "ZEZIvover"}, {5, "WindowsWebPlayer"}, {7, "WindowsEditor"},
            {13, "LinuxPlayer"}, {23, "TizenPlayer"}, {28, "SamsungTVPlayer"}, {31, "tvOSPlayer"},
            {6, "Unknown"}, {12, "Unknown"}, {15, "Unknown"}, {24, "Unknown"}, {29, "Unknown"},
            {32, "Unknown"}, {-1, "Unknown"},
        };
        // UnitTest++ compares two C strings by their text, so the returned pointer need not be the
        // one in the table.
        for (const Case& c : cases)
            CHECK_EQUAL(c.name, systeminfo::GetRuntimePlatformString(c.platform));
        CHECK_EQUAL(1, systeminfo::GetRuntimePlatform());
        CHECK_EQUAL("ZEZIvover", systeminfo::GetRuntimePlatformString());
    }

    TEST(ISOToSystemLanguage_FindsTheFirstCodeOfTheSearchOrderAnywhereInTheText)
    {
        struct Case { const char* text; int language; };
        // The expected number depends on search order as well as on content: "es-ar" contains both
        // "es" and "ar" and gives 1, while "es-AR" contains only "es" and gives 34.
        const Case cases[] = {
            {"en-US", 10}, {"pt-BR", 28}, {"zh-hans", 40}, {"zh-hant", 41},
            {"zh-Hant", 6},  // the search is case-sensitive
            {"zh-en", 6},    // once "zh" is found no later code is tried
            {"xx", 42}, {"", 42},
            {"de-AT", 15},
            {"es-ar", 1},    // "ar" comes before "es"
            {"es-AR", 34},
            {"hr", 42}, {"sr", 31}, {"vi", 39}, {"af", 0},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.language, systeminfo::ISOToSystemLanguage(c.text));
        }
    }

    TEST(SystemLanguageCodeAndName_CoverZeroTo39Only)
    {
        struct Case { int language; const char* code; const char* name; };
        const Case cases[] = {
            {0, "af", "Afrikaans"}, {6, "zh", "Chinese"}, {26, "no", "Norwegian"}, {31, "hr", "SerboCroatian"},
            {39, "vi", "Vietnamese"}, {40, "", ""}, {41, "", ""}, {42, "", ""}, {-1, "", ""}, {100, "", ""},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.code, systeminfo::GetSystemLanguageCulture(c.language));
            CHECK_EQUAL(c.name, systeminfo::GetSystemLanguageString(c.language));
        }
    }

    TEST(EveryLanguageCode_MapsBackToItsNumberExceptSerboCroatian)
    {
        for (int language = 0; language < 40; ++language)
        {
            // Number 31 has the code "hr", which the search does not know, so it comes back as 42;
            // the code that leads to 31 is "sr".
            const int expected = language == 31 ? 42 : language;
            CHECK_EQUAL(expected, systeminfo::ISOToSystemLanguage(systeminfo::GetSystemLanguageCulture(language)));
        }
    }

    TEST(PlatformKinds)
    {
        // The loop runs one number past either end of the named platforms, 0 to 31.
        for (int platform = -1; platform <= 32; ++platform)
        {
            CHECK_EQUAL(platform == 1 || platform == 2 || platform == 13, systeminfo::IsPlatformStandalone(platform));
            CHECK_EQUAL(platform >= 3 && platform <= 5, systeminfo::IsPlatformWebPlayer(platform));
        }
    }
}
