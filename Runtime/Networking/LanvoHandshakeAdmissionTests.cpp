#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoHandshakeAdmission.h"
#include "Runtime/Networking/LanvoHandshakeCookie.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace lanvotest;

namespace LanvoHandshakeAdmissionTestsDetail
{
    int CountInState(Peer& host, int32_t state)
    {
        int count = 0;
        for (uint16_t slot = 1; slot < host.User().ConnectionCount(); ++slot)
            count += host.User().ConnectionState(slot) == state ? 1 : 0;
        return count;
    }

    // Connect requests that never answer, dealt round-robin over sockets
    // bound to the given addresses, at a steady rate per millisecond.
    class SpreadFlood
    {
    public:
        SpreadFlood(const std::vector<std::string>& addresses, Peer& host, int perMillisecond)
            : m_To(Loopback(host.Port())), m_Checksum(host.User().GetTopology().defaultConfig.checksum),
              m_PerMillisecond(perMillisecond)
        {
            for (const std::string& address : addresses)
            {
                m_Sockets.emplace_back(new UdpSocket);
                m_Open = m_Sockets.back()->Open(address.c_str(), 0) && m_Open;
            }
            m_Start = Lanvo::GetCurrentTimeStamp();
        }
        bool IsOpen() const { return m_Open && !m_Sockets.empty(); }
        int Sent() const { return m_Sent; }
        void SendDue(int total)
        {
            const int due = std::min(total, int(Lanvo::GetCurrentTimeStamp() - m_Start + 1) * m_PerMillisecond);
            while (m_Sent < due)
                SendNext();
        }
        // The next request at once: a flood paced by the steps of the test.
        void SendNext()
        {
            // Ids and sessions of their own, so that no request repeats another.
            std::vector<uint8_t> request = ConnectRequestBytes(uint16_t(m_Sent % 60000 + 1),
                                                               uint16_t(2 * (m_Sent * 7919 % 30000) + 1), m_Checksum);
            UdpSocket& socket = *m_Sockets[size_t(m_Sent) % m_Sockets.size()];
            socket.Send(request.data(), request.size(), reinterpret_cast<sockaddr*>(&m_To), sizeof(m_To));
            ++m_Sent;
        }

    private:
        std::vector<std::unique_ptr<UdpSocket>> m_Sockets;
        sockaddr_in m_To;
        uint32_t m_Checksum;
        int m_PerMillisecond;
        uint32_t m_Start = 0;
        int m_Sent = 0;
        bool m_Open = true;
    };

    // One address each for the requests that fill a host's pending half.
    std::vector<std::string> PendingFloodAddresses(int pendingLimit)
    {
        std::vector<std::string> addresses;
        for (int i = 0; i < pendingLimit; ++i)
            addresses.push_back("127.0.1." + std::to_string(i + 2));
        return addresses;
    }

    // Until every handshake the pending half holds is open (the flood's
    // requests never answer).
    bool FillPendingHalf(Peer& host, SpreadFlood& flood, int pendingLimit)
    {
        return flood.IsOpen() && PumpUntil({&host}, [&] {
                   flood.SendDue(pendingLimit);
                   return CountInState(host, Lanvo::kConnectionAccepted) == pendingLimit;
               });
    }

    // A hand-played peer's handshake: its request, the host's ping and the
    // answer echoing it, until the host reports the connection. What the
    // host answered the request with goes to answer.
    bool RawJoin(RawPeer& raw, Peer& host, uint16_t id, uint16_t session, std::vector<uint8_t>& answer)
    {
        raw.SendTo(host.Port(), ConnectRequestBytes(id, session, host.User().GetTopology().defaultConfig.checksum));
        answer = raw.Receive(500, {&host});
        Lanvo::PingPacket ping;
        if (!Lanvo::ReadPing(answer.data(), answer.size(), ping))
            return false;
        raw.SendTo(host.Port(),
                   PingBytes(id, session, ping.header.senderConnectionId, ping.header.session, 5, ping.sentTime));
        return PumpUntilEvent(host, {&host}, 500).kind == Lanvo::kRecConnect;
    }

