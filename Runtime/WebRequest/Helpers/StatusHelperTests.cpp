#include "Runtime/WebRequest/Helpers/HttpHelper.h"
#include "Runtime/WebRequest/Helpers/StatusHelper.h"

#include <UnitTest++/UnitTest++.h>

SUITE(StatusHelper)
{
    TEST(IsError_ForNonErrorCode_ReturnsFalse)
    {
        StatusHelper helper;
        for (long code = HttpHelper::kFirstCode; code < HttpHelper::kFirstErrorCode; ++code)
        {
            helper.SetStatusCode(code);
            CHECK_EQUAL(false, helper.IsError());
        }
    }

    TEST(IsError_ForErrorCode_ReturnsTrue)
    {
        StatusHelper helper;
        for (long code = HttpHelper::kFirstErrorCode; code <= HttpHelper::kLastErrorCode; ++code)
        {
            helper.SetStatusCode(code);
            CHECK_EQUAL(true, helper.IsError());
        }
    }

    TEST(GetStatusCode_AlwaysReturnsSetStatusCodeRegardlessOfValidity)
    {
        StatusHelper helper;
        for (long code = HttpHelper::kFirstCode; code < HttpHelper::kLastCode; ++code)
        {
            helper.SetStatusCode(code);
            CHECK_EQUAL(code, helper.GetStatusCode());
        }
        helper.SetStatusCode(-5);
        CHECK_EQUAL(-5L, helper.GetStatusCode());
    }

    TEST(IsComplete_ForAllErrorCodes_ReturnsTrue)
    {
        StatusHelper helper;
        for (long code = HttpHelper::kFirstErrorCode; code <= HttpHelper::kLastErrorCode; ++code)
        {
            helper.SetStatusCode(code);
            CHECK_EQUAL(true, helper.IsComplete());
        }
    }

    TEST(IsComplete_ForAllRedirectCodes_ReturnsFalse)
    {
        StatusHelper helper;
        for (long code = HttpHelper::kFirstRedirectCode; code <= HttpHelper::kLastRedirectCode; ++code)
        {
            if (code == 304 || code == 306)
                continue;
            helper.SetStatusCode(code);
            CHECK_EQUAL(false, helper.IsComplete());
        }
        helper.SetStatusCode(HttpHelper::kPermanentRedirectCode);
        CHECK_EQUAL(true, helper.IsRedirect());
        CHECK_EQUAL(false, helper.IsComplete());
    }

    TEST(IsComplete_ForAllInformationalCodes_ReturnsFalse)
    {
        StatusHelper helper;
        helper.SetStatusCode(100);
        CHECK_EQUAL(false, helper.IsComplete());
        helper.SetStatusCode(101);
        CHECK_EQUAL(false, helper.IsComplete());
    }

    // 304 and 306 are final answers, not redirects; 0 (no answer) is final too.
    TEST(NotModifiedUnusedAndNoStatus_AreFinalAndNoRedirect)
    {
        const long codes[] = {304, 306, 0, 200, 309};
        for (long code : codes)
        {
            StatusHelper helper;
            helper.SetStatusCode(code);
            CHECK_EQUAL(false, helper.IsRedirect());
            CHECK_EQUAL(true, helper.IsComplete());
        }
    }
}
