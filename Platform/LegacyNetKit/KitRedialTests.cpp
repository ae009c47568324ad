/*
 * Connects a KitPeer to a BareKitServer on the loopback address, closes the link from the server's
 * side and dials again at once. Everything runs on one thread, so each end advances only when a
 * step passed to Within services or polls it, and the test controls what each side has read by
 * leaving one of them out.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Platform/LegacyNetKit/testing/BareKitServer.h"
#include <functional>
#include <memory>
#include <vector>

using namespace legacynet;

namespace kitredial
{
// Keeps the first byte of each non-empty packet and never clears the list, so counts run over the
// whole test: the second accepted connection shows as 2.
struct Dialler
{
    KitPeer peer;
    std::vector<unsigned char> seen;

    void Poll()
    {
        while (std::unique_ptr<Packet> packet = peer.Receive())
            if (!packet->data.empty())
                seen.push_back(packet->data[0]);
    }
    int Count(unsigned char identifier) const
    {
        int count = 0;
        for (unsigned char each : seen)
            count += each == identifier;
        return count;
    }
};

// The step does the work as well as the test, so it runs again about every millisecond until it
// returns true or the time is up.
bool Within(unsigned timeoutMs, const std::function<bool()>& step)
{
    const uint64_t end = GetTime() + timeoutMs;
    while (GetTime() < end)
    {
        if (step())
            return true;
        Sleep(1);
    }
    return false;
}
}

SUITE(KitRedialTests)
{
    using namespace kitredial;

    // Right after a link closes, ENet gives a connect to the same side that
    // link's slot; a far side that reads our acknowledgement late repeats
    // its close notice, and the repeat cuts the new attempt.
    TEST(ARedialRightAfterACloseConnectsThoughTheFarSideRepeatsItsCloseNotice)
    {
        BareKitServer far;
        REQUIRE CHECK(far.IsRunning());
        const SystemAddress farAddress = far.Address();
        Dialler client;
        REQUIRE CHECK(client.peer.Startup(2, 0));
        REQUIRE CHECK(client.peer.Connect("127.0.0.1", farAddress.port, ""));
        REQUIRE CHECK(Within(5000, [&] {
            far.Service();
            client.Poll();
            return client.Count(ID_CONNECTION_REQUEST_ACCEPTED) == 1 && far.AllAcknowledged();
        }));

        far.Close();
        // The server is not serviced here, nor until its repeat is due, so the client's
        // acknowledgement waits unread.
        REQUIRE CHECK(Within(5000, [&] {
            client.Poll();
            return client.Count(ID_DISCONNECTION_NOTIFICATION) == 1;
        }));
        REQUIRE CHECK(client.peer.Connect("127.0.0.1", farAddress.port, ""));
        client.Poll();
        REQUIRE CHECK(Within(5000, [&] { return far.CloseNoticeRepeatIsDue(); }));

        // A failed attempt also ends the wait, so the checks below report it without using up the
        // five seconds.
        CHECK(Within(5000, [&] {
            far.Service();
            client.Poll();
            return client.Count(ID_CONNECTION_REQUEST_ACCEPTED) == 2 || client.Count(ID_CONNECTION_ATTEMPT_FAILED) != 0;
        }));
        CHECK_EQUAL(0, client.Count(ID_CONNECTION_ATTEMPT_FAILED));
        CHECK_EQUAL(2, client.Count(ID_CONNECTION_REQUEST_ACCEPTED));
        CHECK_EQUAL(2, far.WelcomeCount());
        CHECK(client.peer.IsConnected(farAddress));
    }
}
