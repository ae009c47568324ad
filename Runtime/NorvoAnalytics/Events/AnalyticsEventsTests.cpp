/*
 * Compares the exact text and flags of the standard events, then checks that user details can be
 * set only once. Whole strings are compared, so a change in member order fails as surely as a
 * wrong value.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/NorvoAnalytics/Events/AnalyticsEvents.h"

#include <memory>
#include <string>

using namespace NorvoEngine::Analytics;

namespace
{
    // Takes a non-const reference because ToJsonString is not const.
    std::string Text(AnalyticsEvent& event)
    {
        NorvoStr out;
        event.ToJsonString(out);
        return out.c_str();
    }
}

SUITE(AnalyticsEventsTests)
{
    TEST(StandardEvents_WriteTheirMembersInOrderWithTheirFlags)
    {
        struct Case
        {
            std::shared_ptr<AnalyticsEvent> event;
            const char* text;
            // 1 is kCloseContainer, 2 is kArchiveOnAdd and 0 is neither.
            int flags;
        };
        // The cases cover each omission: no keys, no clicks, no receipt, and a receipt with a
        // signature alone. The last time stamp is the largest unsigned 64-bit number, which would
        // come out wrong if it passed through a signed or floating type.
        const Case cases[] = {
            {std::make_shared<AppStartEvent>(5), "{\"type\":\"appStart\",\"ts\":5}", 1},
            {std::make_shared<AppRunningEvent>(7, 60, 0, 3), "{\"type\":\"appRunning\",\"ts\":7,\"clicks\":3,\"duration\":60}", 0},
            {std::make_shared<AppRunningEvent>(7, 0, 4, 0), "{\"type\":\"appRunning\",\"ts\":7,\"keys\":4,\"duration\":0}", 0},
            {std::make_shared<TransactionEvent>(9, "sword", 1.25, "EUR", "", "", 77),
             "{\"type\":\"transaction\",\"ts\":9,\"productid\":\"sword\",\"amount\":1.25,\"currency\":\"EUR\",\"transactionid\":77}", 1},
            {std::make_shared<TransactionEvent>(9, "", 2.0, "", "", "sig", 1),
             "{\"type\":\"transaction\",\"ts\":9,\"productid\":\"\",\"amount\":2.0,\"currency\":\"\",\"transactionid\":1,"
             "\"receipt\":{\"signature\":\"sig\"}}",
             1},
            {std::make_shared<TransactionEvent>(9, "p", 3.5, "USD", "data", "sig", 2),
             "{\"type\":\"transaction\",\"ts\":9,\"productid\":\"p\",\"amount\":3.5,\"currency\":\"USD\",\"transactionid\":2,"
             "\"receipt\":{\"data\":\"data\",\"signature\":\"sig\"}}",
             1},
            {std::make_shared<UserInfoEvent>(18446744073709551615ull), "{\"type\":\"userInfo\",\"ts\":18446744073709551615}", 2},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.text, Text(*c.event));
            CHECK_EQUAL(c.flags, int(c.event->GetFlags()));
        }
    }

    TEST(UserInfoSetters_AddEachMemberOnce)
    {
        // Each refused second value must leave the first in place. Gender is set before the user
        // id, so it also comes first in the text, and the quotes inside the id come out escaped.
        UserInfoEvent event(3);
        CHECK(event.SetUserGender("F"));
        CHECK(!event.SetUserGender("M"));
        CHECK(event.SetCustomUserId("player \"one\""));
        CHECK(!event.SetCustomUserId("two"));
        CHECK(event.SetUserBirthYear(1990));
        CHECK(!event.SetUserBirthYear(2000));
        CHECK_EQUAL("{\"type\":\"userInfo\",\"ts\":3,\"sex\":\"F\",\"custom_userid\":\"player \\\"one\\\"\",\"birth_year\":1990}",
                    Text(event));
    }
}
