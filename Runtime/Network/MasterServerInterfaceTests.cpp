/*
 * Runs the master-server client against real peers on the loopback address and checks what it
 * sends, what it tells the game and what it logs. The fixture joins a network manager, the client
 * and a test master server; its pump turns them in one loop until a condition holds. Two times are
 * in play: the pump waits in real milliseconds, while update spacing and idle limits follow a
 * hand-stepped clock. Other tests skip the network and hand packets straight to ProcessPacket,
 * which suits damaged messages and failures that would take long to provoke.
 */
#include "Runtime/Testing/EventWait.h"
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitDatabaseClient.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTable.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/MasterServerTestSupport.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace legacynet;
using namespace mastertest;

namespace
{
// Builds the message that moves a client to another master server: identifier 201, then the two
// addresses. The order matters, since the redirect tests expect the first to become the client's
// master server and the second the network manager's facilitator.
std::vector<unsigned char> Redirect(const SystemAddress& masterServer, const SystemAddress& facilitator)
{
    BitStream stream;
    stream.Write(uint8_t(201));
    masterServer.Write(stream);
    facilitator.Write(stream);
    return MessageBytes(stream);
}

// A game server's network manager and the master-server client on a test
// clock, both talking to a stand-in.
struct MasterServerFixture : TestFixtureBase
{
    // Declared first, so it is built before the peers and destroyed after them, and their start
    // and stop are logged while it exists. Tests that check log text open a capture of their own
    // on top.
    logtest::LogCapture quiet;
    MasterServerStandIn master;
    NetworkManager server;
    MasterServerInterface* client = nullptr;
    // Calendar seconds the client sees. It moves only when a test adds to it, so a slow machine
    // can't cross a two-, ten- or twenty-second limit by accident.
    time_t now = 1000000;
    // What the client told the game, in order of arrival. Tests clear it before waiting for a
    // message that may have come before, or the wait would end on the old one.
    std::vector<std::pair<std::string, int>> messages;
    // Further master servers to pump, not owned. They are locals of the test bodies and are gone
    // by the time the fixture is destroyed, so nothing may pump from a destructor.
    std::vector<MasterServerStandIn*> others;

    // Wires the client to this fixture's manager instead of the one in slot 13. The clock and
    // message lambdas hold this, so a fixture has to stay where it was built and can't be copied
    // or moved.
    MasterServerFixture()
    {
        client = NewTestObject<MasterServerInterface>(true);
        client->SetNetworkManager(&server);
        // The manager's frame hands the client what comes from the master server.
        server.SetMasterServerLink(client);
        // Swallows the manager's own engine messages, so that the list checked by the tests holds
        // the client's alone.
        server.SetEngineMessageSink([](const char*, const int*) {});
        client->SetClock([this] { return now; });
        client->SetEngineMessageSink([this](const char* name, int argument) { messages.emplace_back(name, argument); });
        // A set address is not looked up again, so no test depends on name resolution unless it
        // unsets the address itself.
        client->SetMasterServerAddress(master.Address());
    }
    // Checks the master server first: had it failed to start, later waits would just run into
    // their timeout. Port 0 leaves the choice of port open, so tests read it back with
    // GetListenPort.
    void StartServer()
    {
        REQUIRE CHECK(master.started);
        REQUIRE CHECK_EQUAL(0, server.InitializeServer(8, 0, false));
    }
    // Turns the master servers, then the manager, then the client, and tests the condition after
    // each full round. Even a condition that already holds thus costs one round, and one that
    // comes true in the last round still counts. Returns false on timeout.
    bool Pump(const std::function<bool()>& done,
              unsigned timeoutMs =
                  unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kEventBound).count()))
    {
        const uint64_t end = GetTime() + timeoutMs;
        while (GetTime() < end)
        {
            master.Pump();
            for (MasterServerStandIn* other : others)
                other->Pump();
            server.NetworkUpdate();
            client->NetworkUpdate();
            if (done())
                return true;
            Sleep(2);
        }
        return false;
    }
    // Gives traffic that should not happen a chance to happen, before a test checks that it
    // didn't. The condition is never true, so this lasts the full time and the result of Pump
    // means nothing here.
    void PumpFor(unsigned ms) { Pump([] { return false; }, ms); }
    // Returns the first message of that name, or null. The pointer goes into the vector, so it is
    // good only until the next message arrives or the list is cleared; use it at once, as
    // StopMasterServer does.
    const std::pair<std::string, int>* Find(const std::string& name) const
    {
        for (const auto& message : messages)
            if (message.first == name)
                return &message;
        return nullptr;
    }
    bool Sent(const std::string& name, int argument) const
    {
        for (const auto& message : messages)
            if (message.first == name && message.second == argument)
                return true;
        return false;
    }
    // The master server leaves; the client hears its notice.
    bool StopMasterServer()
    {
        master.peer.Shutdown(200);
        // The second test reads the first matching message, so the list must not hold an older
        // disconnect with another code. The argument is the identifier of the packet that ended
        // the connection, as ConnectionNotices_TellTheGame shows for each notice.
        return Pump([&] { return Find("OnDisconnectedFromMasterServer") != nullptr; }) &&
               Find("OnDisconnectedFromMasterServer")->second == 19;
    }
    // Meant for a test's first registration: it returns once the master server holds an update, so
    // with an earlier one on record it would succeed after a single round. The row identifier
    // travels back later; tests that need it wait for it separately.
    bool Register()
    {
        client->RegisterHost("norvo-race", "Track one", "night");
        return Pump([&] { return !master.updates.empty(); });
    }
};

