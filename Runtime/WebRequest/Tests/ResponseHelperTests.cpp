/*
 * Checks that a response hands its calls on to its two helpers, one for the headers and one for
 * the status. Mocks take the helpers' places: they count calls, keep the arguments and return what
 * the test has put in their ret_ fields. The last test checks that a copied response works on its
 * own helpers.
 */
#include "Runtime/WebRequest/Helpers/ResponseHelper.h"
#include "Runtime/WebRequest/Tests/WebRequestTestDoubles.h"

#include <UnitTest++/UnitTest++.h>

SUITE(ResponseHelper)
{
    // Any number would do, since the mock only records or returns it.
    const int someRandomStatusCode = 999;

    struct TestResponse : ResponseHelperProto<MockStatusHelper, MockHeaderHelper>
    {
        // Gives the tests the status mock, to set its results and read its records.
        MockStatusHelper& Status() { return GetStatusHelper(); }
    };

    TEST(SetHeader_ShouldPassthroughToHeaderHelper)
    {
        TestResponse response;
        CHECK_EQUAL(kWebErrorOK, response.SetHeader("key", "value"));
        // Set must stay untouched: response headers take the unvalidated way in.
        CHECK_NOT_CALLED(response.GetHeaders().count_Set, "Set");
        CHECK_CALLED(response.GetHeaders().count_SetUnvalidated, "SetUnvalidated");
        CHECK_EQUAL("key", response.GetHeaders().arg_SetUnvalidated_name);
        CHECK_EQUAL("value", response.GetHeaders().arg_SetUnvalidated_value);
    }

    TEST(GetHeader_ShouldPassthroughToHeaderHelper)
    {
        TestResponse response;
        response.GetHeader("key");
        CHECK_CALLED(response.GetHeaders().count_Get, "Get");
    }

    TEST(GetStatusCode_ShouldPassthroughToStatusHelper)
    {
        TestResponse response;
        response.Status().ret_GetStatusCode = someRandomStatusCode;
        CHECK_EQUAL(someRandomStatusCode, response.GetStatusCode());
    }

    TEST(SetStatusCode_ShouldPassthroughToStatusHelper)
    {
        TestResponse response;
        response.Status().ret_SetStatusCode = kWebErrorOK;
        const WebError result = response.SetStatusCode(someRandomStatusCode);
        CHECK_EQUAL(someRandomStatusCode, response.Status().arg_SetStatusCode);
        CHECK_EQUAL(kWebErrorOK, result);
    }

    TEST(IsComplete_ShouldPassthroughToStatusHelper)
    {
        TestResponse response;
        response.Status().ret_IsComplete = true;
        CHECK_EQUAL(true, response.IsComplete());
    }

    TEST(IsError_ShouldPassthroughToStatusHelper)
    {
        TestResponse response;
        response.Status().ret_IsError = true;
        CHECK_EQUAL(true, response.IsError());
    }

    TEST(IsRedirect_ShouldPassthroughToStatusHelper)
    {
        TestResponse response;
        response.Status().ret_IsRedirect = true;
        CHECK_EQUAL(true, response.IsRedirect());
    }

    TEST(CopyConstructor_DoesNotCopyInternalPointers)
    {
        TestResponse first;
        first.SetStatusCode(300);
        CHECK_EQUAL(300, first.Status().arg_SetStatusCode);
        // The copy takes over the mock's count of 1. Its own call makes that 2 and stores 400,
        // while the first keeps 1 and 300; a copied pointer to the first's helper would have
        // changed those instead.
        TestResponse second(first);
        second.SetStatusCode(400);
        CHECK_EQUAL(1, first.Status().count_SetStatusCode);
        CHECK_EQUAL(300, first.Status().arg_SetStatusCode);
        CHECK_EQUAL(2, second.Status().count_SetStatusCode);
        CHECK_EQUAL(400, second.Status().arg_SetStatusCode);
    }
}
