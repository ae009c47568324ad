#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/AutomationTestReporter.h"
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Testing/NunitTestReporter.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include "Runtime/Testing/TestFilter.h"
#include <rapidjson/document.h>

namespace
{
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

    TEST(SelectTestList_PerformanceOnlyForPrefixesOfTheWord)
    {
        struct { const char* category; bool performance; } cases[] = {
            {"perf", true}, {"P", true}, {"Performance", true}, {"performances", false},
            {"", false}, {"x", false}, {"erf", false},
        };
        for (auto& k : cases)
            CHECK_EQUAL(k.performance, &SelectTestList(k.category) == &PerformanceTestFixture::GetTestList());
    }

    TEST(ComputeTestColumnWidths_FromLongestNames)
    {
        UnitTest::TestList list;
        int suite = 0, end = 0;
        ComputeTestColumnWidths(list, suite, end);
        CHECK_EQUAL(4, suite);
        CHECK_EQUAL(8, end);
        FakeTest a("Long_Suite", "t"), b("S", "long_test_name");
        list.Add(&a);
        list.Add(&b);
        ComputeTestColumnWidths(list, suite, end);
        CHECK_EQUAL(14, suite);
        CHECK_EQUAL(10 + 14 + 8, end);
    }

    TEST(PerformanceRecord_IsValidJsonEvenForQuotedNames)
    {
        std::string plain = BuildPerformanceRecord("Suite", 12);
        CHECK_EQUAL(0u, plain.find("{\"type\":\"performance-data\",\"test-area\":\"Suite\",\"test-version\":\"1\",\"system-info\":{\"os\":"));
        CHECK(plain.find(",\"sample-groups\":[{\"name\":\"TotalTime\",\"samples\":[12]}]}") != std::string::npos);

        std::string tricky = BuildPerformanceRecord("A\"B\\C\n", 3);
        rapidjson::Document doc;
        doc.Parse(tricky.c_str());
        CHECK(!doc.HasParseError());
        CHECK_EQUAL("A\"B\\C\n", std::string(doc["test-area"].GetString()));
        CHECK_EQUAL(3u, doc["sample-groups"][0]["samples"][0].GetUint());
    }

    TEST(TestResultDocument_FieldsInOrder)
    {
        CHECK_EQUAL("{\"state\":2,\"name\":\"S.T\",\"message\":\"m\\n\",\"results\":[],\"time\":7}",
                    BuildTestResultDocument(false, "S.T", "m\n", 7));
    }

    TEST(XmlEscape_EscapesMarkupAndDropsControlBytes)
    {
        CHECK_EQUAL("a&lt;b&gt;&amp;&quot;&apos;?\n", XmlEscape("a<b>&\"'\x01\n"));
    }
}
