#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoTimer.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <vector>

namespace
{
    Lanvo::UserMessageEvent BlankEvent()
    {
        Lanvo::UserMessageEvent event;
        memset(&event, 0, sizeof(event));
        return event;
    }

    // Errors carry their location after the text.
    bool LoggedOnly(logtest::LogCapture& capture, const char* text)
    {
        std::vector<logtest::CapturedLine> lines = capture.Lines();
        if (!text)
            return lines.empty();
        return lines.size() == 1 && lines[0].text.rfind(text, 0) == 0;
    }
}

SUITE(LanvoTimerTests)
{
    TEST(ComputeRTO_Table)
    {
        struct Case { uint32_t resend, interval, ackDelay, rtt; bool allCost; uint32_t expected; };
        const Case cases[] = {
            {1200, 10, 33, 100, false, 183},
            {1200, 10, 33, 1000, false, 1200},
            {1200, 10, 33, 0, false, 69},
            {1200, 10, 33, 100, true, 20},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Lanvo::ComputeRTO(c.resend, c.interval, c.ackDelay, c.rtt, c.allCost, 20));
    }

    TEST(TimeoutsLandInTheirSlots_TooBigOnesInTheFarthest)
    {
        Lanvo::Timer timer(10, 5000, 0);
        REQUIRE CHECK_EQUAL(501u, timer.SlotCount());
        struct Case { uint32_t timeout; bool fits; int slot; const char* message; };
        const Case cases[] = {
            {5000, true, 500, nullptr},
            {5010, false, 500, "Requested timeout for ping is to big: {5010}"},
            {3, true, 1, nullptr},
            {0, true, 1, nullptr},
            {25, true, 2, nullptr},
        };
        for (const Case& c : cases)
        {
            Lanvo::TimedConnection connection;
            connection.id = 4;
            logtest::LogCapture capture;
            CHECK_EQUAL(c.fits, timer.AddPingTimer(connection, c.timeout, 1000));
            CHECK_EQUAL(c.slot, timer.SlotOf(connection));
            CHECK_EQUAL(1000u + c.timeout, connection.pingDeadline);
            CHECK(LoggedOnly(capture, c.message));
            connection.LeaveTimerList();
            CHECK_EQUAL(-1, timer.SlotOf(connection));
        }
        Lanvo::UserMessageEvent event = BlankEvent();
        logtest::LogCapture capture;
        CHECK(!timer.AddRTOTimer(event, 9999));
        CHECK(LoggedOnly(capture, "Requested timeout for RTO timer is too big: {9999}"));
        CHECK_EQUAL(500, timer.SlotOf(event));
        Lanvo::LeaveResendList(event);
    }

    TEST(AlreadyListedMembersAreRefusedAndStayPut)
    {
        Lanvo::Timer timer(10, 1000, 0);
        Lanvo::TimedConnection connection;
        connection.id = 7;
        CHECK(timer.AddConnectingTimer(connection, 50, 0));
        logtest::LogCapture capture;
        CHECK(!timer.AddPingTimer(connection, 100, 0));
        CHECK(LoggedOnly(capture, "AddPing: Connection {7} has already in the list"));
        capture.Clear();
        CHECK(!timer.AddConnectingTimer(connection, 100, 0));
        CHECK(LoggedOnly(capture, "AddConnection: Connection {7} has already in the list"));
        CHECK_EQUAL(5, timer.SlotOf(connection));

        Lanvo::UserMessageEvent event = BlankEvent();
        CHECK(timer.AddRTOTimer(event, 30));
        capture.Clear();
        CHECK(!timer.AddRTOTimer(event, 30));
        CHECK(LoggedOnly(capture, "Event has already in the list"));
        CHECK_EQUAL(3, timer.SlotOf(event));
    }

    TEST(DueSlotsComeOnePerTick_AndHandBackTheirMembersFrontFirst)
    {
        Lanvo::Timer timer(10, 100, 1000);
        Lanvo::TimedConnection a, b, c;
        a.id = 1; b.id = 2; c.id = 3;
        Lanvo::UserMessageEvent resend = BlankEvent();
        timer.AddPingTimer(a, 20, 1000);
        timer.AddPingTimer(b, 20, 1000);
        timer.AddConnectingTimer(c, 20, 1000);
        timer.AddRTOTimer(resend, 10);
        // A member in the middle of a list leaves it alone.
        b.LeaveTimerList();
        timer.AddPingTimer(b, 20, 1000);

        CHECK(timer.NextDueSlot(1000) == nullptr);
        Lanvo::TimerSlot* slot0 = timer.NextDueSlot(1001);
        REQUIRE CHECK(slot0 != nullptr);
        CHECK(slot0->PopPing() == nullptr);
        Lanvo::TimerSlot* slot1 = timer.NextDueSlot(1011);
        REQUIRE CHECK(slot1 != nullptr);
        CHECK(slot1->PopResend() == &resend);
        CHECK(slot1->PopResend() == nullptr);
        CHECK(timer.NextDueSlot(1011) == nullptr);
        // A late caller catches up one slot per call.
        Lanvo::TimerSlot* slot2 = timer.NextDueSlot(1500);
        REQUIRE CHECK(slot2 != nullptr);
        CHECK(slot2->PopPing() == &b);
        CHECK(slot2->PopPing() == &a);
        CHECK(slot2->PopPing() == nullptr);
        CHECK(slot2->PopConnecting() == &c);
        CHECK(!a.IsInTimerList() && !b.IsInTimerList() && !c.IsInTimerList() && resend.next == nullptr);
        CHECK_EQUAL(3u, timer.Current());
    }

    TEST(StampsAcrossTheWrapStillFallDue)
    {
        Lanvo::Timer timer(10, 100, 0xFFFFFFF0u);
        Lanvo::TimedConnection a;
        timer.AddPingTimer(a, 10, 0xFFFFFFF0u);
        CHECK(timer.NextDueSlot(0xFFFFFFF5u) != nullptr);
        Lanvo::TimerSlot* slot = timer.NextDueSlot(5);
        REQUIRE CHECK(slot != nullptr);
        CHECK(slot->PopPing() == &a);
    }
}
