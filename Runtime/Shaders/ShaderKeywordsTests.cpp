/*
 * Checks the keyword set and the registry: fixed built-in indices, new names, parsing and joining
 * of text, a full registry, and use from several threads. The registry is process-wide state, so
 * most tests run on a fixture that rebuilds it before the body and frees it afterwards, while the
 * on-demand test clears it by hand. Expected indices depend on that, as the first new name gets 31
 * when just the built-ins are registered. RoundTrip carries the parsing table from text to set to
 * sorted names and back to text.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"
#include <set>
#include <string>
#include <vector>

namespace
{
    // Every test starts from a registry holding the built-ins only and leaves
    // none behind, as before the first use.
    struct FreshKeywordRegistry
    {
        FreshKeywordRegistry()
        {
            // Names left by an earlier user of the registry would shift the indices expected here,
            // so it is emptied first; with no registry Cleanup returns at once.
            keywords::Cleanup();
            keywords::Initialize();
        }
        ~FreshKeywordRegistry() { keywords::Cleanup(); }
    };

    // The sorted order comes from KeywordSetToKeywordNames, as the join keeps the order it is
    // given. Repeated names collapse into one bit on the way.
    std::string RoundTrip(const char* text)
    {
        ShaderKeywordSet set;
        keywords::StringToKeywordSet(NorvoStr(text), set);
        std::vector<std::string> names;
        keywords::KeywordSetToKeywordNames(set, names);
        NorvoStr joined;
        KeywordSetToStringDontSort(names, joined);
        return std::string(joined.c_str());
    }
}

SUITE(ShaderKeywordTests)
{
    TEST(KeywordSet_EnablesAndDisablesAcrossWordBoundaries)
    {
        // The first and last bit plus both sides of the edges at 32 and 64, where a slip in word
        // or bit arithmetic would show.
        const int indices[] = {0, 31, 32, 63, 64, 96, 127};
        ShaderKeywordSet set;
        for (int index : indices)
            set.Enable(index);
        CHECK_EQUAL(7, set.CountEnabled());
        for (int index : indices)
            CHECK(set.IsEnabled(index));
        CHECK(!set.IsEnabled(1));
        CHECK(!set.IsEnabled(33));

        // 31 and 63 are the nearest enabled bits on either side of 32, so clearing too much would
        // be noticed below.
        set.Disable(32);
        CHECK(!set.IsEnabled(32));
        CHECK(set.IsEnabled(31));
        CHECK(set.IsEnabled(63));
        CHECK_EQUAL(6, set.CountEnabled());

        // Outside the set: no bit changes and nothing reads as enabled.
        ShaderKeywordSet before = set;
        set.Enable(-1);
        set.Enable(128);
        CHECK(set == before);
        CHECK(!set.IsEnabled(128));

        set.Reset();
        CHECK(set.IsEmpty());
        CHECK(set != before);
    }

    TEST_FIXTURE(FreshKeywordRegistry, BuiltinKeywords_HaveFixedIndices)
    {
        struct Row { const char* name; int index; };
        // Written out by hand, not read from the registry: the static_assert on the list checks
        // its length, so this table is what notices two swapped names.
        const Row rows[] = {
            {"SPOT", 0}, {"DIRECTIONAL", 1}, {"DIRECTIONAL_COOKIE", 2}, {"POINT", 3}, {"POINT_COOKIE", 4},
            {"SHADOWS_OFF", 5}, {"SHADOWS_DEPTH", 6}, {"SHADOWS_SCREEN", 7}, {"SHADOWS_CUBE", 8},
            {"SHADOWS_SOFT", 9}, {"SHADOWS_SPLIT_SPHERES", 10}, {"SHADOWS_NATIVE", 11},
            {"SHADOWS_SINGLE_CASCADE", 12}, {"LIGHTMAP_OFF", 13}, {"LIGHTMAP_ON", 14}, {"DIRLIGHTMAP_OFF", 15},
            {"DIRLIGHTMAP_COMBINED", 16}, {"DIRLIGHTMAP_SEPARATE", 17}, {"DYNAMICLIGHTMAP_OFF", 18},
            {"DYNAMICLIGHTMAP_ON", 19}, {"FOG_LINEAR", 20}, {"FOG_EXP", 21}, {"FOG_EXP2", 22},
            {"_EMISSION", 23}, {"VERTEXLIGHT_ON", 24}, {"SOFTPARTICLES_ON", 25}, {"HDR_LIGHT_PREPASS_ON", 26},
            {"ENABLE_LOD_FADE", 27}, {"NORVO_HDR_ON", 28}, {"LOD_FADE_PERCENTAGE", 29},
            {"LOD_FADE_CROSSFADE", 30},
        };
        CHECK_EQUAL(31u, keywords::kBuiltinKeywordCount);
        CHECK_EQUAL((int)keywords::kBuiltinKeywordCount, keywords::GetRegisteredCount());
        for (const Row& row : rows)
        {
            CHECK_EQUAL(row.index, keywords::Create(row.name));
            CHECK_EQUAL(row.name, keywords::GetKeywordName(row.index));
        }
    }

    TEST_FIXTURE(FreshKeywordRegistry, Create_GivesNewNamesTheNextIndex_AndTheSameIndexAgain)
    {
        CHECK_EQUAL(31, keywords::Create("MY_KEYWORD"));
        CHECK_EQUAL(32, keywords::Create("my_keyword")); // letter case makes another keyword
        CHECK_EQUAL(31, keywords::Create("MY_KEYWORD"));
        CHECK_EQUAL(33, keywords::GetRegisteredCount());
        CHECK_EQUAL("my_keyword", keywords::GetKeywordName(32));
    }

    TEST_FIXTURE(FreshKeywordRegistry, GetKeywordName_OfAnIndexNoNameHas_IsEmpty)
    {
        // 31 is the first free index while just the built-ins exist and 127 the last one a name
        // can get; -1, 128 and 200 lie outside the range.
        const int indices[] = {-1, 31, 127, 128, 200};
        for (int index : indices)
            CHECK_EQUAL("", keywords::GetKeywordName(index));
    }

    // Runs without the fixture, whose Initialize would hide what is tested. Create,
    // StringToKeywordSet and GetKeywordName each meet a missing registry in turn.
    TEST(UseBeforeInitialize_CreatesTheRegistryOnDemand)
    {
        keywords::Cleanup();
        CHECK_EQUAL(4, keywords::Create("POINT_COOKIE"));
        keywords::Cleanup();
        ShaderKeywordSet set;
        keywords::StringToKeywordSet(NorvoStr("FOG_EXP2 FRESH"), set);
        CHECK(set.IsEnabled(22));
        // FRESH gets 31 and not 0 because the built-ins are inserted before the first new name.
        CHECK(set.IsEnabled(31));
        keywords::Cleanup();
        CHECK_EQUAL("SPOT", keywords::GetKeywordName(0));
        keywords::Cleanup();
    }

    TEST_FIXTURE(FreshKeywordRegistry, StringToKeywordSet_Works)
    {
        struct Row { const char* input; const char* expected; };
        const Row rows[] = {
            {"", ""}, {"  ", ""}, {"A", "A"}, {"ABC", "ABC"}, {"A B C", "A B C"}, {"CC BB AA", "AA BB CC"},
            {"  A B", "A B"}, {"A B  ", "A B"}, {"  A B  ", "A B"}, {"A  A", "A"},
            {"SPOT _EMISSION FOG_LINEAR", "FOG_LINEAR SPOT _EMISSION"},
            // Only the space separates: a tab belongs to the name.
            {"X\tY Z", "X\tY Z"},
        };
        // The rows share one registry, so a name's index depends on the rows before it, but the
        // sorted text does not: CC, BB and AA are met in that order and come out as AA BB CC.
        for (const Row& row : rows)
            CHECK_EQUAL(row.expected, RoundTrip(row.input));

        ShaderKeywordSet set;
        // The second B finds the index of the first and enables the same bit, so three pieces give
        // two bits.
        keywords::StringToKeywordSet(NorvoStr("B A B"), set);
        CHECK_EQUAL(2, set.CountEnabled());
        NorvoStr text;
        keywords::KeywordSetToString(set, text);
        CHECK_EQUAL("A B", text.c_str());
    }

    TEST_FIXTURE(FreshKeywordRegistry, StringToKeywordSet_OfALongString_ParsesEveryName)
    {
        // Long enough that the scratch buffer leaves the stack.
        std::string text;
        std::vector<std::string> expected;
        // Each round adds 27 characters and two spaces, 2610 in all. The names take indices 31 to
        // 120, below the limit of 128, and the two-digit numbers put them in byte order already,
        // so expected needs no sort.
        for (int i = 0; i < 90; ++i)
        {
            std::string name = Format("LONG_KEYWORD_NAME_NUMBER_%02d", i);
            text += name + "  ";
            expected.push_back(name);
        }
        CHECK(text.size() > 2000);
        ShaderKeywordSet set;
        keywords::StringToKeywordSet(NorvoStr(text.c_str()), set);
        std::vector<std::string> names;
        keywords::KeywordSetToKeywordNames(set, names);
        CHECK(names == expected);
    }

    TEST_FIXTURE(FreshKeywordRegistry, KeywordNamesToString_SortsACopy)
    {
        // SPOT stands here twice to show that joining a list keeps duplicates, unlike the path
        // through a set.
        const std::vector<std::string> names = {"_EMISSION", "SPOT", "FOG_LINEAR", "SPOT"};
        const std::vector<NorvoStr> storedNames = {"b", "B", "a"};
        NorvoStr text;
        keywords::KeywordNamesToString(names, text);
        CHECK_EQUAL("FOG_LINEAR SPOT SPOT _EMISSION", text.c_str());
        CHECK_EQUAL("_EMISSION", names[0]);
        // Takes the NorvoStr overload. B is byte 0x42 and a is 0x61, so the capital comes first.
        keywords::KeywordNamesToString(storedNames, text);
        CHECK_EQUAL("B a b", text.c_str());
        KeywordSetToStringDontSort(names, text);
        CHECK_EQUAL("_EMISSION SPOT FOG_LINEAR SPOT", text.c_str());
    }

    TEST_FIXTURE(FreshKeywordRegistry, Create_WithTheRegistryFull_IgnoresTheName_AndLogsOncePerName)
    {
        // The log's memory of repeated messages lives outside the registry, so the fixture does
        // not reset it.
        ClearRepeatingLogMessageState();
        // Adds 97 names, KW031 to KW127, each numbered like the index it must get.
        for (int i = (int)keywords::kBuiltinKeywordCount; i < keywords::kMaxShaderKeywords; ++i)
            CHECK_EQUAL(i, keywords::Create(Format("KW%03d", i).c_str()));
        CHECK_EQUAL(128, keywords::GetRegisteredCount());

        // std::set orders these ASCII names by byte, as strcmp does in the registry's map, so they
        // follow in the order the message lists them.
        std::set<std::string> sorted;
        for (int i = 0; i < keywords::kMaxShaderKeywords; ++i)
            sorted.insert(keywords::GetKeywordName(i));
        std::string expected =
            "Maximum number (128) of shader keywords exceeded, keyword EXTRA will be ignored.\n"
            "You will have to delete some shaders or make them use less keywords.\n"
            "Keywords used in project now:";
        for (const std::string& name : sorted)
            expected += " " + name;

        ExpectLogMessageTriggeredByTest(LogType_Error, expected.c_str());
        CHECK_EQUAL(127, keywords::Create("EXTRA"));
        CHECK_EQUAL(127, keywords::Create("EXTRA")); // the same text is not logged again
        CHECK_EQUAL(128, keywords::GetRegisteredCount());
        CHECK_EQUAL("KW127", keywords::GetKeywordName(127));
        // Known names keep working.
        CHECK_EQUAL(100, keywords::Create("KW100"));

        ShaderKeywordSet set;
        ExpectLogMessageTriggeredByTest(LogType_Error, "keyword OTHER will be ignored");
        keywords::StringToKeywordSet(NorvoStr("SPOT OTHER"), set);
        CHECK(set.IsEnabled(0));
        // OTHER was answered with 127 and so turned on the bit that belongs to KW127.
        CHECK(set.IsEnabled(127));
        CHECK_EQUAL(2, set.CountEnabled());
        ClearRepeatingLogMessageState();
    }

    // Four threads register the same 60 names at once. Each writes its own row of indices, so the
    // rows need no lock, and the test body reads them after Run.
    struct ConcurrentRegistration : MultiThreadedTestFixture, FreshKeywordRegistry
    {
        enum { kNames = 60 };
        ConcurrentRegistration() : MultiThreadedTestFixture(4, -1) {}

        void ThreadFunc(unsigned long threadIndex) override
        {
            // Half the threads register one by one, the others parse strings,
            // each in its own order.
            for (int step = 0; step < kNames; ++step)
            {
                // Odd threads count down from 59 and even ones up from 0, so a name can be new to
                // one thread and already known to another.
                const int i = (threadIndex & 1) != 0 ? kNames - 1 - step : step;
                const std::string name = Format("RACE_%02d", i);
                if (threadIndex < 2)
                    indices[threadIndex][i] = keywords::Create(name.c_str());
                else
                {
                    ShaderKeywordSet set;
                    keywords::StringToKeywordSet(NorvoStr((name + " SPOT").c_str()), set);
                    // SPOT is bit 0, so the loop starts at 1 and the one other bit set belongs to
                    // the name.
                    for (int bit = 1; bit < ShaderKeywordSet::kBitCount; ++bit)
                    {
                        if (set.IsEnabled(bit))
                            indices[threadIndex][i] = bit;
                    }
                    // The text is not checked; the call makes this thread look up names while
                    // others may be adding them.
                    NorvoStr text;
                    keywords::KeywordSetToString(set, text);
                }
            }
        }

        // Zero is the index of SPOT, so a slot left unwritten cannot match a RACE name, whose
        // index is 31 or more.
        int indices[4][kNames] = {};
    };

    TEST_FIXTURE(ConcurrentRegistration, ConcurrentRegistration_GivesEveryNameOneIndex)
    {
        Run();
        CHECK_EQUAL(31 + kNames, keywords::GetRegisteredCount());
        std::set<int> distinct;
        for (int i = 0; i < kNames; ++i)
        {
            const int index = keywords::Create(Format("RACE_%02d", i).c_str());
            distinct.insert(index);
            CHECK_EQUAL(Format("RACE_%02d", i), keywords::GetKeywordName(index));
            for (int thread = 0; thread < 4; ++thread)
                CHECK_EQUAL(index, indices[thread][i]);
        }
        CHECK_EQUAL((size_t)kNames, distinct.size());
        // 60 different values with 31 as the smallest and 90 as the largest leave no gap, so no
        // index was skipped or shared.
        CHECK_EQUAL(31, *distinct.begin());
        CHECK_EQUAL(31 + kNames - 1, *distinct.rbegin());
    }
}
