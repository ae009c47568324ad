#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace
{
    sockaddr_in Loopback(unsigned short port)
    {
        // The port comes in host order and is stored in network order: 5000 (0x1388) becomes the
        // bytes 13 88. The empty braces also zero the padding of the structure.
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // Receives one datagram that must come, within the bound of an event.
    int ReceiveWithin(UdpSocket& socket, char* data, size_t size, sockaddr_storage& from, socklen_t& fromLength)
    {
        // Recv reads fromLength as the room in from and overwrites it with the sender's length, so
        // it is set again on each call and callers may pass it uninitialised.
        fromLength = sizeof(from);
        // A time-out gives 0, the same as an empty Recv, so callers compare with the exact length
        // they expect.
        if (!socket.WaitForAvailableRecvData(
                long(std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kEventBound).count())))
            return 0;
        return socket.Recv(data, size, reinterpret_cast<sockaddr*>(&from), &fromLength);
    }
}

SUITE(UdpSocketTests)
{
    TEST(TwoSocketsOnLoopback_ExchangeDatagramsAndKnowTheSender)
    {
        UdpSocket a, b;
        REQUIRE CHECK(a.Open("127.0.0.1", 0));
        REQUIRE CHECK(b.Open("127.0.0.1", 0));
        unsigned short portA = GetSocketPort(a.GetHandle());
        unsigned short portB = GetSocketPort(b.GetHandle());
        CHECK(portA != 0 && portA != 0xFFFF);
        CHECK(portA != portB);

        sockaddr_in toB = Loopback(portB);
        CHECK(a.Send("hello", 5, reinterpret_cast<sockaddr*>(&toB), sizeof(toB)));
        char data[64] = {};
        sockaddr_storage from;
        socklen_t fromLength;
        REQUIRE CHECK_EQUAL(5, ReceiveWithin(b, data, sizeof(data), from, fromLength));
        CHECK_EQUAL(std::string("hello"), std::string(data, 5));
        // The datagram left through a's bound socket, so the address reported to b must carry
        // portA.
        CHECK_EQUAL(std::string("127.0.0.1:") + std::to_string(portA),
                    ConvertAddressToString(reinterpret_cast<sockaddr*>(&from), fromLength));
    }

    TEST(RecvWithNothingQueued_ReturnsZeroSilently)
    {
        UdpSocket socket;
        REQUIRE CHECK(socket.Open("127.0.0.1", 0));
        logtest::LogCapture capture;
        char data[16];
        sockaddr_storage from;
        socklen_t fromLength = sizeof(from);
        CHECK_EQUAL(0, socket.Recv(data, sizeof(data), reinterpret_cast<sockaddr*>(&from), &fromLength));
        // This wait has to run out, so it names its own 20 ms instead of the long event bound.
        CHECK(!socket.WaitForAvailableRecvData(20));
        CHECK_EQUAL(0u, capture.Count());
    }

    // Empty datagrams from a raw peer are skipped silently: the next real
    // one is read, and a run of them alone reads as nothing waiting.
    TEST(EmptyDatagrams_AreSkippedWithoutAnError)
    {
        UdpSocket receiver, raw;
        REQUIRE CHECK(receiver.Open("127.0.0.1", 0));
        REQUIRE CHECK(raw.Open("127.0.0.1", 0));
        sockaddr_in to = Loopback(GetSocketPort(receiver.GetHandle()));
        logtest::LogCapture capture;
        struct Case
        {
            int empties;
            const char* after;
        };
        // The last case queues 64 + 5 = 69 empty datagrams with nothing behind them, more than a
        // single Recv skips.
        const Case cases[] = {{1, "real"}, {3, "next"}, {UdpSocket::kMaxEmptyDatagramsPerRecv + 5, nullptr}};
        for (const Case& c : cases)
        {
            // Here sendto is called directly: it returns 0 for an empty datagram that went out,
            // while Send is true only when at least one byte did.
            for (int i = 0; i < c.empties; ++i)
                REQUIRE CHECK_EQUAL(0, int(sendto(raw.GetHandle(), "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to))));
            if (c.after != nullptr)
                REQUIRE CHECK(raw.Send(c.after, 4, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
            char data[16] = {};
            sockaddr_storage from;
            socklen_t fromLength;
            if (c.after != nullptr)
            {
                CHECK_EQUAL(4, ReceiveWithin(receiver, data, sizeof(data), from, fromLength));
                CHECK_EQUAL(std::string(c.after), std::string(data, 4));
                continue;
            }
            // More than one call skips: each ends without an error, and the
            // queue ends empty.
            int calls = 0;
            // With 69 queued, the first Recv drops 64 and returns 0, the second drops the other 5
            // and returns 0, and the next wait runs out: calls is 2. The limit of 4 ends the loop
            // if the queue never empties.
            while (receiver.WaitForAvailableRecvData(200) && calls < 4)
            {
                fromLength = sizeof(from);
                CHECK_EQUAL(0, receiver.Recv(data, sizeof(data), reinterpret_cast<sockaddr*>(&from), &fromLength));
                ++calls;
            }
            CHECK_EQUAL(2, calls);
        }
        // The capture spans all three cases, so one logged line in any of them fails here.
        CHECK_EQUAL(0u, capture.Count());
    }

    TEST(OpenWithWrongAddressOrWithoutHandle_FailsWithItsMessage)
    {
        {
            // 300 does not fit an IPv4 octet (255 at most), so the address is refused before
            // anything is bound.
            UdpSocket socket;
            logtest::LogCapture capture;
            CHECK(!socket.Open("300.1.2.3", 0));
            CHECK(!socket.IsBound());
            CHECK(capture.Text().find("Wrong ip address {300.1.2.3}") != std::string::npos);
        }
        {
            // A handle of -1 is adopted as no socket at all, and Open does not make a new one in
            // its place.
            UdpSocket adopted(-1);
            logtest::LogCapture capture;
            CHECK(!adopted.IsBound());
            CHECK(!adopted.Open(nullptr, 0));
            CHECK(capture.Text().find("Socket doesn't exist") != std::string::npos);
        }
    }

    TEST(SendOfAnOversizedDatagram_FailsWithTheSystemError)
    {
        UdpSocket a;
        REQUIRE CHECK(a.Open("127.0.0.1", 0));
        sockaddr_in to = Loopback(GetSocketPort(a.GetHandle()));
        // An IPv4 datagram carries at most 65535 - 20 - 8 = 65507 bytes after the IP and UDP
        // headers, so the kernel refuses 70000 outright.
        std::string big(70000, 'x');
        logtest::LogCapture capture;
        CHECK(!a.Send(big.data(), big.size(), reinterpret_cast<sockaddr*>(&to), sizeof(to)));
        CHECK(capture.Text().find("Socket: Cannot send, error: Message too long") != std::string::npos);
    }

    TEST(CreatedDualStackSocket_AdoptedAsUdpSocket_TalksToIPv4)
    {
        int family = -1;
        int handle = CreateUdpSocket(nullptr, 0, family);
        REQUIRE CHECK(handle >= 0);
        CHECK(family == AF_INET || family == AF_INET6);
        UdpSocket adopted(handle);
        // m_Family starts as AF_INET and the constructor takes only the handle, so the family
        // CreateUdpSocket reported is passed on here.
        adopted.SetFamily(family);
        CHECK(adopted.IsBound());
        unsigned short port = GetSocketPort(handle);

        UdpSocket peer;
        REQUIRE CHECK(peer.Open("127.0.0.1", 0));
        sockaddr_in to = Loopback(port);
        CHECK(peer.Send("ping", 4, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
        char data[16];
        sockaddr_storage from;
        socklen_t fromLength;
        REQUIRE CHECK_EQUAL(4, ReceiveWithin(adopted, data, sizeof(data), from, fromLength));

        // The reply goes back to whatever form of address the socket reported.
        CHECK(adopted.Send("pong", 4, reinterpret_cast<sockaddr*>(&from), fromLength));
        sockaddr_storage back;
        socklen_t backLength;
        CHECK_EQUAL(4, ReceiveWithin(peer, data, sizeof(data), back, backLength));
    }

    TEST(CreateUdpSocketOnAnOccupiedPort_FailsWithTheBindMessage)
    {
        // The holder must outlive the call below, since its bound socket is what keeps the port
        // taken.
        UdpSocket holder;
        REQUIRE CHECK(holder.Open("127.0.0.1", 0));
        unsigned short port = GetSocketPort(holder.GetHandle());
        logtest::LogCapture capture;
        // A marker that is no address family: finding it unchanged afterwards shows that a failed
        // call leaves the output alone.
        int family = -7;
        CHECK_EQUAL(-1, CreateUdpSocket("127.0.0.1", port, family));
        CHECK_EQUAL(-7, family);
        CHECK(capture.Text().find("Socket: bind failed, error: Only one usage of each socket address") != std::string::npos);
    }
}
