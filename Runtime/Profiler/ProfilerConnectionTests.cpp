#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/testing/DevelopmentHosts.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Network/testing/TestHost.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // A development game's listening player connection, on loopback, with
    // the profiler wired to it.
    struct ProfilerLinkFixture
    {
        ProfilerLinkFixture() : savedModeFlags(NorvoProfiler::Get().GetModeFlags())
        {
            PlayerConnection::Cleanup();
            PlayerConnection::Initialize(folder.Path(), false);
            ProfilerConnection::Initialize();
        }
        ~ProfilerLinkFixture()
        {
            ProfilerConnection::Cleanup();
            PlayerConnection::Cleanup();
            NorvoProfiler::Get().SetModeFlags(savedModeFlags);
        }

        template<class Condition>
        bool PollUntil(Condition condition)
        {
            return testhost::PollUntil([] { PlayerConnection::Poll(); }, condition);
        }
        bool ConnectHost(testhost::TcpPeer& host)
        {
            const size_t before = PlayerConnection::Get().GetConnectionCount();
            return host.Connect(PlayerConnection::Get().GetListenPort()) &&
                   PollUntil([&] { return PlayerConnection::Get().GetConnectionCount() == before + 1; });
        }
        // The host's next message is a frame.
        static bool ReceivesFrame(testhost::TcpPeer& host, long ms)
        {
            testhost::Message message;
            return host.ReceiveMessage(message, ms) && message.id == GeneralConnection::kProfilerFrameDataMessage && !message.payload.empty();
        }

        testhost::DevelopmentDataFolder folder;
        int savedModeFlags;
    };

    void FakeSnapshot(std::vector<unsigned char>& out) { out.assign({1, 2, 3}); }
    void FakeReport(std::vector<int32_t>& out) { out.assign({1, 2, 0}); }

    std::vector<std::string> gInstrumentationCalls;
    void FakeFunctions(std::vector<int32_t>& out) { out.assign({50}); }
    void FakeCallees(const char* name, std::vector<int32_t>& out)
    {
        gInstrumentationCalls.push_back(std::string("callees ") + name);
        out.assign({51, 51});
    }
    bool FakeBegin(const char* name)
    {
        gInstrumentationCalls.push_back(std::string("begin ") + name);
        return true;
    }
    bool FakeEnd(const char* name)
    {
        gInstrumentationCalls.push_back(std::string("end ") + name);
        return true;
    }
    bool FakeAssemblies(int32_t types)
    {
        gInstrumentationCalls.push_back("assemblies " + std::to_string(types));
        return true;
    }

    ProfilerInformation gLinkedFrame("Tests.LinkedFrame", kGroupOther);

    void SendEnable(testhost::TcpPeer& host, uint32_t mode) { host.SendMessage(GeneralConnection::kEnableProfilerMessage, &mode, 4); }
}

namespace ProfilerConnectionTestsDetail
{
    // A device that times frames, installed while a test step wants one;
    // none otherwise.
    class TimingDevice : public GPUProfilerDevice
    {
    public:
        TimingDevice() : m_Kept(gGPUProfilerDeviceHook, nullptr) {}
        void SetInstalled(bool installed) { gGPUProfilerDeviceHook.Install(installed ? this : nullptr); }

        bool HasTimerQueries() override { return true; }
        void* CreateTimerQuery() override { return nullptr; }
        void DeleteTimerQuery(void*) override {}
        void Measure(void*) override {}
        uint64_t GetElapsed(void*, uint32_t) override { return ~uint64_t(1); }
        void BeginTimerQueries() override {}
        void EndTimerQueries() override {}
        bool VRDisablesVSync() override { return false; }

    private:
        // Puts back what was installed before the test.
        ScopedHook<GPUProfilerDevice*> m_Kept;
    };
}

