#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Network/testing/TestHost.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationManager.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationSetup.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationTestCode.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdio>
#include <cstring>
#include <vector>

using namespace instrumentationtests;
using profiler::InstrumentationManager;

namespace
{
    struct InstrumentationLinkFixture
    {
        InstrumentationLinkFixture()
        {
            PlayerConnection::Cleanup();
            PlayerConnection::Initialize(folder.Path(), false);
            ProfilerConnection::Initialize();
            InstrumentationManager::CreateInstance();
            profiler::InstallInstrumentationConnectionProviders();
        }
        ~InstrumentationLinkFixture()
        {
            // No request reaches the manager once it is gone.
            gProfilerInstrumentationHooks.Install(ProfilerConnection::InstrumentationProviders());
            InstrumentationManager::DestroyInstance();
            ProfilerConnection::Cleanup();
            PlayerConnection::Cleanup();
        }
        bool ConnectHost()
        {
            const size_t before = PlayerConnection::Get().GetConnectionCount();
            return host.Connect(PlayerConnection::Get().GetListenPort()) &&
                   testhost::PollUntil([] { PlayerConnection::Poll(); },
                                       [&] { return PlayerConnection::Get().GetConnectionCount() == before + 1; });
        }
        bool Receive(testhost::Message& reply)
        {
            return testhost::PollUntil([] { PlayerConnection::Poll(); },
                                       [&] { return !host.StaysQuiet(0) && host.ReceiveMessage(reply); });
        }
        template<class Condition>
        bool PollUntil(Condition condition)
        {
            return testhost::PollUntil([] { PlayerConnection::Poll(); }, condition);
        }

        testhost::DevelopmentDataFolder folder;
        testhost::TcpPeer host;
        ExecutablePage page;
        ScopedHook<ProfilerConnection::InstrumentationProviders> keepInstrumentation{
            gProfilerInstrumentationHooks, gProfilerInstrumentationHooks.Get()};
    };
}

SUITE(InstrumentationConnectionTests)
{
    TEST_FIXTURE(InstrumentationLinkFixture, HostMessages_ReachTheManagerAndListsComeBack)
    {
        REQUIRE CHECK(ConnectHost());
        testhost::Message reply;
        host.SendMessage(GeneralConnection::kQueryInstrumentableFunctionsMessage, nullptr, 0);
        REQUIRE CHECK(Receive(reply));
        CHECK_EQUAL(uint16_t(GeneralConnection::kInstrumentationFunctionListMessage), reply.id);
        const int32_t empty[4] = {1, 2, 0, 0};
        REQUIRE CHECK_EQUAL(sizeof(empty), reply.payload.size());
        CHECK(std::memcmp(reply.payload.data(), empty, sizeof(empty)) == 0);

        InstrumentationManager& manager = *InstrumentationManager::Get();
        unsigned char* code = page.Put(0, kSumArguments, sizeof(kSumArguments));
        manager.RegisterCompiledMethod("Game.Door:Open ()", code, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        const char name[] = "Game.Door.Open()";
        // Each change a host makes to compiled code is logged.
        ScopedLogCapture log;
        host.SendMessage(GeneralConnection::kBeginInstrumentFunctionMessage, name, sizeof(name));
        CHECK(PollUntil([&] { return manager.IsFunctionInstrumented(name); }));
        CHECK_EQUAL(0xE9, int(code[0]));
        host.SendMessage(GeneralConnection::kEndInstrumentFunctionMessage, name, sizeof(name));
        CHECK(PollUntil([&] { return !manager.IsFunctionInstrumented(name); }));
        CHECK(std::memcmp(code, kSumArguments, sizeof(kSumArguments)) == 0);

        const int32_t mask = profiler::kAssemblyTypeUser;
        host.SendMessage(GeneralConnection::kSetAutoInstrumentedAssembliesMessage, &mask, sizeof(mask));
        CHECK(PollUntil([&] { return manager.GetAutoInstrumentedAssemblies() == profiler::kAssemblyTypeUser; }));
        CHECK_EQUAL(1, log.CountOf("A development host instruments the function Game.Door.Open()"));
        CHECK_EQUAL(1, log.CountOf("A development host ends instrumenting the function Game.Door.Open()"));
        CHECK_EQUAL(1, log.CountOf("A development host sets the automatically instrumented assemblies to 8"));
    }

    // From the profiler's host a request earns its slot by what it changes:
    // the same function instrumented again, a function not instrumented
    // ended, or the same assemblies again change nothing and earn nothing.
    TEST_FIXTURE(InstrumentationLinkFixture, Requests_EarnTheTargetsSlotOnlyByWhatTheyChange)
    {
        REQUIRE CHECK(ConnectHost());
        const auto connection = PlayerConnection::Get().CopyConnections().back().second;
        InstrumentationManager& manager = *InstrumentationManager::Get();
        unsigned char* code = page.Put(0, kSumArguments, sizeof(kSumArguments));
        manager.RegisterCompiledMethod("Game.Door:Open ()", code, sizeof(kSumArguments), profiler::kAssemblyTypeUser);
        const char name[] = "Game.Door.Open()";
        struct Step
        {
            uint16_t kind;
            int32_t assemblies;
            bool earns;
        };
        const uint16_t kBegin = GeneralConnection::kBeginInstrumentFunctionMessage;
        const uint16_t kEnd = GeneralConnection::kEndInstrumentFunctionMessage;
        const uint16_t kAssemblies = GeneralConnection::kSetAutoInstrumentedAssembliesMessage;
        const Step steps[] = {
            {kBegin, 0, true},
            {kBegin, 0, false},
            {kEnd, 0, true},
            {kEnd, 0, false},
            {kAssemblies, profiler::kAssemblyTypeUser, true},
            {kAssemblies, profiler::kAssemblyTypeUser, false},
            {kAssemblies, 0, true},
        };
        for (const Step& step : steps)
        {
            streamsocket::AdvanceMonotonicClockForTests(1000000ull);
            const uint64_t before = streamsocket::MonotonicNanoseconds();
            if (step.kind == kAssemblies)
                host.SendMessage(step.kind, &step.assemblies, sizeof(step.assemblies));
            else
                host.SendMessage(step.kind, name, sizeof(name));
            REQUIRE CHECK(PollUntil([&] {
                return connection->GetLastEarnedTime() >= before || connection->GetLastUnearnedTime() >= before;
            }));
            const bool earned = connection->GetLastEarnedTime() >= before;
            if (earned != step.earns)
                std::printf("request %d (%d) %s\n", int(step.kind), int(step.assemblies),
                            earned ? "earned the slot" : "earned nothing");
            CHECK_EQUAL(step.earns, earned);
        }
    }
}
