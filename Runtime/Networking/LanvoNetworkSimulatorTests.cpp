/*
 * Checks how the network simulator delays, drops and orders packets, first on a simulator alone
 * and then through peers on loopback. The direct tests hand packets to AddSendPacket with a
 * SimulatedConnection, then collect due slots with GetSendPackets and give each back with
 * ReleasePackets. A true answer from AddSendPacket means that the simulator has taken charge of
 * the packet, even when it drops it. The last two tests go through ConnectWithSimulator, which
 * needs SetNetworkSimulator on the same host beforehand.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoNetworkSimulator.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <set>
#include <string>

using namespace lanvotest;

namespace lanvosimulatortests
{
    // Matches a part of the captured text anywhere, so a caller may leave out whatever varies
    // around it.
    bool LoggedLine(logtest::LogCapture& capture, const std::string& text)
    {
        return capture.Text().find(text) != std::string::npos;
    }

    struct SimulatedConnection
    {
        // Loss is a percentage from 0 to 100, and the same minimum and average serve both
        // directions. The defaults of 50 and 150 lie inside the 10 to 500 range that most tests
        // here give their simulator.
        explicit SimulatedConnection(float loss, int32_t minDelay = 50, int32_t avgDelay = 150)
        {
            connection.id = 1;
            connection.simulatorParams = new Lanvo::ConnectionSimulatorParams(minDelay, avgDelay, minDelay, avgDelay, loss);
        }
        Lanvo::NetConnection connection;
    };
}

using namespace lanvosimulatortests;

SUITE(LanvoNetworkSimulatorTests)
{
    TEST(SimulatedDelay_Table)
    {
        // The draw stands for a random 32-bit number, passed in so that the result is fixed. The
        // halfway draw 0x80000000 gives 50 + 100 * ln 2 = 119.3, cut to 119. By the same curve
        // 0xFFFF0000 would give about 1159, so the cap of 500 applies.
        struct Case { uint32_t draw, minDelay, avgDelay, maxTimeout, expected; };
        const Case cases[] = {
            {0, 50, 150, 500, 50},
            {0xFFFFFFFFu, 50, 150, 500, 500},
            {0x80000000u, 50, 150, 500, uint32_t(50 + 100 * std::log(2.0))},
            {0xFFFF0000u, 50, 150, 500, 500},
            // An average below the minimum drives every delay to the cap.
            {0x40000000u, 150, 50, 500, 500},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Lanvo::SimulatedDelay(c.draw, c.minDelay, c.avgDelay, c.maxTimeout));
    }

    TEST(LossOfAHundredDropsEverything_LossOfZeroNothing)
    {
        const uint8_t bytes[32] = {1};
        for (float loss : {100.0f, 0.0f})
        {
            Lanvo::NetworkSimulator simulator(1500, 100, 10, 500);
            SimulatedConnection link(loss);
            // Dropped packets must still answer true: with false the caller would take them as not
            // handled and send them itself, which would undo the loss.
            for (int i = 0; i < 200; ++i)
                CHECK(simulator.AddSendPacket(link.connection, bytes, sizeof(bytes)));
            // Nothing is collected in this test, so without loss all 200 packets are still queued
            // here.
            CHECK_EQUAL(loss > 0 ? 0u : 200u, simulator.QueuedCount());
        }
    }

    TEST(PacketsOutsideTheSimulatorAreHandledAtOnce)
    {
        Lanvo::NetworkSimulator simulator(100, 10, 10, 500);
        const uint8_t bytes[200] = {};
        Lanvo::NetConnection plain;
        // A connection without simulatorParams is not simulated, so its packet is left to the
        // caller.
        CHECK(!simulator.AddSendPacket(plain, bytes, 50));
        SimulatedConnection link(0);
        logtest::LogCapture capture;
        // The simulator was made for packets of up to 100 bytes; 101 is the first length it
        // refuses, and the capture has to exist before the call to see the message.
        CHECK(!simulator.AddSendPacket(link.connection, bytes, 101));
        CHECK(LoggedLine(capture, "packet length to big; packet length {101}, max length {100}"));
        // Shorter than one tick: not delayed.
        SimulatedConnection quick(0, 5, 5);
        CHECK(!simulator.AddSendPacket(quick.connection, bytes, 50));
        CHECK_EQUAL(0u, simulator.QueuedCount());
    }

    // A packet whose delay is shorter than a tick goes at once only while
    // nothing of its connection waits; behind a waiting one it queues.
    TEST(ShortDelays_NeverOvertakeAWaitingPacket)
    {
        Lanvo::NetworkSimulator simulator(64, 10, 10, 500);
        // With the average equal to the minimum the random part is zero, so the delay is exactly
        // 100 and the first packet is sure to be waiting when the second comes.
        SimulatedConnection link(0, 100, 100);
        const uint8_t first[8] = {1};
        REQUIRE CHECK(simulator.AddSendPacket(link.connection, first, sizeof(first)));
        // Now the connection's delays drop below a tick.
        link.connection.simulatorParams->outMinDelay = 2;
        // Both values are lowered together, which keeps the delay exact: 2, well under the tick of
        // 10. On its own such a packet would go at once.
        link.connection.simulatorParams->outAvgDelay = 2;
        const uint8_t second[8] = {2};
        CHECK(simulator.AddSendPacket(link.connection, second, sizeof(second)));
        CHECK_EQUAL(2u, simulator.QueuedCount());
        std::vector<int> order;
        const uint32_t start = Lanvo::GetCurrentTimeStamp();
        // The bound of 60000 only ends a run in which a packet never comes out. The unsigned
        // difference stays right when the time stamp wraps.
        while (order.size() < 2 && Lanvo::GetCurrentTimeStamp() - start < 60000)
        {
            // More than one slot can be due at the same time, so the loop asks until it gets null.
            // Each slot is read in full before it is released, as its packets must not be used
            // afterwards.
            while (Lanvo::SimulationPackets* slot = simulator.GetSendPackets(Lanvo::GetCurrentTimeStamp()))
            {
                for (Lanvo::SimulatedPacket* packet = slot->First(); packet; packet = slot->Next(packet))
                    order.push_back(packet->Bytes()[0]);
                simulator.ReleasePackets(*slot);
            }
            usleep(1000);
        }
        CHECK(order == (std::vector<int>{1, 2}));
        // Once nothing waits, short delays go at once again.
        const uint8_t third[8] = {3};
        // The releases above emptied the queue, so there is nothing left to overtake and the
        // answer is false.
        CHECK(!simulator.AddSendPacket(link.connection, third, sizeof(third)));
        CHECK_EQUAL(0u, simulator.QueuedCount());
    }

    TEST(DelaysStayWithinTheBoundsAndKeepTheOrder)
    {
        Lanvo::NetworkSimulator simulator(64, 100, 10, 500);
        SimulatedConnection link(0);
        const int count = 60;
        uint32_t added[count];
        for (int i = 0; i < count; ++i)
        {
            // The first byte carries the index by which the packet is recognised on collection;
            // this holds for counts up to 256.
            uint8_t bytes[8] = {uint8_t(i)};
            added[i] = Lanvo::GetCurrentTimeStamp();
            REQUIRE CHECK(simulator.AddSendPacket(link.connection, bytes, sizeof(bytes)));
        }
        std::vector<int> order;
        // The wheel is collected at every millisecond from the last packet's
        // add on, by a clock of the test's own: a late turn of this thread
        // would otherwise show as a packet held too long.
        const uint32_t start = Lanvo::GetCurrentTimeStamp();
        // No packet may be held beyond 500, so 1500 leaves ample room, and a missing packet ends
        // the loop instead of hanging it.
        for (uint32_t now = start; order.size() < size_t(count) && now - start < 1500; ++now)
        {
            while (Lanvo::SimulationPackets* slot = simulator.GetSendPackets(now))
            {
                for (Lanvo::SimulatedPacket* packet = slot->First(); packet; packet = slot->Next(packet))
                {
                    int index = packet->Bytes()[0];
                    order.push_back(index);
                    // The loop starts at a time no earlier than any entry in added, so this
                    // unsigned difference can't go below zero.
                    uint32_t waited = now - added[index];
                    // One tick of slack each way for the wheel's granularity.
                    CHECK(waited + 10 >= 50);
                    // With the cap at 500, a wait of 520 still passes and 521 fails.
                    CHECK(waited <= 500 + 20);
                }
                simulator.ReleasePackets(*slot);
            }
        }
        REQUIRE CHECK_EQUAL(count, int(order.size()));
        // Each packet draws its own delay, so a later one may well draw a shorter delay than an
        // earlier one. It must still come out behind it.
        for (int i = 0; i < count; ++i)
            CHECK_EQUAL(i, order[i]);
        CHECK_EQUAL(0u, simulator.QueuedCount());
    }

    TEST(ConnectWithSimulator_RefusesWithoutASimulatorAndOutOfBoundsDelays)
    {
        LanvoConnectionConfig config = QuickConfig();
        // SetNetworkSimulator is never called on this peer, which alone is reason enough to refuse
        // otherwise valid delays.
        Peer plain(config, 2);
        {
            logtest::LogCapture capture;
            uint8_t error = 0;
            CHECK_EQUAL(0, int(plain.User().ConnectWithSimulator("127.0.0.1", 9, 0, error,
                                                                 new Lanvo::ConnectionSimulatorParams(50, 150, 50, 150, 0))));
            CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
            CHECK(LoggedLine(capture, "This host isn't configured to use simulator"));
        }
        Peer simulated(config, 2);
        // Allows delays from 10 to 500. Each case below breaks one rule: 5 is under the minimum,
        // 600 is over the maximum, and twice a minimum of 200 exceeds its average of 150, once
        // inbound and once outbound.
        simulated.User().SetNetworkSimulator(10, 500);
        struct Case { int32_t outMin, outAvg, inMin, inAvg; const char* message; };
        const Case cases[] = {
            {5, 150, 50, 150, "minimal delay timeout for this host greater that one of timeout parameters for this connection"},
            {50, 150, 50, 600, "maximum delay timeout for this host less that one of timeout parameters for this connection"},
            {50, 150, 200, 150, "minimum delay timeout should be less than average timeout"},
            {200, 150, 50, 150, "minimum delay timeout should be less than average timeout"},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            uint8_t error = 0;
            CHECK_EQUAL(0, int(simulated.User().ConnectWithSimulator("127.0.0.1", 9, 0, error,
                                                                     new Lanvo::ConnectionSimulatorParams(c.outMin, c.outAvg, c.inMin, c.inAvg, 0))));
            CHECK(LoggedLine(capture, c.message));
            // A refused call must leave the first connection slot free.
            CHECK_EQUAL(int(Lanvo::kConnectionFree), simulated.User().ConnectionState(1));
        }
        uint8_t error = 0;
        // Getting id 1 after four refusals shows that none of them used up a slot.
        CHECK_EQUAL(1, int(simulated.User().ConnectWithSimulator("127.0.0.1", 9, 0, error,
                                                                 new Lanvo::ConnectionSimulatorParams(50, 150, 50, 150, 0))));
    }

    TEST(ReliableKindsUnderTwentyPercentLoss_ArriveOnce_SequencedInOrder)
    {
        for (LanvoQosType kind : {LanvoQosType::Reliable, LanvoQosType::ReliableSequenced})
        {
            LanvoConnectionConfig config = QuickConfig();
            config.AddChannel(kind);
            Peer a(config, 2), b(config, 2);
            // Only this side simulates, and it has to be set up before connecting. The cap of 50
            // keeps retransmissions quick enough for the test.
            a.User().SetNetworkSimulator(1, 50);
            uint8_t error = 0;
            uint16_t id = a.User().ConnectWithSimulator("127.0.0.1", b.Port(), 0, error,
                                                        new Lanvo::ConnectionSimulatorParams(1, 3, 1, 3, 20));
            REQUIRE CHECK(id != 0);
            bool connectedA = false, connectedB = false;
            uint16_t idB = 0;
            PumpUntil({&a, &b}, [&] {
                // Once true, the flag stops further pops from a, while b is popped on each round
                // because its event also brings the connection id.
                connectedA = connectedA || a.Pop().kind == Lanvo::kRecConnect;
                PoppedEvent fromB = b.Pop();
                if (fromB.kind == Lanvo::kRecConnect)
                {
                    connectedB = true;
                    idB = fromB.connection;
                }
                return connectedA && connectedB;
            });
            REQUIRE CHECK(connectedA && connectedB && idB != 0);
            const int count = 100;
            int sent = 0;
            std::vector<int> arrived;
            PumpUntil({&a, &b}, [&] {
                // Sends as the queue has room.
                while (sent < count)
                {
                    // The number goes low byte first, as the receiving side puts it together
                    // again: 99 is sent as 99, 0. The last two bytes are filler.
                    uint8_t payload[4] = {uint8_t(sent), uint8_t(sent >> 8), 0xAB, 0xCD};
                    uint8_t sendError = 0;
                    // A full queue ends this round only. As sent is not advanced, the same number
                    // is tried again on the next round.
                    if (!a.User().Send(id, 0, payload, 4, sendError))
                        break;
                    ++sent;
                }
                for (PoppedEvent event = b.Pop(); event.kind != Lanvo::kRecNothing; event = b.Pop())
                    if (event.kind == Lanvo::kRecData && event.data.size() == 4)
                        arrived.push_back(event.data[0] | (event.data[1] << 8));
                return int(arrived.size()) >= count;
            }, 1800);
            CHECK_EQUAL(count, int(arrived.size()));
            std::set<int> distinct(arrived.begin(), arrived.end());
            // The count alone would miss a duplicate: with one number arriving twice, 100 arrivals
            // hold at most 99 distinct values.
            CHECK_EQUAL(count, int(distinct.size()));
            // The plain reliable kind promises delivery but no order, so only the sequenced kind
            // is compared by position.
            if (kind == LanvoQosType::ReliableSequenced)
                for (size_t i = 0; i < arrived.size(); ++i)
                    CHECK_EQUAL(int(i), arrived[i]);
        }
    }
}
