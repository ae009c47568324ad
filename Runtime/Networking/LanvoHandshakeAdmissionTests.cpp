#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoHandshakeAdmission.h"
#include "Runtime/Networking/LanvoTestPeers.h"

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

    // Connect requests that never answer the host's ping, each with its own
    // id and session, from one address at one a millisecond.
    class RequestFlood
    {
    public:
        RequestFlood(const char* address, Peer& host)
            : m_To(Loopback(host.Port())), m_Checksum(host.User().GetTopology().defaultConfig.checksum)
        {
            m_Open = m_Socket.Open(address, 0);
            m_Start = Lanvo::GetCurrentTimeStamp();
        }
        bool IsOpen() const { return m_Open; }
        int Sent() const { return m_Sent; }
        // Sends what is due by now, up to total.
        void SendDue(int total)
        {
            const int due = std::min(total, int(Lanvo::GetCurrentTimeStamp() - m_Start) + 1);
            for (; m_Sent < due; ++m_Sent)
            {
                std::vector<uint8_t> request =
                    ConnectRequestBytes(uint16_t(m_Sent % 60000 + 1), uint16_t(2 * m_Sent + 1), m_Checksum);
                m_Socket.Send(request.data(), request.size(), reinterpret_cast<sockaddr*>(&m_To), sizeof(m_To));
            }
        }

    private:
        UdpSocket m_Socket;
        sockaddr_in m_To;
        uint32_t m_Checksum;
        uint32_t m_Start = 0;
        int m_Sent = 0;
        bool m_Open = false;
    };
}

SUITE(LanvoHandshakeAdmission)
{
    using namespace LanvoHandshakeAdmissionTestsDetail;

    TEST(Limits_LeaveHalfTheSlotsToFinishedHandshakes_AndAQuarterToOneSource)
    {
        struct Case
        {
            int slots;
            int pending;
            int perSource;
        };
        const Case cases[] = {{1, 1, 1}, {2, 1, 1}, {4, 2, 1}, {8, 4, 2}, {16, 8, 4}, {31, 16, 7}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.pending, Lanvo::HandshakeAdmission::PendingLimit(c.slots));
            CHECK_EQUAL(c.perSource, Lanvo::HandshakeAdmission::PerSourceLimit(c.slots));
        }
    }

    // 1,000 requests over about a second from 127.0.0.2, against a host
    // that holds an open handshake for 1.5 s: unbounded, the flood would
    // hold every slot for longer than the good peer on 127.0.0.1 waits.
    TEST(RequestFlood_LeavesASlotForAPeerThatCompletesItsHandshake)
    {
        const int kFloodSize = 1000;
        LanvoConnectionConfig config = QuickConfig();
        config.DisconnectTimeout = 1500;
        Peer host(config, 16);
        Peer good(config, 2);
        RequestFlood flood("127.0.0.2", host);
        REQUIRE CHECK(host.IsOpen() && good.IsOpen() && flood.IsOpen());
        const int slots = host.User().ConnectionCount() - 1;
        int mostPending = 0;
        bool hostConnected = false;
        auto step = [&] {
            flood.SendDue(kFloodSize);
            mostPending = std::max(mostPending, CountInState(host, Lanvo::kConnectionAccepted));
            hostConnected = hostConnected || host.Pop().kind == Lanvo::kRecConnect;
        };
        PumpUntil({&host}, [&] { return flood.Sent() >= 100; }, 1000, step);

        uint8_t error = 0;
        const uint32_t start = Lanvo::GetCurrentTimeStamp();
        REQUIRE CHECK(good.User().Connect("127.0.0.1", host.Port(), 0, error) != 0);
        bool goodConnected = false;
        const bool both = PumpUntil({&host, &good}, [&] {
            goodConnected = goodConnected || good.Pop().kind == Lanvo::kRecConnect;
            return goodConnected && hostConnected;
        }, 1000, step);
        CHECK(both);
        CHECK(Lanvo::GetCurrentTimeStamp() - start < 1000);
        CHECK(flood.Sent() < kFloodSize);  // the flood was still going on
        PumpUntil({&host, &good}, [&] { return flood.Sent() >= kFloodSize; }, 3000, step);
        CHECK_EQUAL(kFloodSize, flood.Sent());
        CHECK(mostPending <= Lanvo::HandshakeAdmission::PerSourceLimit(slots) + 1);
    }

    // Requests whose handshakes time out never reach the game as
    // disconnects, and their slots are free again.
    TEST(OpenHandshakesThatTimeOut_AreNeverReported)
    {
        Peer host(QuickConfig(), 16);
        RequestFlood flood("127.0.0.2", host);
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
        auto address = [](const char* ip, uint16_t port) {
            sockaddr_storage storage = {};
            sockaddr_in& in = reinterpret_cast<sockaddr_in&>(storage);
            in.sin_family = AF_INET;
            in.sin_port = htons(port);
            inet_pton(AF_INET, ip, &in.sin_addr);
            return storage;
        };
        CHECK(Lanvo::HandshakeAdmission::SameSource(address("127.0.0.2", 1), address("127.0.0.2", 2)));
        CHECK(!Lanvo::HandshakeAdmission::SameSource(address("127.0.0.2", 1), address("127.0.0.1", 1)));
        CHECK(!Lanvo::HandshakeAdmission::SameEndpoint(address("127.0.0.2", 1), address("127.0.0.2", 2)));
        CHECK(Lanvo::HandshakeAdmission::SameEndpoint(address("127.0.0.2", 1), address("127.0.0.2", 1)));
    }
}
