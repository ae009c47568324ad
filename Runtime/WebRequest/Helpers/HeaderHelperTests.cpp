#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/Utilities/Word.h"

#include <UnitTest++/UnitTest++.h>

#include <cctype>
#include <string>

SUITE(HeaderHelper)
{
    const int numHeaders = 3;

    const char* const kInvalidHeaderNames[] = {
        "Accept-Charset", "Accept-Encoding", "Access-Control-Request-Headers", "Access-Control-Request-Method",
        "Connection",     "Content-Length",  "Date",                           "DNT",
        "Expect",         "Host",            "Keep-Alive",                     "Origin",
        "Referer",        "TE",              "Trailer",                        "Transfer-Encoding",
        "Upgrade",        "User-Agent",      "Via",                            "X-Norvo-Version",
    };

    struct HeaderHelperWithValidNameAndValue
    {
        HeaderHelper helper;
        std::string headerName = "Valid-Header";
        std::string headerValue = "Valid Value";
    };

    struct HeaderHelperWithListOfNamesAndValues
    {
        HeaderHelperWithListOfNamesAndValues()
        {
            for (int i = 0; i < numHeaders; ++i)
            {
                names[i] = Format("Valid-Header%d", i);
                values[i] = Format("Value%d", i);
            }
        }

        void SetupHeadersString(const std::string& prefix)
        {
            for (int i = 0; i < numHeaders; ++i)
                headers += names[i] + ":" + prefix + values[i] + "\r\n";
        }

        void CheckHeaders(UnitTest::TestResults& results, const UnitTest::TestDetails& details)
        {
            std::string expected;
            for (int i = 0; i < numHeaders; ++i)
            {
                const std::string* value = helper.Get(names[i]);
                if (value == nullptr)
                    results.OnTestFailure(details, "Expected Get to return a value but got NULL");
                else if (*value != values[i])
                    results.OnTestFailure(details, "Expected Get's return value to match input, but it did not");
                expected += names[i] + ": " + values[i] + "\r\n";
            }
            if (helper.GetAllHeaders() != expected)
                results.OnTestFailure(details, "Expected GetAllHeaders's return value to match input, but it did not");
        }

        HeaderHelper helper;
        std::string headers;
        std::string names[numHeaders];
        std::string values[numHeaders];
    };

    TEST(Get_WithHeaderWhichDoesNotExist_ShouldReturnNULL)
    {
        HeaderHelper helper;
        CHECK(helper.Get("foo") == nullptr);
    }

    TEST_FIXTURE(HeaderHelperWithValidNameAndValue, Set_WithValidValues_ShouldSetAndReturnOK)
    {
        CHECK_EQUAL(kWebErrorOK, helper.Set(headerName, headerValue));
        const std::string* value = helper.Get(headerName);
        REQUIRE CHECK(value != nullptr);
        CHECK_EQUAL("Valid Value", *value);
    }

    TEST_FIXTURE(HeaderHelperWithListOfNamesAndValues, SetAllHeaders_FromString_CorrectlySetsDifferentHeadersAndValues)
    {
        SetupHeadersString("");
        CHECK_EQUAL(kWebErrorOK, helper.SetAllHeaders(headers.c_str(), headers.size()));
        CHECK_EQUAL(size_t(numHeaders), helper.GetCount());
        CheckHeaders(*UnitTest::CurrentTest::Results(), m_details);
    }

    TEST_FIXTURE(HeaderHelperWithListOfNamesAndValues, SetAllHeaders_WithLeadingSpacesInValue_StripsLeadingSpaces)
    {
        SetupHeadersString("    ");
        CHECK_EQUAL(kWebErrorOK, helper.SetAllHeaders(headers.c_str(), headers.size()));
        CHECK_EQUAL(size_t(numHeaders), helper.GetCount());
        CheckHeaders(*UnitTest::CurrentTest::Results(), m_details);
    }

    TEST(SetAllHeadersIgnoresSpaceString)
    {
        HeaderHelper helper;
        CHECK_EQUAL(kWebErrorOK, helper.SetAllHeaders("   ", 3));
        CHECK_EQUAL(size_t(0), helper.GetCount());
    }

    TEST_FIXTURE(HeaderHelperWithValidNameAndValue, SetAllHeaders_WithStatusLineAndHeaders_SetsHeadersAndIgnoresStatusLine)
    {
        const std::string block = "HTTP/1.1 200 OK\r\n" + headerName + ":" + headerValue + "\r\n";
        CHECK_EQUAL(kWebErrorOK, helper.SetAllHeaders(block.c_str(), block.size()));
        CHECK_EQUAL(size_t(1), helper.GetCount());
        const std::string* value = helper.Get("Valid-Header");
        REQUIRE CHECK(value != nullptr);
        CHECK_EQUAL("Valid Value", *value);
    }

    TEST_FIXTURE(HeaderHelperWithValidNameAndValue, Get_WithDifferentlyCasedInput_IgnoresCaseDifferencesAndGetsValueCorrectly)
    {
        CHECK_EQUAL(kWebErrorOK, helper.Set(headerName, headerValue));
        for (char& c : headerName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string* value = helper.Get(headerName);
        REQUIRE CHECK(value != nullptr);
        CHECK_EQUAL("Valid Value", *value);
    }

    TEST(Set_WithInvalidName_ReturnsErrorAndDoesNotSetHeader)
    {
        HeaderHelper helper;
        const std::string headerName = "Invalid\tHeader";
        CHECK_EQUAL(kWebErrorInvalidHeaderName, helper.Set(headerName, "Valid Value"));
        CHECK(helper.Get(headerName) == nullptr);
    }

    TEST(Set_WithEmptyName_ReturnsErrorAndDoesNotSetHeader)
    {
        HeaderHelper helper;
        const std::string headerName;
        CHECK_EQUAL(kWebErrorInvalidHeaderName, helper.Set(headerName, "Valid Value"));
        CHECK(helper.Get(headerName) == nullptr);
    }

    TEST(Set_WithReservedName_ReturnsErrorAndDoesNotSetHeader)
    {
        for (const char* name : kInvalidHeaderNames)
        {
            HeaderHelper helper;
            CHECK_EQUAL(kWebErrorSystemHeaderOverride, helper.Set(name, "Valid Value"));
        }
    }

    TEST_FIXTURE(HeaderHelperWithValidNameAndValue, Set_WithExistingHeader_SuccessfullyOverwritesValue)
    {
        CHECK_EQUAL(kWebErrorOK, helper.Set(headerName, headerValue));
        const std::string* value = helper.Get(headerName);
        REQUIRE CHECK(value != nullptr);
        CHECK_EQUAL("Valid Value", *value);
        CHECK_EQUAL(kWebErrorOK, helper.Set(headerName, "Another Valid Value"));
        value = helper.Get(headerName);
        REQUIRE CHECK(value != nullptr);
        CHECK_EQUAL("Another Valid Value", *value);
    }

    // Reserved names are refused in any letter case, and validation order
    // decides between several faults: name first, then value, then reserve.
    TEST(Set_ReservedInOtherCaseAndFaultOrder)
    {
        struct Case
        {
            const char* name;
            const char* value;
            WebError expected;
        };
        const Case cases[] = {
            {"content-length", "5", kWebErrorSystemHeaderOverride},
            {"HOST", "example", kWebErrorSystemHeaderOverride},
            {"Host", "bad\nvalue", kWebErrorInvalidHeaderValue},
            {"bad name", "bad\nvalue", kWebErrorInvalidHeaderName},
            {"Open(", "v", kWebErrorInvalidHeaderName},
            {"X-Plain", "plain", kWebErrorOK},
        };
        for (const Case& c : cases)
        {
            HeaderHelper helper;
            CHECK_EQUAL(c.expected, helper.Set(c.name, c.value));
            CHECK_EQUAL(c.expected == kWebErrorOK ? size_t(1) : size_t(0), helper.GetCount());
        }
    }

    TEST(Names_SortWithoutCaseAndKeepTheirFirstSpelling)
    {
        HeaderHelper helper;
        helper.SetUnvalidated("b-second", "2");
        helper.SetUnvalidated("A-first", "1");
        helper.SetUnvalidated("B-SECOND", "3");
        CHECK_EQUAL("A-first: 1\r\nb-second: 3\r\n", helper.GetAllHeaders());
    }

    TEST(SetAllHeaders_KeepsTrailingSpaceAndTheLastOfRepeatedHeaders)
    {
        HeaderHelper helper;
        const char block[] = "X-A: one  \r\nX-B:\r\nx-a: two\n";
        helper.SetAllHeaders(block, sizeof(block) - 1);
        REQUIRE CHECK(helper.Get("X-A") != nullptr && helper.Get("X-B") != nullptr);
        CHECK_EQUAL("two", *helper.Get("X-A"));
        CHECK_EQUAL("", *helper.Get("X-B"));
        HeaderHelper spaced;
        spaced.SetAllHeaders("X-C: kept  ", 11);
        CHECK_EQUAL("kept  ", *spaced.Get("X-C"));
    }
}
