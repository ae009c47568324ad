#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/PlayerCommunicator/BufferedSocketStream.h"
#include "Runtime/Network/PlayerCommunicator/GeneralConnection.h"
#include "Runtime/Network/PlayerCommunicator/ThreadedSocketStream.h"
#include "Runtime/Network/testing/TestHost.h"
#include "Runtime/Testing/EventWait.h"
#include <chrono>
#include <memory>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

SUITE(SocketStreamTests)
{
    TEST(PeerClosesAfter100Bytes_StreamStaysConnectedUntilTheyAreRead)
    {
        testhost::TcpPeer host;
        int handle = -1;
        REQUIRE CHECK(testhost::MakeConnectedPair(host, handle));
        ThreadedSocketStream stream(handle, 1 << 20, 1 << 20);
        std::vector<uint8_t> sent(100);
        for (size_t i = 0; i < sent.size(); ++i)
            sent[i] = uint8_t(i);
        REQUIRE CHECK(host.SendBytes(sent.data(), sent.size()));
        host.Close();

        CHECK(testwait::Until([&] { return stream.IsArtificiallyConnected(); }));
        CHECK(stream.IsConnected());
        std::vector<uint8_t> received(100);
        CHECK(stream.RecvAll(received.data(), 100, 0));
        CHECK(received == sent);
        uint8_t extra = 0;
        CHECK_EQUAL(0, stream.Recv(&extra, 1));
        CHECK(!stream.IsConnected());
    }

    TEST(ThreadedStream_CarriesBytesBothWays_ZeroLengthTransfersNeedNoSocket)
    {
        testhost::TcpPeer host;
        int handle = -1;
        REQUIRE CHECK(testhost::MakeConnectedPair(host, handle));
        ThreadedSocketStream stream(handle, 1 << 20, 1 << 20);
        CHECK(stream.SendAll(nullptr, 0, 0));
        CHECK(stream.RecvAll(nullptr, 0, 0));

        std::vector<uint8_t> outgoing(300000);
        for (size_t i = 0; i < outgoing.size(); ++i)
            outgoing[i] = uint8_t(i * 7);
        CHECK(stream.SendAll(outgoing.data(), uint32_t(outgoing.size()), 0));
        std::vector<uint8_t> atHost(outgoing.size());
        CHECK(host.ReceiveBytes(atHost.data(), atHost.size()));
        CHECK(atHost == outgoing);

        const char reply[] = "reply";
        REQUIRE CHECK(host.SendBytes(reply, sizeof(reply)));
        char back[sizeof(reply)] = {};
        CHECK(stream.RecvAll(back, sizeof(back), 0));
        CHECK_EQUAL(std::string(reply), std::string(back));
    }

    TEST(DestroyingAThreadedStreamWithAnIdleWriter_ReturnsPromptly)
    {
        testhost::TcpPeer host;
        int handle = -1;
        REQUIRE CHECK(testhost::MakeConnectedPair(host, handle));
        std::unique_ptr<ThreadedSocketStream> stream(new ThreadedSocketStream(handle, 1 << 20, 1 << 20));
        // Room for the writer to go idle; a slower start only tests an
        // earlier state.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The destruction wakes the idle threads: it ends within the bound
        // of an event, not the time a wait of theirs runs out.
        const auto start = std::chrono::steady_clock::now();
        stream.reset();
        CHECK(std::chrono::steady_clock::now() - start < testwait::kEventBound);
        // The host sees the end of the stream.
        uint8_t byte = 0;
        CHECK(!host.ReceiveBytes(&byte, 1));
        CHECK(!host.StaysQuiet(0));
    }

    TEST(BufferedStream_FullSendRingTakesNothing_CanSendNonblockingSaysSo)
    {
        testhost::TcpPeer host;
        int handle = -1;
        REQUIRE CHECK(testhost::MakeConnectedPair(host, handle));
        const uint32_t kRing = 4096;
        BufferedSocketStream stream(handle, kRing, kRing);
        std::vector<uint8_t> bytes(kRing, 3);
        uint32_t queued = 0;
        while (queued < kRing)
        {
            const int taken = stream.Send(bytes.data(), kRing - queued);
            REQUIRE CHECK(taken > 0);
            queued += uint32_t(taken);
        }
        CHECK(!stream.CanSendNonblocking(1));
        CHECK_EQUAL(0, stream.Send(bytes.data(), 1));
        // Pumping moves the ring onto the socket.
        CHECK(stream.Poll(50));
        CHECK(stream.CanSendNonblocking(kRing));
        std::vector<uint8_t> atHost(kRing);
        CHECK(host.ReceiveBytes(atHost.data(), atHost.size()));
    }

    // A loaded machine's player sends a message's header and payload
    // apart; a test host reading it in frames with a short wait must get
    // it whole once the rest comes, wherever the wait cut it.
    TEST(HostSide_AMessageCutShortByItsWait_IsFinishedByTheNextReceive)
    {
        std::vector<uint8_t> message = {0x8F, 0x4E, uint8_t(GeneralConnection::kMemorySnapshotDataMessage), 0};
        const uint32_t payloadSize = 64 * 1024;
        for (int shift : {0, 8, 16, 24})
            message.push_back(uint8_t(payloadSize >> shift));
        for (uint32_t i = 0; i < payloadSize; ++i)
            message.push_back(uint8_t(i * 13));
        const std::vector<uint8_t> payload(message.begin() + 8, message.end());
        // Inside the header, after it, inside the payload.
        for (const size_t cut : {size_t(3), size_t(8), size_t(8 + payloadSize / 2)})
        {
            testhost::TcpPeer host;
            int handle = -1;
            REQUIRE CHECK(testhost::MakeConnectedPair(host, handle));
            BufferedSocketStream stream(handle, 1 << 20, 1 << 20);
            const auto sendOn = [&] {
                stream.Poll(1);
                return stream.GetSendBuffer().GetUsed() == 0;
            };
            REQUIRE CHECK(stream.SendAll(message.data(), uint32_t(cut), 0));
            REQUIRE CHECK(testwait::Until(sendOn));
            testhost::Message received;
            CHECK(!host.ReceiveMessage(received, 100));
            REQUIRE CHECK(stream.SendAll(message.data() + cut, uint32_t(message.size() - cut), 0));
            REQUIRE CHECK(testwait::Until(sendOn));
            CHECK(host.ReceiveMessage(received));
            CHECK_EQUAL(int(GeneralConnection::kMemorySnapshotDataMessage), int(received.id));
            CHECK(received.payload == payload);
        }
    }

    // Bytes the host sent are unread in the player's socket, then in its
    // ring, and no longer once read.
    TEST(BufferedStream_HoldsUnreadBytes_InItsSocketAndInItsRing_UntilRead)
    {
        testhost::TcpPeer host;
        int handle = -1;
        REQUIRE CHECK(testhost::MakeConnectedPair(host, handle));
        BufferedSocketStream stream(handle, 1 << 20, 1 << 20);
        CHECK(!stream.HoldsUnreadBytes());
        const uint8_t sent[100] = {};
        REQUIRE CHECK(host.SendBytes(sent, sizeof(sent)));
        const auto inSocket = [&] {
            int bytes = 0;
            return ioctl(handle, FIONREAD, &bytes) == 0 ? bytes : -1;
        };
        REQUIRE CHECK(testwait::Until([&] { return inSocket() == int(sizeof(sent)); }));
        CHECK(stream.HoldsUnreadBytes());
        REQUIRE CHECK(testwait::StepUntil([&] { stream.FillRecvbuffer(); }, [&] { return inSocket() == 0; }));
        CHECK_EQUAL(sizeof(sent), size_t(stream.GetRecvBuffer().GetUsed()));
        CHECK(stream.HoldsUnreadBytes());
        uint8_t received[sizeof(sent)];
        CHECK(stream.RecvAll(received, sizeof(received), 0));
        CHECK(!stream.HoldsUnreadBytes());
    }

    // The reader thread takes each byte from the socket into the ring while
    // the stream is asked, as often as it can be, whether it holds one
    // unread: it does at every moment of the move, also while the byte has
    // left the socket and is not yet in the ring.
    TEST(ThreadedStream_AByteMovingFromSocketToRing_IsHeldUnreadAllTheWay)
    {
        testhost::TcpPeer host;
        int handle = -1;
        REQUIRE CHECK(testhost::MakeConnectedPair(host, handle));
        ThreadedSocketStream stream(handle, 1 << 20, 1 << 20);
        const auto giveUp = std::chrono::steady_clock::now() + testwait::kEventBound;
        int missed = 0;
        for (int i = 0; i < 10000 && std::chrono::steady_clock::now() < giveUp; ++i)
        {
            const uint8_t byte = uint8_t(i);
            REQUIRE CHECK(host.SendBytes(&byte, 1));
            const auto moved = [&] { return stream.GetRecvBuffer().GetUsed() != 0; };
            // Held from its arrival in the player's socket on.
            while (!stream.HoldsUnreadBytes() && !moved() && std::chrono::steady_clock::now() < giveUp)
            {}
            while (!moved() && std::chrono::steady_clock::now() < giveUp)
                missed += stream.HoldsUnreadBytes() ? 0 : 1;
            uint8_t received = 0;
            REQUIRE CHECK_EQUAL(1, stream.Recv(&received, 1));
            CHECK_EQUAL(int(byte), int(received));
        }
        CHECK(std::chrono::steady_clock::now() < giveUp);
        CHECK_EQUAL(0, missed);
        CHECK(!stream.HoldsUnreadBytes());
    }
}
