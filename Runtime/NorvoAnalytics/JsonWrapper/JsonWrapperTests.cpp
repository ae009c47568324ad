#include <UnitTest++/UnitTest++.h>
#include "Platform/Foundation/testing/JSONRoundTripDoubles.h"
#include "Runtime/NorvoAnalytics/JsonWrapper/JsonWrapper.h"

#include <cmath>
#include <string>

using namespace NorvoEngine::Analytics;

namespace
{
    std::string Text(const JsonBaseObject& object)
    {
        NorvoStr out;
        object.ToJsonString(out);
        return out.c_str();
    }

    struct ParsedFixture
    {
        explicit ParsedFixture(const char* text) { parsed = document.Parse(NorvoStr(text)); }
        JsonDocument document;
        bool parsed;
    };
}

SUITE(AnalyticsJsonWrapperTests)
{
    TEST(Additions_KeepInsertionOrderAndRefuseASecondKey)
    {
        JsonDocument document;
        document.SetEmptyObject();
        CHECK(document.AddKeyValue("b", "x\"y"));
        CHECK(document.AddKeyValue("a", 7u));
        CHECK(document.AddKeyValue("big", 18446744073709551615ull));
        CHECK(document.AddKeyValue("half", 0.5));
        CHECK(document.AddKeyValue("on", true));
        // Every kind of second add leaves the first value.
        CHECK(!document.AddKeyValue("b", "other"));
        CHECK(!document.AddKeyValue("a", 8u));
        CHECK(!document.AddKeyValue("a", 9ull));
        CHECK(!document.AddKeyValue("half", 1.0));
        CHECK(!document.AddKeyValue("on", false));
        JsonObject inner(document);
        inner.SetEmptyObject();
        CHECK(!document.AddMember("on", inner));
        CHECK_EQUAL("{\"b\":\"x\\\"y\",\"a\":7,\"big\":18446744073709551615,\"half\":0.5,\"on\":true}", Text(document));
        CHECK_EQUAL(5u, document.GetNumberOfMembers());
    }

    TEST(AddMember_MovesTheObjectIn)
    {
        JsonDocument document;
        document.SetEmptyObject();
        JsonObject inner(document);
        inner.SetEmptyObject();
        inner.AddKeyValue("k", 1u);
        CHECK(document.AddMember("inner", inner));
        CHECK_EQUAL("{\"inner\":{\"k\":1}}", Text(document));
        CHECK_EQUAL("null", Text(inner));
        // Keys with the same start are different keys.
        CHECK(document.AddKeyValue("inne", 2u));
        CHECK(document.AddKeyValue("inner2", 3u));
    }

    TEST(NumberGetters_TakeOnlyUnsignedIntegersOfTheirWidth)
    {
        ParsedFixture f("{\"u\":123,\"text\":\"123\",\"neg\":-1,\"frac\":1.5,\"exp\":1e3,\"wide\":4294967296,"
                        "\"top\":18446744073709551615,\"on\":true}");
        REQUIRE CHECK(f.parsed);
        struct Case
        {
            const char* key;
            bool asUint;
            unsigned asUintValue;
            bool asUint64;
            unsigned long long asUint64Value;
        };
        const Case cases[] = {
            {"u", true, 123, true, 123},
            {"text", false, 42, false, 42},
            {"neg", false, 42, false, 42},
            {"frac", false, 42, false, 42},
            {"exp", false, 42, false, 42},
            {"wide", false, 42, true, 4294967296ull},
            {"top", false, 42, true, 18446744073709551615ull},
            {"on", false, 42, false, 42},
            {"missing", false, 42, false, 42},
        };
        for (const Case& c : cases)
        {
            unsigned narrow = 42;
            unsigned long long wide = 42;
            CHECK_EQUAL(c.asUint, f.document.GetValue(c.key, narrow));
            CHECK_EQUAL(c.asUintValue, narrow);
            CHECK_EQUAL(c.asUint64, f.document.GetValue(c.key, wide));
            CHECK_EQUAL(c.asUint64Value, wide);
        }
        bool flag = false;
        CHECK(f.document.GetValue("on", flag));
        CHECK(flag);
        flag = false;
        CHECK(!f.document.GetValue("u", flag));
        CHECK(!flag);
    }

    TEST(StringGetters_TakeOnlyStringsOrGiveTheFallback)
    {
        ParsedFixture f("{\"s\":\"ab\\u0000cd\",\"n\":5}");
        REQUIRE CHECK(f.parsed);
        NorvoStr out("kept");
        CHECK(!f.document.GetValue<const char*>("n", out));
        CHECK_EQUAL("kept", out.c_str());
        // Up to the first NUL.
        CHECK(f.document.GetValue<const char*>("s", out));
        CHECK_EQUAL(2u, unsigned(out.size()));
        CHECK(!f.document.GetValue("n", NorvoStr("fallback"), out));
        CHECK_EQUAL("fallback", out.c_str());
        CHECK(!f.document.GetValue("missing", NorvoStr("fallback2"), out));
        CHECK_EQUAL("fallback2", out.c_str());
        CHECK(f.document.GetValue("s", NorvoStr("fallback"), out));
        CHECK_EQUAL("ab", out.c_str());
    }

    TEST(MovedOutMember_ReadsAsNullAndTheMovedValueHoldsNoMembers)
    {
        ParsedFixture f("{\"inner\":{\"k\":1},\"n\":5}");
        REQUIRE CHECK(f.parsed);
        JsonObject first(f.document);
        CHECK(f.document.GetValue("inner", first));
        CHECK_EQUAL("{\"k\":1}", Text(first));
        unsigned k = 0;
        CHECK(first.GetValue("k", k));
        CHECK_EQUAL(1u, k);

        JsonObject again(f.document);
        CHECK(f.document.GetValue("inner", again));
        CHECK_EQUAL("null", Text(again));
        CHECK_EQUAL("{\"inner\":null,\"n\":5}", Text(f.document));

        // A moved-out number is no object: nothing to find, nothing added.
        JsonObject number(f.document);
        CHECK(f.document.GetValue("n", number));
        unsigned value = 9;
        NorvoStr text("kept");
        CHECK(!f.document.GetValue("n", value));
        CHECK(!f.document.GetValue<const char*>("n", text));
        CHECK(!number.GetValue("anything", value));
        CHECK(!number.AddKeyValue("k", 1u));
        CHECK(!number.AddKeyValue("k", "v"));
        CHECK_EQUAL(0u, number.GetNumberOfMembers());
        CHECK_EQUAL("5", Text(number));
        CHECK_EQUAL(9u, value);
    }

    TEST(Sizes_AndEmptiness_FollowTheValuesKind)
    {
        struct Case
        {
            const char* text;
            unsigned members;
            unsigned elements;
            bool empty;
        };
        const Case cases[] = {
            {"{}", 0, 0, true},
            {"{\"a\":1}", 1, 0, false},
            {"[]", 0, 0, true},
            {"[1,2,3]", 0, 3, false},
            {"5", 0, 0, true},
            {"\"text\"", 0, 0, true},
            {"null", 0, 0, true},
        };
        for (const Case& c : cases)
        {
            ParsedFixture f(c.text);
            REQUIRE CHECK(f.parsed);
            CHECK_EQUAL(c.members, f.document.GetNumberOfMembers());
            CHECK_EQUAL(c.elements, f.document.GetArraySize());
            CHECK_EQUAL(c.empty, f.document.IsEmpty());
            CHECK_EQUAL(c.elements > 2, f.document.IsArrayIndexInRange(2));
            CHECK(!f.document.IsArrayIndexInRange(3));
            // Only an object takes members.
            CHECK_EQUAL(c.text[0] == '{', f.document.AddKeyValue("added", 1u));
        }
    }

    // A stored event or configuration read and written again keeps its
    // numbers: each double's text parses to the double that wrote it.
    // A value a game computed as NaN or an infinity keeps the rest of the
    // event: the text stays whole JSON, the value null.
    TEST(NonFiniteDoubles_WriteAsNullAndKeepTheRestOfTheText)
    {
        const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
        for (double value : values)
        {
            JsonDocument written;
            written.SetEmptyObject();
            CHECK(written.AddKeyValue("coins", value));
            CHECK(written.AddKeyValue("after", 3u));
            const std::string text = Text(written);
            CHECK_EQUAL("{\"coins\":null,\"after\":3}", text);
            JsonDocument parsed;
            CHECK(parsed.Parse(NorvoStr(text.c_str())));
        }
    }

    TEST(ParsedDoubles_WriteBackTheirOwnText)
    {
        for (double value : kJSONRoundTripDoubles)
        {
            JsonDocument written;
            written.SetEmptyObject();
            CHECK(written.AddKeyValue("value", value));
            const std::string text = Text(written);
            JsonDocument parsed;
            CHECK(parsed.Parse(NorvoStr(text.c_str())));
            CHECK_EQUAL(text, Text(parsed));
        }
    }

    TEST(Parse_RefusesDamagedAndTooDeepTexts)
    {
        const std::string deep(JsonDocument::kMaxNesting + 1, '[');
        const std::string shallow = std::string(JsonDocument::kMaxNesting, '[') + std::string(JsonDocument::kMaxNesting, ']');
        // Brackets inside strings do not nest.
        const std::string quoted = "{\"s\":\"" + std::string(1000, '[') + "\\\"\"}";
        struct Case
        {
            std::string text;
            bool parses;
        };
        const Case cases[] = {
            {"{\"a\":1}", true},
            {"{\"a\":1", false},
            {"{\"a\":1} trailing", false},
            {"", false},
            {"{'a':1}", false},
            {deep, false},
            {deep + std::string(JsonDocument::kMaxNesting + 1, ']'), false},
            {shallow, true},
            {quoted, true},
        };
        for (const Case& c : cases)
        {
            JsonDocument document;
            CHECK_EQUAL(c.parses, document.Parse(NorvoStr(c.text.c_str(), c.text.size())));
        }
    }
}
