#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <functional>
#include <string>
#include <vector>

SUITE(NetworkManager)
{
    // The message is checked right after the call, with no NetworkUpdate between, so
    // InitializeServer has to deliver it itself. The server counts as player 0, and the message
    // carries 0 as its argument.
    TEST(InitializeServer_RunsAsServerAndTellsTheGameBeforeReturning)
    {
        logtest::LogCapture quiet;
        RecordingManager server;
        CHECK_EQUAL(0, server.manager.InitializeServer(8, 0, false));
        CHECK_EQUAL(int(NetworkManager::kServer), server.manager.GetPeerType());
        CHECK_EQUAL(0, server.manager.GetPlayerID());
        CHECK_EQUAL(8, server.manager.GetMaxConnections());
        REQUIRE CHECK_EQUAL(1u, server.messages.size());
        CHECK_EQUAL("OnServerInitialized", server.messages[0].name);
        CHECK(server.messages[0].hasArgument);
        CHECK_EQUAL(0, server.messages[0].argument);
        // The server's own pool starts with batch 0: IDs 1 to 49.
        REQUIRE CHECK_EQUAL(1u, server.manager.GetViewIDAllocator().GetAvailableBatches().size());
        CHECK_EQUAL(1u, server.manager.GetViewIDAllocator().GetAvailableBatches()[0].first);
        // A batch spans 50 IDs, and batch 0 gives up ID 0, which leaves 50 - 1 = 49 starting at 1.
        CHECK_EQUAL(49u, server.manager.GetViewIDAllocator().GetAvailableBatches()[0].count);
    }

    // The first server picks a free port and the second asks for that same one. A failed start
    // must leave no trace: the result is -2, the manager stays kDisconnected and the game hears
    // nothing.
    TEST(InitializeServer_OnABusyPortFailsAndStaysDisconnected)
    {
        logtest::LogCapture quiet;
        RecordingManager first, second;
        REQUIRE CHECK_EQUAL(0, first.manager.InitializeServer(4, 0, false));
        logtest::LogCapture capture;
        CHECK_EQUAL(-2, second.manager.InitializeServer(4, first.manager.GetListenPort(), false));
        CHECK_EQUAL(int(NetworkManager::kDisconnected), second.manager.GetPeerType());
        CHECK(second.messages.empty());
        CHECK(capture.Text().find("Failed to initialize network interface. Is the listen port already in use?") != std::string::npos);
    }

    TEST(Join_HandsOutPlayerIndexInitIndexAndBatchesByTheMinimum)
    {
        logtest::LogCapture quiet;
        struct Case { int minimumViewIDs; size_t batches; };
        // Batches are handed out whole, 50 IDs at a time, so the minimum is rounded up: 100 needs
        // 2, 101 needs 3 and 1 still needs 1.
        const Case cases[] = {{100, 2u}, {101, 3u}, {1, 1u}};
        for (const Case& c : cases)
        {
            Session session(c.minimumViewIDs);
            RecordingManager client;
            REQUIRE CHECK(session.Join(client, c.minimumViewIDs));
            CHECK_EQUAL(1, client.manager.GetPlayerID());
            CHECK_EQUAL(c.batches, client.manager.GetViewIDAllocator().GetAvailableBatches().size());
            CHECK(client.Find("OnConnectedToServer") && !client.Find("OnConnectedToServer")->hasArgument);
            // Join returns as soon as the client is kClient, which can be before the server has
            // entered the player in its table, so the server's side is awaited separately.
            REQUIRE CHECK(session.Pump(client, [&] { return session.server.Find("OnPlayerConnected") != nullptr; }));
            CHECK_EQUAL(1, session.server.Find("OnPlayerConnected")->argument);
            REQUIRE CHECK_EQUAL(1u, session.server.manager.GetPlayers().size());
            CHECK_EQUAL(1, session.server.manager.GetPlayers()[0].playerIndex);
            CHECK_EQUAL(0, session.server.manager.GetPlayers()[0].initIndex);
            // The client's table holds the server.
            REQUIRE CHECK_EQUAL(1u, client.manager.GetPlayers().size());
            CHECK_EQUAL(0, client.manager.GetPlayers()[0].playerIndex);
        }
    }

    // The two indices follow different rules. A player index is not reused within a session: the
    // players get 1, 2 and then 3, even though 1 has left. An init index is reused: the first
    // player's 0 is free after it leaves, so the third player gets 0 while the second keeps 1.
    TEST(Rejoin_GetsTheNextPlayerIndexAndTheFreedInitIndex)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager first, second;
        REQUIRE CHECK(session.Join(first));
        REQUIRE CHECK(session.Join(second));
        CHECK_EQUAL(2, second.manager.GetPlayerID());
        REQUIRE CHECK(session.Pump(second, [&] { return session.server.manager.GetPlayers().size() == 2; }));
        CHECK_EQUAL(1, session.server.manager.GetPlayers()[1].initIndex);

        first.manager.Disconnect(200, true);
        REQUIRE CHECK(session.Pump(second, [&] { return session.server.Find("OnPlayerDisconnected") != nullptr; }));
        CHECK_EQUAL(1, session.server.Find("OnPlayerDisconnected")->argument);
        REQUIRE CHECK_EQUAL(1u, session.server.manager.GetPlayers().size());
        // The table closes up when a player leaves, so player 2 moves to position 0 and the next
        // one to join is found at position 1.
        CHECK_EQUAL(2, session.server.manager.GetPlayers()[0].playerIndex);

        RecordingManager again;
        REQUIRE CHECK(session.Join(again));
        CHECK_EQUAL(3, again.manager.GetPlayerID());
        REQUIRE CHECK(session.Pump(again, [&] { return session.server.manager.GetPlayers().size() == 2; }));
        CHECK_EQUAL(0, session.server.manager.GetPlayers()[1].initIndex);
    }

    // The leaving side is told by its own Disconnect call: the message, the state and the empty
    // player table are checked without another update.
    TEST(Disconnect_WhileConnectedTellsTheGame19)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Join(client));
        client.manager.Disconnect(200, true);
        REQUIRE CHECK(client.Find("OnDisconnectedFromServer"));
        CHECK_EQUAL(int(legacynet::ID_DISCONNECTION_NOTIFICATION), client.Find("OnDisconnectedFromServer")->argument);
        CHECK_EQUAL(int(NetworkManager::kDisconnected), client.manager.GetPeerType());
        CHECK(client.manager.GetPlayers().empty());
    }

    // The game starts a new server from inside the message that Disconnect sends. The old session
    // has to be torn down before the game is told, because any clearing done afterwards would hit
    // the new server. The listen port, the view ID pool and a joining client show that the new
    // server is whole.
    TEST(Disconnect_AGameThatStartsAgainWhenToldKeepsWhatItStarted)
    {
        logtest::LogCapture quiet;
        RecordingManager server;
        REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(8, 0, false));
        int told = 0;
        // Bounded, so that a manager that tells again cannot recurse for ever.
        server.manager.SetEngineMessageSink([&](const char* name, const int*) {
            // The name is tested first, so told counts disconnect messages alone. A manager that
            // kept telling would be restarted three times and then left alone at the fourth.
            if (std::string(name) == "OnDisconnectedFromServer" && ++told < 4)
                server.manager.InitializeServer(8, 0, false);
        });
        server.manager.Disconnect(0, true);
        CHECK_EQUAL(1, told);
        CHECK_EQUAL(int(NetworkManager::kServer), server.manager.GetPeerType());
        CHECK_EQUAL(0, server.manager.GetPlayerID());
        CHECK(server.manager.GetListenPort() != 0);
        CHECK(server.manager.AllocateViewID() != NetworkViewID());
        // And it takes players.
        RecordingManager client;
        CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", server.manager.GetListenPort(), 0, ""));
        CHECK(PumpUntil({&server.manager, &client.manager}, [&] { return client.manager.IsClient(); }));
    }

    // Here the server is shut down while it is still handling a player's departure. The manager
    // must not go on working with the player table after the message, and the shutdown must be
    // reported once.
    TEST(PlayerDisconnected_AGameThatShutsTheServerDownWhenToldLeavesItDisconnected)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Register(client));
        NetworkManager& server = session.server.manager;
        server.SetEngineMessageSink([&](const char* name, const int*) {
            // This sink replaces the recorder, so it stores the message itself; Find and Count
            // below depend on that.
            session.server.messages.push_back(EngineMessage{name, false, 0});
            if (std::string(name) == "OnPlayerDisconnected")
                server.Disconnect(0, true);
        });
        client.manager.Disconnect(200, true);
        REQUIRE CHECK(PumpUntil({&server}, [&] { return session.server.Find("OnPlayerDisconnected") != nullptr; }));
        CHECK_EQUAL(int(NetworkManager::kDisconnected), server.GetPeerType());
        CHECK(server.GetPlayers().empty());
        CHECK_EQUAL(1, session.server.Count("OnDisconnectedFromServer"));
    }

    // The client calls Connect from inside the message about the lost server. What the manager
    // does after that message must neither report the loss a second time nor close the peer that
    // the new attempt uses. The server is already down, so the test looks for a living peer and
    // not for a completed join.
    TEST(ServerShutDown_AClientThatReconnectsWhenToldIsToldOnce)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Join(client));
        int told = 0;
        // Bounded, so that a manager that tells again cannot recurse for ever.
        client.manager.SetEngineMessageSink([&](const char* name, const int*) {
            if (std::string(name) == "OnDisconnectedFromServer" && ++told < 4)
                client.manager.Connect("127.0.0.1", session.port, 0, "");
        });
        session.server.manager.Disconnect(200, true);
        REQUIRE CHECK(PumpUntil({&client.manager}, [&] { return told > 0; }));
        CHECK_EQUAL(1, told);
        // The new connect is under way.
        CHECK(client.manager.GetPeer() != nullptr);
    }

    // The client outlives the session it was joined to. The port is copied out because the Session
    // ends with the inner block, and a new server then takes the same port, so the client's second
    // Connect reaches a different server at the old address.
    TEST(ServerShutDown_ClientLogsItAndCanReconnect)
    {
        logtest::LogCapture quiet;
        RecordingManager client;
        uint16_t port = 0;
        {
            Session session;
            port = session.port;
            REQUIRE CHECK(session.Join(client));
            logtest::LogCapture capture;
            session.server.manager.Disconnect(200, true);
            REQUIRE CHECK(PumpUntil({&client.manager}, [&] { return client.manager.GetPeerType() == NetworkManager::kDisconnected; }));
            CHECK(capture.Text().find("The server has disconnected from the client. Most likely the server has shut down.") != std::string::npos);
            REQUIRE CHECK(client.Find("OnDisconnectedFromServer"));
            CHECK_EQUAL(19, client.Find("OnDisconnectedFromServer")->argument);
            CHECK(client.manager.GetPlayers().empty());
        }
        RecordingManager server;
        REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(8, port, false));
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", port, 0, ""));
        CHECK(PumpUntil({&server.manager, &client.manager}, [&] { return client.manager.GetPeerType() == NetworkManager::kClient; }));
    }

    // Connect returns 0 in both cases, since the attempt itself starts; the refusal comes later as
    // OnFailedToConnect, with the kit's identifier as its argument.
    TEST(Connect_RefusedByTheServerTellsTheGameWhy)
    {
        logtest::LogCapture quiet;
        // A wrong password, then a full server.
        Session session;
        session.server.manager.SetIncomingPassword("secret");
        RecordingManager wrong;
        logtest::LogCapture capture;
        REQUIRE CHECK_EQUAL(0, wrong.manager.Connect("127.0.0.1", session.port, 0, "guess"));
        REQUIRE CHECK(session.Pump(wrong, [&] { return wrong.Find("OnFailedToConnect") != nullptr; }));
        CHECK_EQUAL(int(legacynet::ID_INVALID_PASSWORD), wrong.Find("OnFailedToConnect")->argument);
        CHECK_EQUAL(int(NetworkManager::kDisconnected), wrong.manager.GetPeerType());
        CHECK(session.server.manager.GetPlayers().empty());

        // The password is cleared first so that the lack of room is the one reason left to refuse
        // the next client.
        session.server.manager.SetIncomingPassword("");
        session.server.manager.SetMaxConnections(0);
        RecordingManager late;
        REQUIRE CHECK_EQUAL(0, late.manager.Connect("127.0.0.1", session.port, 0, ""));
        REQUIRE CHECK(session.Pump(late, [&] { return late.Find("OnFailedToConnect") != nullptr; }));
        CHECK_EQUAL(int(legacynet::ID_NO_FREE_INCOMING_CONNECTIONS), late.Find("OnFailedToConnect")->argument);
    }

    // An empty list fails at once with -4. A list with a blank entry and the same host twice still
    // gives one join: the client becomes player 1 and no failure is reported for the other
    // entries.
    TEST(ListConnect_EmptyListIsRefusedAndTheFirstPongJoins)
    {
        logtest::LogCapture quiet;
        RecordingManager client;
        {
            logtest::LogCapture capture;
            CHECK_EQUAL(-4, client.manager.Connect(std::vector<std::string>{}, 1, 0, ""));
            CHECK(capture.Text().find("Empty host IP list given in Connect") != std::string::npos);
        }
        Session session;
        CHECK_EQUAL(0, client.manager.Connect(std::vector<std::string>{"", "127.0.0.1", "127.0.0.1"}, session.port, 0, ""));
        CHECK(session.Pump(client, [&] { return client.manager.GetPeerType() == NetworkManager::kClient; }));
        CHECK_EQUAL(1, client.manager.GetPlayerID());
        CHECK_EQUAL(0, client.Count("OnFailedToConnect"));
    }

    TEST(ListConnect_WithNoPongFailsOnceAfterSixSeconds)
    {
        logtest::LogCapture quiet;
        double now = 1000;
        RecordingManager client;
        // The manager reads this clock through a reference to now, so the test moves time by
        // adding to it. It is installed before Connect so that the attempt is timed from 1000.
        client.manager.SetWallClock([&] { return now; });
        // Ports nobody listens on: bound for a moment, then freed.
        RecordingManager probe;
        REQUIRE CHECK_EQUAL(0, probe.manager.InitializeServer(1, 0, false));
        const uint16_t deadPort = probe.manager.GetListenPort();
        probe.manager.Disconnect(0, true);

        REQUIRE CHECK_EQUAL(0, client.manager.Connect(std::vector<std::string>{"127.0.0.1", "127.0.0.1"}, deadPort, 0, ""));
        logtest::LogCapture capture;
        // At 1005.5 the six seconds are not yet over and nothing is told; one second more brings
        // the clock to 1006.5 and the attempt fails with -5. The second update at that same time
        // shows that the failure is told once and not repeated.
        now += 5.5;
        client.manager.NetworkUpdate();
        CHECK(!client.Find("OnFailedToConnect"));
        now += 1;
        client.manager.NetworkUpdate();
        client.manager.NetworkUpdate();
        CHECK_EQUAL(1, client.Count("OnFailedToConnect"));
        REQUIRE CHECK(client.Find("OnFailedToConnect"));
        CHECK_EQUAL(-5, client.Find("OnFailedToConnect")->argument);
        CHECK(capture.Text().find("Unable to connect internally to NAT target(s), no response.") != std::string::npos);
    }

    // A one-byte packet stands for each refusal by the kit. The manager has never called Connect,
    // so the outcome depends on the identifier alone, and a new manager per case keeps the count
    // of messages at one.
    TEST(ProcessPacket_KitRefusalsTellTheGameTheirIdentifier)
    {
        logtest::LogCapture quiet;
        struct Case { unsigned char identifier; const char* text; };
        const Case cases[] = {
            {legacynet::ID_CONNECTION_ATTEMPT_FAILED,
             "The connection request to 127.0.0.2:40000 failed. Are you sure the server can be connected to?"},
            {legacynet::ID_ALREADY_CONNECTED,
             "Failed to connect to 127.0.0.2:40000 because this system is already connected."},
            {legacynet::ID_NO_FREE_INCOMING_CONNECTIONS,
             "The system we attempted to connect to is not accepting new connections."},
            {legacynet::ID_RSA_PUBLIC_KEY_MISMATCH,
             "We preset an RSA public key which does not match what the system we connected to is using."},
            {legacynet::ID_CONNECTION_BANNED, "We are banned from the system we attempted to connect to."},
            {legacynet::ID_INVALID_PASSWORD, "has refused our connection because we did not set the correct password."},
        };
        for (const Case& c : cases)
        {
            RecordingManager client;
            logtest::LogCapture capture;
            client.manager.ProcessPacket(MakePacket({c.identifier}));
            REQUIRE CHECK_EQUAL(1u, client.messages.size());
            CHECK_EQUAL("OnFailedToConnect", client.messages[0].name);
            CHECK_EQUAL(int(c.identifier), client.messages[0].argument);
            CHECK(capture.Text().find(c.text) != std::string::npos);
        }
    }

    // The packets come from an address that is no player's, and the server has to keep its state
    // and its one real player through all of them. The 129 is refused because of who receives it,
    // the 131 because it ends too early, and the last packet has no identifier byte at all.
    TEST(ProcessPacket_UnknownAndMalformedPacketsAreLoggedAndTheServerKeepsItsPlayer)
    {
        logtest::LogCapture quiet;
        Session session;
        RecordingManager client;
        REQUIRE CHECK(session.Join(client));
        REQUIRE CHECK(session.Pump(client, [&] { return session.server.manager.GetPlayers().size() == 1; }));

        struct Case { std::vector<unsigned char> bytes; const char* text; };
        const Case cases[] = {
            {{2}, "Unhandled message 2 from 127.0.0.2:40000"},
            {{200, 1, 2}, "Unhandled message 200 from 127.0.0.2:40000"},
            {{131, 0, 0}, "Dropped a connection message of 3 bytes from 127.0.0.2:40000"},
            {{129, 0, 0, 0, 1, 0}, "Dropped a client initialization message sent to a server"},
            {{}, ""},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            session.server.manager.ProcessPacket(MakePacket(c.bytes));
            CHECK(capture.Text().find(c.text) != std::string::npos);
            CHECK_EQUAL(1u, session.server.manager.GetPlayers().size());
            CHECK_EQUAL(int(NetworkManager::kServer), session.server.manager.GetPeerType());
        }
        // A client fed a truncated init keeps its state.
        logtest::LogCapture capture;
        // The message stops six bytes after its identifier. The client is already joined, so an
        // init that was applied before being read to its end could overwrite the player ID and
        // state checked here.
        client.manager.ProcessPacket(MakePacket({129, 0, 0, 0, 1, 0, 0}));
        CHECK_EQUAL(1, client.manager.GetPlayerID());
        CHECK_EQUAL(int(NetworkManager::kClient), client.manager.GetPeerType());
        CHECK(capture.Text().find("Dropped a malformed client initialization message") != std::string::npos);
        CHECK_EQUAL(1, session.server.Count("OnPlayerConnected"));
    }

    // Connecting to a list leaves the client waiting for an answer, so it is running but is not a
    // server. The notice is handed in directly, and the manager answers it with the log line.
    TEST(ProcessPacket_NewIncomingConnectionOnAClientIsRefused)
    {
        logtest::LogCapture quiet;
        RecordingManager client;
        logtest::LogCapture capture;
        REQUIRE CHECK_EQUAL(0, client.manager.Connect(std::vector<std::string>{"127.0.0.1", "127.0.0.1"}, 9, 0, ""));
        client.manager.ProcessPacket(MakePacket({legacynet::ID_NEW_INCOMING_CONNECTION}));
        CHECK(capture.Text().find("New incoming connection but not a server.") != std::string::npos);
    }

    // A timestamped message is 27, eight bytes of time and then the real identifier, which
    // therefore sits at offset 9; without a timestamp it sits at offset 0. The session has no
    // network views, so a state update that can be read in full ends at the missing view, and the
    // log names the view ID that was read.
    TEST(ProcessPacket_StateMessagesAreReadBehindAnyTimestamp)
    {
        logtest::LogCapture quiet;
        struct Case { std::vector<unsigned char> bytes; const char* text; };
        // The first row is 9 bytes long and ends where the inner identifier should be, so it is
        // logged as message 27. The fourth has an unknown inner identifier, 200, and is logged as
        // 27 too. The last row has one byte left for the view ID, which is too few, and the size
        // it reports, 1 + 8 + 1 + 1 = 11, includes the timestamp.
        const Case cases[] = {
            {{27, 0, 0, 0, 0, 0, 0, 0, 1}, "Unhandled message 27 from 127.0.0.2:40000"},
            {{27, 0, 0, 0, 0, 0, 0, 0x03, 0xE8, 127, 0x08, 0x14}, "view id' SceneID: 5 Level Prefix: 2' but the NetworkView doesn't exist"},
            {{128, 0x4B, 0x01}, "view id' AllocatedID: 300' but the NetworkView doesn't exist"},
            {{27, 0, 0, 0, 0, 0, 0, 0, 0, 200}, "Unhandled message 27 from 127.0.0.2:40000"},
            {{127}, "Dropped a state update of 1 bytes from 127.0.0.2:40000"},
            {{27, 0, 0, 0, 0, 0, 0, 0, 0, 127, 0x80}, "Dropped a state update of 11 bytes"},
        };
        Session session;
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            session.server.manager.ProcessPacket(MakePacket(c.bytes));
            CHECK(capture.Text().find(c.text) != std::string::npos);
        }
    }
}