// Finds a cell by column name, so callers don't depend on column order; the order is checked once,
// in the first registration test. The result points into the request and is null when no column
// matches.
const KitTableCell* CellNamed(const KitUpdateRowRequest& request, const std::string& name)
{
    for (const KitCellUpdate& update : request.cells)
        if (update.columnName == name)
            return &update.cell;
    return nullptr;
}

// The bytes expected in the "IP address" cell: one fixed-width slot for each local address,
// padding included. The length is passed explicitly because a string built from the pointer alone
// would end at the first zero byte. Without local addresses the result is empty.
std::string LocalAddressBlock()
{
    char addresses[kMaxLocalIPs][kLocalIPLength];
    const int count = GetIPs(addresses);
    return std::string(&addresses[0][0], size_t(count) * kLocalIPLength);
}

}

SUITE(MasterServerInterface)
{
    TEST(Registration_ConcreteGlobalManagerWithItsName)
    {
        // 6 is the class id of GlobalGameManager, the base named in the class declaration.
        CHECK_EQUAL(6, Object::GetSuperClassID(155));
        REQUIRE CHECK(Object::ClassIDToRTTI(155) != nullptr);
        CHECK(!Object::ClassIDToRTTI(155)->isAbstract);
        CHECK_EQUAL("MasterServerInterface", std::string(Object::ClassIDToString(155)));
        Object* produced = Object::Produce(155, 0, kMemBaseObject, kObjectCreationMainThread);
        REQUIRE CHECK(produced != nullptr);
        MasterServerInterface* manager = dynamic_cast<MasterServerInterface*>(produced);
        REQUIRE CHECK(manager != nullptr);
        CHECK_EQUAL(int(MasterServerInterface::kDefaultMasterServerPort), manager->GetMasterServerPort());
        // A zero binary address means unset. A new client knows its default port but has no server
        // until an address is set or a host name looked up.
        CHECK_EQUAL(0u, manager->GetMasterServerAddress().binaryAddress);
        CHECK_EQUAL(10, manager->GetUpdateRate());
        CHECK_EQUAL(-1, manager->GetHostIdentifier());
        // This test has no fixture to clean up after it, so it destroys the object it produced.
        DestroySingleObject(produced);
    }

    TEST_FIXTURE(MasterServerFixture, RegisterHost_WaitsForTheConnectionThenSendsTheRecord)
    {
        StartServer();
        server.SetDebugLevel(2);
        // Opened before RegisterHost, because the connection attempt and the sent record are both
        // logged while the registration runs and are looked for at the end.
        logtest::LogCapture capture;
        client->RegisterHost("norvo-race", "Track one", "night");
        // The call itself only stores the request and starts connecting. The record goes out from
        // a later update once the connection stands, so pending and registered swap values between
        // here and the end of the test.
        CHECK(client->IsRegistrationPending());
        CHECK(!client->IsRegistered());
        REQUIRE CHECK(Pump([&] { return !master.updates.empty(); }));
        const KitUpdateRowRequest& row = master.updates[0];
        CHECK_EQUAL(2, int(row.protocolTag[0]));
        CHECK_EQUAL(0, int(row.protocolTag[1]) + int(row.protocolTag[2]));
        CHECK_EQUAL("norvo-race", row.table);
        CHECK_EQUAL(1, int(row.updateMode));
        // A first registration has no row to name yet. Once the master server has sent an
        // identifier, updates carry it, as HostUpdates_AreSpacedAndSentOnlyWhenSomethingChanged
        // checks.
        CHECK(!row.hasRowId);
        const struct
        {
            const char* name;
            KitColumnType type;
        } columns[] = {{"NAT", kNumericColumn},          {"Game name", kStringColumn}, {"Connected players", kNumericColumn},
                       {"Player limit", kNumericColumn}, {"Password protected", kNumericColumn}, {"IP address", kBinaryColumn},
                       {"Port", kNumericColumn},         {"Comment", kStringColumn}};
        // Stops the test on a wrong count, since the loop and the checks below index the cells
        // directly. The order in the table above is part of the check.
        REQUIRE CHECK_EQUAL(8u, row.cells.size());
        for (size_t i = 0; i < 8; ++i)
        {
            CHECK_EQUAL(columns[i].name, row.cells[i].columnName);
            CHECK_EQUAL(int(columns[i].type), int(row.cells[i].columnType));
        }
        CHECK_EQUAL(0.0, row.cells[0].cell.number);
        CHECK_EQUAL("Track one", row.cells[1].cell.bytes);
        CHECK_EQUAL(1.0, row.cells[2].cell.number);
        // StartServer allows 8 players and the host counts as one more, which gives a limit of 9
        // and, with nobody joined, 1 connected.
        CHECK_EQUAL(9.0, row.cells[3].cell.number);
        CHECK_EQUAL(0.0, row.cells[4].cell.number);
        CHECK(row.cells[5].cell.bytes == LocalAddressBlock());
        CHECK_EQUAL(double(server.GetListenPort()), row.cells[6].cell.number);
        CHECK_EQUAL("night", row.cells[7].cell.bytes);
        CHECK(client->IsRegistered());
        CHECK(!client->IsRegistrationPending());
        CHECK(capture.Text().find("Sent host registration to master server, registering a non-NAT assisted game as\n \"Track one\", 1, 9, "
                                  "not password protected, \"night\"") != std::string::npos);
        CHECK(capture.Text().find("Attempting to connect to master server at 127.0.0.1:" + std::to_string(master.port)) != std::string::npos);
    }

    // A playing host adds one to both numbers, a dedicated one adds nothing: with 4 allowed
    // players that gives 1 of 5 or 0 of 4. The fixture is built inside the loop, so each case
    // starts with a new server and an empty update list.
    TEST(RegisterHost_PlayerCountsIncludeTheHostUnlessDedicated)
    {
        const struct
        {
            bool dedicated;
            double connected, limit;
        } cases[] = {{false, 1, 5}, {true, 0, 4}};
        for (const auto& entry : cases)
        {
            MasterServerFixture fixture;
            REQUIRE CHECK_EQUAL(0, fixture.server.InitializeServer(4, 0, false));
            fixture.client->SetDedicatedServer(entry.dedicated);
            REQUIRE CHECK(fixture.Register());
            CHECK_EQUAL(entry.connected, CellNamed(fixture.master.updates[0], "Connected players")->number);
            CHECK_EQUAL(entry.limit, CellNamed(fixture.master.updates[0], "Player limit")->number);
        }
    }

    TEST_FIXTURE(MasterServerFixture, RegisterHost_RefusalsTellTheGameAndStoreNothing)
    {
        // No server runs in this test, yet the first two cases report the empty type and the empty
        // name. The arguments are therefore checked before the server, and swapping those checks
        // would change the event the game receives.
        const struct
        {
            const char* gameType;
            const char* gameName;
            int event;
            const char* text;
        } cases[] = {
            {"", "Track one", 0, "Empty game type given during host registration, aborting"},
            {"norvo-race", "", 1, "Empty game name given during host registration, aborting"},
            {"norvo-race", "Track one", 2, "It's not possible to register a host until it is running."},
        };
        for (const auto& entry : cases)
        {
            messages.clear();
            logtest::LogCapture capture;
            client->RegisterHost(entry.gameType, entry.gameName, "c");
            CHECK(capture.Text().find(entry.text) != std::string::npos);
            REQUIRE CHECK_EQUAL(1u, messages.size());
            CHECK_EQUAL("OnMasterServerEvent", messages[0].first);
            CHECK_EQUAL(entry.event, messages[0].second);
            CHECK(!client->IsRegistrationPending());
            CHECK(!client->IsRegistered());
        }
        // A refused registration must not start connecting in the background either, which would
        // show only after some rounds.
        PumpFor(100);
        CHECK(master.connected.empty());
    }

    TEST_FIXTURE(MasterServerFixture, HostUpdates_AreSpacedAndSentOnlyWhenSomethingChanged)
    {
        StartServer();
        master.identifierToSend = 77;
        REQUIRE CHECK(Register());
        // Waits for the identifier, which arrives after the record. The later update has to name
        // row 77, so going on too early would test a different case.
        REQUIRE CHECK(Pump([&] { return client->GetHostIdentifier() == 77; }));
        CHECK(Sent("OnMasterServerEvent", 3));

        // Within two seconds a second registration does nothing, silently.
        now += 1;
        // Removes the success event of the first registration, so that any message found below
        // comes from the second call.
        messages.clear();
        client->RegisterHost("norvo-race", "Track two", "day");
        PumpFor(150);
        CHECK_EQUAL(1u, master.updates.size());
        CHECK(messages.empty());

        // Before the update rate has passed nothing goes out either.
        server.SetIncomingPassword("pw");
        // Six seconds after the registration, still short of the default rate of ten. The changed
        // password is noticed but has to wait.
        now += 5;
        PumpFor(100);
        CHECK_EQUAL(1u, master.updates.size());

        // Twelve seconds after the registration the rate has passed, and the password set earlier
        // makes the record differ, so one update goes out without another call.
        now += 6;
        REQUIRE CHECK(Pump([&] { return master.updates.size() == 2; }));
        const KitUpdateRowRequest& update = master.updates[1];
        CHECK(update.hasRowId);
        // The update names the existing row, so the master server can change that entry instead of
        // adding a second one for the same game.
        CHECK_EQUAL(77u, update.rowId);
        CHECK_EQUAL(1.0, CellNamed(update, "Password protected")->number);

        // Unchanged: with local addresses the record compares equal and
        // nothing is sent; without any the empty address cell always differs.
        now += 11;
        if (LocalAddressBlock().empty())
            CHECK(Pump([&] { return master.updates.size() == 3; }));
        else
        {
            PumpFor(150);
            CHECK_EQUAL(2u, master.updates.size());
        }
    }

    TEST_FIXTURE(MasterServerFixture, UnregisterHost_RemovesTheRowTheMasterServerNamed)
    {
        StartServer();
        // Four different bytes, so an identifier read or written in the wrong byte order would
        // come back as another number.
        master.identifierToSend = 0x01020304;
        REQUIRE CHECK(Register());
        // The removal is addressed by row identifier, so the host must know it before it
        // unregisters.
        REQUIRE CHECK(Pump([&] { return client->GetHostIdentifier() == 0x01020304; }));
        client->UnregisterHost();
        REQUIRE CHECK(Pump([&] { return !master.removals.empty(); }));
        CHECK_EQUAL("norvo-race", master.removals[0].table);
        CHECK_EQUAL(0x01020304u, master.removals[0].rowId);
        CHECK_EQUAL(-1, client->GetHostIdentifier());
        CHECK(!client->IsRegistered());
        // No periodic updates once unregistered.
        now += 30;
        PumpFor(100);
        CHECK_EQUAL(1u, master.updates.size());
    }

    TEST_FIXTURE(MasterServerFixture, QueryHostList_KeepsGoodRowsAndSkipsMalformedOnes)
    {
        // Two filled slots and an empty one. The empty slot must not turn into a third, blank
        // address in the result.
        const std::string twoAddresses = Slot("10.1.2.3") + Slot("192.168.0.9") + std::string(kLocalIPLength, '\0');
        KitTableRow& good = AddHost(master.replyTable, "Track one", twoAddresses, 25000, "1234567");
        good.cells[4].SetNumber(1);
        // Numeric cells hold floating-point values. 3.9 players must come out as 3, which shows
        // that the value is cut off, not rounded.
        good.cells[6].SetNumber(3.9);
        good.cells[7].SetNumber(8);
        good.cells[8].SetNumber(1);
        // These three rows each lack one thing a player needs to join: the guid, the port or the
        // address. Each is dropped whole, while the rows around them stay.
        AddHost(master.replyTable, "No guid", Slot("10.0.0.1"), 25001, nullptr);
        AddHost(master.replyTable, "No port", Slot("10.0.0.1"), 0, "1");
        AddHost(master.replyTable, "No address", "", 25002, "2");
        // Twenty bytes do not divide into address slots. Unlike an empty address cell, this costs
        // the row only its addresses: the host stays listed, with an empty ip list and a log line
        // giving the size.
        KitTableRow& odd = AddHost(master.replyTable, "Odd address", std::string(20, 'x'), 25003, "3");
        odd.cells[11].SetBytes("still listed");
        odd.cells[10].SetNumber(1e300); // out of int's range: clamped, not undefined

        logtest::LogCapture capture;
        client->QueryHostList("norvo-race");
        CHECK(client->IsQueryPending());
        CHECK(client->IsClientPeerActive());
        REQUIRE CHECK(Pump([&] { return Find("OnMasterServerEvent") != nullptr; }));
        CHECK(Sent("OnMasterServerEvent", 4));
        CHECK(!client->IsQueryPending());
        REQUIRE CHECK_EQUAL(1u, master.queries.size());
        CHECK_EQUAL("norvo-race", master.queries[0].table);
        CHECK_EQUAL(2, int(master.queries[0].protocolTag[0]));
        CHECK(master.queries[0].columnIndices.empty() && master.queries[0].rowIds.empty());

        const std::vector<HostData> hosts = client->PollHostList();
        REQUIRE CHECK_EQUAL(2u, hosts.size());
        CHECK_EQUAL("Track one", hosts[0].gameName);
        CHECK_EQUAL("norvo-race", hosts[0].gameType);
        CHECK_EQUAL(1, hosts[0].useNat);
        CHECK_EQUAL(3, hosts[0].connectedPlayers);
        CHECK_EQUAL(8, hosts[0].playerLimit);
        CHECK(hosts[0].passwordProtected);
        CHECK_EQUAL(25000, hosts[0].port);
        CHECK_EQUAL("", hosts[0].comment);
        CHECK_EQUAL("1234567", hosts[0].guid);
        REQUIRE CHECK_EQUAL(2u, hosts[0].ip.size());
        CHECK_EQUAL("10.1.2.3", hosts[0].ip[0]);
        CHECK_EQUAL("192.168.0.9", hosts[0].ip[1]);
        CHECK_EQUAL("Odd address", hosts[1].gameName);
        CHECK(hosts[1].ip.empty());
        CHECK_EQUAL("still listed", hosts[1].comment);
        CHECK_EQUAL(2147483647, hosts[1].port);

        const std::string text = capture.Text();
        // The size is logged as a floating-point number, hence the six decimals.
        CHECK(text.find("Malformed data inside IP information packet. Size was 20.000000") != std::string::npos);
        // The three bad rows share one line.
        size_t malformed = 0;
        // Counts occurrences by searching on from one character past the last hit. One line with a
        // total of 3 keeps a reply full of bad rows from flooding the log.
        for (size_t at = text.find("Received malformed data in the host list from the master server"); at != std::string::npos;
             at = text.find("Received malformed data in the host list from the master server", at + 1))
            ++malformed;
        CHECK_EQUAL(1u, malformed);
        CHECK(text.find("Received malformed data in the host list from the master server: 3 hosts skipped") !=
              std::string::npos);
    }

    TEST_FIXTURE(MasterServerFixture, DamagedMessages_AreLoggedAndDropped)
    {
        // A list from an earlier reply, to see what a damaged one leaves.
        BitStream earlier;
        earlier.Write(uint8_t(ID_DATABASE_QUERY_REPLY));
        KitTable table = HostListTable();
        AddHost(table, "Earlier", Slot("10.0.0.1"), 1, "9");
        SerializeTable(table, earlier);
        const std::vector<unsigned char> earlierReply = MessageBytes(earlier);
        // A megabyte of 0xFF behind a valid identifier makes the row count huge. A reader that
        // made room for that count before comparing it with the bytes left would run out of memory
        // instead of logging an error.
        std::vector<unsigned char> flood(1 << 20, 0xFF);
        flood[0] = ID_DATABASE_QUERY_REPLY;
        flood[1] = 0;
        flood[2] = 0;

        // The first byte of each packet is its identifier. Host lists that can't be read are the
        // exception among these cases: they empty the list and still raise event 4, so a game
        // waiting for a reply isn't left hanging. The others leave list, identifier and address
        // alone.
        const struct
        {
            const char* what;
            std::vector<unsigned char> bytes;
            const char* text;
            int event; // -100: no engine message
        } cases[] = {
            {"garbage table", {78, 0xFF, 0xFF}, "could not be read", 4},
            {"a megabyte promising four billion rows", flood, "could not be read", 4},
            {"short identifier", {200, 1, 2}, "Dropped a host identifier of 3 bytes from the master server", -100},
            {"short redirect", {201, 1, 2, 3, 4}, "Dropped a redirect of 5 bytes from the master server", -100},
            {"text longer than its packet", {202, 0xFF, 0xFF, 0xFF, 0xFF, 'h', 'i'}, "Dropped a text message of 7 bytes", -100},
            {"short text length", {202, 0, 0}, "Dropped a text message of 3 bytes", -100},
            {"unknown", {99, 1}, "Unknown message from master server (127.0.0.1:40000) 99", -100},
            {"unknown table", {79}, "Unkown game type", -100},
            {"wrong password", {80}, "Incorrect master server password", -100},
        };
        for (const auto& entry : cases)
        {
            Packet packet;
            packet.systemAddress = Loopback(40000);
            // Loads a good list before each case, so there is something to lose. The count stays 1
            // on each pass, which also shows that a reply replaces the old list and doesn't add to
            // it.
            packet.data = earlierReply;
            client->ProcessPacket(packet);
            REQUIRE CHECK_EQUAL(1u, client->PollHostList().size());
            // The good reply raised event 4 as well; left in the list, it would satisfy or spoil
            // the checks on the damaged one.
            messages.clear();
            // A redirect that is too short must not leave a half-read address behind.
            const SystemAddress addressBefore = client->GetMasterServerAddress();
            logtest::LogCapture capture;
            packet.data = entry.bytes;
            client->ProcessPacket(packet);
            const bool logged = capture.Text().find(entry.text) != std::string::npos;
            // The check inside the loop would report the same source position for each case, so
            // the name of the failing one is printed.
            if (!logged)
                printf("not logged: %s\n", entry.what);
            CHECK(logged);
            if (entry.event == -100)
            {
                CHECK(messages.empty());
                CHECK_EQUAL(1u, client->PollHostList().size());
            }
            else
            {
                // The old list is gone and the game still hears of the reply.
                CHECK(client->PollHostList().empty());
                CHECK(Sent("OnMasterServerEvent", entry.event));
            }
            CHECK_EQUAL(-1, client->GetHostIdentifier());
            CHECK(client->GetMasterServerAddress() == addressBefore);
        }
    }

    TEST_FIXTURE(MasterServerFixture, ConnectionNotices_TellTheGame)
    {
        // The game gets the packet's identifier as the argument, so it can tell a ban from a
        // failed attempt. The empty text in the last row matches any log, so that case makes no
        // demand on what is logged.
        const struct
        {
            unsigned char identifier;
            const char* message;
            const char* text;
        } cases[] = {
            {ID_CONNECTION_ATTEMPT_FAILED, "OnFailedToConnectToMasterServer", "Failed to connect to master server at 127.0.0.1:40000"},
            {ID_ALREADY_CONNECTED, "OnFailedToConnectToMasterServer", "Already connected to the master server"},
            {ID_CONNECTION_BANNED, "OnFailedToConnectToMasterServer", "Temporarily banned from the master server"},
            {ID_CONNECTION_LOST, "OnDisconnectedFromMasterServer", "Connection with master server lost"},
            {ID_DISCONNECTION_NOTIFICATION, "OnDisconnectedFromMasterServer", ""},
        };
        for (const auto& entry : cases)
        {
            messages.clear();
            Packet packet;
            packet.systemAddress = Loopback(40000);
            packet.data = {entry.identifier};
            logtest::LogCapture capture;
            client->ProcessPacket(packet);
            CHECK(capture.Text().find(entry.text) != std::string::npos);
            REQUIRE CHECK_EQUAL(1u, messages.size());
            CHECK_EQUAL(entry.message, messages[0].first);
            CHECK_EQUAL(int(entry.identifier), messages[0].second);
        }
    }

    TEST_FIXTURE(MasterServerFixture, AFailedQueryConnection_LetsTheNextQueryTryAgain)
    {
        const uint16_t deadPort = master.port;
        master.peer.Shutdown(0);
        client->QueryHostList("norvo-race");
        REQUIRE CHECK(client->IsQueryPending());
        Packet failed;
        failed.systemAddress = Loopback(deadPort);
        // Feeds in the failure by hand rather than waiting for the real attempt to give up. The
        // pending flag must fall with it, or the next query would be taken for one already under
        // way.
        failed.data = {ID_CONNECTION_ATTEMPT_FAILED};
        client->ProcessPacket(failed);
        CHECK(Sent("OnFailedToConnectToMasterServer", 15));
        CHECK(!client->IsQueryPending());

        // Once the master server is back the next query goes through.
        MasterServerStandIn back(deadPort);
        REQUIRE CHECK(back.started);
        others.push_back(&back);
        // Stops the query peer, which may still be busy with the attempt begun above, so that the
        // next query starts from a new one.
        client->Disconnect();
        now += 1;
        client->QueryHostList("norvo-race");
        // No host was added to the reply table. An empty list still counts as a reply and raises
        // event 4.
        REQUIRE CHECK(Pump([&] { return Sent("OnMasterServerEvent", 4); }));
        CHECK_EQUAL(1u, back.queries.size());
    }

    TEST_FIXTURE(MasterServerFixture, TextMessages_AreLoggedAndAnEmptyOneIsNot)
    {
        Packet packet;
        packet.systemAddress = Loopback(40000);
        // The length takes four bytes, most significant first: 0, 0, 0, 5 announces the five
        // letters of "hello".
        packet.data = {202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'};
        {
            logtest::LogCapture capture;
            client->ProcessPacket(packet);
            CHECK(capture.Text().find("Message from master server: hello") != std::string::npos);
        }
        packet.data = {202, 0, 0, 0, 0};
        logtest::LogCapture capture;
        client->ProcessPacket(packet);
        CHECK_EQUAL(0u, capture.Count());
    }

    TEST_FIXTURE(MasterServerFixture, AClientLosingTheMasterServer_HearsItAndCanQueryAgain)
    {
        REQUIRE CHECK(master.started);
        client->QueryHostList("norvo-race");
        REQUIRE CHECK(Pump([&] { return Sent("OnMasterServerEvent", 4); }));
        const uint16_t port = master.port;
        // Waits until the client has heard the notice. Querying earlier could still find the old
        // connection in place.
        REQUIRE CHECK(StopMasterServer());

        MasterServerStandIn restarted(port);
        REQUIRE CHECK(restarted.started);
        AddHost(restarted.replyTable, "Back", Slot("10.0.0.1"), 7, "5");
        others.push_back(&restarted);
        // Event 4 from the first query is still in the list and would end the wait below before
        // the second reply came.
        messages.clear();
        now += 1;
        client->QueryHostList("norvo-race");
        REQUIRE CHECK(Pump([&] { return Sent("OnMasterServerEvent", 4); }));
        REQUIRE CHECK_EQUAL(1u, client->PollHostList().size());
        CHECK_EQUAL("Back", client->PollHostList()[0].gameName);
    }

    TEST_FIXTURE(MasterServerFixture, AServerLosingTheMasterServer_RegistersAgainOnTheNextUpdate)
    {
        StartServer();
        REQUIRE CHECK(Register());
        const uint16_t port = master.port;
        REQUIRE CHECK(StopMasterServer());

        MasterServerStandIn restarted(port);
        REQUIRE CHECK(restarted.started);
        others.push_back(&restarted);
        // One second past the update rate. Type, name and comment from the first call are kept, so
        // the next update can register again by itself; the test doesn't call RegisterHost a
        // second time.
        now += 11;
        REQUIRE CHECK(Pump([&] { return !restarted.updates.empty(); }));
        CHECK_EQUAL("Track one", CellNamed(restarted.updates[0], "Game name")->bytes);
        CHECK(client->IsRegistered());
    }

    TEST_FIXTURE(MasterServerFixture, AnIdleQueryPeer_StopsAfterTwentySecondsAndStartsAgainOnDemand)
    {
        REQUIRE CHECK(master.started);
        client->QueryHostList("norvo-race");
        REQUIRE CHECK(Pump([&] { return Sent("OnMasterServerEvent", 4); }));
        // Exactly twenty seconds still counts as in use; the peer stops at twenty-one. The updates
        // are called directly because nothing has to arrive over the network.
        now += 20;
        client->NetworkUpdate();
        CHECK(client->IsClientPeerActive());
        now += 1;
        client->NetworkUpdate();
        CHECK(!client->IsClientPeerActive());

        messages.clear();
        client->QueryHostList("norvo-race");
        CHECK(client->IsClientPeerActive());
        REQUIRE CHECK(Pump([&] { return Sent("OnMasterServerEvent", 4); }));
        // Both queries reached the same master server, so the peer started on demand kept the
        // address of the one that was stopped.
        CHECK_EQUAL(2u, master.queries.size());
    }

    TEST_FIXTURE(MasterServerFixture, ARedirectedServer_RegistersAtTheNewMasterServerAtOnce)
    {
        StartServer();
        MasterServerStandIn second;
        REQUIRE CHECK(second.started);
        others.push_back(&second);
        // A registration travels over the game server's own peer, so the master server knows it by
        // the server's listen port, not by that of the query peer.
        const SystemAddress serverOnMaster = Loopback(server.GetListenPort());
        // Installed before registering, since the redirect is the answer to the first record. Each
        // record that arrives would trigger another one, and the count checked below shows there
        // was just one.
        master.onUpdate = [&](const Packet& packet) { master.Send(packet.systemAddress, Redirect(second.Address(), Loopback(50005))); };
        REQUIRE CHECK(Register());
        // No clock step: the spacing between registrations must not hold
        // back the one the new connection waits for.
        REQUIRE CHECK(Pump([&] { return !second.updates.empty(); }));
        CHECK(client->GetMasterServerAddress() == second.Address());
        CHECK_EQUAL("Track one", CellNamed(second.updates[0], "Game name")->bytes);
        // The server has to leave the old master server too; otherwise it would stay connected to
        // both.
        CHECK(Pump([&] { return !master.peer.IsConnected(serverOnMaster); }));
        CHECK_EQUAL(1u, master.updates.size());
        // The network manager follows to the new facilitator.
        CHECK(server.GetFacilitatorAddress(false) == Loopback(50005));
    }

    TEST_FIXTURE(MasterServerFixture, TheManagersDisconnect_UnregistersTheHostAndStopsTheQueryPeer)
    {
        StartServer();
        master.identifierToSend = 9;
        REQUIRE CHECK(Register());
        client->QueryHostList("norvo-race");
        // Both must have arrived: without the identifier there is no row to remove, and without
        // the answered query there would be no running query peer to stop.
        REQUIRE CHECK(Pump([&] { return client->GetHostIdentifier() == 9 && Sent("OnMasterServerEvent", 4); }));
        // The master server runs meanwhile, as another process would.
        std::atomic<bool> done {false};
        // Disconnect blocks until its farewell is done, so it runs on a thread of its own while
        // this one keeps the master server answering.
        std::thread leaving([&] {
            server.Disconnect(1000, true);
            done = true;
        });
        const uint64_t end = GetTime() + 5000;
        // Pumps the master server alone: the manager and client are in use by the other thread
        // until it is joined. Both conditions are needed, as the removal may still be on its way
        // when Disconnect returns.
        while (!(done && !master.removals.empty()) && GetTime() < end)
        {
            master.Pump();
            Sleep(2);
        }
        leaving.join();
        REQUIRE CHECK(!master.removals.empty());
        CHECK_EQUAL(9u, master.removals[0].rowId);
        CHECK_EQUAL("norvo-race", master.removals[0].table);
        CHECK(!client->IsRegistered());
        CHECK(!client->IsClientPeerActive());
    }

    TEST_FIXTURE(MasterServerFixture, ARedirectedQuery_IsAskedAgainAtTheNewMasterServer)
    {
        MasterServerStandIn second;
        REQUIRE CHECK(second.started);
        AddHost(second.replyTable, "From the second", Slot("10.0.0.2"), 9, "8");
        others.push_back(&second);
        // The client asks once. Repeating the query at the new address is its own work, and the
        // second server's row in the list shows that it did so.
        master.onQuery = [&](const Packet& packet) { master.Send(packet.systemAddress, Redirect(second.Address(), Loopback(50005))); };
        client->QueryHostList("norvo-race");
        REQUIRE CHECK(Pump([&] { return Sent("OnMasterServerEvent", 4); }));
        CHECK(client->GetMasterServerAddress() == second.Address());
        REQUIRE CHECK_EQUAL(1u, second.queries.size());
        CHECK_EQUAL("norvo-race", second.queries[0].table);
        REQUIRE CHECK_EQUAL(1u, client->PollHostList().size());
        CHECK_EQUAL("From the second", client->PollHostList()[0].gameName);
    }

    TEST_FIXTURE(MasterServerFixture, AnUnresolvedAddress_IsNeverConnectedTo)
    {
        StartServer();
        SystemAddress unset;
        unset.binaryAddress = 0;
        // The port is right and only the address is missing, and no host name is set that could
        // supply one. Connecting has to fail on the address alone.
        unset.port = master.port;
        client->SetMasterServerAddress(unset);
        {
            logtest::LogCapture capture;
            client->QueryHostList("norvo-race");
            CHECK(capture.Text().find("Cannot resolve master server address") != std::string::npos);
            CHECK(capture.Text().find("Internal error while attempting to connect to master server.") != std::string::npos);
            // The code tells the two paths apart: -3 comes from the query's own peer, -5 below
            // from the registration over the server's peer.
            CHECK(Sent("OnFailedToConnectToMasterServer", -3));
        }
        messages.clear();
        logtest::LogCapture capture;
        client->RegisterHost("norvo-race", "Track one", "");
        // The newline belongs to the search: the query's text is the same but ends in a full stop,
        // so without it either message would match.
        CHECK(capture.Text().find("Internal error while attempting to connect to master server\n") != std::string::npos);
        CHECK(Sent("OnFailedToConnectToMasterServer", -5));
        PumpFor(150);
        CHECK(master.connected.empty());
    }

    TEST_FIXTURE(MasterServerFixture, ApplicationQuit_ForgetsTheSessionAndTheScriptSettings)
    {
        REQUIRE CHECK(master.started);
        // Both values differ from the defaults of 10 and false, so the checks below can see them
        // being put back.
        client->SetUpdateRate(3);
        client->SetDedicatedServer(true);
        client->QueryHostList("norvo-race");
        REQUIRE CHECK(Pump([&] { return Sent("OnMasterServerEvent", 4); }));
        client->NetworkOnApplicationQuit();
        CHECK(!client->IsClientPeerActive());
        CHECK(client->PollHostList().empty());
        // Quitting also forgets the address set by the fixture. A later session has to be given
        // one again, or a host name to look up.
        CHECK_EQUAL(0u, client->GetMasterServerAddress().binaryAddress);
        CHECK_EQUAL(23466, client->GetMasterServerPort());
        CHECK_EQUAL(10, client->GetUpdateRate());
        CHECK(!client->GetDedicatedServer());
        CHECK(!client->IsQueryPending());
        CHECK(!client->IsRegistrationPending());
        CHECK_EQUAL(-1, client->GetHostIdentifier());
    }
}