    // Lanvo's stamps held for the scope: only the test's steps move them.
    class HeldTimeStamps
    {
    public:
        HeldTimeStamps() { Lanvo::HoldTimeStampsForTests(true); }
        ~HeldTimeStamps() { Lanvo::HoldTimeStampsForTests(false); }
        HeldTimeStamps(const HeldTimeStamps&) = delete;
        HeldTimeStamps& operator=(const HeldTimeStamps&) = delete;
    };

    std::vector<std::string> ManyLoopbackAddresses(int count)
    {
        std::vector<std::string> addresses;
        for (int i = 0; i < count; ++i)
            addresses.push_back("127.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 2));
        return addresses;
    }
}

SUITE(LanvoHandshakeAdmission)
{
    using namespace LanvoHandshakeAdmissionTestsDetail;

    TEST(Limits_LeaveHalfTheSlotsToFinishedHandshakes_AndAQuarterToOtherSources)
    {
        struct Case
        {
            int slots;
            int pending;
            int perSource;
        };
        const Case cases[] = {{1, 1, 1}, {2, 1, 1},   {3, 2, 2},    {4, 2, 3},
                              {8, 4, 6}, {16, 8, 12}, {31, 16, 24}, {32, 16, 24}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.pending, Lanvo::HandshakeAdmission::PendingLimit(c.slots));
            CHECK_EQUAL(c.perSource, Lanvo::HandshakeAdmission::PerSourceLimit(c.slots));
            // The cost the host page states: a second address takes the
            // rest, so two fill any host.
            CHECK(2 * Lanvo::HandshakeAdmission::PerSourceLimit(c.slots) >= c.slots);
        }
    }

    // Requests from 127.0.0.2 that never answer, one each step of the test,
    // before and all through the handshake of a good peer on 127.0.0.1,
    // against a host that holds an open handshake for longer than the test
    // waits: unbounded, the flood would hold every slot until then, and the
    // good peer would never get one.
    TEST(RequestFlood_LeavesASlotForAPeerThatCompletesItsHandshake)
    {
        const int kFloodSize = 1000;
        LanvoConnectionConfig config = QuickConfig();
        config.DisconnectTimeout = 2 * kEventWaitMs;
        Peer host(config, 16);
        Peer good(config, 2);
        SpreadFlood flood({"127.0.0.2"}, host, 1);
        REQUIRE CHECK(host.IsOpen() && good.IsOpen() && flood.IsOpen());
        const int slots = host.User().ConnectionCount() - 1;
        int mostPending = 0;
        bool hostConnected = false;
        bool flooding = true;
        auto step = [&] {
            if (flooding || flood.Sent() < kFloodSize)
                flood.SendNext();
            mostPending = std::max(mostPending, CountInState(host, Lanvo::kConnectionAccepted));
            hostConnected = hostConnected || host.Pop().kind == Lanvo::kRecConnect;
        };
        PumpUntil(
            {&host}, [&] { return flood.Sent() >= 100; }, kEventWaitMs, step);

        uint8_t error = 0;
        REQUIRE CHECK(good.User().Connect("127.0.0.1", host.Port(), 0, error) != 0);
        const int sentBeforeTheGoodPeer = flood.Sent();
        int sentWhenItWasIn = 0;
        bool goodConnected = false;
        const bool both = PumpUntil(
            {&host, &good},
            [&] {
                if (!goodConnected && good.Pop().kind == Lanvo::kRecConnect)
                {
                    goodConnected = true;
                    sentWhenItWasIn = flood.Sent();
                }
                return goodConnected && hostConnected;
            },
            kEventWaitMs, step);
        CHECK(both);
        CHECK(sentWhenItWasIn > sentBeforeTheGoodPeer); // the flood went on through the handshake
        flooding = false;
        PumpUntil(
            {&host, &good}, [&] { return flood.Sent() >= kFloodSize; }, kEventWaitMs, step);
        CHECK(flood.Sent() >= kFloodSize);
        CHECK(mostPending <= Lanvo::HandshakeAdmission::PerSourceLimit(slots) + 1);
    }

