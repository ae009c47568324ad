/*
 * Checks the runner's helpers one by one: filters, shards, list selection, column widths and the
 * text the reporters build. No run is started from here; made-up tests are handed straight to the
 * filters, or put in local lists, so they stay out of the lists the host runs.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/AutomationTestReporter.h"
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Testing/NunitTestReporter.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include "Runtime/Testing/TestFilter.h"
#include <rapidjson/document.h>

namespace
{
    // Takes the suite first, the reverse of UnitTest::Test's order. A TestList links tests through
    // their own m_nextTest, so one fake can be in only one list at a time.
    struct FakeTest : UnitTest::Test
    {
        FakeTest(const char* suite, const char* name) : UnitTest::Test(name, suite, "fake.cpp", 1) {}
    };
}

SUITE(NativeTestRunnerTests)
{
    TEST(TestFilter_MatchesWordsCaseInsensitivelyOnEitherName)
    {
        FakeTest a("StringTests", "string_Append"), b("WordTests", "FooBar"), c("DISABLED_Bar", "Foo"),
            d("X", "DISABLED_Foo"), e("X", "MyDISABLED_Foo");
        // The flags are the expected answers for a to e. c and d are refused in every row because
        // their suite or name starts with DISABLED_, while e has it further in and is admitted.
        // Several words are alternatives: "append" finds a by its test name, "wordtests" finds b
        // by its suite.
        struct { std::vector<std::string> words; bool a, b, c, d, e; } cases[] = {
            {{}, true, true, false, false, true},
            {{"foo"}, false, true, false, false, true},
            {{"STRING"}, true, false, false, false, false},
            {{"append", "wordtests"}, true, true, false, false, false},
            {{"nothing"}, false, false, false, false, false},
        };
        for (auto& k : cases)
        {
            TestFilter f(k.words);
            CHECK_EQUAL(k.a, f(&a));
            CHECK_EQUAL(k.b, f(&b));
            CHECK_EQUAL(k.c, f(&c));
            CHECK_EQUAL(k.d, f(&d));
            CHECK_EQUAL(k.e, f(&e));
        }
        CHECK(NoFilter()(&e));
        CHECK(!NoFilter()(&d));
        CHECK(TestNameFilter("DISABLED_Foo")(&d)); // the exact-name form ignores the prefix rule
        CHECK(!TestNameFilter("foo")(&c));
    }

    TEST(TestFilter_WholeSuiteNames_AdmitOnlyTheSuiteOfThatExactName)
    {
        FakeTest a("ThreadTests", "Join"), b("PoseTests", "AcrossStepThreadTests"), c("JobThreadTests", "Run"),
            d("threadtests", "Lower"), e("DISABLED_ThreadTests", "Off");
        TestFilter f({"ThreadTests"});
        f.MatchWholeSuiteNames();
        CHECK(f(&a));
        // b has the word only in its test name, c as part of a longer suite name, d in another
        // case, and e behind the DISABLED_ prefix.
        CHECK(!f(&b));
        CHECK(!f(&c));
        CHECK(!f(&d));
        CHECK(!f(&e));
        UnitTest::TestList tests;
        for (FakeTest* t : {&a, &b, &c, &d, &e})
            tests.Add(t);
        TestFilter g({"PoseTests", "Thread"});
        g.MatchWholeSuiteNames();
        // "PoseTests" is exactly b's suite; "Thread" is a part of several names but no whole suite
        // name, so only index 1 is left over.
        CHECK(std::vector<size_t>{1} == g.WordsMatchingNoTest(tests));
    }

    TEST(TestFilter_ShardsTakeEverySuiteOnceAndKeepTheWordFilter)
    {
        FakeTest a1("A", "one"), b1("B", "one"), a2("A", "two"), c1("C", "one"), d1("D", "other");
        UnitTest::TestList list;
        for (FakeTest* t : {&a1, &b1, &a2, &c1, &d1})
            list.Add(t);
        const FakeTest* all[] = {&a1, &b1, &a2, &c1, &d1};
        // Seven shards over four suites leave some shards empty, and still each test has to be
        // taken exactly once.
        for (int count : {1, 2, 3, 7})
        {
            int taken[5] = {};
            for (int index = 1; index <= count; ++index)
            {
                TestFilter f({});
                f.RestrictToShard(list, index, count);
                for (int i = 0; i < 5; ++i)
                    taken[i] += f(all[i]) ? 1 : 0;
            }
            for (int i = 0; i < 5; ++i)
                CHECK_EQUAL(1, taken[i]);
        }
        // Suites are dealt in registration order: A, B, C, D over two shards.
        TestFilter first({"one"});
        // Shard 1 gets A and C, shard 2 gets B and D. a2 is registered after b1 but stays with its
        // suite in shard 1, so only the word refuses it.
        first.RestrictToShard(list, 1, 2);
        CHECK(first(&a1));
        CHECK(!first(&a2)); // the words still apply
        CHECK(!first(&b1));
        CHECK(first(&c1));
        CHECK(!first(&d1));
    }

    TEST(ParseTestShard_TakesIndexOverCount)
    {
        struct { const char* text; bool ok; int index, count; } cases[] = {
            {"1/4", true, 1, 4}, {"4/4", true, 4, 4}, {"1/1", true, 1, 1},
            {"0/4", false, 0, 0}, {"5/4", false, 0, 0}, {"1/0", false, 0, 0}, {"2", false, 0, 0},
            {"1/4x", false, 0, 0}, {"/4", false, 0, 0}, {"", false, 0, 0}, {"-1/4", false, 0, 0},
        };
        for (auto& k : cases)
        {
            int index = 0, count = 0;
            CHECK_EQUAL(k.ok, ParseTestShard(k.text, index, count));
            // The outputs are compared for accepted texts only; nothing is asked of them after a
            // refusal.
            if (k.ok)
            {
                CHECK_EQUAL(k.index, index);
                CHECK_EQUAL(k.count, count);
            }
        }
    }

    TEST(SelectTestList_PerformanceOnlyForPrefixesOfTheWord)
    {
        struct { const char* category; bool performance; } cases[] = {
            {"perf", true}, {"P", true}, {"Performance", true}, {"performances", false},
            {"", false}, {"x", false}, {"erf", false},
        };
        // The address tells which list was returned, whatever tests it holds.
        for (auto& k : cases)
            CHECK_EQUAL(k.performance, &SelectTestList(k.category) == &PerformanceTestFixture::GetTestList());
    }

    TEST(ComputeTestColumnWidths_FromLongestNames)
    {
        UnitTest::TestList list;
        int suite = 0, end = 0;
        // An empty list leaves only the fixed margins.
        ComputeTestColumnWidths(list, suite, end);
        CHECK_EQUAL(4, suite);
        CHECK_EQUAL(8, end);
        FakeTest a("Long_Suite", "t"), b("S", "long_test_name");
        list.Add(&a);
        list.Add(&b);
        ComputeTestColumnWidths(list, suite, end);
        // "Long_Suite" has 10 letters, giving 10 + 4; the longest test name, 14 letters, belongs
        // to the other suite.
        CHECK_EQUAL(14, suite);
        CHECK_EQUAL(10 + 14 + 8, end);
    }

    TEST(PerformanceRecord_IsValidJsonEvenForQuotedNames)
    {
        std::string plain = BuildPerformanceRecord("Suite", 12);
        // Finding the text at 0 makes it a required beginning. The system details after it are not
        // compared.
        CHECK_EQUAL(0u, plain.find("{\"type\":\"performance-data\",\"test-area\":\"Suite\",\"test-version\":\"1\",\"system-info\":{\"os\":"));
        CHECK(plain.find(",\"sample-groups\":[{\"name\":\"TotalTime\",\"samples\":[12]}]}") != std::string::npos);

        // A quote, a backslash and a line feed would each break the JSON if copied raw, so the
        // record is parsed and the name must come back unchanged.
        std::string tricky = BuildPerformanceRecord("A\"B\\C\n", 3);
        rapidjson::Document doc;
        doc.Parse(tricky.c_str());
        CHECK(!doc.HasParseError());
        CHECK_EQUAL("A\"B\\C\n", std::string(doc["test-area"].GetString()));
        CHECK_EQUAL(3u, doc["sample-groups"][0]["samples"][0].GetUint());
    }

    TEST(TestResultDocument_FieldsInOrder)
    {
        // The line feed must come out as a backslash and an n.
        CHECK_EQUAL("{\"state\":2,\"name\":\"S.T\",\"message\":\"m\\n\",\"results\":[],\"time\":7}",
                    BuildTestResultDocument(false, "S.T", "m\n", 7));
    }

    TEST(XmlEscape_EscapesMarkupAndDropsControlBytes)
    {
        // The byte 1 becomes a question mark rather than vanishing, and the line feed is kept.
        CHECK_EQUAL("a&lt;b&gt;&amp;&quot;&apos;?\n", XmlEscape("a<b>&\"'\x01\n"));
    }
}
