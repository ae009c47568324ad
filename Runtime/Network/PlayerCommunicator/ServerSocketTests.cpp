/*
 * Runs the listening socket and the connect helper against real loopback sockets, with test hosts
 * as the other end. Ports are picked by the system, so the tests need no fixed one free. Log
 * captures are scoped around the calls whose errors are counted, and handles that were handed out
 * are closed by the test itself.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Network/PlayerCommunicator/ServerSocket.h"
#include "Runtime/Network/Socket.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/testing/TestHost.h"
#include <unistd.h>

SUITE(ServerSocketTests)
{
    TEST(Listening_OnPortZeroReportsTheChosenPort_ASecondStartIsRefused)
    {
        ServerSocket server;
        REQUIRE CHECK(server.StartListening("127.0.0.1", 0, false));
        CHECK(server.IsListening());
        CHECK(server.GetPort() > 0);
        ScopedLogCapture log;
        CHECK(!server.StartListening("127.0.0.1", 0, false));
        CHECK_EQUAL(1, log.CountOf("already listening"));
    }

    TEST(Accept_NothingPendingOnANonBlockingListenerIsNoError_APendingPeerIsAccepted)
    {
        ServerSocket server;
        REQUIRE CHECK(server.StartListening("127.0.0.1", 0, false));
        {
            ScopedLogCapture log;
            CHECK_EQUAL(-1, server.Accept());
            CHECK(log.IsEmpty());
        }
        testhost::TcpPeer host;
        REQUIRE CHECK(host.Connect(uint16_t(server.GetPort())));
        int handle = -1;
        // The listener does not block, so a peer may not be there at the first Accept. The loop
        // ends at the first handle or after 200 tries.
        for (int attempt = 0; attempt < 200 && handle < 0; ++attempt)
        {
            Socket::WaitForHandle(server.GetHandle(), false, 10);
            handle = server.Accept();
        }
        CHECK(handle >= 0);
        if (handle >= 0)
            close(handle);
    }

    TEST(Connect_ToAClosedPortFailsWithOneError_ToAListenerGivesANonBlockingHandle)
    {
        unsigned short closedPort = 0;
        {
            // The listener lives just for this block: its port was valid a moment ago, and nothing
            // listens on it when Connect tries.
            testhost::TcpListener released;
            closedPort = released.GetPort();
        }
        {
            ScopedLogCapture log;
            // With verbose set and silent not, the failure is logged through CheckError and the
            // fallback line in Connect is skipped, hence a count of one.
            CHECK_EQUAL(-1, streamsocket::Connect("127.0.0.1", closedPort, 2000, false, true));
            CHECK_EQUAL(1, log.CountOf("Socket: connect failed, error: "));
        }
        testhost::TcpListener listener;
        const int handle = streamsocket::Connect("127.0.0.1", listener.GetPort(), 2000, false, true);
        REQUIRE CHECK(handle >= 0);
        const int accepted = listener.Accept();
        CHECK(accepted >= 0);
        char byte = 0;
        // Non-blocking: nothing to read is no wait.
        CHECK_EQUAL(-1, int(streamsocket::Recv(handle, &byte, 1)));
        // A -1 alone could also mean a broken link; would-block shows that the handle is open and
        // merely has nothing to read.
        CHECK(Socket::WouldBlockError());
        close(handle);
        if (accepted >= 0)
            close(accepted);
    }

    TEST(Connect_WithoutAWaitReturnsAHandleBeforeThePeerAccepts)
    {
        testhost::TcpListener listener;
        // A time-out of -1 skips the poll, so a connect still in progress counts as success. The
        // listener never calls Accept here.
        const int handle = streamsocket::Connect("127.0.0.1", listener.GetPort(), -1, false, true);
        CHECK(handle >= 0);
        if (handle >= 0)
            close(handle);
    }
}
