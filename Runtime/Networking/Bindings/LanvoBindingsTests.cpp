// The transport's script calls from a script: thread and library checks,
// the scene ids, the configuration wrappers and the byte-array bounds.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Networking/Bindings/LanvoBindings.h"
#include "Runtime/Networking/Bindings/LanvoManager.h"
#include "Runtime/Networking/Bindings/LanvoScriptingUpdater.h"
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <string>

namespace lanvobindingstests
{
    using namespace runtimebindingstest;

    const char kNotStarted[] =
        "System.NullReferenceException: Before using the library you should call Init() and do not forget to call Shutdown() afterwards";

    struct LanvoBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        LanvoBindingsFixture()
        {
            ExportLanvoworkingBindings();
            scope.Reload();
        }
        ~LanvoBindingsFixture() override { LanvoManager::Cleanup(); }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return ProbeOf("LanvoBindingProbe", scenario, adders...);
        }

        // A host a script opened with one fragmented channel, served by the
        // reactor thread; null when it could not be opened.
        Lanvo::VirtualUserHost* OpenScriptHost(int& hostId)
        {
            hostId = std::stoi(Probe("OpenFragmentHost"));
            Lanvo::VirtualUserHost* host = hostId >= 0 ? LanvoManager::Get().manager.GetUserHost(hostId) : nullptr;
            return host != nullptr && host->GetHost() != nullptr ? host : nullptr;
        }

        MonoObject* Made(const char* scenario, int argument = -1)
        {
            ScriptingInvocation call(scriptmanagertest::GameClass("", "LanvoBindingProbe"), scenario);
            if (argument >= 0)
                call.arguments.AddInt(argument);
            return call.Invoke();
        }
    };