    // During a flood of 10,000 requests that never answer, from many
    // addresses or from the good peer's own, fresh good peers try one after
    // another: each must be connected within a second. The seconds are
    // Lanvo's clock, held and moved on a millisecond each step of the test
    // (the flood's pace, the handshakes' expiry and the good peers' tries
    // alike), so a busy machine only slows the steps.
    TEST(LongRequestFlood_FromManyAddressesOrTheGoodPeersOwn_LetsNineOfTenGoodPeersIn)
    {
        const HeldTimeStamps held;
        const int kFloodSize = 10000;
        const int kTries = 10;
        struct Case
        {
            const char* name;
            std::vector<std::string> addresses;
        };
        const Case cases[] = {
            {"many addresses", ManyLoopbackAddresses(250)},
            {"the good peer's address", std::vector<std::string>(4, "127.0.0.1")},
        };
        for (const Case& c : cases)
        {
            LanvoConnectionConfig config = QuickConfig();
            config.DisconnectTimeout = 1500;
            Peer host(config, 16);
            SpreadFlood flood(c.addresses, host, 1);
            REQUIRE CHECK(host.IsOpen() && flood.IsOpen());
            auto step = [&] {
                Lanvo::AdvanceTimeStampsForTests(1);
                flood.SendDue(kFloodSize);
                host.Pop();
            };
            PumpUntil(
                {&host}, [&] { return flood.Sent() >= 200; }, 1000, step);
            int connected = 0;
            for (int attempt = 0; attempt < kTries; ++attempt)
            {
                Peer good(config, 2);
                REQUIRE CHECK(good.IsOpen());
                uint8_t error = 0;
                const uint16_t id = good.User().Connect("127.0.0.1", host.Port(), 0, error);
                REQUIRE CHECK(id != 0);
                bool in = false;
                const uint32_t start = Lanvo::GetCurrentTimeStamp();
                PumpUntil(
                    {&host, &good},
                    [&] {
                        in = in || good.Pop().kind == Lanvo::kRecConnect;
                        return in;
                    },
                    1000, step);
                if (in && Lanvo::GetCurrentTimeStamp() - start <= 1000)
                {
                    ++connected;
                    good.User().Disconnect(id, error);
                    PumpUntil(
                        {&host, &good}, [] { return false; }, 20, step);
                }
            }
            CHECK(flood.Sent() < kFloodSize); // every try ran during the flood
            if (connected < 9)
                printf("%s: %d of %d good peers connected\n", c.name, connected, kTries);
            CHECK(connected >= 9);
        }
    }

