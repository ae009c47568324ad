/*
 * Drives the socket-free connection records with hand-picked ids, clock values and byte counts,
 * and pins the results at their limits. The clock is an argument throughout, so nothing here waits
 * or needs a socket. In most tests one record carries its state from check to check, so the order
 * of the calls is part of the case and moving one changes the numbers expected after it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoBusRecords.h"
#include "Runtime/Networking/LanvoConnectionRecords.h"

using namespace Lanvo;

SUITE(LanvoConnectionRecordsTests)
{
    TEST(ReplayProtector_Sequence)
    {
        ReplayProtector protector;
        // Starts at 7 so that the 0 checked below proves the call writes lost even before
        // InitPacketId has run.
        int32_t lost = 7;
        CHECK(!protector.IsPacketReplayed(5, lost));
        CHECK_EQUAL(0, lost);
        protector.InitPacketId(100);
        struct Step { uint16_t id; bool replayed; int32_t lost; uint16_t newest; };
        // Each row runs on the state left by the row before. Going from 101 to 105 skips 102, 103
        // and 104, hence 3 lost. 200 is 95 ahead of 105, too far to tell, so lost is -1 and the
        // newest id stays at 105.
        const Step steps[] = {
            {101, false, 0, 101},
            {105, false, 3, 105},
            {103, false, 0, 105},   // never arrived: accepted, its bit stays clear
            {105, false, -1, 105},
            {200, false, -1, 105},
        };
        for (const Step& step : steps)
        {
            CHECK_EQUAL(step.replayed, protector.IsPacketReplayed(step.id, lost));
            CHECK_EQUAL(step.lost, lost);
            CHECK_EQUAL(int(step.newest), int(protector.Newest()));
        }
        CHECK_EQUAL(0u, protector.History() & 0x8u);
        CHECK(protector.IsPacketReplayed(101, lost));
        // Marks the edge of the history: 73 is 32 behind the newest and counts as replayed
        // although it was never passed in, while 72 is 33 behind and does not.
        CHECK(protector.IsPacketReplayed(105 - 32, lost));
        CHECK(!protector.IsPacketReplayed(105 - 33, lost));
    }

    TEST(ReplayProtector_WrapsAndShiftsByThirtyTwo)
    {
        ReplayProtector protector;
        protector.InitPacketId(65535);
        int32_t lost = 0;
        // Ids are 16 bits wide, so 0 is the direct successor of 65535 and nothing counts as lost.
        CHECK(!protector.IsPacketReplayed(0, lost));
        CHECK_EQUAL(0, lost);
        CHECK(protector.IsPacketReplayed(65535, lost));
        // The step from 0 to 32 skips ids 1 to 31 and equals the full width of the history.
        // Shifting a 32-bit value by 32 is undefined in C++, so this distance needs its own
        // handling; the history must come out as exactly 1.
        CHECK(!protector.IsPacketReplayed(32, lost));
        CHECK_EQUAL(31, lost);
        CHECK_EQUAL(1u, protector.History());
    }

    TEST(AckPacing_ThreeAnswersAfterDelay)
    {
        AckPacing pacing;
        pacing.ResetSendAckCounter();
        struct Step { uint32_t now; bool send; };
        // The delay has to be exceeded, not just reached: 33 - 0 is refused and 34 - 0 passes.
        // Each yes restarts the wait, so 67 - 34 = 33 is refused and 68 passes. The third yes at
        // 102 uses up the counter, and later times get no however long the gap.
        const Step steps[] = {{33, false}, {34, true}, {67, false}, {68, true}, {102, true}, {200, false}, {400, false}};
        for (const Step& step : steps)
            CHECK_EQUAL(step.send, pacing.ShouldSendAckAndReduceAckCounter(step.now, 33));
    }

    TEST(DropRates)
    {
        ConnectionStats stats(10, 0);
        // 42 is a marker: it must survive the first calculation, because 100 expected packets are
        // not yet enough to work out a new network rate.
        stats.networkDropRate = 42;
        stats.receivedBytes = 1000;
        stats.droppedBytes = 50;
        stats.expectedPackets = 100;
        stats.lostPackets = 10;
        stats.CalculateDropRate();
        // 50 dropped of 1000 received bytes gives 5 percent.
        CHECK_EQUAL(5, int(stats.overflowDropRate));
        CHECK_EQUAL(42, int(stats.networkDropRate));
        CHECK_EQUAL(0u, stats.receivedBytes);
        CHECK_EQUAL(100u, stats.expectedPackets);

        stats.receivedBytes = 10;
        stats.expectedPackets = 101;
        stats.CalculateDropRate();
        // 101 expected packets are enough. 10 * 100 / 101 is 9.9, cut to 9, and both packet
        // counters start again from 0.
        CHECK_EQUAL(9, int(stats.networkDropRate));
        CHECK_EQUAL(0u, stats.expectedPackets);
        CHECK_EQUAL(0, stats.lostPackets);

        // Far-ahead ids drive the lost count below zero: the rate stays 0.
        stats.receivedBytes = 10;
        stats.expectedPackets = 101;
        stats.lostPackets = -3;
        stats.CalculateDropRate();
        CHECK_EQUAL(0, int(stats.networkDropRate));

        // The calculation above took receivedBytes back to 0, so there is nothing to divide by.
        // The overflow rate then drops to 0 instead of keeping its old value, unlike the network
        // rate.
        stats.overflowDropRate = 7;
        stats.CalculateDropRate();
        CHECK_EQUAL(0, int(stats.overflowDropRate));
    }

    TEST(CountArrival_FarAheadLowersLost)
    {
        ConnectionStats stats;
        // An arrival adds lost + 1 to the expected packets: 3 + 1 = 4 for the first. For -1 that
        // is 0, so expected stays at 4 while the lost counts go from 3 to 2.
        stats.CountArrival(3);
        stats.CountArrival(-1);
        CHECK_EQUAL(4u, stats.expectedPackets);
        CHECK_EQUAL(2, stats.lostPackets);
        CHECK_EQUAL(2, stats.lostPacketsTotal);
    }

    TEST(ReducedPings_FirstThirtyTwo)
    {
        ConnectionStats stats;
        for (int i = 0; i < 32; ++i)
            CHECK(stats.IsPingTimeoutReduced());
        CHECK(!stats.IsPingTimeoutReduced());
        // Reset gives the slot its reduced pings back, puts minRtt at the largest value and makes
        // the next send due at the time passed in.
        stats.Reset(10, 5);
        CHECK(stats.IsPingTimeoutReduced());
        CHECK_EQUAL(0xFFFFFFFFu, stats.minRtt);
        CHECK_EQUAL(5u, stats.nextSendTime);
    }

    TEST(AckWindow_AcknowledgeAndSlide)
    {
        // Both capacities must behave alike.
        for (uint8_t capacity : {uint8_t(32), uint8_t(64)})
        {
            AckWindowArray window;
            window.SetCapacity(capacity);
            UserMessageEvent events[4] = {};
            for (UserMessageEvent& event : events)
                CHECK(window.Add(&event));
            // events[3] is the newest, at distance 0.
            CHECK_EQUAL(&events[2], window.AcknowledgeElem(1));
            CHECK(window.AcknowledgeElem(1) == nullptr);
            // events[2] is acknowledged, but the oldest, events[0], is not, and messages leave the
            // window only from the old end.
            CHECK(window.AdjustSize() == nullptr);
            CHECK_EQUAL(&events[0], window.AcknowledgeElem(3));
            CHECK_EQUAL(&events[0], window.AdjustSize());
            CHECK(window.AdjustSize() == nullptr);
            CHECK_EQUAL(3, int(window.Count()));
            // Distances count from the newest message, so taking out events[0] does not move them:
            // events[1] is still at 2. Once it leaves, events[2], acknowledged earlier, can follow
            // without another acknowledgement.
            CHECK_EQUAL(&events[1], window.AcknowledgeElem(2));
            CHECK_EQUAL(&events[1], window.AdjustSize());
            CHECK_EQUAL(&events[2], window.AdjustSize());
            CHECK_EQUAL(1, int(window.Count()));
            // A distance of the capacity would wrap onto the newest.
            CHECK(window.AcknowledgeElem(capacity) == nullptr);
            CHECK(window.AcknowledgeElem(capacity + 1) == nullptr);
            CHECK_EQUAL(&events[3], window.AcknowledgeElem(0));
        }
    }

    TEST(AckWindow_FullAndUnused)
    {
        AckWindowArray window;
        UserMessageEvent event = {};
        // With capacity 0 the count of 0 already reaches the limit, so an unused window is full
        // and empty at once.
        CHECK(!window.Add(&event));
        CHECK(window.AcknowledgeElem(0) == nullptr);
        CHECK(window.AdjustSize() == nullptr);
        window.SetCapacity(32);
        // The same pointer goes in 32 times, since the window does not look for duplicates.
        for (int i = 0; i < 32; ++i)
            CHECK(window.Add(&event));
        CHECK(window.IsFull());
        CHECK(!window.Add(&event));
    }

    TEST(UserHeaderLayout_ByAckKind)
    {
        struct Case { uint32_t ackKind; bool relayed; uint16_t header, overhead; uint8_t capacity; };
        // The window capacity equals the number of bits in the ack mask, so each message in flight
        // has a bit. In every row the overhead is the header plus 8.
        const Case cases[] = {{0, false, 6, 14, 0}, {1, false, 12, 20, 32}, {2, false, 16, 24, 64},
                              {0, true, 10, 18, 0}, {2, true, 20, 28, 64}};
        for (const Case& c : cases)
        {
            UserHeaderLayout layout = UserHeaderLayoutFor(c.ackKind, c.relayed);
            CHECK_EQUAL(c.header, layout.headerSize);
            CHECK_EQUAL(c.overhead, layout.maxOverhead);
            CHECK_EQUAL(int(c.capacity), int(layout.windowCapacity));
        }
    }

    TEST(BandwidthBucket)
    {
        BandwidthRegulator regulator;
        // Until Set is called the rate is 0, which means no limit.
        CHECK(regulator.CanSend(0, 1000000));
        regulator.Set(1000, 1000, 0.5f);
        CHECK_EQUAL(1000, regulator.BucketSize());
        // The bucket starts full: 1000 - 600 leaves 400. By 1100 another 100 have come in, and 500
        // is too little for 600. The refusal keeps the refill but takes nothing, so at 1300 there
        // are 700, and sending leaves 100.
        CHECK(regulator.CanSend(1000, 600));
        CHECK(!regulator.CanSend(1100, 600));
        CHECK_EQUAL(500, regulator.Tokens());
        CHECK(regulator.CanSend(1300, 600));
        CHECK_EQUAL(100, regulator.Tokens());
        regulator.AddPacketOverhead(40);
        CHECK_EQUAL(60, regulator.Tokens());
        regulator.AddPacketOverhead(60);
        CHECK_EQUAL(0, regulator.Tokens());
        // A long pause refills to the bucket and no further.
        CHECK(regulator.CanSend(1300 + 3600000, 1000));
        CHECK(!regulator.CanSend(1300 + 3600000, 1));
        regulator.Reset();
        CHECK_EQUAL(0, regulator.BucketSize());
        // No tokens are left after Reset, yet the send passes because the limit itself is gone.
        CHECK(regulator.CanSend(0, 1));
    }

    TEST(ConnectionState_BitTests)
    {
        struct Case { int32_t state; bool outOfService, acceptsUser, pinged; };
        // 12 is 8 + 4 and 20 is 16 + 4. Neither sets bit 1 or 2, so both stay in service, and bit
        // 8 or 16 lets user packets in. State 4 is pinged only.
        const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, false, false},
                              {3, true, false, false}, {4, false, false, true}, {8, false, true, true},
                              {12, false, true, true}, {20, false, true, true}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.outOfService, IsOutOfService(c.state));
            CHECK_EQUAL(c.acceptsUser, AcceptsUserPackets(c.state));
            CHECK_EQUAL(c.pinged, IsPinged(c.state));
        }
    }
}
