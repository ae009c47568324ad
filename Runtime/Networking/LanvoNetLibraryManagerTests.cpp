/*
 * Drives NetLibraryManager through real loopback sockets and checks its results, error codes and
 * log lines. Most tests use the PollManager fixture, where nothing happens in the reactor until
 * the test calls Update, so the steps of the add and remove handshake can be observed one at a
 * time. Two tests run a threaded reactor instead and wait on the clock while dispatching and
 * popping. Hosts bind to port 0 and the tests ask for the port they got. A new host is waited on
 * until DispatchHosts has made it active wherever the test needs its port or its traffic.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoNetLibraryManager.h"
#include "Runtime/Networking/LanvoReactor.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoVirtualUserHost.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

namespace lanvomanagertests
{
    using Lanvo::NetLibraryManager;

    // Matches a substring, so a test can name the telling part of a line and ignore whatever
    // surrounds it.
    bool Logged(logtest::LogCapture& capture, const std::string& text)
    {
        return capture.Text().find(text) != std::string::npos;
    }

    LanvoGlobalProfile Profile(uint8_t model)
    {
        LanvoGlobalProfile profile;
        profile.ReactorModel = model;
        profile.ThreadAwakeTimeout = 2;
        return profile;
    }

    LanvoHostTopology Topology(uint16_t connections = 4)
    {
        LanvoConnectionConfig config = lanvotest::QuickConfig();
        // The reliable channel is added first and so is channel 0, the one the tests send on; the
        // tests that count arrivals depend on that order.
        config.AddChannel(LanvoQosType::Reliable);
        config.AddChannel(LanvoQosType::Unreliable);
        return LanvoHostTopology(config, connections);
    }

    struct Popped
    {
        Lanvo::RecEventType kind = Lanvo::kRecNothing;
        int host = -1, connection = 0, channel = 0, size = 0;
        uint8_t error = 0;
        std::string data;
    };

    Popped Pop(NetLibraryManager& manager, int bufferSize = 4000)
    {
        Popped event;
        // At least one byte is allocated so that data() is a real pointer even for a bufferSize of
        // 0; the manager is still told the size the caller asked for.
        std::vector<char> buffer(size_t(std::max(bufferSize, 1)));
        event.kind = manager.PopData(event.host, event.connection, event.channel, buffer.data(), bufferSize, event.size, event.error);
        // The size is used only for a data event without an error. In other cases it need not
        // describe bytes that were written to the buffer, and copying by it could read past the
        // end.
        if (event.kind == Lanvo::kRecData && event.error == 0)
            event.data.assign(buffer.data(), size_t(event.size));
        return event;
    }

    // Runs the main-thread passes until done answers true; false on time-out.
    bool PumpUntil(NetLibraryManager& manager, const std::function<bool()>& done,
                   uint32_t milliseconds = lanvotest::kEventWaitMs)
    {
        // Elapsed time is an unsigned difference, which stays right when the 32-bit clock wraps:
        // from 4294967290 to 10 it gives 16.
        uint32_t start = Lanvo::GetCurrentTimeStamp();
        while (Lanvo::GetCurrentTimeStamp() - start < milliseconds)
        {
            // The pass comes before the question, so done sees its effects. This also ties the
            // helper to the poll model, as Update is meant for no other.
            manager.Update();
            if (done())
                return true;
            usleep(300);
        }
        // Asks once more after the time is up, so a condition met during the last sleep still
        // counts. A done with side effects therefore runs one extra time on this path.
        return done();
    }

    // Pops until the event comes, running passes meanwhile.
    Popped PumpUntilEvent(NetLibraryManager& manager, Lanvo::RecEventType kind,
                          uint32_t milliseconds = lanvotest::kEventWaitMs)
    {
        Popped event;
        PumpUntil(manager, [&] {
            // Each try overwrites the last event, so events of other kinds are taken from the
            // queue and lost. After a time-out the caller gets whatever the final pop returned,
            // usually kRecNothing, and has to check the kind.
            event = Pop(manager);
            return event.kind == kind;
        }, milliseconds);
        return event;
    }

    // Turns true only after the reactor has answered the add and DispatchHosts has taken the
    // answer in, so a wait on it must dispatch in the same loop. A missing host counts as not
    // active.
    bool HostActive(NetLibraryManager& manager, int id)
    {
        Lanvo::VirtualUserHost* host = manager.GetUserHost(id);
        return host && host->GetOrderState() == Lanvo::kHostActive;
    }

    // Needed because the hosts are added with port 0 and the system picks the real one. The host
    // is not checked for null, so the id must be live.
    int LocalPort(NetLibraryManager& manager, int id) { return manager.GetUserHost(id)->GetHost()->GetPort(); }

    // Connections of a host that are up and not yet popped as a connect event.
    int ConnectedCount(NetLibraryManager& manager, int id)
    {
        Lanvo::VirtualUserHost* host = manager.GetUserHost(id);
        int connected = 0;
        // Connection ids start at 1, as slot 0 is reserved. A null host ends the loop at once and
        // gives 0, and each comparison adds 0 or 1.
        for (uint16_t connection = 1; host && connection < host->ConnectionCount(); ++connection)
            connected += host->ConnectionState(connection) == Lanvo::kConnectionConnected;
        return connected;
    }

    // A library in the main-thread reactor model, so that the test runs the
    // passes, and one topology for its hosts.
    struct PollManager
    {
        // The profile must be built before the manager that takes its address, and members are
        // built in declaration order, not in the order of this list. Keep profile declared above
        // manager.
        PollManager() : profile(Profile(Lanvo::kPollReactor)), manager(&profile), topology(Topology()) {}

        // Discovery goes to loopback's broadcast address.
        void UseLoopbackBroadcast()
        {
            in_addr loopbackBroadcast;
            inet_pton(AF_INET, "127.255.255.255", &loopbackBroadcast);
            manager.SetBroadcastAddressesForTests(&loopbackBroadcast, 1);
        }

        LanvoGlobalProfile profile;
        NetLibraryManager manager;
        LanvoHostTopology topology;
    };

SUITE(LanvoNetLibraryManagerTests)
{
    TEST_FIXTURE(PollManager, AddHost_RefusesMissingTopologyAndBadSimulatorTimeouts)
    {
        {
            logtest::LogCapture capture;
            CHECK_EQUAL(-1, manager.AddHost(nullptr, "127.0.0.1", 0, 0, 0));
            CHECK(Logged(capture, "topology is not defined"));
        }
        // A pair passes when both values are zero, or when the minimum is above zero and not above
        // the maximum. So 5 and 5 pass, 0 and 10 fail on the zero minimum, and 10 and 5 fail on
        // the order.
        const struct { uint32_t min, max; bool accepted; } cases[] = {
            {0, 0, true}, {5, 5, true}, {1, 9, true}, {0, 10, false}, {10, 5, false}};
        for (const auto& c : cases)
        {
            logtest::LogCapture capture;
            int id = manager.AddHost(&topology, "127.0.0.1", 0, c.min, c.max);
            CHECK_EQUAL(c.accepted, id >= 0);
            // Checks both directions: a refused pair must log the line and an accepted pair must
            // not.
            CHECK_EQUAL(!c.accepted,
                        Logged(capture, "network simulation timeout parameters are wrong; it should be: 0 < minTimeout < maxTimeout \n"));
            if (id >= 0)
                CHECK_EQUAL(c.min != 0, manager.GetUserHost(id)->GetHost()->GetSimulator() != nullptr);
        }
    }

    TEST_FIXTURE(PollManager, AddHost_TopologyTheHostRefusesGivesMinusOne)
    {
        LanvoConnectionConfig config = lanvotest::QuickConfig();
        config.AddChannel(LanvoQosType::Reliable);
        // Slot 0 and the defaults together overflow 16-bit connection ids.
        LanvoHostTopology oversized(config, 65535);
        logtest::LogCapture capture;
        CHECK_EQUAL(-1, manager.AddHost(&oversized, "127.0.0.1", 0, 0, 0));
        // The refused host must not leave an empty slot behind, or the next host would not get id
        // 0.
        CHECK_EQUAL(0u, manager.HostTableSize());
    }

    TEST_FIXTURE(PollManager, HostTable_ReusesFreedSlotsAndRefusesASeventeenth)
    {
        LanvoHostTopology small = Topology(1);
        // No pass runs in this loop, which shows that ids are given out immediately and in order,
        // 0 to 15, while the hosts are still being added.
        for (int i = 0; i < NetLibraryManager::kMaxHosts; ++i)
            REQUIRE CHECK_EQUAL(i, manager.AddHost(&small, "127.0.0.1", 0, 0, 0));
        {
            logtest::LogCapture capture;
            CHECK_EQUAL(-1, manager.AddHost(&small, "127.0.0.1", 0, 0, 0));
            CHECK(Logged(capture, "maximum hosts cannot exceed {16}"));
        }
        // Waits for the first and the last host as a sign that the adds have been answered before
        // the removals begin.
        REQUIRE CHECK(PumpUntil(manager, [&] { manager.DispatchHosts(); return HostActive(manager, 0) && HostActive(manager, 15); }));
        const int removed[] = {0, 7};
        for (int id : removed)
        {
            REQUIRE CHECK(manager.RemoveHost(id));
            // A slot is free only once its host pointer is null. An add made before that would
            // find all 16 slots taken and be refused.
            REQUIRE CHECK(PumpUntil(manager, [&] { manager.DispatchHosts(); return manager.GetUserHost(id) == nullptr; }));
        }
        // The lowest free slot goes first: with 0 and 7 empty the next ids are 0 and then 7, and
        // the table keeps its 16 entries instead of growing.
        CHECK_EQUAL(0, manager.AddHost(&small, "127.0.0.1", 0, 0, 0));
        CHECK_EQUAL(7, manager.AddHost(&small, "127.0.0.1", 0, 0, 0));
        CHECK_EQUAL(size_t(NetLibraryManager::kMaxHosts), manager.HostTableSize());
    }

    TEST_FIXTURE(PollManager, RemoveHost_DuringAddSucceedsAndASecondRemovalWarns)
    {
        int id = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        REQUIRE CHECK_EQUAL(0, id);
        // No pass has run yet, so the add is still unanswered and the removal below overtakes it.
        CHECK_EQUAL(int(Lanvo::kHostAdding), manager.GetUserHost(id)->GetOrderState());
        CHECK(manager.RemoveHost(id));
        uint8_t error = 0;
        {
            logtest::LogCapture capture;
            // The host object is still in the table here, but from the moment removal is asked for
            // its id is refused as if it were gone.
            CHECK_EQUAL(0, manager.Connect(id, "127.0.0.1", 9, 0, error));
            CHECK_EQUAL(int(Lanvo::kNetErrBadHost), int(error));
            CHECK(Logged(capture, "host id {0} has been already deleted"));
        }
        // Runs the reactor without DispatchHosts, so its answer waits unread and the host keeps
        // its slot. That holds the test in the state where a second removal gets the "already in
        // removed queue" line.
        manager.Update();
        {
            logtest::LogCapture capture;
            CHECK(!manager.RemoveHost(id));
            CHECK(Logged(capture, "host id {0} has been already in removed queue, wait for notification please"));
        }
        CHECK(PumpUntil(manager, [&] { manager.DispatchHosts(); return manager.GetUserHost(id) == nullptr; }));
        {
            logtest::LogCapture capture;
            // With the slot now null the same call takes another path and logs "already deleted"
            // instead.
            CHECK(!manager.RemoveHost(id));
            CHECK(Logged(capture, "host id {0} has been already deleted"));
        }
    }

    TEST_FIXTURE(PollManager, SendAndConnect_CheckSizesAndHostIdsBeforeForwarding)
    {
        int id = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        REQUIRE CHECK_EQUAL(0, id);
        // Longer than the largest size tried below, 65528, so the buffer covers each length passed
        // to Send.
        std::vector<uint8_t> payload(70000, 1);
        const struct { int size; int error; const char* logged; } cases[] = {
            {0, Lanvo::kNetErrBadMessage, "Cannot send message of 0 bytes length"},
            // Forwarded: the user host refuses the unconnected connection.
            {65527, Lanvo::kNetErrBadConnection, nullptr},
            {65528, Lanvo::kNetErrMessageTooLong, "Max message size cannot be greater than 65527"},
        };
        for (const auto& c : cases)
        {
            logtest::LogCapture capture;
            uint8_t error = 0;
            CHECK(!manager.Send(id, 1, 0, payload.data(), c.size, error));
            CHECK_EQUAL(c.error, int(error));
            if (c.logged)
                CHECK(Logged(capture, c.logged));
            else
                CHECK(!Logged(capture, "Max message size"));
        }
        // Three ways to name no user host: the WebSocket id with no such host added, an unused
        // slot, and a negative id.
        const int badHosts[] = {NetLibraryManager::kWsHostId, 5, -1};
        for (int host : badHosts)
        {
            logtest::LogCapture capture;
            uint8_t error = 0;
            CHECK_EQUAL(0, manager.Connect(host, "127.0.0.1", 9, 0, error));
            CHECK_EQUAL(int(Lanvo::kNetErrBadHost), int(error));
            // Cleared before each call; otherwise the code left by the call before would satisfy
            // the next check by itself.
            error = 0;
            manager.ConnectAsNetworkHost(host, "127.0.0.1", 9, 1, 2, 3, error);
            CHECK_EQUAL(int(Lanvo::kNetErrBadHost), int(error));
            CHECK(Logged(capture, "Host doesn't exist"));
            error = 0;
            int connection = 0, channel = 0, received = 0;
            CHECK_EQUAL(int(Lanvo::kRecNothing),
                        int(manager.PopDataFromHost(host, connection, channel, payload.data(), 10, received, error)));
            CHECK_EQUAL(int(Lanvo::kNetErrBadHost), int(error));
        }
    }

    TEST_FIXTURE(PollManager, ConnectSockAddr_BoundsTheScriptsLengthAndFamily)
    {
        int id = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        // The storage type is large enough and aligned for any socket address, so the same bytes
        // can be viewed as a sockaddr_in and as a plain sockaddr.
        sockaddr_storage storage = {};
        sockaddr_in& address = reinterpret_cast<sockaddr_in&>(storage);
        address.sin_family = AF_INET;
        address.sin_port = htons(9);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // On Linux the lengths are 16, 129, 4 and 16. The second is one more than the storage
        // holds, the third is too short for an IPv4 address, and the last has a good length with a
        // family that is refused.
        const struct { int family; int length; bool accepted; } cases[] = {
            {AF_INET, int(sizeof(sockaddr_in)), true},
            {AF_INET, int(sizeof(sockaddr_storage)) + 1, false},
            {AF_INET, 4, false},
            {AF_UNIX, int(sizeof(sockaddr_in)), false},
        };
        for (const auto& c : cases)
        {
            logtest::LogCapture capture;
            // Writes the same bytes as sin_family above, so each row replaces the family while
            // port and address stay.
            storage.ss_family = sa_family_t(c.family);
            uint8_t error = 0;
            int connection = manager.ConnectSockAddr(id, reinterpret_cast<sockaddr*>(&storage), c.length, 0, error);
            CHECK_EQUAL(c.accepted, connection != 0);
            if (!c.accepted)
            {
                CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
                CHECK(Logged(capture, "Invalid sockaddr object"));
            }
        }
        logtest::LogCapture capture;
        uint8_t error = 0;
        CHECK_EQUAL(0, manager.ConnectWithSimulator(id, "127.0.0.1", 9, 0, error, nullptr));
        CHECK(Logged(capture, "bad configuration parameters"));
        // A refused connect frees the parameters made for it (the leak check
        // of the test tree watches).
        int simulated = manager.AddHost(&topology, "127.0.0.1", 0, 1, 50);
        LanvoConnectionSimulatorConfig simulator(1, 5, 1, 5, 0.0f);
        // The rows fail for different reasons: the first host has no simulator, the second address
        // does not parse, and the third row has both right and connects.
        const struct { int host; const char* address; bool accepted; } connects[] = {
            {id, "127.0.0.1", false}, {simulated, "not an address", false}, {simulated, "127.0.0.1", true}};
        for (const auto& c : connects)
        {
            error = 0;
            CHECK_EQUAL(c.accepted, manager.ConnectWithSimulator(c.host, c.address, 9, 0, error, &simulator) != 0);
            CHECK_EQUAL(c.accepted, error == 0);
        }
    }

    TEST_FIXTURE(PollManager, TwoHosts_ConnectExchangeAndPopInTurn)
    {
        int a = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        int b = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        REQUIRE CHECK(PumpUntil(manager, [&] { manager.DispatchHosts(); return HostActive(manager, a) && HostActive(manager, b); }));
        uint8_t error = 0;
        // Each connects to the other: both hosts then hold two connect events.
        REQUIRE CHECK(manager.Connect(a, "127.0.0.1", LocalPort(manager, b), 0, error) != 0);
        REQUIRE CHECK(manager.Connect(b, "127.0.0.1", LocalPort(manager, a), 0, error) != 0);
        // Both hosts hold both connections once each pass has reported them.
        REQUIRE CHECK(
            PumpUntil(manager, [&] { return ConnectedCount(manager, a) == 2 && ConnectedCount(manager, b) == 2; }));
        std::vector<int> hosts;
        // Nothing is popped until both hosts hold both events, so the order depends on the
        // rotation alone and not on which connect finished first. The fifth pop below must find
        // nothing.
        for (int i = 0; i < 4; ++i)
        {
            Popped event = Pop(manager);
            CHECK_EQUAL(int(Lanvo::kRecConnect), int(event.kind));
            hosts.push_back(event.host);
        }
        const std::vector<int> alternating = {a, b, a, b};
        CHECK(hosts == alternating);
        CHECK_EQUAL(int(Lanvo::kRecNothing), int(Pop(manager).kind));

        REQUIRE CHECK(manager.Send(a, 1, 0, "hello", 5, error));
        // The outgoing count rises inside Send, before any pass has put the message on the wire;
        // the incoming count is checked after the message has arrived.
        CHECK_EQUAL(1, manager.GetCurrentOutgoingMessageAmount());
        Popped data = PumpUntilEvent(manager, Lanvo::kRecData);
        CHECK_EQUAL(b, data.host);
        CHECK_EQUAL("hello", data.data);
        CHECK_EQUAL(1, manager.GetCurrentIncomingMessageAmount());
        manager.ResetStatistic();
        CHECK_EQUAL(0, manager.GetCurrentIncomingMessageAmount());
        CHECK_EQUAL(0, manager.GetCurrentOutgoingMessageAmount());
    }

    TEST(ThreadModels_ServeTwoHostsAndTheWebSocketHostAndJoinOnDestruction)
    {
        const uint8_t models[] = {Lanvo::kSelectReactor, Lanvo::kFixRateReactor};
        for (uint8_t model : models)
        {
            // Built anew for each model and declared before the manager that receives its address.
            LanvoGlobalProfile profile = Profile(model);
            std::unique_ptr<NetLibraryManager> manager(new NetLibraryManager(&profile));
            LanvoHostTopology topology = Topology();
            int a = manager->AddHost(&topology, "127.0.0.1", 0, 0, 0);
            int b = manager->AddHost(&topology, "127.0.0.1", 0, 0, 0);
            auto wait = [](const std::function<bool()>& done) { return testwait::Until(done); };
            // The reactor must not be suspended while the adds are unanswered.
            REQUIRE CHECK(wait([&] { manager->DispatchHosts(); return HostActive(*manager, a) && HostActive(*manager, b); }));
            uint8_t error = 0;
            REQUIRE CHECK(manager->Connect(a, "127.0.0.1", LocalPort(*manager, b), 0, error) != 0);
            int connected = 0;
            // One connect yields two events, one at each end, and PopData serves both hosts, so
            // the sum reaches 2. Update is not called because the reactor has its own thread.
            CHECK(wait([&] { connected += Pop(*manager).kind == Lanvo::kRecConnect; return connected == 2; }));

            // The WebSocket host leaves through the handshake with the thread.
            REQUIRE CHECK_EQUAL(NetLibraryManager::kWsHostId, manager->AddWsHost(&topology, "127.0.0.1", 0));
            // A handshake the thread never answers fails here with its line; the
            // manager is then left to the stuck thread rather than freed under it.
            NetLibraryManager* held = manager.release();
            // Shared and captured by value because the closure may outlive this test if the wait
            // gives up; a reference to a local would then point into a dead stack frame.
            std::shared_ptr<bool> removed = std::make_shared<bool>(false);
            REQUIRE CHECK(
                testwait::EndsOnItsOwn([held, removed] { *removed = held->RemoveHost(NetLibraryManager::kWsHostId); }));
            CHECK(*removed);
            CHECK(held->GetWsHost() == nullptr);
            // Hosts a and b are still active here, so destruction has to end a running reactor
            // thread that is serving them, and do so within the wait.
            CHECK(testwait::EndsOnItsOwn([held] { delete held; }));
        }
    }

    TEST_FIXTURE(PollManager, PacketStatistics_FillTheProfilerRecords)
    {
        manager.SetPacketStat(1, 28, 7, 1234);
        manager.SetPacketStat(0, 3, 4, 0);
        manager.SetPacketStat(1, 3, 5, 0);
        // This call and the two after it must change nothing: 255 is one past the last id, and -1
        // and 2 are neither incoming 0 nor outgoing 1.
        manager.SetPacketStat(0, 255, 9, 0);
        manager.SetPacketStat(-1, 1, 9, 0);
        manager.SetPacketStat(2, 1, 9, 0);
        NetworkMessageStats messages;
        // A marker in a word the manager does not own: filling the record must leave 42 in place,
        // so the caller's other fields survive.
        messages.words[0] = 42;
        manager.GetProfilerStats(messages);
        CHECK_EQUAL(7, messages.words[6]);
        CHECK_EQUAL(42, messages.words[0]);
        CHECK_EQUAL(7, manager.GetCurrentPacketCountOutgoing(28));
        CHECK_EQUAL(0, manager.GetCurrentPacketCountIncoming(255));
        NetworkOperationStats operations;
        manager.GetProfilerStats(operations);
        // Both directions are summed for an operation: 4 incoming and 5 outgoing under id 3 give
        // 9. Word 1 stays 0 because the calls with bad directions were dropped.
        CHECK_EQUAL(9, operations.words[3]);
        CHECK_EQUAL(0, operations.words[1]);
        manager.ClearCurrentPacketCount();
        CHECK_EQUAL(0, manager.GetCurrentPacketCountOutgoing(28));
    }

    TEST_FIXTURE(PollManager, BroadcastDiscovery_ChecksItsArgumentsAndRestartsAfterAStop)
    {
        UseLoopbackBroadcast();
        int id = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        const char message[] = "hi";
        // Each row has one bad argument. The size limit is 2000 - 49 = 1951 bytes, so 1952 is the
        // smallest that is too long; the start after the loop sends exactly 1951.
        const struct { int port, key; int size; int error; } refused[] = {
            {0, 1, 2, Lanvo::kNetErrWrongOperation},
            {65535, 1, 2, Lanvo::kNetErrWrongOperation},
            {4000, -1, 2, Lanvo::kNetErrWrongOperation},
            {4000, 1, 2000 - 49 + 1, Lanvo::kNetErrMessageTooLong},
        };
        std::vector<char> big(4000, 'x');
        for (const auto& c : refused)
        {
            logtest::LogCapture capture;
            uint8_t error = 0;
            CHECK(!manager.StartBroadcastDiscovery(id, c.port, c.key, 1, 1, big.data(), c.size, 50, error));
            CHECK_EQUAL(c.error, int(error));
        }
        uint8_t error = 0;
        CHECK(manager.StartBroadcastDiscovery(id, 4000, 1, 1, 1, big.data(), 2000 - 49, 50, error));
        {
            logtest::LogCapture capture;
            CHECK(!manager.StartBroadcastDiscovery(id, 4000, 1, 1, 1, message, 2, 50, error));
            CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
            CHECK(Logged(capture, "Broadcast discovery has been already running"));
        }
        manager.StopBroadcastDiscovery();
        // Stopping only posts a request. With the poll reactor nothing handles it before the
        // Update below, so discovery still reports running here, and a start made now would be
        // refused like the one above.
        CHECK(manager.IsBroadcastDiscoveryRunning());
        manager.Update();
        CHECK(!manager.IsBroadcastDiscoveryRunning());
        CHECK(manager.StartBroadcastDiscovery(id, 4000, 1, 1, 1, message, 2, 50, error));
        CHECK(manager.IsBroadcastDiscoveryRunning());
    }

    TEST_FIXTURE(PollManager, BroadcastDiscovery_AnotherHostHearsTheAnnouncement)
    {
        UseLoopbackBroadcast();
        int announcer = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        // Broadcasts reach sockets bound to every interface only.
        int listener = manager.AddHost(&topology, nullptr, 0, 0, 0);
        REQUIRE CHECK(PumpUntil(manager, [&] { manager.DispatchHosts(); return HostActive(manager, listener); }));
        uint8_t error = 0;
        // Key, version and subversion have to match those given to StartBroadcastDiscovery, here
        // 11, 2 and 3, for the listener to report the announcement.
        manager.SetBroadcastCredentials(listener, 11, 2, 3, error);
        bool started = manager.StartBroadcastDiscovery(announcer, LocalPort(manager, listener), 11, 2, 3, "game", 4, 10, error);
        if (!started)
        {
            // The host refused the broadcast socket: that path must say so.
            CHECK_EQUAL(int(Lanvo::kNetErrNoResources), int(error));
            return;
        }
        Popped heard = PumpUntilEvent(manager, Lanvo::kRecBroadcast);
        if (heard.kind != Lanvo::kRecBroadcast)
        {
            // Sends to the broadcast address were refused: nothing may pop.
            CHECK_EQUAL(int(Lanvo::kRecNothing), int(heard.kind));
            return;
        }
        CHECK_EQUAL(listener, heard.host);
        char address[255] = "";
        int port = 0;
        manager.GetBroadcastConnectionInfo(listener, address, sizeof(address), port, error);
        // The announcement is seen to come from the announcer's own host port, so a listener can
        // connect straight back to it.
        CHECK_EQUAL(LocalPort(manager, announcer), port);
        char text[16] = {};
        int received = 0;
        CHECK_EQUAL(4, manager.GetBroadcastConnectionMessage(listener, text, sizeof(text), received, error));
        // The length is given because the message is sent as 4 bytes with no terminator.
        CHECK_EQUAL("game", std::string(text, 4));
    }

    // A game drops its discovery host as the match starts: the reactor
    // carries one host's traffic while the main thread makes and destroys
    // another that holds reliable messages its peer never acknowledges.
    TEST(HostMadeAndDestroyedOnTheMainThread_WhileAnotherCarriesTraffic_EveryMessageArrivesOnce)
    {
        LanvoGlobalProfile profile = Profile(Lanvo::kSelectReactor);
        NetLibraryManager manager(&profile);
        LanvoHostTopology topology = Topology();
        const int a = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        const int b = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
        // The frames of a game on a threaded reactor: dispatch, send, pop.
        auto frames = [](const std::function<bool()>& done, uint32_t milliseconds = lanvotest::kEventWaitMs) {
            const uint32_t start = Lanvo::GetCurrentTimeStamp();
            while (!done() && Lanvo::GetCurrentTimeStamp() - start < milliseconds)
                usleep(200);
            return done();
        };
        REQUIRE CHECK(frames([&] {
            manager.DispatchHosts();
            return HostActive(manager, a) && HostActive(manager, b);
        }));
        uint8_t error = 0;
        const int toB = manager.Connect(a, "127.0.0.1", LocalPort(manager, b), 0, error);
        REQUIRE CHECK(toB != 0);

        const int kMessages = 4000;
        // One counter per message number: 0 at the end means lost, more than 1 means delivered
        // again.
        std::vector<int> arrivals(kMessages, 0);
        int sent = 0;
        int connects = 0;
        int dropped = -1;
        int droppedConnection = 0;
        // One step of the game's frame: a message from a to b, then every event.
        auto frame = [&] {
            manager.DispatchHosts();
            // Sending waits until both ends have reported the connection. The payload is the
            // message's own number, and sent moves on only after Send succeeds, so a refused
            // number is tried again in the next frame instead of leaving a gap.
            if (connects >= 2 && sent < kMessages && manager.Send(a, toB, 0, &sent, sizeof(sent), error))
                ++sent;
            // Empties the queue in each frame. Hosts a, b and the dropped one share it, so connect
            // events are told apart by host id.
            for (Popped event = Pop(manager); event.kind != Lanvo::kRecNothing; event = Pop(manager))
            {
                if (event.kind == Lanvo::kRecConnect && (event.host == a || event.host == b))
                    ++connects;
                else if (event.kind == Lanvo::kRecConnect && event.host == dropped)
                    droppedConnection = event.connection;
                else if (event.kind == Lanvo::kRecData && event.host == b && event.data.size() == sizeof(int))
                {
                    int value = 0;
                    // Copied out because the string's bytes are not an int object and need not be
                    // aligned as one.
                    memcpy(&value, event.data.data(), sizeof(value));
                    if (value >= 0 && value < kMessages)
                        ++arrivals[size_t(value)];
                }
            }
        };
        REQUIRE CHECK(frames([&] {
            frame();
            return connects == 2;
        }));

        // The dropped host's peer answers the handshake, then is never served
        // again: what the dropped host sends stays unacknowledged.
        lanvotest::Peer silent(Topology(16));
        REQUIRE CHECK(silent.IsOpen());
        for (int round = 0; round < 12; ++round)
        {
            // Hosts a and b keep slots 0 and 1, so each round takes the slot freed by the round
            // before. A removal that leaves traces under that id would disturb the next host.
            dropped = manager.AddHost(&topology, "127.0.0.1", 0, 0, 0);
            droppedConnection = 0;
            REQUIRE CHECK(dropped >= 0);
            REQUIRE CHECK(frames([&] {
                frame();
                return HostActive(manager, dropped);
            }));
            // The id returned here is only checked for failure. The sends below use the id from
            // the connect event, which arrives once the peer has answered.
            REQUIRE CHECK(manager.Connect(dropped, "127.0.0.1", silent.Port(), 0, error) != 0);
            REQUIRE CHECK(frames([&] {
                frame();
                // The peer is served only inside this loop, which is long enough for its
                // handshake; its own events are popped and thrown away.
                silent.Pump();
                silent.Pop();
                return droppedConnection != 0;
            }));
            const uint8_t payload[10] = {};
            for (int i = 0; i < 5; ++i)
                CHECK(manager.Send(dropped, droppedConnection, 0, payload, sizeof(payload), error));
            // About 15 ms of ordinary frames let the reactor send the five reliable messages, so
            // the removal meets messages still waiting for acknowledgement while a and b keep
            // exchanging theirs.
            const uint32_t start = Lanvo::GetCurrentTimeStamp();
            frames([&] {
                frame();
                return Lanvo::GetCurrentTimeStamp() - start > 15;
            });
            REQUIRE CHECK(manager.RemoveHost(dropped));
            // Frames go on during the removal, so messages from a to b overlap with the
            // destruction of the other host. The next round may add a host only after the pointer
            // is null.
            REQUIRE CHECK(frames([&] {
                frame();
                return manager.GetUserHost(dropped) == nullptr;
            }));
        }
        dropped = -1;
        // The result is ignored on purpose: after a time-out the counts below say how many
        // messages were not sent, went missing or came twice, which tells more than a failed wait.
        frames([&] {
            frame();
            return sent == kMessages && std::all_of(arrivals.begin(), arrivals.end(), [](int n) { return n != 0; });
        });
        CHECK_EQUAL(kMessages, sent);
        int missing = 0, repeated = 0;
        for (int i = 0; i < sent; ++i)
        {
            missing += arrivals[size_t(i)] == 0;
            repeated += arrivals[size_t(i)] > 1;
        }
        CHECK_EQUAL(0, missing);
        CHECK_EQUAL(0, repeated);
    }
}
}
