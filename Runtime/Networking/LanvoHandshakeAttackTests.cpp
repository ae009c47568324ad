// Attacks on a host's handshake from one address that is not the host's own
// machine (127.0.0.2): a flood that answers every ping, blind guesses at a
// cookie, a cookie replayed late or from elsewhere. Each runs while good
// peers on 127.0.0.1 connect.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoAddressRateLimit.h"
#include "Runtime/Networking/LanvoHandshakeAdmission.h"
#include "Runtime/Networking/LanvoHandshakeCookie.h"
#include "Runtime/Networking/LanvoNetLibraryManager.h"
#include "Runtime/Networking/LanvoReactor.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace lanvotest;

namespace LanvoHandshakeAttackTestsDetail
{
    // Connect requests from fresh ports of one address at a steady rate;
    // every ping the host sends back is answered as a peer answers it, so
    // each request that gets a slot keeps it.
    class EchoingFlood
    {
    public:
        EchoingFlood(const char* address, uint16_t hostPort, uint32_t checksum, int perSecond, int most)
            : m_Address(address), m_HostPort(hostPort), m_Checksum(checksum), m_PerSecond(perSecond), m_Most(most),
              m_Start(Lanvo::GetCurrentTimeStamp())
        {}
        int Requests() const { return int(m_Peers.size()); }
        void Step()
        {
            const uint32_t elapsed = Lanvo::GetCurrentTimeStamp() - m_Start;
            while (Requests() < m_Most && uint64_t(Requests()) * 1000 <= uint64_t(elapsed) * m_PerSecond)
            {
                std::unique_ptr<FloodPeer> peer(new FloodPeer(m_Address));
                peer->id = uint16_t(Requests() + 1);
                peer->session = uint16_t(2 * Requests() + 101);
                peer->raw.SendTo(m_HostPort, ConnectRequestBytes(peer->id, peer->session, m_Checksum));
                m_Peers.push_back(std::move(peer));
            }
            for (std::unique_ptr<FloodPeer>& peer : m_Peers)
                peer->AnswerPings(m_HostPort);
        }

    private:
        struct FloodPeer
        {
            explicit FloodPeer(const char* address) : raw(address) {}
            void AnswerPings(uint16_t hostPort)
            {
                uint8_t bytes[1500];
                for (;;)
                {
                    const int read = raw.Socket().Recv(bytes, sizeof(bytes), nullptr, nullptr);
                    if (read <= 0)
                        return;
                    Lanvo::PingPacket ping;
                    if (!Lanvo::ReadPing(bytes, size_t(read), ping))
                        continue;
                    raw.SendTo(hostPort, PingBytes(id, session, ping.header.senderConnectionId, ping.header.session,
                                                   ++packetId, ping.sentTime));
                }
            }
            RawPeer raw;
            uint16_t id = 0;
            uint16_t session = 0;
            uint16_t packetId = 0;
        };

        const char* m_Address;
        uint16_t m_HostPort;
        uint32_t m_Checksum;
        int m_PerSecond;
        int m_Most;
        uint32_t m_Start;
        std::vector<std::unique_ptr<FloodPeer>> m_Peers;
    };

    int CountConnected(Lanvo::VirtualUserHost& host)
    {
        int count = 0;
        for (uint16_t slot = 1; slot < host.ConnectionCount(); ++slot)
        {
            const int32_t state = host.ConnectionState(slot);
            count += state == Lanvo::kConnectionConnected || state == Lanvo::kConnectionReported ? 1 : 0;
        }
        return count;
    }

    int CountFree(Peer& host)
    {
        int count = 0;
        for (uint16_t slot = 1; slot < host.User().ConnectionCount(); ++slot)
            count += host.User().ConnectionState(slot) == Lanvo::kConnectionFree ? 1 : 0;
        return count;
    }

