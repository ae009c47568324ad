#include "Runtime/WebRequest/Helpers/RedirectHelper.h"

#include <UnitTest++/UnitTest++.h>

SUITE(RedirectHelper)
{
    TEST(LimitExceeded_ReturnsTooManyRedirects)
    {
        RedirectHelper helper;
        helper.SetRedirectLimit(1);
        CHECK_EQUAL(kWebErrorOK, helper.OnRedirect(302));
        CHECK_EQUAL(kWebErrorRedirectLimitExceeded, helper.OnRedirect(302));
    }

    TEST(LimitZero_ShouldPermitUnlimitedRedirects)
    {
        RedirectHelper helper;
        helper.SetRedirectLimit(0);
        for (int i = 0; i < 10; ++i)
        {
            const WebError result = helper.OnRedirect(302);
            CHECK_EQUAL(kWebErrorOK, result);
            if (result != kWebErrorOK)
                break;
        }
    }

    TEST(RedirectsLimitedButNotExceeded_ReturnsOK)
    {
        RedirectHelper helper;
        helper.SetRedirectLimit(1);
        CHECK_EQUAL(1, helper.GetRedirectsRemaining());
        CHECK_EQUAL(kWebErrorOK, helper.OnRedirect(302));
        CHECK_EQUAL(kWebErrorRedirectLimitExceeded, helper.OnRedirect(302));
        CHECK_EQUAL(0, helper.GetRedirectsRemaining());
        CHECK_EQUAL(kWebErrorRedirectLimitExceeded, helper.OnRedirect(302));
        CHECK_EQUAL(0, helper.GetRedirectsRemaining());
    }

    TEST(NonRedirectsAreNotCounted_AndALimitBelowTheCountIsRefused)
    {
        RedirectHelper helper;
        helper.SetRedirectLimit(2);
        const long statuses[] = {304, 306, 200, 404, 309};
        for (long status : statuses)
            CHECK_EQUAL(kWebErrorOK, helper.OnRedirect(status));
        CHECK_EQUAL(2, helper.GetRedirectsRemaining());
        helper.OnRedirect(301);
        helper.OnRedirect(307);
        CHECK_EQUAL(kWebErrorRedirectLimitInvalid, helper.SetRedirectLimit(1));
        CHECK_EQUAL(2u, helper.GetRedirectLimit());
        CHECK_EQUAL(-1, RedirectHelper().GetRedirectsRemaining());
    }
}