    // Requests from 200 addresses that never answer fill the handshake half
    // and spend the credit that pays for cookie answers to strangers. A good
    // peer of another address (not the host's own machine, which skips the
    // limits) joins once, echoing its cookie; from then on every request it
    // sends is answered with a cookie, and its echo is let in.
    TEST(NeverAnsweredRequestsFromManyAddresses_LeaveAPeerThatEchoedACookieAnAnswerEveryTry)
    {
        const int kTries = 12;
        struct Case
        {
            const char* name;
            int perMillisecond;
        };
        const Case cases[] = {
            {"200 addresses, a request a millisecond", 1},
            {"200 addresses, two requests a millisecond", 2},
        };
        for (const Case& c : cases)
        {
            LanvoConnectionConfig config = QuickConfig();
            config.DisconnectTimeout = 1500;
            Peer host(config, 16);
            const uint32_t checksum = host.User().GetTopology().defaultConfig.checksum;
            SpreadFlood flood(ManyLoopbackAddresses(200), host, c.perMillisecond);
            REQUIRE CHECK(host.IsOpen() && flood.IsOpen());
            uint16_t joined = 0;
            auto step = [&] {
                flood.SendDue(1 << 30);
                const PoppedEvent event = host.Pop();
                joined = event.kind == Lanvo::kRecConnect ? event.connection : joined;
            };
            const int pendingLimit = Lanvo::HandshakeAdmission::PendingLimit(host.User().ConnectionCount() - 1);
            REQUIRE CHECK(PumpUntil(
                {&host}, [&] { return CountInState(host, Lanvo::kConnectionAccepted) == pendingLimit; }, kEventWaitMs,
                step));
            RawPeer good("127.0.0.3");
            uint16_t session = 1;
            // One request as a peer sends it, its cookie echoed at once;
            // whether the cookie came within the wait, and whether the echo
            // was let in.
            auto tryOnce = [&](bool& answered, uint32_t answerWaitMs) {
                session = uint16_t(session + 2);
                // What the last connection still sends is not the answer; the
                // flood already sent is taken first, so that a late machine's
                // burst of it leaves the host's socket room for the request.
                while (!good.Receive(0, {}).empty())
                {}
                for (int pass = 0; pass < 8; ++pass)
                    host.Pump();
                good.SendTo(host.Port(), ConnectRequestBytes(7, session, checksum));
                Lanvo::PingPacket cookie;
                answered = false;
                const uint32_t start = Lanvo::GetCurrentTimeStamp();
                while (!answered && Lanvo::GetCurrentTimeStamp() - start < answerWaitMs)
                {
                    const std::vector<uint8_t> bytes = good.Receive(10, {&host});
                    answered = Lanvo::ReadPing(bytes.data(), bytes.size(), cookie) && cookie.echoedSession == session;
                }
                if (!answered)
                    return false;
                joined = 0;
                good.SendTo(host.Port(), PingBytes(7, session, cookie.header.senderConnectionId, cookie.header.session,
                                                   2, cookie.sentTime));
                const bool in = PumpUntil(
                    {&host}, [&] { return joined != 0; }, kEventWaitMs, step);
                uint8_t error = 0;
                if (in)
                    host.User().Disconnect(joined, error);
                // Its address's cookie tokens refill meanwhile.
                PumpUntil(
                    {&host}, [] { return false; }, 150, step);
                return in;
            };
            bool answered = false;
            bool first = false;
            for (int request = 0; request < 20 && !first; ++request)
                first = tryOnce(answered, 200); // a stranger's request may go unanswered
            REQUIRE CHECK(first);
            int answers = 0, admitted = 0;
            for (int attempt = 0; attempt < kTries; ++attempt)
            {
                admitted += tryOnce(answered, kEventWaitMs) ? 1 : 0; // every answer must come
                answers += answered ? 1 : 0;
            }
            printf("%s that never answer: a good peer of another address got a cookie for %d of %d requests, "
                   "%d let in\n",
                   c.name, answers, kTries, admitted);
            CHECK_EQUAL(kTries, answers);
            CHECK_EQUAL(kTries, admitted);
        }
    }