SUITE(LanvoBindingsTests)
{
    TEST(Registration_TablesHoldEveryCallOnce)
    {
        size_t configCount = 0, transportCount = 0;
        const bindings::ICallEntry* config = lanvobindings::ConfigCalls(configCount);
        const bindings::ICallEntry* transport = lanvobindings::TransportCalls(transportCount);
        CHECK_EQUAL(38u, configCount);
        CHECK_EQUAL(45u, transportCount);
        CHECK_EQUAL(std::string("NorvoEngine.Networking.ConnectionSimulatorConfig::.ctor"), config[0].name);
        CHECK_EQUAL(std::string("NorvoEngine.Networking.NetworkTransport::InitWithNoParameters"), transport[0].name);
    }

    TEST_FIXTURE(LanvoBindingsFixture, BeforeInit_IsNotStartedAndCallsRaise)
    {
        CHECK_EQUAL(std::string("False ") + kNotStarted, Probe("BeforeInit"));
    }

    TEST_FIXTURE(LanvoBindingsFixture, WorkerThread_RaisesTheMainThreadTextWithTheMethodName)
    {
        logtest::LogCapture capture;
        std::string seen = Probe("FromWorkerThread");
        CHECK_EQUAL(0u, seen.find("System.ArgumentException: GetNextSceneId can only be called from the main thread.\n"));
    }

    TEST_FIXTURE(LanvoBindingsFixture, SceneIds_CountFromOneAndJumpPastAnAddedId)
    {
        CHECK_EQUAL("1 2 3 11 12", Probe("SceneIds"));
    }

    TEST_FIXTURE(LanvoBindingsFixture, Lifecycle_KeepsTheFirstConfigurationUntilShutdown)
    {
        CHECK_EQUAL("True 2000 2000 False 1200", Probe("Lifecycle"));
        CHECK(GetINetwork() == nullptr);
        CHECK(gPlayerLoopCallbacks.LanvoUpdate == nullptr);
    }

    TEST_FIXTURE(LanvoBindingsFixture, Channels_AreCheckedAgainstTheChannelCount)
    {
        logtest::LogCapture capture;
        std::string seen = Probe("Channels");
        CHECK_EQUAL("0 2 6 0 System.IndexOutOfRangeException: requested channel greater than channel size | "
                    "System.IndexOutOfRangeException: PacketSize is too small | 0",
                    seen);
    }

    TEST_FIXTURE(LanvoBindingsFixture, Wrappers_StoreTheirValuesAndTruncateTheConnectionCount)
    {
        MonoObject* config = Made("FlaggedConfig");
        const LanvoConnectionConfig* native = bindings::IntPtrFieldOf<LanvoConnectionConfig>(config);
        REQUIRE CHECK(native != nullptr);
        CHECK_EQUAL(1, int(native->IsAcksLong));
        CHECK_EQUAL(1, int(native->UsePlatformSpecificProtocols));
        CHECK_EQUAL(77u, native->PingTimeout);
        MonoObject* topology = Made("Topology", 70000);
        const LanvoHostTopology* nativeTopology = bindings::IntPtrFieldOf<LanvoHostTopology>(topology);
        REQUIRE CHECK(nativeTopology != nullptr);
        CHECK_EQUAL(4464, int(nativeTopology->MaxDefaultConnections));
        // The topology copied the configuration before it was disposed.
        CHECK_EQUAL(77u, nativeTopology->DefaultConfig.PingTimeout);
    }

    TEST_FIXTURE(LanvoBindingsFixture, DisposedWrappers_RaiseGetRef)
    {
        CHECK_EQUAL("System.NullReferenceException: GetRef | System.NullReferenceException: GetRef | "
                    "System.NullReferenceException: GetRef",
                    Probe("Disposed"));
    }

    TEST_FIXTURE(LanvoBindingsFixture, Hosts_RefuseMissingTopologyAndShortArrays)
    {
        logtest::LogCapture capture;
        CHECK_EQUAL("System.NullReferenceException: topology is not defined | 0 | False 8 False 8 | 3 8 3 0 | '' 1",
                    Probe("Hosts"));
        CHECK(capture.Text().find("SendWrapper: the byte array is missing or shorter than the size {5}") != std::string::npos);
    }

    // A time-out near the 32-bit top would wrap the timer wheel's size to a
    // single slot: the host is refused with the value named instead.
    TEST_FIXTURE(LanvoBindingsFixture, Hosts_TimeOutsPastTheTimerWheel_AreRefusedByName)
    {
        logtest::LogCapture capture;
        CHECK_EQUAL("added refused", Probe("LongTimeouts"));
        CHECK(capture.Text().find("Host topology's time-outs are too long: the largest, {4294967295} ms, needs {429496730} timer slots "
                                  "of {10} ms, maximum allowed is {1048576}") != std::string::npos);
    }

    // The simulator's three wheels take a slot per minTimeout up to
    // maxTimeout: bounds past the wheels' limit are refused by value.
    TEST_FIXTURE(LanvoBindingsFixture, Hosts_SimulatorBoundsPastTheWheels_AreRefusedByValue)
    {
        logtest::LogCapture capture;
        CHECK_EQUAL("added refused", Probe("SimulatorBounds"));
        CHECK(capture.Text().find("network simulation timeout parameters are wrong; a maxTimeout of {100000} ms in steps of minTimeout "
                                  "{1} ms needs {100001} wheel slots, maximum allowed is {65536}") != std::string::npos);
    }

    // A peer whose fragments join to more than any receive buffer can take
    // holds nothing back: the script's next Receive gives the message sent
    // after them, and the dropped one is named in a warning.
    TEST_FIXTURE(LanvoBindingsFixture, Receive_FragmentsJoiningPastTheLongestMessage_DoNotHoldBackTheNextMessage)
    {
        using namespace lanvotest;
        int hostId = -1;
        Lanvo::VirtualUserHost* host = OpenScriptHost(hostId);
        REQUIRE CHECK(host != nullptr);
        const uint16_t port = host->GetHost()->GetPort();
        // The host's reactor thread serves it; the script pops its events.
        RawPeer raw;
        RawConnection link;
        REQUIRE CHECK(RawConnect(raw, port, host->GetTopology().defaultConfig.checksum, link, {}));
        auto receiveUntil = [&](const char* kindPrefix) {
            std::string seen;
            PumpUntil({}, [&] {
                seen = Probe("ReceiveOne");
                return seen.rfind(kindPrefix, 0) == 0;
            });
            return seen;
        };
        REQUIRE CHECK_EQUAL("1 0 0", receiveUntil("1 "));

        logtest::LogCapture capture;
        const uint8_t kCount = 48;
        for (uint8_t index = 0; index < kCount; ++index)
        {
            Lanvo::MessageHeader header;
            header.fragmentId = 11;
            header.fragmentIndex = index;
            header.fragmentCount = kCount;
            raw.SendTo(port, UserPacket(link, Message(Lanvo::kQosFragmented, header, std::vector<uint8_t>(1400, index))));
        }
        Lanvo::MessageHeader next;
        next.fragmentId = 12;
        next.fragmentIndex = 0;
        next.fragmentCount = 1;
        raw.SendTo(port, UserPacket(link, Message(Lanvo::kQosFragmented, next, {90, 91, 92, 93, 94})));
        CHECK_EQUAL("0 5 0 90..94", receiveUntil("0 "));
        CHECK(capture.Text().find("Fragmented message of {67200} bytes on connection {" + std::to_string(link.hostId) +
                                  "} channel {0} is longer than a message can be ({65535} bytes); dropped") != std::string::npos);
    }

    // The library version of a connect request travels in network order,
    // 00 01 00 01, both ways: a peer that writes it so is let in, and a
    // script's own request carries it so.
    TEST_FIXTURE(LanvoBindingsFixture, ConnectRequest_CarriesTheLibraryVersionInNetworkOrder)
    {
        using namespace lanvotest;
        int hostId = -1;
        Lanvo::VirtualUserHost* host = OpenScriptHost(hostId);
        REQUIRE CHECK(host != nullptr);
        const uint16_t port = host->GetHost()->GetPort();
        const uint32_t checksum = host->GetTopology().defaultConfig.checksum;

        // Written out byte by byte, as a peer of another build writes it.
        RawPeer raw;
        std::vector<uint8_t> request = {0, 0, 1, 0, 1, 0x12, 0x35, 0, 1, 0, 0, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0};
        Lanvo::WriteBE32(request.data() + 15, checksum);
        raw.SendTo(port, request);
        const std::vector<uint8_t> answer = raw.Receive(5000, {});
        Lanvo::PingPacket ping;
        CHECK(Lanvo::ReadPing(answer.data(), answer.size(), ping));
        CHECK_EQUAL(0x1235, int(ping.echoedSession));

        RawPeer listener;
        CHECK_EQUAL("True 0", Probe("ConnectTo", Int(hostId), Int(listener.Port())));
        const std::vector<uint8_t> sent = listener.Receive(5000, {});
        REQUIRE CHECK_EQUAL(size_t(Lanvo::kConnectRequestSize), sent.size());
        CHECK_EQUAL(1, int(sent[2]));
        std::string version;
        for (size_t at = 11; at < 15; ++at)
            version += std::to_string(int(sent[at])) + (at < 14 ? " " : "");
        CHECK_EQUAL("0 1 0 1", version);
    }

    // A game that never calls Shutdown: the engine's module clean-up stops
    // the transport, its reactor thread and its hosts with it.
    TEST_FIXTURE(LanvoBindingsFixture, ModuleCleanup_StopsATransportTheGameNeverShutDown)
    {
        CHECK_EQUAL("True True", Probe("StartWithoutShutdown"));
        REQUIRE CHECK(LanvoManager::Existing() != nullptr);
        CleanupModule_Lanvo();
        CHECK(LanvoManager::Existing() == nullptr);
        CHECK_EQUAL("False", Probe("Started"));
    }

    TEST_FIXTURE(LanvoBindingsFixture, PacketStat_ReachesTheProfilerThroughTheNetworkInterface)
    {
        CHECK_EQUAL("set", Probe("PacketStat"));
        INetwork* network = GetINetwork();
        REQUIRE CHECK(network != nullptr);
        NetworkMessageStats stats;
        network->GetProfilerStats(stats);
        CHECK_EQUAL(7, stats.words[6]);
        CHECK(gPlayerLoopCallbacks.LanvoUpdate == &LanvoUpdate::Forward);
        // The test game has no networking assembly: the update finds nothing to call.
        CHECK(!Lanvo::ScriptingUpdater::Get().HasMethod());
        LanvoUpdate::Forward();
    }
}
}
