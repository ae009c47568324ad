/*
 * Runs hosts against each other over loopback sockets and checks handshakes, delivery by channel
 * kind, limits, statistics, multicast, discovery and the answer to malformed packets. A Peer is a
 * whole host, while a RawPeer sends bytes built by hand, so a test can choose ids, order and
 * header fields itself. The hosts advance when a test pumps them, and the list given to PumpUntil
 * or PumpUntilEvent says which of them run; leaving one out holds it still. User data needs a
 * finished connection first, which Handshake makes between two hosts and RawHandshake between a
 * raw peer and a host. Popped events and captured log text are then compared with what was sent.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <string>
#include <sys/un.h>

using namespace lanvotest;

namespace lanvohosttests
{
    // Looks for a part of the captured text, so the severity word and the line end are checked
    // just where the caller includes them in the text.
    bool LoggedText(logtest::LogCapture& capture, const std::string& text)
    {
        return capture.Text().find(text) != std::string::npos;
    }

    // Channel ids follow the order of the list: the first kind becomes channel 0, the second
    // channel 1. QuickConfig brings no channel of its own, so with two kinds channel 2 does not
    // exist.
    LanvoConnectionConfig ConfigWith(std::initializer_list<LanvoQosType> kinds)
    {
        LanvoConnectionConfig config = QuickConfig();
        for (LanvoQosType kind : kinds)
            config.AddChannel(kind);
        return config;
    }

    // Connects a raw peer with the host's own checksum, so the request matches its configuration.
    // The host's connect event is popped here as well, which moves the connection to the reported
    // state and leaves the queue ready for the test's first real event. False also when the event
    // belongs to another connection.
    bool RawHandshake(RawPeer& raw, Peer& host, RawConnection& link)
    {
        if (!RawConnect(raw, host.Port(), host.User().GetTopology().defaultConfig.checksum, link, {&host}))
            return false;
        PoppedEvent event = PumpUntilEvent(host, {&host});
        return event.kind == Lanvo::kRecConnect && event.connection == link.hostId;
    }

    // Sends the host a ping with chosen timing and drop rates. The link supplies the ids and
    // sessions, so it must come from a finished RawHandshake.
    void SendRawPing(RawPeer& raw, Peer& host, RawConnection& link, uint32_t echoedTime, uint32_t echoDelay,
                     uint8_t overflowRate, uint8_t networkRate)
    {
        Lanvo::PingPacket ping;
        ping.header.type = Lanvo::kPing;
        // The number advances in the link, so the next packet sent over it does not repeat this
        // one.
        ping.header.packetId = link.nextPacketId++;
        ping.header.session = link.rawSession;
        ping.header.senderConnectionId = link.rawId;
        ping.header.receiverConnectionId = link.hostId;
        // A marker and not a real time: the host stores it as stats.remoteTime, and tests wait for
        // 77 there to know that this ping has been handled.
        ping.sentTime = 77;
        ping.echoedTime = echoedTime;
        ping.echoDelay = echoDelay;
        ping.overflowDropRate = overflowRate;
        ping.networkDropRate = networkRate;
        // The header carries the raw side's session, this field the host's own, so the ping names
        // both ends of the connection.
        ping.echoedSession = link.hostSession;
        std::vector<uint8_t> bytes(Lanvo::kPingSize);
        Lanvo::WritePing(bytes.data(), bytes.size(), ping);
        raw.SendTo(host.Port(), bytes);
    }

    // Makes a run of rising values that wraps after 255: Bytes(4, 254) is 254, 255, 0, 1.
    // Neighbouring bytes differ, so a payload that was shifted, cut or joined in the wrong order
    // does not compare equal.
    std::vector<uint8_t> Bytes(size_t count, uint8_t first = 0)
    {
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = uint8_t(first + i);
        return bytes;
    }
}

using namespace lanvohosttests;

SUITE(LanvoHostTests)
{
    TEST(Handshake_StatesGoFromConnectingAndAcceptedToReported)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Reliable});
        Peer a(config, 2), b(config, 2);
        REQUIRE CHECK(a.IsOpen() && b.IsOpen());
        uint8_t error = 0;
        uint16_t id = a.User().Connect("127.0.0.1", b.Port(), 0, error);
        // Ids start at 1, because 0 is what Connect returns when it fails.
        REQUIRE CHECK_EQUAL(1, int(id));
        CHECK_EQUAL(int(Lanvo::kConnectionConnecting), a.User().ConnectionState(id));
        // This pump lets the request out. From here each wait runs one side alone, so the states
        // between the two ends can be seen: b accepts and answers, a reads the answer and is
        // connected, then b hears from a and is connected too. Pumping both together could run
        // past the accepted state before it is looked at.
        a.Pump();
        CHECK(PumpUntil({&b}, [&] { return b.User().ConnectionState(1) == Lanvo::kConnectionAccepted; }));
        CHECK(PumpUntil({&a}, [&] { return a.User().ConnectionState(id) == Lanvo::kConnectionConnected; }));
        CHECK(PumpUntil({&b}, [&] { return b.User().ConnectionState(1) == Lanvo::kConnectionConnected; }));
        // Popping the connect event is what turns connected into reported, so the pops must come
        // after the waits above and before the two state checks below.
        PoppedEvent fromA = a.Pop();
        PoppedEvent fromB = b.Pop();
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(fromA.kind));
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(fromB.kind));
        CHECK_EQUAL(1, int(fromB.connection));
        CHECK_EQUAL(int(Lanvo::kConnectionReported), a.User().ConnectionState(id));
        CHECK_EQUAL(int(Lanvo::kConnectionReported), b.User().ConnectionState(1));
    }

    // Both sides have the same two kinds in a different order. That is enough for the checksums to
    // differ, since channel 0 would mean something else at each end.
    TEST(ChecksumMismatch_RequesterLogsAndPopsErrorTen)
    {
        Peer a(ConfigWith({LanvoQosType::Reliable, LanvoQosType::Unreliable}), 2);
        Peer b(ConfigWith({LanvoQosType::Unreliable, LanvoQosType::Reliable}), 2);
        uint8_t error = 0;
        uint16_t id = a.User().Connect("127.0.0.1", b.Port(), 0, error);
        // Set up before the first pump: the refusal is read, and its line logged, while the hosts
        // are pumped.
        logtest::LogCapture capture;
        PoppedEvent event = PumpUntilEvent(a, {&a, &b});
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(event.kind));
        CHECK_EQUAL(int(id), int(event.connection));
        CHECK_EQUAL(int(Lanvo::kNetErrConfigMismatch), int(event.error));
        CHECK(LoggedText(capture, "Log: Channel configuration mismatch\n"));
        // With the event popped, the requester's slot is free again. The refusing side holds no
        // connection in slot 1 either.
        CHECK_EQUAL(int(Lanvo::kConnectionFree), a.User().ConnectionState(id));
        CHECK_EQUAL(int(Lanvo::kConnectionFree), b.User().ConnectionState(1));
    }

    // Gives each kind a fresh pair of hosts and sends 20 messages over its one channel. The
    // lost-or-doubled check and the order check share one comparison, because a message's length
    // and content both follow from its number.
    TEST(EveryKind_DeliversItsMessagesOnceAndInOrder)
    {
        struct Case { LanvoQosType kind; bool ordered; };
        const Case cases[] = {
            {LanvoQosType::Unreliable, true},        {LanvoQosType::UnreliableFragmented, true},
            {LanvoQosType::UnreliableSequenced, true}, {LanvoQosType::Reliable, true},
            {LanvoQosType::ReliableFragmented, true}, {LanvoQosType::ReliableSequenced, true},
            {LanvoQosType::AllCostDelivery, true},
        };
        for (const Case& c : cases)
        {
            LanvoConnectionConfig config = ConfigWith({c.kind});
            Peer a(config, 2), b(config, 2);
            std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
            REQUIRE CHECK(ids.first != 0);
            const int count = 20;
            for (int i = 0; i < count; ++i)
            {
                // Message 0 is 10 bytes starting at 0, message 3 is 13 bytes starting at 3,
                // message 19 is 29 bytes starting at 19.
                std::vector<uint8_t> payload = Bytes(size_t(10 + i), uint8_t(i));
                uint8_t error = 0;
                CHECK(a.User().Send(ids.first, 0, payload.data(), uint16_t(payload.size()), error));
                CHECK_EQUAL(0, int(error));
            }
            int received = 0;
            bool inOrder = true;
            PumpUntil({&a, &b}, [&] {
                // Empties the whole queue on each pass instead of stopping at 20, so a repeated
                // message waiting there takes the count past 20 and fails the check below.
                for (PoppedEvent event = b.Pop(); event.kind != Lanvo::kRecNothing; event = b.Pop())
                {
                    if (event.kind != Lanvo::kRecData)
                        continue;
                    // The expected message is built from the number received so far. After a gap,
                    // a swap or a repeat the next comparison fails, and inOrder then stays false.
                    inOrder = inOrder && event.data == Bytes(size_t(10 + received), uint8_t(received));
                    ++received;
                }
                return received >= count;
            });
            CHECK_EQUAL(count, received);
            CHECK(inOrder);
        }
    }

    // Reads a host's packets byte by byte to see how reliable messages were joined. Each 15-byte
    // payload takes 16 bytes inside the joined message, and the message's own header takes 5, so
    // three payloads give 5 + 3 * 16 = 53.
    TEST(ThreeReliableMessages_LeaveAsOneCombinedMessageOfLength53)
    {
        struct Case { uint16_t maxCount; std::vector<int> elementsPerMessage; };
        // With a limit of 10, three messages leave as one. With a limit of 2, five leave as three
        // and then two: the limit counts the messages joined onto the first, not the first itself.
        const Case cases[] = {{10, {3}}, {2, {3, 2}}};
        for (const Case& c : cases)
        {
            LanvoConnectionConfig config = ConfigWith({LanvoQosType::Reliable});
            config.MaxCombinedReliableMessageCount = c.maxCount;
            Peer a(config, 2);
            RawPeer raw;
            RawConnection link;
            // The raw side plays the accepting peer: it answers the request with a ping.
            uint8_t error = 0;
            uint16_t id = a.User().Connect("127.0.0.1", raw.Port(), 0, error);
            // The request has to be read, not just awaited, because the answering ping must echo
            // the session it carries.
            std::vector<uint8_t> request = raw.Receive(1000, {&a});
            Lanvo::ConnectRequest parsed;
            REQUIRE CHECK(Lanvo::ReadConnectRequest(request.data(), request.size(), parsed));
            Lanvo::PingPacket ping;
            ping.header.type = Lanvo::kPing;
            ping.header.packetId = 9;
            ping.header.session = link.rawSession;
            // 5 is the id the raw side picks for itself. The host puts it at the front of the user
            // packets it sends back, and the loop below picks them out by it.
            ping.header.senderConnectionId = 5;
            ping.header.receiverConnectionId = id;
            // Ties the ping to this very request; id and echoed session together tell the host
            // which of its connections was answered.
            ping.echoedSession = parsed.header.session;
            std::vector<uint8_t> bytes(Lanvo::kPingSize);
            Lanvo::WritePing(bytes.data(), bytes.size(), ping);
            raw.SendTo(a.Port(), bytes);
            REQUIRE CHECK_EQUAL(int(Lanvo::kRecConnect), int(PumpUntilEvent(a, {&a}).kind));

            int total = 0;
            for (int n : c.elementsPerMessage)
                total += n;
            for (int i = 0; i < total; ++i)
            {
                // The payloads start at 0, 16, 32 and so on. Nothing is pumped between these
                // sends, so the messages are all queued when the first packet is filled.
                std::vector<uint8_t> payload = Bytes(15, uint8_t(i * 16));
                CHECK(a.User().Send(id, 0, payload.data(), 15, error));
            }
            std::vector<int> seen;
            // The difference of two unsigned stamps stays right when the clock wraps to 0 in
            // between.
            uint32_t start = Lanvo::GetCurrentTimeStamp();
            while (seen.size() < c.elementsPerMessage.size() &&
                   Lanvo::GetCurrentTimeStamp() - start < lanvotest::kEventWaitMs)
            {
                std::vector<uint8_t> packet = raw.Receive(200, {&a});
                // Passes over an empty read, other kinds of packet, and those too short for the
                // 12-byte header and the first 3 bytes of a message.
                if (packet.size() < 12 + 3 || Lanvo::ReadBE16(packet.data()) != 5)
                    continue;
                // Header of ack kind 1 is 12 bytes; then channel, length, reliable id.
                for (size_t at = 12; at + 5 <= packet.size();)
                {
                    // The low 15 bits are the length of the whole message with its header, and the
                    // top bit has to be set on these joined messages. A length of 53 is thus
                    // written as 0x8035.
                    uint16_t field = Lanvo::ReadBE16(packet.data() + at + 1);
                    uint16_t length = field & 0x7FFF;
                    // A length below the 5 header bytes cannot be real, and a length of 0 would
                    // keep the walk on the same spot for ever.
                    if (length < 5)
                        break;
                    CHECK(field & 0x8000);
                    // Turns the length back into a number of payloads: (53 - 5) / 16 = 3. The
                    // check after it makes sure that nothing was left over by the division.
                    seen.push_back(int(length - 5) / 16);
                    CHECK_EQUAL(0, int(length - 5) % 16);
                    at += length;
                }
            }
            // Compares order as well as numbers, so two followed by three would fail where three
            // followed by two is expected.
            CHECK(seen == c.elementsPerMessage);
            if (c.maxCount == 10)
                CHECK(!seen.empty() && 5 + 3 * 16 == 53);
        }
    }

    // A state update channel keeps the newest value: a message still waiting is replaced by the
    // next one on the same channel. The three sends therefore come before the first pump, while
    // nothing has left the queue.
    TEST(StateUpdateChannel_ThreeSendsBeforeAPop_DeliverOnlyTheThird)
    {
        for (LanvoQosType kind : {LanvoQosType::StateUpdate, LanvoQosType::ReliableStateUpdate})
        {
            LanvoConnectionConfig config = ConfigWith({kind});
            Peer a(config, 2), b(config, 2);
            std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
            REQUIRE CHECK(ids.first != 0);
            for (uint8_t i = 1; i <= 3; ++i)
            {
                // The payload is filled with the message's own number, so the one that arrives
                // tells which send it came from.
                std::vector<uint8_t> payload(8, i);
                uint8_t error = 0;
                CHECK(a.User().Send(ids.first, 0, payload.data(), 8, error));
            }
            PoppedEvent event = PumpUntilEvent(b, {&a, &b});
            CHECK_EQUAL(int(Lanvo::kRecData), int(event.kind));
            CHECK(event.data == std::vector<uint8_t>(8, 3));
            // Nothing older follows.
            PumpUntil({&a, &b}, [] { return false; }, 60);
            // The pumping for 60 ms above gives an older message time to turn up; without it an
            // empty queue would prove little.
            CHECK_EQUAL(int(Lanvo::kRecNothing), int(b.Pop().kind));
        }
    }

    // An unfragmented channel is bounded by one packet, 1472 bytes at an MTU of 1500. A fragmented
    // one is bounded by the number of pieces: 128 pieces of 500 bytes hold 64000 bytes, and one
    // byte more would need a 129th.
    TEST(MessageLimits_ByChannelKind)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Unreliable, LanvoQosType::ReliableFragmented});
        config.FragmentSize = 500;
        Peer a(config, 2), b(config, 2);
        std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
        REQUIRE CHECK(ids.first != 0);
        std::vector<uint8_t> big = Bytes(64000);
        logtest::LogCapture outer;
        struct Case { uint8_t channel; uint16_t length; bool accepted; uint8_t error; const char* message; };
        const Case cases[] = {
            {0, 1472, true, 0, nullptr},
            {0, 1473, false, Lanvo::kNetErrMessageTooLong, "does not support fragmented messages; MTU: {1500}, message length: {1473}, max length {1472}"},
            {1, 500 * 128, true, 0, nullptr},
            {1, 500 * 128 + 1, false, Lanvo::kNetErrNoResources, "no free events for long message"},
        };
        for (const Case& c : cases)
        {
            // A new capture for each case, so that a line logged by an earlier one cannot satisfy
            // this one. The error is reset for the same reason.
            logtest::LogCapture capture;
            uint8_t error = 0;
            CHECK_EQUAL(c.accepted, a.User().Send(ids.first, c.channel, big.data(), c.length, error));
            CHECK_EQUAL(int(c.error), int(error));
            if (c.message)
                CHECK(LoggedText(capture, c.message));
        }
        uint8_t error = 0;
        // The configuration has channels 0 and 1, so 2 is the first id past the end.
        CHECK(!a.User().Send(ids.first, 2, big.data(), 10, error));
        CHECK_EQUAL(int(Lanvo::kNetErrBadChannel), int(error));
        // Id 0 stands for no connection and is refused like an unknown one.
        CHECK(!a.User().Send(0, 0, big.data(), 10, error));
        CHECK_EQUAL(int(Lanvo::kNetErrBadConnection), int(error));
    }

    // Checks joining twice: first with a real sender, then with fragments put in a chosen order by
    // hand. A 1201-byte message with a FragmentSize of 500 splits into 500, 500 and 201 bytes.
    TEST(FragmentedMessage_ArrivesJoined_AlsoWhenFragmentsComeOutOfOrder)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::UnreliableFragmented});
        config.FragmentSize = 500;
        {
            Peer a(config, 2), b(config, 2);
            std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
            REQUIRE CHECK(ids.first != 0);
            std::vector<uint8_t> message = Bytes(1201, 7);
            uint8_t error = 0;
            REQUIRE CHECK(a.User().Send(ids.first, 0, message.data(), 1201, error));
            // The sender counts the message as a whole, once, while the receiver further down
            // counts its three fragments.
            CHECK_EQUAL(1u, unsigned(a.User().OutgoingMessageCount()));
            PoppedEvent event = PumpUntilEvent(b, {&a, &b});
            CHECK_EQUAL(int(Lanvo::kRecData), int(event.kind));
            CHECK(event.data == message);
            // Each fragment counts as a message that came in.
            CHECK_EQUAL(3u, unsigned(b.Net().IncomingMessageCount()));
        }
        // Starts over with a host that a raw peer connects to. The two hosts above are gone by
        // now, since their block has ended.
        Peer host(config, 2);
        RawPeer raw;
        RawConnection link;
        REQUIRE CHECK(RawHandshake(raw, host, link));
        std::vector<uint8_t> message = Bytes(1201, 3);
        const uint32_t flags = Lanvo::kQosFragmented;
        // The three fragments travel in one packet, so the order in this buffer is the order in
        // which the host reads them, whatever the network does.
        std::vector<uint8_t> messages;
        for (uint8_t index : {2, 0, 1})
        {
            Lanvo::MessageHeader header;
            header.fragmentId = 40;
            header.fragmentIndex = index;
            header.fragmentCount = 3;
            size_t offset = size_t(index) * 500;
            // The last fragment is short: for index 2 the offset is 1000 and the end min(1500,
            // 1201) = 1201, which leaves 201 bytes. It is also the first one sent, so the host
            // cannot take the size or place of a fragment from its arrival order.
            std::vector<uint8_t> part(message.begin() + long(offset), message.begin() + long(std::min<size_t>(offset + 500, 1201)));
            std::vector<uint8_t> bytes = Message(flags, header, part);
            messages.insert(messages.end(), bytes.begin(), bytes.end());
        }
        raw.SendTo(host.Port(), UserPacket(link, messages));
        PoppedEvent event = PumpUntilEvent(host, {&host});
        CHECK_EQUAL(int(Lanvo::kRecData), int(event.kind));
        CHECK(event.data == message);
    }

    // The first and the last entry of the table are the two halves of message 9; the four between
    // them carry an index or a count that does not fit. A host that let one of those change the
    // stored count or fill a piece would deliver something else, or nothing.
    TEST(HostileFragments_AreDroppedWithoutTouchingTheMessageBeingJoined)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::UnreliableFragmented});
        Peer host(config, 2);
        RawPeer raw;
        RawConnection link;
        REQUIRE CHECK(RawHandshake(raw, host, link));
        struct Fragment { uint8_t id, index, count; };
        // Index past the count, count 0 and above 128, a count that differs
        // from the stored one, then the two real halves.
        const Fragment fragments[] = {{9, 0, 2}, {9, 5, 2}, {9, 1, 0}, {9, 200, 201}, {9, 1, 3}, {9, 1, 2}};
        std::vector<uint8_t> messages;
        for (const Fragment& f : fragments)
        {
            Lanvo::MessageHeader header;
            header.fragmentId = f.id;
            header.fragmentIndex = f.index;
            header.fragmentCount = f.count;
            // The fill is the index plus 1, so index 0 brings four bytes of 1 and index 1 four
            // bytes of 2.
            std::vector<uint8_t> bytes = Message(Lanvo::kQosFragmented, header, std::vector<uint8_t>(4, uint8_t(f.index + 1)));
            messages.insert(messages.end(), bytes.begin(), bytes.end());
        }
        raw.SendTo(host.Port(), UserPacket(link, messages));
        PoppedEvent event = PumpUntilEvent(host, {&host});
        CHECK_EQUAL(int(Lanvo::kRecData), int(event.kind));
        // The joined message is 1 1 1 1 2 2 2 2, the two real halves in index order.
        std::vector<uint8_t> expected(4, 1);
        expected.insert(expected.end(), 4, 2);
        CHECK(event.data == expected);
        // A fragment that does not fit is dropped by itself; the connection is not closed for it.
        CHECK_EQUAL(int(Lanvo::kConnectionReported), host.User().ConnectionState(link.hostId));
    }

    // A hostile peer's fragments that join to more than a receive buffer
    // can take: dropped with a warning, so the host's later messages still
    // come through instead of queueing behind it for ever.
    TEST(HostileFragments_JoiningPastTheLongestMessage_AreDroppedAndTheNextMessageArrives)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::UnreliableFragmented});
        Peer host(config, 2);
        RawPeer raw;
        RawConnection link;
        REQUIRE CHECK(RawHandshake(raw, host, link));
        logtest::LogCapture capture;
        // The count is below the limit of 128 fragments, so each fragment is acceptable taken
        // alone. Together they make 48 * 1400 = 67200 bytes, more than the 65535 that a 16-bit
        // length can express; 46 of them, 64400 bytes, would still fit.
        const uint8_t kCount = 48;
        const size_t kFragmentBytes = 1400;
        for (uint8_t index = 0; index < kCount; ++index)
        {
            Lanvo::MessageHeader header;
            header.fragmentId = 11;
            header.fragmentIndex = index;
            header.fragmentCount = kCount;
            // One packet for each fragment, because two of 1400 bytes would not fit into one.
            raw.SendTo(host.Port(), UserPacket(link, Message(Lanvo::kQosFragmented, header, Bytes(kFragmentBytes, index))));
        }
        // A complete message in a single fragment with the next id. It can be delivered at once,
        // provided that the oversized one before it is out of the way.
        Lanvo::MessageHeader next;
        next.fragmentId = 12;
        next.fragmentIndex = 0;
        next.fragmentCount = 1;
        raw.SendTo(host.Port(), UserPacket(link, Message(Lanvo::kQosFragmented, next, Bytes(5, 90))));
        // The pop offers the largest size that 16 bits can hold, so a buffer that is too small
        // cannot be the reason for an error here.
        PoppedEvent event = PumpUntilEvent(host, {&host}, kEventWaitMs, 0xFFFF);
        CHECK_EQUAL(int(Lanvo::kRecData), int(event.kind));
        CHECK_EQUAL(0, int(event.error));
        CHECK(event.data == Bytes(5, 90));
        CHECK(LoggedText(capture, "Fragmented message of {67200} bytes on connection {" + std::to_string(link.hostId) +
                                      "} channel {0} is longer than a message can be ({65535} bytes); dropped"));
    }

    // The messages arrive as 3, 1, 2 and must be handed over as 1, 2, 3. The host has to keep
    // message 3 back instead of delivering it or dropping it, since the raw peer sends it just
    // once.
    TEST(ReliableSequenced_AMessageThatOvertookLostOnesWaitsForThem)
    {
        Peer host(ConfigWith({LanvoQosType::ReliableSequenced}), 2);
        RawPeer raw;
        RawConnection link;
        REQUIRE CHECK(RawHandshake(raw, host, link));
        const uint32_t flags = Lanvo::kQosReliable | Lanvo::kQosSequenced;
        // Message 3 arrives first: 1 and 2 were lost on the way and resent.
        for (uint8_t number : {3, 1, 2})
        {
            Lanvo::MessageHeader header;
            header.reliableId = number;
            header.sequence = number;
            // With a reliable channel in the configuration, a user packet carries 6 bytes of acks
            // ahead of its messages. Zeros fill them here; the tests with unreliable channels
            // alone leave this block out.
            std::vector<uint8_t> messages(6, 0);
            std::vector<uint8_t> bytes = Message(flags, header, std::vector<uint8_t>(4, number));
            messages.insert(messages.end(), bytes.begin(), bytes.end());
            // Each message goes in a packet of its own, so that the host sees three separate
            // arrivals.
            raw.SendTo(host.Port(), UserPacket(link, messages));
        }
        for (uint8_t number : {1, 2, 3})
        {
            PoppedEvent event = PumpUntilEvent(host, {&host}, 500);
            CHECK_EQUAL(int(Lanvo::kRecData), int(event.kind));
            CHECK(event.data == std::vector<uint8_t>(4, number));
        }
    }

    // A packet of many reliable messages outside the window logs one line
    // for them, with their count; a lone one keeps its own line.
    TEST(ReliableMessagesOutsideTheWindow_OnePacketCostsOneLine)
    {
        struct Case
        {
            uint16_t firstId;
            int count;
            const char* line;
        };
        // The host has received nothing yet, so its last reliable id is 0. Ids from 100 on lie too
        // far ahead of it. Ids from 65000 on count as behind it, because the 16-bit ids wrap:
        // 65000 is 536 steps before 0. The first line names the id of the first message alone, and
        // a count of 1 leaves the ending about the packet away.
        const Case cases[] = {
            {100, 150,
             "Warning: receive reliable message younger than window size last was {0} incoming is {100}, 150 messages "
             "of one packet\n"},
            {65000, 150, "Warning: receive reliable message older then window size, 150 messages of one packet\n"},
            {65000, 1, "Warning: receive reliable message older then window size\n"},
        };
        for (const Case& c : cases)
        {
            Peer host(ConfigWith({LanvoQosType::Reliable}), 2);
            RawPeer raw;
            RawConnection link;
            REQUIRE CHECK(RawHandshake(raw, host, link));
            std::vector<uint8_t> messages(6, 0);
            for (int i = 0; i < c.count; ++i)
            {
                Lanvo::MessageHeader header;
                header.reliableId = uint16_t(c.firstId + i);
                // A message is 5 header bytes and 1 byte of payload, so 150 of them take 900 bytes
                // and fit into one packet.
                std::vector<uint8_t> bytes = Message(Lanvo::kQosReliable, header, {uint8_t(i)});
                messages.insert(messages.end(), bytes.begin(), bytes.end());
            }
            logtest::LogCapture capture;
            raw.SendTo(host.Port(), UserPacket(link, messages));
            // Waits for the first matching line, then goes on pumping for 20 ms so that a second
            // one, if there is one, gets into the capture too.
            PumpUntil(
                {&host}, [&] { return LoggedText(capture, "window size"); }, 500);
            PumpUntil(
                {&host}, [] { return false; }, 20);
            const std::string text = capture.Text();
            CHECK(text.find(c.line) != std::string::npos);
            // The first and the last place of the words are the same when they occur once. The
            // check before it has already shown that they occur at all.
            CHECK_EQUAL(text.find("window size"), text.rfind("window size"));
            // Messages outside the window are not handed to the user.
            CHECK_EQUAL(int(Lanvo::kRecNothing), int(host.Pop().kind));
        }
    }

    // Fragment ids run from 255 on to 1, so id 1 is newer than 255 although the number is smaller.
    // A plain comparison would take it for an old message and drop it.
    TEST(FragmentIdsWrapFrom255To1_TheNewMessageWins)
    {
        Peer host(ConfigWith({LanvoQosType::UnreliableFragmented}), 2);
        RawPeer raw;
        RawConnection link;
        REQUIRE CHECK(RawHandshake(raw, host, link));
        std::vector<uint8_t> messages;
        struct Fragment { uint8_t id, index, count, fill; };
        // Message 255 sends the first of its two halves and stays incomplete; message 1 is whole
        // in a single fragment. The fills tell them apart, so the 0xBB bytes below can come from
        // message 1 alone.
        for (const Fragment& f : {Fragment{255, 0, 2, 0xAA}, Fragment{1, 0, 1, 0xBB}})
        {
            Lanvo::MessageHeader header;
            header.fragmentId = f.id;
            header.fragmentIndex = f.index;
            header.fragmentCount = f.count;
            std::vector<uint8_t> bytes = Message(Lanvo::kQosFragmented, header, std::vector<uint8_t>(6, f.fill));
            messages.insert(messages.end(), bytes.begin(), bytes.end());
        }
        raw.SendTo(host.Port(), UserPacket(link, messages));
        PoppedEvent event = PumpUntilEvent(host, {&host});
        CHECK_EQUAL(int(Lanvo::kRecData), int(event.kind));
        CHECK(event.data == std::vector<uint8_t>(6, 0xBB));
    }

    // Puts a large message ahead of eight small ones, so that the small ones are joined while
    // little room is left in the packet. The three sizes come closer and closer to the 1472-byte
    // limit, which moves the point where a joined message has to be cut off or left for the next
    // packet.
    TEST(NearlyFullPacket_CombiningKeepsEveryMessage)
    {
        // The filler is reliable too, so that nothing may go missing.
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::ReliableSequenced, LanvoQosType::Reliable});
        Peer a(config, 2), b(config, 2);
        std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
        REQUIRE CHECK(ids.first != 0);
        uint8_t error = 0;
        for (uint16_t big : {1400, 1440, 1460})
        {
            std::vector<uint8_t> filler = Bytes(big, 1);
            REQUIRE CHECK(a.User().Send(ids.first, 0, filler.data(), big, error));
            for (uint8_t i = 0; i < 8; ++i)
            {
                std::vector<uint8_t> payload = Bytes(15, uint8_t(i * 20));
                // The small payloads start at 0, 20, 40 up to 140, which gives each its own
                // content.
                CHECK(a.User().Send(ids.first, 1, payload.data(), 15, error));
            }
            // The counters start again for each size, while the connection is kept. The wait below
            // ends when the filler and the eight small messages have come, so nothing of this
            // round is left for the next.
            int reliable = 0;
            bool fillerSeen = false;
            bool intact = true;
            PumpUntil({&a, &b}, [&] {
                for (PoppedEvent event = b.Pop(); event.kind == Lanvo::kRecData; event = b.Pop())
                {
                    // Channel 0 carries the filler and channel 1 the small messages. They are
                    // counted apart because the order between two channels is not checked here.
                    if (event.channel == 0)
                        fillerSeen = fillerSeen || event.data == filler;
                    else
                    {
                        // The number received so far gives the expected content, so a message that
                        // was lost, cut or swapped by the joining shows up as a mismatch.
                        intact = intact && event.data == Bytes(15, uint8_t(reliable * 20));
                        ++reliable;
                    }
                }
                return fillerSeen && reliable == 8;
            });
            CHECK(fillerSeen);
            CHECK_EQUAL(8, reliable);
            CHECK(intact);
        }
    }

    // A pop with too little room must not cost the message. It reports the connection and the full
    // size with an error, and the message waits for the next pop.
    TEST(TooSmallBuffer_GivesErrorSevenAndKeepsTheMessage)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Reliable});
        Peer a(config, 2), b(config, 2);
        std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
        REQUIRE CHECK(ids.first != 0);
        std::vector<uint8_t> message = Bytes(300);
        uint8_t error = 0;
        REQUIRE CHECK(a.User().Send(ids.first, 0, message.data(), 300, error));
        PoppedEvent small = PumpUntilEvent(b, {&a, &b}, kEventWaitMs, 200);
        CHECK_EQUAL(int(Lanvo::kRecData), int(small.kind));
        CHECK_EQUAL(int(Lanvo::kNetErrMessageTooLong), int(small.error));
        // The size is that of the message, 300, and not the 200 that were offered, so a caller
        // knows how large a buffer the second try needs.
        CHECK_EQUAL(300, int(small.size));
        PoppedEvent whole = b.Pop(300);
        CHECK_EQUAL(int(Lanvo::kRecData), int(whole.kind));
        CHECK_EQUAL(0, int(whole.error));
        CHECK(whole.data == message);
    }

    // Two special configurations take the ids 1 and 2, and the five default connections follow as
    // 3 to 7. A special slot is given out when it is asked for by its id; asking with 0 means any
    // free default one.
    TEST(Slots_SpecialsAreReserved_DefaultsRunOut)
    {
        LanvoConnectionConfig config = QuickConfig();
        LanvoHostTopology topology(config, 5);
        topology.AddSpecialConnectionConfig(config);
        topology.AddSpecialConnectionConfig(config);
        Peer host(topology);
        REQUIRE CHECK(host.IsOpen());
        // Nobody has to answer on the target port: the host is not pumped in this test, so the
        // slots stay taken from the moment Connect returns.
        for (uint16_t expected = 3; expected <= 7; ++expected)
        {
            uint8_t error = 0;
            CHECK_EQUAL(int(expected), int(host.User().Connect("127.0.0.1", 9, 0, error)));
        }
        logtest::LogCapture capture;
        uint8_t error = 0;
        // The specials 1 and 2 are still free at this point, yet the request fails, since they are
        // kept out of the default pool.
        CHECK_EQUAL(0, int(host.User().Connect("127.0.0.1", 9, 0, error)));
        CHECK_EQUAL(int(Lanvo::kNetErrNoResources), int(error));
        CHECK(LoggedText(capture, "No free connection"));
        // Forgets the lines so far, so the checks below see what the special requests log.
        capture.Clear();
        CHECK_EQUAL(2, int(host.User().Connect("127.0.0.1", 9, 2, error)));
        CHECK_EQUAL(0, int(host.User().Connect("127.0.0.1", 9, 2, error)));
        CHECK(LoggedText(capture, " Connection {2} has been already in use"));
        // With two special configurations the highest id that can be asked for is 2.
        CHECK_EQUAL(0, int(host.User().Connect("127.0.0.1", 9, 3, error)));
        CHECK(LoggedText(capture, "connection Id {3} greater then registered amount of connection exceptions"));
        CHECK_EQUAL(0, int(host.User().Connect("", 9, 0, error)));
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
        CHECK_EQUAL(0, int(host.User().Connect("not-an-address", 9, 1, error)));
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
        // The refused text address was meant for slot 1. The slot is still free, so a failed
        // request does not keep it.
        CHECK_EQUAL(int(Lanvo::kConnectionFree), host.User().ConnectionState(1));
    }

    TEST(ConnectSockAddr_TakesAnAddressRecord_AndRefusesOtherFamilies)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Reliable});
        Peer a(config, 2), b(config, 2);
        sockaddr_in to = Loopback(b.Port());
        uint8_t error = 0;
        logtest::LogCapture capture;
        sockaddr_un local = {};
        // A Unix domain address is a valid record of a family that the host does not serve.
        local.sun_family = AF_UNIX;
        CHECK_EQUAL(0, int(a.User().ConnectSockAddr(reinterpret_cast<sockaddr*>(&local), sizeof(local), 0, error)));
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
        // The right family with a length of 0: the length is checked as well as the family.
        CHECK_EQUAL(0, int(a.User().ConnectSockAddr(reinterpret_cast<sockaddr*>(&to), 0, 0, error)));
        CHECK(LoggedText(capture, "Invalid sockaddr object"));
        uint16_t id = a.User().ConnectSockAddr(reinterpret_cast<sockaddr*>(&to), sizeof(to), 0, error);
        // The first id is still free, which shows that the two refused calls took no slot.
        REQUIRE CHECK_EQUAL(1, int(id));
        PoppedEvent event = PumpUntilEvent(a, {&a, &b});
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(event.kind));
    }

    TEST(HostOnAnOccupiedPort_FailsToInitWithItsMessage)
    {
        RawPeer holder;
        // Comes before the host, because the constructor of Peer is where opening the socket fails
        // and the line is logged.
        logtest::LogCapture capture;
        Peer host(QuickConfig(), 2, holder.Port());
        CHECK(!host.IsOpen());
        CHECK(LoggedText(capture, "Cannot open socket on ip {127.0.0.1} and port {" + std::to_string(holder.Port())
                                      + "}; check please your network, most probably port has been already occupied"));
    }

    // Makes a single Update call do the whole work: wait for the datagram, accept the request and
    // send the answer. The request is already on its way when the call starts, so the 1000 ms are
    // an upper bound and not the usual time.
    TEST(Update_WaitsForADatagramThenServesBothHalves)
    {
        Peer host(QuickConfig(), 2);
        RawPeer raw;
        raw.SendTo(host.Port(), ConnectRequestBytes(1, 0x1235, host.User().GetTopology().defaultConfig.checksum));
        int budget = 8;
        host.Net().Update(budget, 1000);
        CHECK_EQUAL(int(Lanvo::kConnectionAccepted), host.User().ConnectionState(1));
        // Two reads: the request and the one that found nothing more.
        CHECK_EQUAL(6, budget);
        // The accepted peer got its first ping.
        CHECK(!raw.Receive(500, {}).empty());
    }

    // Covers a peer that goes without a word and its successor on the same port. The slot on the
    // remaining side must be usable again, or the second handshake could not get id 1.
    TEST(PeerGoesAway_TimesOutWithErrorSix_AndANewPeerOnThePortConnectsAgain)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Reliable});
        Peer a(config, 2);
        std::unique_ptr<Peer> b(new Peer(config, 2));
        // Kept while the peer still exists, since the port is needed both for the log text and for
        // the successor.
        uint16_t port = b->Port();
        std::pair<uint16_t, uint16_t> ids = Handshake(a, *b);
        REQUIRE CHECK_EQUAL(1, int(ids.first));
        // The socket closes without a disconnect having been asked for, so the other side can find
        // out by the timeout alone.
        b.reset();
        logtest::LogCapture capture;
        PoppedEvent event = PumpUntilEvent(a, {&a}, kEventWaitMs);
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(event.kind));
        CHECK_EQUAL(int(Lanvo::kNetErrTimeout), int(event.error));
        CHECK(LoggedText(capture, "Log: connection {1} has been disconnected by timeout; address {127.0.0.1:" + std::to_string(port) + "}\n"));

        b.reset(new Peer(config, 2, port));
        REQUIRE CHECK(b->IsOpen());
        // Both ids are 1 again: the timed-out slot was freed on one side, and the other side is a
        // new host.
        ids = Handshake(a, *b);
        CHECK_EQUAL(1, int(ids.first));
        CHECK_EQUAL(1, int(ids.second));
    }

    // The side that disconnects gets an event of its own, and the other side one with error 0,
    // which tells a wanted end from a timeout.
    TEST(Disconnect_ReachesThePeerWithReasonZero)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Reliable});
        Peer a(config, 2), b(config, 2);
        std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
        REQUIRE CHECK(ids.first != 0);
        uint8_t error = 0;
        CHECK(a.User().Disconnect(ids.first, error));
        // The connection counts as closed for the user right after the first call, before anything
        // was pumped, so the second is refused.
        CHECK(!a.User().Disconnect(ids.first, error));
        CHECK_EQUAL(int(Lanvo::kNetErrBadConnection), int(error));
        PoppedEvent own = PumpUntilEvent(a, {&a, &b});
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(own.kind));
        PoppedEvent peer = PumpUntilEvent(b, {&a, &b});
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(peer.kind));
        CHECK_EQUAL(0, int(peer.error));
    }

    // The new value is an eighth of the sample and seven eighths of the old one. For a sample of
    // 40 and an old value of 100 that is 5 + 87.5 = 92.5, stored as 92.
    TEST(PingSample_SmoothsTheRoundTripTime)
    {
        Peer host(ConfigWith({LanvoQosType::Unreliable}), 2);
        RawPeer raw;
        RawConnection link;
        REQUIRE CHECK(RawHandshake(raw, host, link));
        // A reference into the live connection, so later reads see what the host has written. It
        // gets a known old value here, since the handshake may have left another.
        Lanvo::ConnectionStats& stats = host.User().GetNetConnection(link.hostId).stats;
        stats.rtt = 100;
        // 50 ms since the echoed stamp, 10 of them spent at the peer.
        SendRawPing(raw, host, link, Lanvo::GetCurrentTimeStamp() - 50, 10, 0, 0);
        // Waits until the ping has been handled; reading earlier would compare the value set above
        // with itself.
        CHECK(PumpUntil({&host}, [&] { return stats.remoteTime == 77; }));
        // The sample is 40 ms plus however long the host took to read the ping,
        // which a loaded machine stretches; the smoothing keeps 7/8 of the old
        // value whatever the sample.
        const uint32_t sample = stats.minRtt;
        // The lower bound is exact, 50 - 10 = 40. The upper one allows the host 500 ms to get to
        // the ping.
        CHECK(sample >= 40u && sample <= 540u);
        // Uses the sample that was really taken, so the check is exact on a slow machine too. The
        // conversion cuts off the fraction.
        CHECK_EQUAL(uint32_t(0.125 * sample + 0.875 * 100), stats.rtt);
    }

    TEST(SendInterval_FollowsThePeersDropRates)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Unreliable});
        config.MinUpdateTimeout = 10;
        struct Case { uint32_t interval; uint8_t overflow, network; uint32_t expected; bool closes; };
        // Drops of either kind lengthen the interval, 10 to 11 and 1 to 2. Without drops it
        // shrinks, 11 to 10, but not below the MinUpdateTimeout of 10. At 200 a further rise is
        // not made: the connection is closed as timed out instead.
        const Case cases[] = {
            {10, 6, 0, 11, false}, {1, 6, 0, 2, false}, {10, 0, 6, 11, false},
            {11, 0, 0, 10, false}, {10, 0, 0, 10, false}, {200, 6, 0, 0, true},
        };
        for (const Case& c : cases)
        {
            Peer host(config, 2);
            RawPeer raw;
            RawConnection link;
            REQUIRE CHECK(RawHandshake(raw, host, link));
            Lanvo::ConnectionStats& stats = host.User().GetNetConnection(link.hostId).stats;
            // Set after the handshake, so the ping sent next starts from this interval.
            stats.sendInterval = c.interval;
            SendRawPing(raw, host, link, 0, 0, c.overflow, c.network);
            // The connection has ended in this case, so there is no interval left to compare; the
            // event is what counts.
            if (c.closes)
            {
                PoppedEvent event = PumpUntilEvent(host, {&host});
                CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(event.kind));
                CHECK_EQUAL(int(Lanvo::kNetErrTimeout), int(event.error));
                continue;
            }
            // The marker shows that the ping has been read. Without this wait the unchanged
            // interval would pass for the result in the case of 10 staying 10.
            CHECK(PumpUntil({&host}, [&] { return stats.remoteTime == 77; }));
            CHECK_EQUAL(c.expected, stats.sendInterval);
        }
    }

    // Sends one message to two peers, once whole and once in fragments. With a FragmentSize of 100
    // the 950 bytes split into ten pieces, the last of 50 bytes, and both receivers must be able
    // to join them.
    TEST(Multicast_ReachesEveryConnection_FragmentedOrWhole)
    {
        for (LanvoQosType kind : {LanvoQosType::Reliable, LanvoQosType::ReliableFragmented})
        {
            LanvoConnectionConfig config = ConfigWith({kind});
            config.FragmentSize = 100;
            Peer a(config, 3), b(config, 2), c(config, 2);
            std::pair<uint16_t, uint16_t> toB = Handshake(a, b);
            std::pair<uint16_t, uint16_t> toC = Handshake(a, c);
            REQUIRE CHECK(toB.first != 0 && toC.first != 0);
            std::vector<uint8_t> message = Bytes(kind == LanvoQosType::Reliable ? 300 : 950, 5);
            uint8_t error = 0;
            // The order is fixed: Start takes the message, one SendMulticast follows for each
            // connection, and Finish ends it. The host accepts no other sending and pops no events
            // in between.
            REQUIRE CHECK(a.User().StartSendMulticast(0, message.data(), uint16_t(message.size()), error));
            CHECK(a.User().SendMulticast(toB.first, error));
            CHECK(a.User().SendMulticast(toC.first, error));
            // Single sends and pops wait for the multicast to finish.
            logtest::LogCapture capture;
            CHECK(!a.User().Send(toB.first, 0, message.data(), 4, error));
            CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
            // Cleared after the refused send, so that its error is not carried into the calls that
            // follow.
            error = 0;
            CHECK_EQUAL(int(Lanvo::kRecNothing), int(a.Pop().kind));
            CHECK(LoggedText(capture, "Previous multicast sending has not finished yet"));
            CHECK(a.User().FinishSendMulticast(error));
            // The first Finish closed the multicast, so there is nothing left for a second one to
            // end.
            CHECK(!a.User().FinishSendMulticast(error));
            CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
            // The sender and both receivers are pumped, since b and c get their copies from the
            // same host.
            PoppedEvent atB = PumpUntilEvent(b, {&a, &b, &c});
            PoppedEvent atC = PumpUntilEvent(c, {&a, &b, &c});
            CHECK(atB.data == message);
            CHECK(atC.data == message);
        }
    }

    // Three multicasts are queued before anything is pumped, so they lie together in the queues of
    // both connections and can be joined there. The buffers are shared between the connections,
    // and each receiver must get the three contents unchanged.
    TEST(ReliableMulticastsQueuedTogether_ArriveIntactAtEveryConnection)
    {
        // The first connection combines the queued messages; the second must
        // still send the messages as they were.
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Reliable});
        Peer a(config, 3), b(config, 2), c(config, 2);
        std::pair<uint16_t, uint16_t> toB = Handshake(a, b);
        std::pair<uint16_t, uint16_t> toC = Handshake(a, c);
        REQUIRE CHECK(toB.first != 0 && toC.first != 0);
        for (uint8_t i = 0; i < 3; ++i)
        {
            // The contents start at 0, 40 and 80 and do not overlap, so bytes taken from a
            // neighbouring message are noticed.
            std::vector<uint8_t> message = Bytes(15, uint8_t(40 * i));
            uint8_t error = 0;
            REQUIRE CHECK(a.User().StartSendMulticast(0, message.data(), 15, error));
            CHECK(a.User().SendMulticast(toB.first, error));
            CHECK(a.User().SendMulticast(toC.first, error));
            // Each multicast is finished before the next one starts, because a second Start is
            // refused while one is open.
            CHECK(a.User().FinishSendMulticast(error));
        }
        for (Peer* receiver : {&b, &c})
            for (uint8_t i = 0; i < 3; ++i)
            {
                PoppedEvent event = PumpUntilEvent(*receiver, {&a, &b, &c});
                CHECK(event.data == Bytes(15, uint8_t(40 * i)));
            }
    }

    // Goes through the refusals in the order of a multicast: before it starts, at the start, while
    // it is open and at a connection whose queue is full.
    TEST(Multicast_Refusals)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Unreliable});
        // Room for one message in each connection's queue, which the two sends near the end rely
        // on.
        config.MaxSentMessageQueueSize = 1;
        LanvoHostTopology topology(config, 2);
        topology.AddSpecialConnectionConfig(config);
        Peer a(topology), b(config, 2);
        std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
        // Id 1 belongs to the special configuration, so the first default connection gets 2.
        REQUIRE CHECK_EQUAL(2, int(ids.first));
        uint8_t error = 0;
        logtest::LogCapture capture;
        // No multicast has been started yet, so there is no message to send.
        CHECK(!a.User().SendMulticast(ids.first, error));
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
        const uint8_t bytes[1500] = {};
        // One byte over the limit of 1472 for a channel without fragments.
        CHECK(!a.User().StartSendMulticast(0, bytes, 1473, error));
        CHECK_EQUAL(int(Lanvo::kNetErrMessageTooLong), int(error));
        // The configuration has one channel, so id 1 is already past the end. Neither refused
        // Start leaves a multicast open, or the valid one below would fail.
        CHECK(!a.User().StartSendMulticast(1, bytes, 10, error));
        CHECK_EQUAL(int(Lanvo::kNetErrBadChannel), int(error));
        REQUIRE CHECK(a.User().StartSendMulticast(0, bytes, 10, error));
        CHECK(!a.User().StartSendMulticast(0, bytes, 10, error));
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
        // Id 1 is the special connection, which a multicast does not serve.
        CHECK(!a.User().SendMulticast(1, error));
        CHECK_EQUAL(int(Lanvo::kNetErrBadConnection), int(error));
        CHECK(LoggedText(capture, "Only default connection can be used for multicast or broadcast sending"));
        // The connection's queue is full: refused like a single send.
        CHECK(a.User().SendMulticast(ids.first, error));
        // Nothing is pumped between the two sends, so the first still holds the one place in the
        // queue.
        CHECK(!a.User().SendMulticast(ids.first, error));
        CHECK_EQUAL(int(Lanvo::kNetErrNoResources), int(error));
        CHECK(LoggedText(capture, "no free events for message"));
        // A refused connection does not spoil the multicast: it is still open and can be finished.
        CHECK(a.User().FinishSendMulticast(error));
    }

    TEST(Statistics_OnlyForReportedConnections)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Unreliable});
        config.PingTimeout = 500;
        Peer a(config, 2), b(config, 2);
        std::pair<uint16_t, uint16_t> ids = Handshake(a, b);
        REQUIRE CHECK(ids.first != 0);
        // Written straight into the statistics to have a known count. With a PingTimeout of 500
        // ms, 25 packets in an interval are 25 * 1000 / 500 = 50 a second, and the remote rate
        // comes out the same.
        a.User().GetNetConnection(ids.first).stats.sentPacketsLastInterval = 25;
        uint8_t error = 0;
        CHECK_EQUAL(50, a.User().GetPacketSentRate(ids.first, error));
        CHECK_EQUAL(50, a.User().GetRemotePacketReceivedRate(ids.first, error));
        CHECK_EQUAL(0, int(error));
        char address[64] = {};
        int port = 0;
        uint64_t networkId = 0;
        // Starts at 7, so the 0 checked below must have been written by the call.
        uint16_t nodeId = 7;
        CHECK(a.User().GetConnectionInfo(ids.first, address, sizeof(address), port, networkId, nodeId, error));
        CHECK_EQUAL(std::string("127.0.0.1"), std::string(address));
        CHECK_EQUAL(int(b.Port()), port);
        CHECK(networkId == ~uint64_t(0));
        CHECK_EQUAL(0, int(nodeId));
        // A peer stamp 30 ms old by the measured offset.
        Lanvo::ConnectionStats& stats = a.User().GetNetConnection(ids.first).stats;
        // With the minimum at its highest value the delay cannot be told: the call returns 0 with
        // an error, and the error is what sets this apart from a real delay of 0.
        stats.minRtt = 0xFFFFFFFFu;
        CHECK_EQUAL(0, a.User().GetRemoteDelayTimeMS(ids.first, 0, error));
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
        stats.minRtt = 4;
        stats.remoteTimeOffset = 1000;
        // The stamp plus the offset is now - 1030 + 1000 = now - 30, so the packet is 30 ms old.
        // The check accepts up to 2 ms more.
        int32_t delay = a.User().GetRemoteDelayTimeMS(ids.first, Lanvo::GetCurrentTimeStamp() - 1030, error);
        CHECK_EQUAL(0, int(error));
        CHECK(delay >= 30 && delay <= 32);
        // Neither id 0 nor slot 2, to which no connection was made, has statistics. Both calls
        // return 0 and report the connection as bad.
        CHECK_EQUAL(0u, a.User().GetCurrentRtt(0, error));
        CHECK_EQUAL(int(Lanvo::kNetErrBadConnection), int(error));
        CHECK_EQUAL(0, a.User().GetPacketReceivedRate(2, error));
        CHECK_EQUAL(int(Lanvo::kNetErrBadConnection), int(error));
    }

    TEST(BroadcastDiscovery_ReportedOnlyWithMatchingCredentials)
    {
        Peer host(ConfigWith({LanvoQosType::Unreliable}), 2);
        host.User().SetBroadcastCredentials(1, 2, 3);
        std::vector<uint8_t> credentials(host.User().Credentials(), host.User().Credentials() + 44);
        // The credentials are compared as 44 raw bytes with the numbers in big-endian order: the
        // key ends at byte 3, the version at byte 39 and the subversion at byte 43. The rest is
        // zero.
        std::vector<uint8_t> expected(44, 0);
        expected[3] = 1;
        expected[39] = 2;
        expected[43] = 3;
        CHECK(credentials == expected);

        RawPeer raw;
        const uint8_t hello[] = {'h', 'e', 'l', 'l', 'o'};
        struct Case { uint32_t key; size_t messageLength; bool reported; };
        // The first case has a wrong key, the other two the right one. An announcement without a
        // message is reported all the same, with a size of 0.
        const Case cases[] = {{9, 5, false}, {1, 5, true}, {1, 0, true}};
        for (const Case& c : cases)
        {
            Lanvo::DiscoveryPacket packet;
            packet.port = 4444;
            packet.key = c.key;
            // Version and subversion match the host's in each case, so the key alone decides.
            packet.version = 2;
            packet.subversion = 3;
            packet.message = hello;
            packet.messageLength = c.messageLength;
            std::vector<uint8_t> bytes(Lanvo::kDiscoveryHeaderSize + c.messageLength);
            Lanvo::WriteDiscovery(bytes.data(), bytes.size(), packet);
            logtest::LogCapture capture;
            raw.SendTo(host.Port(), bytes);
            if (!c.reported)
            {
                // The log line shows that the packet has been read. An empty queue without this
                // wait could also mean that it had not arrived yet.
                CHECK(PumpUntil(
                    {&host}, [&] { return LoggedText(capture, "incoming broadcast packet has wrong credentials"); }));
                CHECK_EQUAL(int(Lanvo::kRecNothing), int(host.Pop().kind));
                continue;
            }
            PoppedEvent event = PumpUntilEvent(host, {&host});
            CHECK_EQUAL(int(Lanvo::kRecBroadcast), int(event.kind));
            char address[64] = {};
            int port = 0;
            uint8_t error = 0;
            CHECK(host.User().GetBroadcastConnectionInfo(address, sizeof(address), port, error));
            CHECK_EQUAL(std::string("127.0.0.1"), std::string(address));
            // The port comes from the packet's own field, not from the socket it was sent by; the
            // address above is the sender's.
            CHECK_EQUAL(4444, port);
            uint8_t message[16];
            uint16_t size = 0;
            CHECK(host.User().GetBroadcastConnectionMessage(message, sizeof(message), size, error));
            CHECK_EQUAL(int(c.messageLength), int(size));
            CHECK(std::equal(hello, hello + c.messageLength, message));
        }
        // Too short to be an announcement: dropped without a word.
        logtest::LogCapture capture;
        raw.SendTo(host.Port(), std::vector<uint8_t>{0, 0, 9, 0, 1, 0, 0, 0, 1});
        // No line is logged for this packet, so there is nothing to wait for, and a fixed 30 ms of
        // pumping takes its place.
        PumpUntil({&host}, [] { return false; }, 30);
        CHECK_EQUAL(int(Lanvo::kRecNothing), int(host.Pop().kind));
        uint8_t error = 0;
        int port = 0;
        char address[64];
        // The last announcement is not handed out again: after a pop that found nothing, the call
        // is refused.
        CHECK(!host.User().GetBroadcastConnectionInfo(address, sizeof(address), port, error));
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
        CHECK(LoggedText(capture, "No diecovery message received"));
    }

    TEST(RemovedHost_GivesItsInFlightBuffersBackToTheSharedBuses)
    {
        // The library's buses outlive the hosts built on them.
        Lanvo::GlobalConfig global{LanvoGlobalProfile()};
        // Declared before the host, and therefore destroyed after it. The host gives its buffers
        // back to these buses while it is being destroyed.
        Lanvo::CommunicationBuses buses(global);
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::ReliableSequenced});
        // Long enough that no resend falls into the test, which would disturb the count of
        // messages in flight.
        config.ResendTimeout = 5000;
        std::unique_ptr<Lanvo::VirtualUserHost> host(new Lanvo::VirtualUserHost(LanvoHostTopology(config, 2), buses));
        REQUIRE CHECK(host->Init("127.0.0.1", 0));
        uint16_t port = host->GetHost()->GetPort();
        RawPeer raw;
        raw.SendTo(port, ConnectRequestBytes(1, 0x1235, host->GetTopology().defaultConfig.checksum));
        // The raw side never acknowledges: every reliable message stays in flight.
        uint32_t start = Lanvo::GetCurrentTimeStamp();
        // The receive half is pumped by hand, as this host is not wrapped in a Peer. The loop ends
        // on the accepted state or when the time is up, and the check after it tells the two
        // apart.
        while (host->ConnectionState(1) != Lanvo::kConnectionAccepted &&
               Lanvo::GetCurrentTimeStamp() - start < lanvotest::kEventWaitMs)
        {
            int budget = 8;
            host->GetHost()->UpdateReceive(budget);
        }
        REQUIRE CHECK_EQUAL(int(Lanvo::kConnectionAccepted), host->ConnectionState(1));
        // The raw side does not complete the handshake, so the state is set by hand for the sends
        // that follow.
        host->GetNetConnection(1).SetState(Lanvo::kConnectionReported);
        const uint8_t payload[10] = {};
        uint8_t error = 0;
        for (int i = 0; i < 5; ++i)
            REQUIRE CHECK(host->Send(1, 0, payload, 10, error));
        usleep(2000);
        host->GetHost()->UpdateSend();
        // The five messages have left and wait for an ack in the send window, so the window still
        // holds their buffers when the host goes.
        CHECK_EQUAL(5, int(host->GetNetConnection(1).sendWindow.Count()));
        // Destroyed on the main thread: the release queue is the reactor's to
        // push, so the buffers go straight back to the pool.
        const int queued = buses.sentMessagesBus.ReleaseQueue().GetSize();
        const uint32_t nodes = buses.sentMessagesBus.ReleaseQueue().GetMaxSize();
        host.reset();
        CHECK_EQUAL(queued, buses.sentMessagesBus.ReleaseQueue().GetSize());
        CHECK_EQUAL(nodes, buses.sentMessagesBus.ReleaseQueue().GetMaxSize());
    }

    // Making a host needs a receive buffer, and there are two places to get one from: the pool and
    // the release queue. The queue may be emptied by the reactor alone, so the buffer waiting
    // there must still be there afterwards.
    TEST(HostMadeOnTheMainThread_TakesItsSpareBufferFromThePoolNotTheReactorsQueue)
    {
        Lanvo::GlobalConfig global{LanvoGlobalProfile()};
        Lanvo::CommunicationBuses buses(global);
        // A buffer a user host gave back, waiting for the reactor to reuse it.
        LanvoMemoryBuffer* released = buses.receivedMessagesBus.Allocate();
        REQUIRE CHECK(released != nullptr);
        // Release puts the buffer into the queue and not back into the pool, which the size of 1
        // on the next line confirms.
        CHECK(buses.receivedMessagesBus.Release(released));
        REQUIRE CHECK_EQUAL(1, buses.receivedMessagesBus.ReleaseQueue().GetSize());
        Lanvo::VirtualUserHost host(LanvoHostTopology(ConfigWith({LanvoQosType::Reliable}), 2), buses);
        REQUIRE CHECK(host.Init("127.0.0.1", 0));
        CHECK_EQUAL(1, buses.receivedMessagesBus.ReleaseQueue().GetSize());
        // Allocate, the reactor's way to a buffer, serves itself from the queue first and so
        // returns the very buffer released above.
        CHECK(buses.receivedMessagesBus.Allocate() == released);
    }

    // Puts 51 requests in front of a single receive pass, which accepts 50 of them and drops the
    // last.
    TEST(FiftyOneConnectRequestsInOnePass_TheLastIsDropped)
    {
        // Enough slots and two sources, so that only the pass's own cap
        // refuses a request.
        Peer host(QuickConfig(), 121);
        RawPeer raw;
        // A second loopback address, so that the requests are shared between two senders: the odd
        // numbers, 26 of them, come from the raw peer and the 25 even ones from here.
        UdpSocket second;
        REQUIRE CHECK(second.Open("127.0.0.3", 0));
        uint32_t checksum = host.User().GetTopology().defaultConfig.checksum;
        sockaddr_in to = Loopback(host.Port());
        for (uint16_t i = 1; i <= 51; ++i)
        {
            // The numbers differ from request to request, with 2 * i + 1 running from 3 to 103, so
            // none can be taken for a repeat of another.
            std::vector<uint8_t> request = ConnectRequestBytes(i, uint16_t(2 * i + 1), checksum, i);
            if (i % 2 == 0)
                second.Send(request.data(), request.size(), reinterpret_cast<sockaddr*>(&to), sizeof(to));
            else
                raw.SendTo(host.Port(), request);
        }
        // Every request is waiting before the one receive pass.
        usleep(50000);
        // More than the 51 requests need, so the budget does not end the pass early.
        int budget = 64;
        host.Net().UpdateReceive(budget);
        int accepted = 0;
        // Starts at 1, because slot 0 is not a connection.
        for (uint16_t slot = 1; slot < host.User().ConnectionCount(); ++slot)
            accepted += host.User().ConnectionState(slot) == Lanvo::kConnectionAccepted ? 1 : 0;
        CHECK_EQUAL(50, accepted);
    }

    // Sends one malformed packet for each case and checks its log line. A fault inside a user
    // packet ends the connection it came over, while a packet too short to be assigned to a
    // connection is just dropped. A second, well-behaved peer on the same host must not notice
    // either.
    TEST(HostilePeer_EachFaultLogsItsWarning_UserPacketFaultsCloseOnlyThatConnection)
    {
        LanvoConnectionConfig config = ConfigWith({LanvoQosType::Unreliable, LanvoQosType::Reliable});
        // The packet is made by a function, because its bytes contain the ids and sessions of a
        // link that exists only once the case is running.
        struct Case { const char* warning; bool closes; std::function<std::vector<uint8_t>(RawConnection&)> packet; };
        const Case cases[] = {
            {"Warning: Received packet has size less than Packet header, possible hack attack\n", false,
             [](RawConnection&) { return std::vector<uint8_t>(5, 1); }},
            {"Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {", true,
             [](RawConnection& link) {
                 std::vector<uint8_t> ack(6, 0);
                 std::vector<uint8_t> messages = ack;
                 messages.insert(messages.end(), {0, 0, 0, 1, 2});  // length field 0
                 return UserPacket(link, messages);
             }},
            {"Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {", true,
             [](RawConnection& link) {
                 std::vector<uint8_t> messages(6, 0);
                 messages.insert(messages.end(), {1, 0, 4, 0, 1, 9});  // reliable, length 4 < 5 header bytes
                 return UserPacket(link, messages);
             }},
            {"Warning: Received packet contains message for non-existing channel. Possible hack attack, connection will be closed. Connection {", true,
             [](RawConnection& link) {
                 std::vector<uint8_t> messages(6, 0);
                 // Channels 0 and 1 exist, so 2 is the first unknown one. The length of 4 is
                 // right: 3 header bytes and 1 of payload.
                 messages.insert(messages.end(), {2, 0, 4, 7});
                 return UserPacket(link, messages);
             }},
            {"Warning: received packet too short to hold regular acks, connection {", true,
             [](RawConnection& link) { return UserPacket(link, {0, 0, 0}); }},
            {"Warning: not well formed packet received; connection. Possible hack attack, connection will be closed. Connection {", true,
             [](RawConnection& link) {
                 std::vector<uint8_t> messages(6, 0);
                 // The first message is complete, with channel 0, length 4 and one byte of
                 // payload, and is delivered. The two bytes behind it are too few for another
                 // 3-byte header.
                 messages.insert(messages.end(), {0, 0, 4, 7, 0, 0});  // a 2-byte tail
                 return UserPacket(link, messages);
             }},
            {"Warning: received system packet has size less than system message header, possible hack attack\n", false,
             [](RawConnection&) {
                 std::vector<uint8_t> request = ConnectRequestBytes(1, 3, 0);
                 // Cuts a valid request down to 15 bytes, so that the length is what is wrong with
                 // it.
                 request.resize(15);
                 return request;
             }},
        };
        for (const Case& c : cases)
        {
            // The host has room for both the raw peer and the friendly one. They are made anew for
            // each case, since some cases cost the connection.
            Peer host(config, 3), friendly(config, 2);
            RawPeer raw;
            RawConnection link;
            REQUIRE CHECK(RawHandshake(raw, host, link));
            std::pair<uint16_t, uint16_t> ids = Handshake(friendly, host);
            REQUIRE CHECK(ids.first != 0);
            // Comes after both handshakes, so their log lines are not part of what is searched.
            logtest::LogCapture capture;
            raw.SendTo(host.Port(), c.packet(link));
            PoppedEvent event;
            PumpUntil({&host, &friendly}, [&] { return LoggedText(capture, c.warning); }, 500);
            CHECK(LoggedText(capture, c.warning));
            if (c.closes)
            {
                // Messages before the fault are still delivered.
                do
                    event = PumpUntilEvent(host, {&host, &friendly});
                while (event.kind == Lanvo::kRecData);
                // The loop above has passed over data events, so this is the first event of
                // another kind.
                CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(event.kind));
                CHECK_EQUAL(int(link.hostId), int(event.connection));
                CHECK_EQUAL(int(Lanvo::kNetErrBadMessage), int(event.error));
            }
            else
                CHECK_EQUAL(int(Lanvo::kConnectionReported), host.User().ConnectionState(link.hostId));
            // The other connection is still served.
            uint8_t error = 0;
            const uint8_t hello[] = {1, 2, 3};
            // Channel 1 is the reliable one, so a lost datagram would be sent again and not fail
            // the check.
            CHECK(friendly.User().Send(ids.first, 1, hello, 3, error));
            PoppedEvent data = PumpUntilEvent(host, {&host, &friendly});
            CHECK_EQUAL(int(Lanvo::kRecData), int(data.kind));
            // The id on the host's side of the friendly connection, which shows that the data did
            // not come over the raw peer's link.
            CHECK_EQUAL(int(ids.second), int(data.connection));
        }
        UdpSocket socket;
        REQUIRE CHECK(socket.Open("127.0.0.1", 0));
        // More than a UDP datagram can hold, since its length field has 16 bits. The system
        // refuses the send before anything leaves.
        std::vector<uint8_t> huge(70000, 1);
        // The socket sends to itself. It was opened with port 0, so the port the system chose is
        // asked for here.
        sockaddr_in to = Loopback(GetSocketPort(socket.GetHandle()));
        logtest::LogCapture capture;
        CHECK(!socket.Send(huge.data(), huge.size(), reinterpret_cast<sockaddr*>(&to), sizeof(to)));
        // 90 is the number of EMSGSIZE on Linux, and the text is the system's own for it.
        CHECK(LoggedText(capture, "Socket: Cannot send, error: Message too long(90)"));
    }
}
