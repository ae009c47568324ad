#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/Socket.h"
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>

SUITE(SocketTests)
{
    // Switching the blocking mode used to overwrite every other status flag.
    TEST(SetBlocking_ChangesOnlyTheNonBlockingFlag)
    {
        Socket socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        REQUIRE CHECK(socket.IsValid());
        const int handle = socket.GetHandle();
        REQUIRE CHECK(fcntl(handle, F_SETFL, fcntl(handle, F_GETFL, 0) | O_ASYNC) == 0);

        const struct
        {
            bool memberCall;
            bool blocking;
        } rows[] = {{true, false}, {true, true}, {false, false}, {false, true}};
        for (const auto& row : rows)
        {
            CHECK(row.memberCall ? socket.SetBlocking(row.blocking) : Socket::SetBlocking(handle, row.blocking));
            const int flags = fcntl(handle, F_GETFL, 0);
            CHECK_EQUAL(!row.blocking, (flags & O_NONBLOCK) != 0);
            CHECK((flags & O_ASYNC) != 0);
        }
    }

    TEST(SetBlocking_OnAClosedHandle_Fails)
    {
        CHECK(!Socket::SetBlocking(-1, false));
    }

    // The error readers of the last failed call: only EINTR is an
    // interruption, and an interruption also reads as "would block".
    TEST(InterruptedError_IsTheInterruptionAlone)
    {
        struct Case
        {
            int error;
            bool interrupted;
            bool wouldBlock;
        } const cases[] = {{EINTR, true, true},
                           {EAGAIN, false, true},
                           {EINPROGRESS, false, true},
                           {ECONNRESET, false, false},
                           {0, false, false}};
        for (const Case& c : cases)
        {
            Socket::SetError(c.error);
            CHECK_EQUAL(c.interrupted, Socket::InterruptedError());
            CHECK_EQUAL(c.wouldBlock, Socket::WouldBlockError());
            CHECK_EQUAL(c.error, Socket::GetError());
        }
        errno = 0;
    }
}
