#include "Runtime/WebRequest/Helpers/HttpHelper.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>

namespace
{
    std::string Probe(char separator)
    {
        return std::string("foo") + separator + "bar";
    }

    struct ValueCase
    {
        const char* value;
        bool allowComments;
        bool expected;
    };

    void CheckValueCases(UnitTest::TestResults& results, const UnitTest::TestDetails& details, const ValueCase* cases,
                         size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const bool actual = HttpHelper::IsHeaderValueValid(cases[i].value, cases[i].allowComments);
            if (actual != cases[i].expected)
                results.OnTestFailure(details, cases[i].value);
        }
    }
}

SUITE(HttpHelperIsHeaderNameValid)
{
    TEST(AlphabeticString_ReturnsTrue) { CHECK_EQUAL(true, HttpHelper::IsHeaderNameValid("foo")); }
    TEST(AlphanumericString_ReturnsTrue) { CHECK_EQUAL(true, HttpHelper::IsHeaderNameValid("foo123")); }
    TEST(HyphenatedString_ReturnsTrue) { CHECK_EQUAL(true, HttpHelper::IsHeaderNameValid("X-Norvo-Version")); }
    // A name with a line break is invalid, whatever the test's name says.
    TEST(StringWithCRLF_ReturnsTrue) { CHECK_EQUAL(false, HttpHelper::IsHeaderNameValid("foo\r\nbar")); }
    TEST(StringWithTab_ReturnsFalse) { CHECK_EQUAL(false, HttpHelper::IsHeaderNameValid("foo\tbar")); }
    TEST(StringWithSpace_ReturnsFalse) { CHECK_EQUAL(false, HttpHelper::IsHeaderNameValid("foo bar")); }

    TEST(StringWithSeparatorChars_ReturnsFalse)
    {
        for (size_t i = 0; i < std::strlen(HttpHelper::kSeparatorChars); ++i)
            CHECK_EQUAL(false, HttpHelper::IsHeaderNameValid(Probe(HttpHelper::kSeparatorChars[i])));
    }
}

SUITE(HttpHeaderIsCommentAllowed)
{
    TEST(HeaderNameOnWhitelist_ReturnsTrue)
    {
        for (size_t i = 0; i < HttpHelper::kResponseHeadersWithCommentsLen; ++i)
            CHECK_EQUAL(true, HttpHelper::IsCommentAllowedInHeader(HttpHelper::kResponseHeadersWithComments[i]));
    }

    TEST(HeaderNameNotOnWhitelist_ReturnsFalse)
    {
        CHECK_EQUAL(false, HttpHelper::IsCommentAllowedInHeader("blarg"));
        CHECK_EQUAL(false, HttpHelper::IsCommentAllowedInHeader("Server"));
        CHECK_EQUAL(false, HttpHelper::IsCommentAllowedInHeader("Content-Encoding"));
    }
}

SUITE(HttpHeaderIsHeaderValueValid)
{
    TEST(AlphanumericString_ReturnsTrue) { CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("foobar1234", false)); }
    TEST(QuotedString_ReturnsTrue) { CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("\"foobar1234\"", false)); }
    TEST(UnterminatedQuotedString_ReturnsFalse)
    {
        CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("\"foo\"bar1234\"567", false));
    }

    TEST(UnpromptedLF_ReturnsFalse)
    {
        CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("foo\nbar1234567", false));
        CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("foo\rbar1234567", false));
    }

    TEST(CRLFWithoutSpace_ReturnsFalse) { CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("foo\r\nbar1234567", false)); }

    TEST(MultipleLinesWithLWS_ReturnsTrue)
    {
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("foo\r\n bar1234567", false));
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("foo\r\n\tbar1234567", false));
    }

    TEST(BackslashEscapesOutsideOfQuotedString_ReturnsFalse)
    {
        CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("foo\\>bar", false));
    }

    TEST(BackslashEscapesInsideQuotedString_ReturnsTrue)
    {
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("\"foo\\\"bar\"", false));
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("\"foo\\\\bar\"", false));
    }

    TEST(SeparatorsOutsideQuotedString_ReturnsTrue)
    {
        for (size_t i = 0; i < std::strlen(HttpHelper::kSeparatorChars); ++i)
        {
            const char c = HttpHelper::kSeparatorChars[i];
            if (c == '(' || c == ')' || c == '"' || c == '\\')
                continue;
            CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid(Probe(c), false));
        }
    }

    TEST(CommentedString_WithWhitelistFalse_ReturnsFalse)
    {
        CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("a thing (comment) stuff", false));
    }

    TEST(CommentedString_WithWhitelistTrue_ReturnsTrue)
    {
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("a plain (comment) here", true));
    }

    TEST(NestedCommentedString_WithWhitelistTrue_ReturnsTrue)
    {
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("a (comment (with another))", true));
    }

    TEST(UnpairedComments_ReturnsFalse)
    {
        CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("an ) unpaired close", true));
        CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("an ( unpaired open", true));
        CHECK_EQUAL(false, HttpHelper::IsHeaderValueValid("an (unterminated (nested) comment", true));
    }

    TEST(QuotedString_DoesNotValidateCommentsInsideQuotedSectionButValidatesOutsideQuotedSection)
    {
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("a \"technically (unpaired\" quoted string", false));
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("a \"(paired) quoted\" string", false));
        CHECK_EQUAL(true, HttpHelper::IsHeaderValueValid("a (\"closeparen)\") inside a comment", true));
    }

    // Bytes the rules refuse anywhere, and a fold that runs out of text.
    TEST(ControlAndHighBytesAndShortFolds_AreInvalid)
    {
        const ValueCase cases[] = {
            {"tab\there", false, false},  {"del\x7Fhere", false, false}, {"high\xC3\xA9", false, false},
            {"fold at end\r\n", false, false}, {"", false, true},        {"\"quoted\r\n fold\"", false, true},
        };
        CheckValueCases(*UnitTest::CurrentTest::Results(), m_details, cases, sizeof(cases) / sizeof(cases[0]));
    }
}
