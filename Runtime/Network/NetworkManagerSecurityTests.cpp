/*
 * Real server and client managers run on this machine, and the tests check when their links are
 * sealed and when they stay plain. A server is started, a client joins it through JoinAndRegister,
 * and the client's peer is then asked whether its connection to the server's listening address is
 * secure. InitializeSecurity has to come before InitializeServer, because a running peer refuses
 * it. The last test needs no connection and hands a packet straight to ProcessPacket.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

using namespace nettest;

namespace
{
// Where a client on this machine reaches that server.
legacynet::SystemAddress ListenAddressOf(const RecordingManager& server)
{
    // The port is read from the running server, so InitializeServer must have succeeded before
    // this is called.
    legacynet::SystemAddress address;
    address.SetFromText("127.0.0.1", server.manager.GetListenPort());
    return address;
}

// A zero from Connect means no more than that the attempt has begun, so both managers are pumped
// until each side agrees. The count must be exactly 1, so this suits a server that has no other
// player.
bool JoinAndRegister(RecordingManager& server, RecordingManager& client)
{
    const uint16_t port = uint16_t(server.manager.GetListenPort());
    if (client.manager.Connect("127.0.0.1", port, 0, "") != 0)
        return false;
    return PumpUntil({&server.manager, &client.manager}, [&] {
        return client.manager.GetPeerType() == NetworkManager::kClient && server.manager.GetPlayers().size() == 1;
    });
}
}

SUITE(NetworkManagerSecurity)
{
    TEST(InitializeSecurity_BeforeTheServerStartsSealsEveryClientConnection)
    {
        logtest::LogCapture quiet;
        RecordingManager server;
        server.manager.InitializeSecurity();
        CHECK(server.manager.IsSecurityEnabled());
        REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(8, 0, false));
        REQUIRE CHECK(server.manager.GetPeer()->IsSecurityEnabled());
        RecordingManager client;
        REQUIRE CHECK(JoinAndRegister(server, client));
        CHECK(client.manager.GetPeer()->IsConnectionSecure(ListenAddressOf(server)));
        // The client never asked for security itself: its own flag stays false although its link
        // is sealed by the server's setting.
        CHECK(!client.manager.IsSecurityEnabled());
        CHECK(client.Find("OnConnectedToServer") != nullptr);
    }

    TEST(InitializeSecurity_WhileThePeerRunsLogsTheErrorAndChangesNothing)
    {
        logtest::LogCapture quiet;
        RecordingManager server;
        REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(8, 0, false));
        {
            // This second capture lives just for the one call, so the text found in it comes from
            // that call and not from starting the server.
            logtest::LogCapture capture;
            server.manager.InitializeSecurity();
            CHECK(capture.Text().find("You may not be connected when initializing security layer.") != std::string::npos);
        }
        CHECK(!server.manager.IsSecurityEnabled());
        CHECK(!server.manager.GetPeer()->IsSecurityEnabled());
        RecordingManager client;
        REQUIRE CHECK(JoinAndRegister(server, client));
        CHECK(!client.manager.GetPeer()->IsConnectionSecure(ListenAddressOf(server)));
    }

    TEST(Disconnect_WithResetSwitchesSecurityOffAndWithoutKeepsIt)
    {
        logtest::LogCapture quiet;
        // With reset true, the manager's flag, the restarted peer and the next client's link must
        // all be plain; with reset false all three must still be secure.
        const struct { bool reset; bool stillSecure; } cases[] = {{true, false}, {false, true}};
        for (const auto& entry : cases)
        {
            RecordingManager server;
            server.manager.InitializeSecurity();
            REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(8, 0, false));
            server.manager.Disconnect(0, entry.reset);
            CHECK_EQUAL(entry.stillSecure, server.manager.IsSecurityEnabled());
            // InitializeSecurity is not called again before this restart, so the new peer can be
            // secure only if the manager kept its setting through Disconnect.
            REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(8, 0, false));
            CHECK_EQUAL(entry.stillSecure, server.manager.GetPeer()->IsSecurityEnabled());
            RecordingManager client;
            REQUIRE CHECK(JoinAndRegister(server, client));
            CHECK_EQUAL(entry.stillSecure,
                        client.manager.GetPeer()->IsConnectionSecure(ListenAddressOf(server)));
        }
    }

    TEST(ProcessPacket_ATamperedPacketNoticeIsLoggedAndTheGameIsNotTold)
    {
        RecordingManager client;
        logtest::LogCapture capture;
        client.manager.ProcessPacket(MakePacket({legacynet::ID_MODIFIED_PACKET}));
        CHECK(capture.Text().find("A packet has been tampered with in transit.") != std::string::npos);
        CHECK(client.messages.empty());
    }
}
