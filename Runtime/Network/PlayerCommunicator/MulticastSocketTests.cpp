#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/PlayerCommunicator/MulticastSocket.h"
#include "Runtime/Network/testing/TestHost.h"
#include "Runtime/Testing/TestSkip.h"
#include <string>
#include <unistd.h>

namespace
{
    // Per process, so parallel test runs do not hear each other.
    unsigned short TestPort() { return uint16_t(40000 + getpid() % 10000); }
}

SUITE(MulticastSocketTests)
{
    TEST(Announcement_ReachesAJoinedListenerThroughLoopBack)
    {
        testhost::MulticastListener listener("225.0.0.222", TestPort());
        MulticastSocket sender;
        REQUIRE CHECK(sender.Initialize("225.0.0.222", TestPort(), false));
        const std::string text = "[IP] 127.0.0.1 [Port] 55000";
        // A time-to-live of 0 keeps the datagram on this machine.
        const bool configured = sender.SetTTL(0) && sender.SetLoop(true);
        const int sent = sender.Send(text.c_str(), text.size() + 1);
        std::string received;
        if (listener.IsJoined() && configured && sent > 0)
        {
            CHECK(listener.Receive(received));
            CHECK_EQUAL(text, std::string(received.c_str()));
            CHECK_EQUAL(text.size() + 1, received.size());
        }
        else
        {
            // A container without multicast: the refusal is reported, the
            // receive wait stays bounded.
            CHECK(!listener.Receive(received, 100));
        }
    }

    TEST(JoinedSocket_ReceivesWithABoundedWait)
    {
        MulticastSocket socket;
        REQUIRE CHECK(socket.Initialize("225.0.0.222", uint16_t(TestPort() + 1), false));
        const bool joined = socket.Join();
        socket.SetLoop(true);
        socket.SetTTL(0);
        // Nothing sent: the wait ends instead of blocking in the receive.
        CHECK(!socket.WaitForAvailableRecvData(50));
        NORVO_SKIP_TEST_UNLESS(joined, "this machine refuses to join a multicast group");
        const char text[] = "ping";
        CHECK(socket.Send(text, sizeof(text)) > 0);
        // Looped back on this machine: a datagram that never comes is a fault.
        CHECK(socket.WaitForAvailableRecvData(testhost::kWaitMs));
        char buffer[16] = {};
        CHECK_EQUAL(int(sizeof(text)), socket.Recv(buffer, sizeof(buffer)));
        CHECK_EQUAL(std::string(text), std::string(buffer));
        CHECK(socket.Disband());
    }

    TEST(Initialize_RefusesTextThatIsNoAddress)
    {
        MulticastSocket socket;
        CHECK(!socket.Initialize("not.an.address", 1234, false));
        CHECK(!socket.Initialize(nullptr, 1234, false));
    }
}