    // With the pending half full, a request is answered without a slot; the
    // slot named is taken only by the echo of the ping from the requester.
    TEST(RequestWhilePendingIsFull_IsAnsweredWithoutASlot_AndOnlyItsOwnEchoTakesOne)
    {
        LanvoConnectionConfig config = QuickConfig();
        config.DisconnectTimeout = 1500;
        Peer host(config, 16);
        const uint32_t checksum = host.User().GetTopology().defaultConfig.checksum;
        const int pendingLimit = Lanvo::HandshakeAdmission::PendingLimit(host.User().ConnectionCount() - 1);
        SpreadFlood flood(PendingFloodAddresses(pendingLimit), host, pendingLimit);
        REQUIRE CHECK(host.IsOpen() && FillPendingHalf(host, flood, pendingLimit));

        RawPeer raw, stranger;
        raw.SendTo(host.Port(), ConnectRequestBytes(7, 99, checksum));
        std::vector<uint8_t> bytes = raw.Receive(1000, {&host});
        Lanvo::PingPacket ping;
        REQUIRE CHECK(Lanvo::ReadPing(bytes.data(), bytes.size(), ping));
        const uint16_t slot = ping.header.senderConnectionId;
        CHECK_EQUAL(99, int(ping.echoedSession));
        CHECK_EQUAL(7, int(ping.header.receiverConnectionId));
        CHECK_EQUAL(int(Lanvo::kConnectionFree), host.User().ConnectionState(slot));

        auto answer = [&](RawPeer& from, uint16_t senderId, uint16_t session, uint16_t echoed, uint32_t echoedTime) {
            from.SendTo(host.Port(), PingBytes(senderId, session, slot, echoed, 5, echoedTime));
        };
        struct Forgery
        {
            RawPeer* from;
            uint16_t senderId;
            uint16_t session;
            uint16_t echoed;
            uint32_t echoedTime;
        };
        const Forgery forgeries[] = {
            {&raw, 7, 99, uint16_t(ping.header.session + 2), ping.sentTime}, // a guessed session
            {&raw, 7, 99, ping.header.session, ping.sentTime + 1},           // a guessed time
            {&raw, 7, 99, ping.header.session, 0},                           // a first answer: no time echoed yet
            {&stranger, 7, 99, ping.header.session, ping.sentTime},          // another port
            {&raw, 8, 99, ping.header.session, ping.sentTime},               // another id
            {&raw, 7, 101, ping.header.session, ping.sentTime},              // another session
        };
        for (const Forgery& f : forgeries)
        {
            answer(*f.from, f.senderId, f.session, f.echoed, f.echoedTime);
            PumpUntil(
                {&host}, [] { return false; }, 30);
            CHECK_EQUAL(int(Lanvo::kConnectionFree), host.User().ConnectionState(slot));
            CHECK_EQUAL(int(Lanvo::kRecNothing), int(host.Pop().kind));
        }
        answer(raw, 7, 99, ping.header.session, ping.sentTime);
        PoppedEvent event = PumpUntilEvent(host, {&host});
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(event.kind));
        CHECK_EQUAL(int(slot), int(event.connection));
    }

    // Two slots: one open handshake fills the pending half, a cookie's echo
    // takes the other, and a third request finds no slot at all. Each comes
    // from an address of its own: a full game, told nothing.
    TEST(RequestWithNoSlotFree_IsRefusedAndCounted_InOneLine)
    {
        LanvoConnectionConfig config = QuickConfig();
        config.DisconnectTimeout = 1500;
        Peer host(config, 2);
        const uint32_t checksum = host.User().GetTopology().defaultConfig.checksum;
        RawPeer pending("127.0.0.2"), answering, late("127.0.0.3");
        pending.SendTo(host.Port(), ConnectRequestBytes(1, 11, checksum));
        REQUIRE CHECK(!pending.Receive(1000, {&host}).empty());
        answering.SendTo(host.Port(), ConnectRequestBytes(2, 21, checksum));
        std::vector<uint8_t> bytes = answering.Receive(1000, {&host});
        Lanvo::PingPacket ping;
        REQUIRE CHECK(Lanvo::ReadPing(bytes.data(), bytes.size(), ping));
        answering.SendTo(host.Port(),
                         PingBytes(2, 21, ping.header.senderConnectionId, ping.header.session, 5, ping.sentTime));
        REQUIRE CHECK_EQUAL(int(Lanvo::kRecConnect), int(PumpUntilEvent(host, {&host}).kind));

        logtest::LogCapture capture;
        late.SendTo(host.Port(), ConnectRequestBytes(3, 31, checksum));
        CHECK(late.Receive(200, {&host}).empty());
        CHECK(capture.Text().find(
                  "Warning: 1 connection requests refused: too many handshakes are waiting or no slot is free") !=
              std::string::npos);
    }

    // Requests whose handshakes time out never reach the game as
    // disconnects, and their slots are free again.
    TEST(OpenHandshakesThatTimeOut_AreNeverReported)
    {
        Peer host(QuickConfig(), 16);
        SpreadFlood flood({"127.0.0.2"}, host, 1);
        REQUIRE CHECK(host.IsOpen() && flood.IsOpen());
        int disconnects = 0;
        int mostPending = 0;
        PumpUntil({&host}, [] { return false; }, 2 * QuickConfig().DisconnectTimeout + 200, [&] {
            flood.SendDue(20);
            mostPending = std::max(mostPending, CountInState(host, Lanvo::kConnectionAccepted));
            disconnects += host.Pop().kind == Lanvo::kRecDisconnect ? 1 : 0;
        });
        CHECK(mostPending > 0);
        CHECK_EQUAL(0, disconnects);
        CHECK_EQUAL(host.User().ConnectionCount() - 1, CountInState(host, Lanvo::kConnectionFree));
    }

    // A peer repeats its request until the host's ping arrives: the repeats
    // are answered from the one slot it holds.
    TEST(RepeatedRequest_IsAnsweredFromTheSlotItHolds)
    {
        Peer host(QuickConfig(), 9);
        RawPeer raw;
        const uint32_t checksum = host.User().GetTopology().defaultConfig.checksum;
        uint16_t firstSlot = 0;
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            raw.SendTo(host.Port(), ConnectRequestBytes(7, 99, checksum));
            std::vector<uint8_t> ping = raw.Receive(1000, {&host});
            Lanvo::PingPacket parsed;
            REQUIRE CHECK(Lanvo::ReadPing(ping.data(), ping.size(), parsed));
            if (attempt == 0)
                firstSlot = parsed.header.senderConnectionId;
            CHECK_EQUAL(int(firstSlot), int(parsed.header.senderConnectionId));
        }
        CHECK_EQUAL(1, CountInState(host, Lanvo::kConnectionAccepted));
    }

    TEST(Sources_CompareTheHostPartOnly)
    {
        CHECK(Lanvo::HandshakeAdmission::SameSource(AddressOf("127.0.0.2", 1), AddressOf("127.0.0.2", 2)));
        CHECK(!Lanvo::HandshakeAdmission::SameSource(AddressOf("127.0.0.2", 1), AddressOf("127.0.0.1", 1)));
        CHECK(!Lanvo::HandshakeAdmission::SameEndpoint(AddressOf("127.0.0.2", 1), AddressOf("127.0.0.2", 2)));
        CHECK(Lanvo::HandshakeAdmission::SameEndpoint(AddressOf("127.0.0.2", 1), AddressOf("127.0.0.2", 1)));
    }

    // Only the host's own machine is answered past the rate limits: no one
    // else can send from there.
    TEST(LocalMachine_IsLoopbackOneOnly)
    {
        auto six = [](const char* ip) {
            sockaddr_storage storage = {};
            sockaddr_in6& in6 = reinterpret_cast<sockaddr_in6&>(storage);
            in6.sin6_family = AF_INET6;
            inet_pton(AF_INET6, ip, &in6.sin6_addr);
            return storage;
        };
        CHECK(Lanvo::HandshakeAdmission::IsLocalMachine(AddressOf("127.0.0.1", 9)));
        CHECK(Lanvo::HandshakeAdmission::IsLocalMachine(six("::1")));
        CHECK(Lanvo::HandshakeAdmission::IsLocalMachine(six("::ffff:127.0.0.1")));
        CHECK(!Lanvo::HandshakeAdmission::IsLocalMachine(AddressOf("127.0.0.2", 9)));
        CHECK(!Lanvo::HandshakeAdmission::IsLocalMachine(AddressOf("10.0.0.1", 9)));
        CHECK(!Lanvo::HandshakeAdmission::IsLocalMachine(six("::ffff:127.0.0.2")));
        CHECK(!Lanvo::HandshakeAdmission::IsLocalMachine(six("fe80::1")));
    }

    // Players behind one address (a home's NAT, the host's own machine)
    // join a host with room until a quarter of its slots is left; the next
    // one is told there is no room for its address, and a peer of another
    // address still joins.
    TEST(PlayersBehindOneAddress_JoinUntilAQuarterIsLeft_AndTheNextIsTold)
    {
        for (const char* address : {"127.0.0.2", "127.0.0.1"})
        {
            LanvoConnectionConfig config = QuickConfig();
            config.DisconnectTimeout = 3000;
            Peer host(config, 5);
            REQUIRE CHECK(host.IsOpen());
            const int slots = host.User().ConnectionCount() - 1;
            std::vector<std::unique_ptr<RawPeer>> players;
            std::vector<uint8_t> answer;
            int joined = 0;
            for (int i = 0; i < slots; ++i)
            {
                players.emplace_back(new RawPeer(address));
                joined += RawJoin(*players.back(), host, uint16_t(10 + i), uint16_t(2 * i + 1), answer) ? 1 : 0;
            }
            Lanvo::DisconnectPacket refusal;
            const bool told = Lanvo::ReadDisconnect(answer.data(), answer.size(), refusal) &&
                              refusal.reason == Lanvo::kDisconnectNoResources;
            RawPeer other("127.0.0.9");
            const bool otherJoined = RawJoin(other, host, 50, 77, answer);
            if (joined != slots - 1 || !told || !otherJoined)
                printf("%s: %d of %d players joined, the next %s, another address %s\n", address, joined, slots,
                       told ? "told" : "not told", otherJoined ? "joined" : "found no slot");
            CHECK_EQUAL(slots - 1, joined);
            CHECK(told);
            CHECK(otherJoined);
        }
    }

    // What a real peer sees when its address holds its share: a disconnect
    // "no resources" that ends its connect before its time-out would, which
    // the error tells apart however long the machine took.
    TEST(PeerPastItsAddressesShare_IsToldNoResources)
    {
        LanvoConnectionConfig config = QuickConfig();
        config.DisconnectTimeout = 3000;
        Peer host(config, 2), first(config, 1), second(config, 1);
        REQUIRE CHECK(host.IsOpen() && first.IsOpen() && second.IsOpen());
        REQUIRE CHECK(Handshake(first, host).first != 0);
        uint8_t error = 0;
        REQUIRE CHECK(second.User().Connect("127.0.0.1", host.Port(), 0, error) != 0);
        const PoppedEvent event = PumpUntilEvent(second, {&host, &first, &second});
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(event.kind));
        CHECK_EQUAL(int(Lanvo::kNetErrNoResources), int(event.error));
    }

    // With the handshake half full, requests from more addresses than the
    // rate table holds are answered with cookie pings, larger than a
    // request, only as far as the bytes they sent pay for.
    TEST(CookieAnswers_FromMoreAddressesThanTheTableHolds_NeverOutweighTheirRequests)
    {
        LanvoConnectionConfig config = QuickConfig();
        config.DisconnectTimeout = 3000;
        Peer host(config, 16);
        const uint32_t checksum = host.User().GetTopology().defaultConfig.checksum;
        const int pendingLimit = Lanvo::HandshakeAdmission::PendingLimit(host.User().ConnectionCount() - 1);
        SpreadFlood flood(PendingFloodAddresses(pendingLimit), host, pendingLimit);
        REQUIRE CHECK(host.IsOpen() && FillPendingHalf(host, flood, pendingLimit));
        std::vector<std::unique_ptr<RawPeer>> askers;
        for (const std::string& address : ManyLoopbackAddresses(200))
            askers.emplace_back(new RawPeer(address.c_str()));
        size_t sent = 0, answered = 0, answers = 0;
        for (int round = 0; round < 2; ++round)
        {
            for (size_t i = 0; i < askers.size(); ++i)
            {
                const std::vector<uint8_t> request = ConnectRequestBytes(
                    uint16_t(i + 1), uint16_t(2 * (i + round * askers.size()) + 1), checksum);
                askers[i]->SendTo(host.Port(), request);
                sent += request.size();
            }
            PumpUntil(
                {&host}, [] { return false; }, 100);
            for (std::unique_ptr<RawPeer>& asker : askers)
                for (std::vector<uint8_t> bytes = asker->Receive(0, {}); !bytes.empty(); bytes = asker->Receive(0, {}))
                {
                    answered += bytes.size();
                    ++answers;
                }
        }
        printf("cookie answers to 200 addresses: %zu answers, %zu bytes for %zu bytes of requests\n", answers, answered,
               sent);
        CHECK(answers > 0);
        CHECK(answered <= sent);
    }
}