    // A ping from the raw peer answers a request of its own while the
    // host's source share is full: the ping is the cookie. The request is
    // repeated as a peer repeats it: a cookie is larger than one request, so
    // the first alone does not pay for it.
    Lanvo::PingPacket CookieFor(RawPeer& raw, Peer& host, uint16_t id, uint16_t session)
    {
        Lanvo::PingPacket ping;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            raw.SendTo(host.Port(), ConnectRequestBytes(id, session, host.User().GetTopology().defaultConfig.checksum));
            const std::vector<uint8_t> bytes = raw.Receive(300, {&host});
            if (Lanvo::ReadPing(bytes.data(), bytes.size(), ping))
                return ping;
        }
        return Lanvo::PingPacket();
    }

    void Echo(RawPeer& from, Peer& host, uint16_t id, uint16_t session, const Lanvo::PingPacket& cookie)
    {
        from.SendTo(host.Port(), PingBytes(id, session, cookie.header.senderConnectionId, cookie.header.session, 2,
                                           cookie.sentTime));
    }

    void PumpFor(Peer& host, uint32_t milliseconds)
    {
        PumpUntil(
            {&host}, [] { return false; }, milliseconds);
    }

    // A host of four slots where 127.0.0.2 holds its share: connected
    // peers and one open handshake, so its next request gets a cookie.
    struct ShareFullHost
    {
        ShareFullHost() : host(Config(), 4), holder("127.0.0.2")
        {
            const uint32_t checksum = host.User().GetTopology().defaultConfig.checksum;
            opened = true;
            for (int i = 0; i + 1 < Share(); ++i)
            {
                players.emplace_back(new RawPeer("127.0.0.2"));
                RawPeer& player = *players.back();
                const uint16_t id = uint16_t(20 + i), session = uint16_t(2 * i + 201);
                player.SendTo(host.Port(), ConnectRequestBytes(id, session, checksum));
                const std::vector<uint8_t> bytes = player.Receive(1000, {&host});
                Lanvo::PingPacket ping;
                opened = opened && Lanvo::ReadPing(bytes.data(), bytes.size(), ping);
                player.SendTo(host.Port(), PingBytes(id, session, ping.header.senderConnectionId, ping.header.session,
                                                     5, ping.sentTime));
                opened = opened && PumpUntilEvent(host, {&host}).kind == Lanvo::kRecConnect;
            }
            holder.SendTo(host.Port(), ConnectRequestBytes(1, 11, checksum));
            opened = opened && !holder.Receive(1000, {&host}).empty();
        }
        int Share() { return Lanvo::HandshakeAdmission::PerSourceLimit(host.User().ConnectionCount() - 1); }
        static LanvoConnectionConfig Config()
        {
            LanvoConnectionConfig config = QuickConfig();
            config.DisconnectTimeout = 10000;
            return config;
        }
        Peer host;
        std::vector<std::unique_ptr<RawPeer>> players;
        RawPeer holder;
        bool opened = false;
    };
}

