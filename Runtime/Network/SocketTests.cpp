#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/Socket.h"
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
}