SUITE(ProfilerConnectionTests)
{
    TEST_FIXTURE(ProfilerLinkFixture, Target_FirstHostKeepsItUntilAnotherSwitchesOn_SwitchingOffOnlyFromTheTarget)
    {
        ProfilerConnection* link = ProfilerConnection::Get();
        REQUIRE CHECK(link != nullptr);
        CHECK_EQUAL(ProfilerConnection::kNoTarget, link->GetTarget());
        testhost::TcpPeer first, second;
        REQUIRE CHECK(ConnectHost(first));
        const unsigned firstGuid = link->GetTarget();
        CHECK(firstGuid != ProfilerConnection::kNoTarget);
        // A host that merely connects takes nothing from the first.
        REQUIRE CHECK(ConnectHost(second));
        const unsigned secondHostGuid = testhost::NewestHostGuid();
        CHECK_EQUAL(firstGuid, link->GetTarget());

        ProfilerFrameData frame(1, 7);
        link->SendFrameDataToEditor(frame);
        CHECK(ReceivesFrame(first, testhost::kWaitMs));
        CHECK(testhost::GotNothing(second, secondHostGuid));

        NorvoProfiler& profiler = NorvoProfiler::Get();
        SendEnable(second, 1);
        CHECK(PollUntil([&] { return link->GetTarget() != firstGuid; }));
        const unsigned secondGuid = link->GetTarget();
        CHECK_EQUAL(1, profiler.GetModeFlags() & 1);
        // The host's word lacks the playing bit; the player keeps it.
        CHECK_EQUAL(int(kModePlaying), profiler.GetModeFlags() & kModePlaying);

        // Off from a host that is not the target, and a payload shorter
        // than its word: both ignored.
        SendEnable(first, 0);
        const uint8_t half[2] = {0, 0};
        second.SendMessage(GeneralConnection::kEnableProfilerMessage, half, 2);
        CHECK(PollUntil([&] { return testhost::PlayerTookWhatHostsSent({&first, &second}); }));
        CHECK_EQUAL(secondGuid, link->GetTarget());
        CHECK_EQUAL(1, profiler.GetModeFlags() & 1);

        link->SendFrameDataToEditor(frame);
        CHECK(ReceivesFrame(second, testhost::kWaitMs));
        CHECK(testhost::GotNothing(first, firstGuid));

        SendEnable(second, 0);
        CHECK(PollUntil([&] { return (profiler.GetModeFlags() & 1) == 0; }));

        // Once the target is gone, the next host to connect is the target.
        second.Close();
        CHECK(PollUntil([&] { return PlayerConnection::Get().GetConnectionCount() == 1; }));
        testhost::TcpPeer third;
        REQUIRE CHECK(ConnectHost(third));
        CHECK(link->GetTarget() != secondGuid);
        CHECK(link->GetTarget() != firstGuid);
    }

    TEST_FIXTURE(ProfilerLinkFixture, FinishedFrames_ReachTheTargetThroughTheProfilersSender)
    {
        testhost::TcpPeer host;
        REQUIRE CHECK(ConnectHost(host));
        NorvoProfiler& profiler = NorvoProfiler::Get();
        profiler.ResetForTests();
        profiler.SetEnabled(true);
        // A record is finalised and sent two frames after it was made.
        for (int i = 0; i < 4; ++i)
        {
            NorvoProfiler::StartNewFrame(kModePlaying);
            {
                PROFILER_AUTO(gLinkedFrame);
            }
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
        }
        profiler.SetEnabled(false);
        CHECK(ReceivesFrame(host, testhost::kWaitMs));
        profiler.ResetForTests();
    }

    TEST_FIXTURE(ProfilerLinkFixture, MemoryRequests_AnsweredOnceAndOnlyForTheTarget)
    {
        ProfilerConnection::MemoryReportProviders fakes;
        fakes.snapshot = FakeSnapshot;
        fakes.objectReport = FakeReport;
        ScopedHook memoryReports(gProfilerMemoryReportHooks, fakes);
        testhost::TcpPeer first, second;
        // The first host to connect is the target.
        REQUIRE CHECK(ConnectHost(second));
        const unsigned secondGuid = testhost::NewestHostGuid();
        REQUIRE CHECK(ConnectHost(first));
        const unsigned firstGuid = testhost::NewestHostGuid();
        struct Case
        {
            uint16_t request;
            uint16_t reply;
            size_t replyBytes;
        };
        const Case cases[] = {{GeneralConnection::kGetMemorySnapshotMessage, GeneralConnection::kMemorySnapshotDataMessage, 3},
                              {GeneralConnection::kGetObjectMemoryProfileMessage, GeneralConnection::kObjectMemoryProfileDataMessage, 12}};
        for (const Case& c : cases)
        {
            first.SendMessage(c.request, nullptr, 0);
            second.SendMessage(c.request, nullptr, 0);
            testhost::Message reply;
            const bool answered = PollUntil([&] { return !second.StaysQuiet(0) && second.ReceiveMessage(reply); });
            REQUIRE CHECK(answered);
            CHECK_EQUAL(c.reply, reply.id);
            CHECK_EQUAL(c.replyBytes, reply.payload.size());
            CHECK(testhost::GotNothing(second, secondGuid, {&first, &second}));
            CHECK(testhost::GotNothing(first, firstGuid, {&first, &second}));
        }
    }

    TEST_FIXTURE(ProfilerLinkFixture, Instrumentation_RepliesGoToTheTarget_PayloadsWithoutTheirDataAreIgnored)
    {
        ProfilerConnection::InstrumentationProviders providers;
        providers.getSerializedProfilerFunctions = FakeFunctions;
        providers.getSerializedCalleeFunctions = FakeCallees;
        providers.beginInstrumentFunction = FakeBegin;
        providers.endInstrumentFunction = FakeEnd;
        providers.setAutoInstrumentedAssemblies = FakeAssemblies;
        ScopedHook instrumentation(gProfilerInstrumentationHooks, providers);
        gInstrumentationCalls.clear();
        testhost::TcpPeer asker, target;
        REQUIRE CHECK(ConnectHost(target));
        const unsigned targetGuid = testhost::NewestHostGuid();
        REQUIRE CHECK(ConnectHost(asker));
        const unsigned askerGuid = testhost::NewestHostGuid();

        const char name[] = "Door.Open";
        const char unterminated[4] = {'D', 'o', 'o', 'r'};
        const int32_t assemblies = 3;
        asker.SendMessage(GeneralConnection::kQueryInstrumentableFunctionsMessage, nullptr, 0);  // not the target: no reply
        asker.SendMessage(GeneralConnection::kQueryFunctionCalleesMessage, name, sizeof(name));
        asker.SendMessage(GeneralConnection::kBeginInstrumentFunctionMessage, unterminated, sizeof(unterminated));
        asker.SendMessage(GeneralConnection::kBeginInstrumentFunctionMessage, name, sizeof(name));
        asker.SendMessage(GeneralConnection::kEndInstrumentFunctionMessage, name, sizeof(name));
        asker.SendMessage(GeneralConnection::kSetAutoInstrumentedAssembliesMessage, &assemblies, 2);
        asker.SendMessage(GeneralConnection::kSetAutoInstrumentedAssembliesMessage, &assemblies, 4);
        CHECK(PollUntil([] { return gInstrumentationCalls.size() >= 4; }));
        CHECK(PollUntil([&] { return testhost::PlayerTookWhatHostsSent({&asker}); }));
        const std::vector<std::string> expected = {"callees Door.Open", "begin Door.Open", "end Door.Open", "assemblies 3"};
        CHECK(gInstrumentationCalls == expected);

        testhost::Message reply;
        REQUIRE CHECK(target.ReceiveMessage(reply));
        CHECK_EQUAL(uint16_t(GeneralConnection::kInstrumentationFunctionListMessage), reply.id);
        CHECK_EQUAL(8u, reply.payload.size());
        CHECK(testhost::GotNothing(target, targetGuid, {&asker}));
        CHECK(testhost::GotNothing(asker, askerGuid, {&asker}));
    }

    // Switching the profiler earns a host its slot once per change the
    // player acts on: a word that sets the mode it set last earns nothing
    // (the same word, 1 and 3, which set the same mode since the player adds
    // the playing bit, bits of no mode, the editing bit nothing reads, the GPU
    // bit where no device times frames), an ignored switch-off leaves the last
    // mode as it was, and taking the profiler from a connected host earns
    // nothing, nor does what the host that took it switches after.
    TEST_FIXTURE(ProfilerLinkFixture, ASwitchWord_EarnsOncePerChange_NotPerRepetition)
    {
        ProfilerConnectionTestsDetail::TimingDevice timing;
        testhost::TcpPeer hosts[2];
        unsigned guids[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            REQUIRE CHECK(ConnectHost(hosts[i]));
            guids[i] = PlayerConnection::Get().CopyConnections().back().first;
        }
        struct Step
        {
            int host;
            uint32_t word;
            bool earns;
            // Whether a device times frames while the word comes.
            bool timed = false;
        };
        const Step steps[] = {
            {0, 1, true},            // on
            {0, 1, false},           // on again
            {0, 3, false},           // on with the playing bit: the same mode
            {0, 1, false},           // and back
            {0, 1 | 0x100, false},   // a bit of no mode
            {0, 0x80000003u, false}, // a high bit of no mode
            {0, 9, false},           // the editing bit, which nothing reads
            {0, 17, false},          // the GPU bit, with no device timing frames
            {0, 0, true},            // off, from the target
            {0, 2, false},           // off again, with the playing bit
            {0, 1, true},            // on again after off
            {0, 17, true, true},     // the GPU bit, with a device timing frames
            {0, 19, false, true},    // the same, with the playing bit
            {0, 5, true},            // scripts in depth instead
            {1, 0, false},           // off from a host that is not the target: ignored
            {1, 3, false},           // the other host takes it from a connected one
            {1, 7, false},           // and switches what it took over
            {0, 3, false},           // takes it back with a word of its last mode
            {1, 1, false},           // and the other with a word of its own
        };
        for (const Step& step : steps)
        {
            const auto connection = PlayerConnection::Get().GetConnection(guids[step.host]);
            REQUIRE CHECK(connection != nullptr);
            streamsocket::AdvanceMonotonicClockForTests(1000000ull);
            const uint64_t before = streamsocket::MonotonicNanoseconds();
            timing.SetInstalled(step.timed);
            SendEnable(hosts[step.host], step.word);
            REQUIRE CHECK(PollUntil([&] {
                return connection->GetLastEarnedTime() >= before || connection->GetLastUnearnedTime() >= before;
            }));
            const bool earned = connection->GetLastEarnedTime() >= before;
            if (earned != step.earns)
                std::printf("host %d's word 0x%x %s\n", step.host, unsigned(step.word),
                            earned ? "earned its slot" : "earned nothing");
            CHECK_EQUAL(step.earns, earned);
        }
    }
}