SUITE(LanvoHandshakeAttackTests)
{
    using namespace LanvoHandshakeAttackTestsDetail;

    // Through the library the game's scripts use, on its reactor thread: a
    // flood from one address that answers every ping, as players behind one
    // address do, holds its share of four slots and no more, and good peers
    // of another address take the rest while it goes on.
    TEST(EchoingFloodFromOneAddress_HoldsItsShare_AndGoodPeersTakeTheRest)
    {
        LanvoGlobalProfile profile;
        profile.ThreadAwakeTimeout = 2;
        Lanvo::NetLibraryManager manager(&profile);
        LanvoConnectionConfig config = QuickConfig();
        config.DisconnectTimeout = 1000;
        LanvoHostTopology hostTopology(config, 4), peerTopology(config, 1);
        const int host = manager.AddHost(&hostTopology, "127.0.0.1", 0, 0, 0);
        int good[3];
        for (int& peer : good)
            peer = manager.AddHost(&peerTopology, "127.0.0.1", 0, 0, 0);
        auto active = [&](int id) {
            Lanvo::VirtualUserHost* user = manager.GetUserHost(id);
            return user && user->GetOrderState() == Lanvo::kHostActive;
        };
        auto pumpUntil = [&](const std::function<bool()>& done, uint32_t milliseconds,
                             const std::function<void()>& step) {
            const uint32_t start = Lanvo::GetCurrentTimeStamp();
            while (!done() && Lanvo::GetCurrentTimeStamp() - start < milliseconds)
            {
                step();
                usleep(300);
            }
            return done();
        };
        REQUIRE CHECK(pumpUntil(
            [&] {
                manager.DispatchHosts();
                return active(host) && active(good[0]) && active(good[1]) && active(good[2]);
            },
            1500, [] {}));
        Lanvo::VirtualUserHost& user = *manager.GetUserHost(host);
        EchoingFlood flood("127.0.0.2", user.GetHost()->GetPort(), user.GetTopology().defaultConfig.checksum, 50, 100);
        int connectedGood = 0;
        auto step = [&] {
            flood.Step();
            int eventHost = 0, connection = 0, channel = 0, size = 0;
            uint8_t error = 0;
            char buffer[64];
            for (Lanvo::RecEventType kind = Lanvo::kRecData; kind != Lanvo::kRecNothing;)
            {
                kind = manager.PopData(eventHost, connection, channel, buffer, sizeof(buffer), size, error);
                connectedGood += kind == Lanvo::kRecConnect && eventHost != host ? 1 : 0;
            }
        };
        // Time for the flood to take what it can.
        pumpUntil([] { return false; }, 300, step);
        const uint32_t start = Lanvo::GetCurrentTimeStamp();
        uint8_t error = 0;
        const int rest = 4 - Lanvo::HandshakeAdmission::PerSourceLimit(4);
        for (int i = 0; i < rest; ++i)
        {
            REQUIRE CHECK(manager.Connect(good[i], "127.0.0.1", user.GetHost()->GetPort(), 0, error) != 0);
            pumpUntil([&] { return connectedGood > i; }, 1500, step);
        }
        const double seconds = double(Lanvo::GetCurrentTimeStamp() - start) / 1000;
        pumpUntil([] { return false; }, 200, step);
        const int floodHeld = CountConnected(user) - connectedGood;
        std::printf("echoing flood of %d requests from 127.0.0.2: it holds %d of 4 slots, %d of %d good peers "
                    "connected in %.2f s\n",
                    flood.Requests(), floodHeld, connectedGood, rest, seconds);
        CHECK_EQUAL(rest, connectedGood);
        CHECK_EQUAL(Lanvo::HandshakeAdmission::PerSourceLimit(4), floodHeld);
        CHECK(flood.Requests() > 10); // the flood went on meanwhile
    }

    // Pings at a free slot (the last, which the good peer does not take)
    // from 127.0.0.2 with every session value: none
    // takes it (the cookie's time bits are not guessed with it), and the
    // good peer that connects meanwhile gets in.
    TEST(BlindEchoesOfEverySession_TakeNoSlot_AndAGoodPeerConnects)
    {
        LanvoConnectionConfig config = QuickConfig();
        config.DisconnectTimeout = 5000;
        Peer host(config, 4), good(config, 1);
        RawPeer guesser("127.0.0.2");
        REQUIRE CHECK(host.IsOpen() && good.IsOpen());
        const uint32_t start = Lanvo::GetCurrentTimeStamp();
        uint8_t error = 0;
        bool goodIn = false;
        bool taken = false;
        int sent = 0;
        for (uint32_t session = 0; session < 65536; ++session)
        {
            guesser.SendTo(host.Port(), PingBytes(7, 99, 4, uint16_t(session), uint16_t(session), 0x5A5A5A5Au));
            ++sent;
            if (session % 64 != 63)
                continue;
            for (int pass = 0; pass < 2; ++pass)
            {
                host.Pump();
                good.Pump();
            }
            goodIn = goodIn || good.Pop().kind == Lanvo::kRecConnect;
            // A half-open handshake times out soon: looked for after every pass.
            taken = taken || (host.User().ConnectionState(4) != Lanvo::kConnectionFree &&
                              Lanvo::HandshakeAdmission::SameSource(host.User().GetNetConnection(4).address,
                                                                    AddressOf("127.0.0.2", 0)));
            if (session == 32767)
                REQUIRE CHECK(good.User().Connect("127.0.0.1", host.Port(), 0, error) != 0);
        }
        const double seconds = double(Lanvo::GetCurrentTimeStamp() - start) / 1000;
        PumpUntil(
            {&host, &good}, [&] { return goodIn = goodIn || good.Pop().kind == Lanvo::kRecConnect; }, 1000);
        std::printf("blind echoes: %d pings from 127.0.0.2 in %.2f s %s; the good peer %s\n", sent, seconds,
                    taken ? "took the slot" : "took no slot", goodIn ? "connected" : "did not connect");
        CHECK(!taken);
        CHECK(goodIn);
    }

    // Wrong echoes spend their address's budget: while it is spent, even
    // the right echo from there is not looked at; a moment later it is
    // taken. Another address is not touched by it.
    TEST(FailedEchoes_SpendTheirAddressesBudget_TheRightEchoWaitsForItsRefill)
    {
        ShareFullHost share;
        REQUIRE CHECK(share.opened);
        RawPeer peer("127.0.0.2"), guesser("127.0.0.2");
        const Lanvo::PingPacket cookie = CookieFor(peer, share.host, 7, 99);
        REQUIRE CHECK(cookie.header.type == Lanvo::kPing);
        const uint16_t slot = cookie.header.senderConnectionId;
        for (int i = 0; i < 20; ++i)
            guesser.SendTo(share.host.Port(),
                           PingBytes(7, 99, slot, uint16_t(cookie.header.session ^ (i + 1)), 2, cookie.sentTime));
        PumpFor(share.host, 30);
        Echo(peer, share.host, 7, 99, cookie);
        PumpFor(share.host, 30);
        CHECK_EQUAL(int(Lanvo::kConnectionFree), share.host.User().ConnectionState(slot));
        // Four a second come back.
        PumpFor(share.host, 400);
        Echo(peer, share.host, 7, 99, cookie);
        PoppedEvent event = PumpUntilEvent(share.host, {&share.host});
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(event.kind));
        CHECK_EQUAL(int(slot), int(event.connection));
    }

    // A cookie echoed from another address, or from its own after its
    // window, takes nothing; echoed in time from its own endpoint it takes
    // the slot, in place of the address's open handshake.
    TEST(CookieReplayed_FromAnotherAddressOrAfterTheWindow_TakesNothing)
    {
        ShareFullHost share;
        REQUIRE CHECK(share.opened);
        RawPeer peer("127.0.0.2"), elsewhere("127.0.0.3"), otherPort("127.0.0.2");
        const Lanvo::PingPacket cookie = CookieFor(peer, share.host, 7, 99);
        REQUIRE CHECK(cookie.header.type == Lanvo::kPing);
        const uint16_t slot = cookie.header.senderConnectionId;
        CHECK_EQUAL(int(Lanvo::kConnectionFree), share.host.User().ConnectionState(slot));
        for (RawPeer* from : {&elsewhere, &otherPort})
        {
            Echo(*from, share.host, 7, 99, cookie);
            PumpFor(share.host, 30);
            CHECK_EQUAL(int(Lanvo::kConnectionFree), share.host.User().ConnectionState(slot));
        }
        const Lanvo::PingPacket late = CookieFor(peer, share.host, 8, 101);
        REQUIRE CHECK(late.header.type == Lanvo::kPing);
        // The window passes on the host's clock, not in real time.
        PumpFor(share.host, 30);
        Lanvo::AdvanceTimeStampsForTests(Lanvo::HandshakeCookie::kWindowMs + 100);
        PumpFor(share.host, 30);
        Echo(peer, share.host, 8, 101, late);
        PumpFor(share.host, 30);
        CHECK_EQUAL(int(Lanvo::kConnectionFree), share.host.User().ConnectionState(late.header.senderConnectionId));
        CHECK_EQUAL(int(Lanvo::kRecNothing), int(share.host.Pop().kind));

        // In time, its own endpoint: the open handshake of 127.0.0.2 gives way.
        const Lanvo::PingPacket fresh = CookieFor(peer, share.host, 9, 103);
        REQUIRE CHECK(fresh.header.type == Lanvo::kPing);
        Echo(peer, share.host, 9, 103, fresh);
        PoppedEvent event = PumpUntilEvent(share.host, {&share.host});
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(event.kind));
        CHECK_EQUAL(int(fresh.header.senderConnectionId), int(event.connection));
        CHECK_EQUAL(share.host.User().ConnectionCount() - 1 - share.Share(), CountFree(share.host));
    }

    // Requests from one address while its share is full are answered with
    // at most a burst of cookies and then a few a second, not one each.
    TEST(CookieReplies_ToOneAddress_AreRateLimited)
    {
        ShareFullHost share;
        REQUIRE CHECK(share.opened);
        RawPeer asker("127.0.0.2");
        const uint32_t checksum = share.host.User().GetTopology().defaultConfig.checksum;
        const uint32_t start = Lanvo::GetCurrentTimeStamp();
        int replies = 0;
        const int kRequests = 400;
        for (int i = 0; i < kRequests; ++i)
        {
            asker.SendTo(share.host.Port(), ConnectRequestBytes(uint16_t(i + 2), uint16_t(2 * i + 1), checksum));
            PumpFor(share.host, 1);
            uint8_t bytes[64];
            while (asker.Socket().Recv(bytes, sizeof(bytes), nullptr, nullptr) > 0)
                ++replies;
        }
        const double seconds = double(Lanvo::GetCurrentTimeStamp() - start) / 1000;
        std::printf("cookie replies: %d requests from 127.0.0.2 in %.2f s got %d pings back\n", kRequests, seconds,
                    replies);
        CHECK(replies >= 8);
        CHECK(replies <= 8 + int(8 * seconds) + 1);
    }

    TEST(Cookie_IsTheWholeSessionAndTimeOfItsOwnPeerAndSlot_ForItsWindow)
    {
        const uint8_t key[32] = {1, 2, 3};
        const Lanvo::HandshakeCookie cookie(key);
        const sockaddr_storage peer = AddressOf("127.0.0.2", 4000);
        const uint32_t sent = 100000 * Lanvo::HandshakeCookie::kTickMs; // the start of a tick
        const Lanvo::HandshakeCookie::Reply reply = cookie.For(peer, 7, 99, 3, sent);
        CHECK(reply.session != 0);
        struct Case
        {
            const char* name;
            sockaddr_storage from;
            uint16_t id, session, slot, echoedSession;
            uint32_t echoedTime, now;
            bool matches;
        };
        const uint32_t window = Lanvo::HandshakeCookie::kWindowMs;
        const uint32_t wrap = 256 * Lanvo::HandshakeCookie::kTickMs;
        const Case cases[] = {
            {"at once", peer, 7, 99, 3, reply.session, reply.sentTime, sent, true},
            {"at the window's end", peer, 7, 99, 3, reply.session, reply.sentTime, sent + window, true},
            {"past the window", peer, 7, 99, 3, reply.session, reply.sentTime, sent + window + 1, false},
            {"a wrap of the tick later", peer, 7, 99, 3, reply.session, reply.sentTime, sent + wrap + 10, false},
            {"before it was sent", peer, 7, 99, 3, reply.session, reply.sentTime, sent - 40, false},
            {"another address", AddressOf("127.0.0.3", 4000), 7, 99, 3, reply.session, reply.sentTime, sent, false},
            {"another port", AddressOf("127.0.0.2", 4001), 7, 99, 3, reply.session, reply.sentTime, sent, false},
            {"another id", peer, 8, 99, 3, reply.session, reply.sentTime, sent, false},
            {"another session", peer, 7, 98, 3, reply.session, reply.sentTime, sent, false},
            {"another slot", peer, 7, 99, 4, reply.session, reply.sentTime, sent, false},
            {"a session bit off", peer, 7, 99, 3, uint16_t(reply.session ^ 0x8000), reply.sentTime, sent, false},
            {"a time bit off", peer, 7, 99, 3, reply.session, reply.sentTime ^ 1u, sent, false},
            {"the tick off", peer, 7, 99, 3, reply.session, reply.sentTime ^ (1u << 24), sent + 100, false},
        };
        for (const Case& c : cases)
        {
            Lanvo::HandshakeCookie::Reply found;
            const bool matches = cookie.Matches(c.from, c.id, c.session, c.slot, c.echoedSession, c.echoedTime, c.now,
                                                found);
            if (matches != c.matches)
                std::printf("cookie case '%s': %s\n", c.name, matches ? "matched" : "did not match");
            CHECK_EQUAL(c.matches, matches);
            if (c.matches)
                CHECK_EQUAL(int(reply.packetId), int(found.packetId));
        }
        // Another key makes another cookie.
        const uint8_t otherKey[32] = {1, 2, 4};
        const Lanvo::HandshakeCookie::Reply other = Lanvo::HandshakeCookie(otherKey).For(peer, 7, 99, 3, sent);
        CHECK(other.session != reply.session || other.sentTime != reply.sentTime);
    }

    TEST(RateLimit_GivesABurstThenRefills_PerAddress_InAFixedTable)
    {
        Lanvo::AddressRateLimit limit(2, 4);
        const sockaddr_storage a = AddressOf("10.0.0.1", 1), aOtherPort = AddressOf("10.0.0.1", 2),
                               b = AddressOf("10.0.0.2", 1);
        CHECK(limit.Take(a, 1000));
        CHECK(limit.Take(aOtherPort, 1000));
        CHECK(!limit.HasToken(a, 1000));
        CHECK(!limit.Take(a, 1100));
        CHECK(limit.Take(b, 1100));
        CHECK(limit.Take(a, 1250)); // a quarter second gives one back
        CHECK(!limit.Take(a, 1250));
        // Strangers past the table's size push out full buckets, not a's empty one.
        for (int i = 0; i < 3 * Lanvo::AddressRateLimit::kAddresses; ++i)
        {
            const std::string ip = "10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
            limit.Take(AddressOf(ip.c_str(), 1), 1251);
        }
        CHECK(!limit.HasToken(a, 1251));
    }
}
