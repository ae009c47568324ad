#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Network/testing/TestHost.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <thread>
#include <vector>

// Hosts that try to freeze or take over the game: every frame must stay
// short while they hold their sockets.
namespace HostileHostTestsDetail
{
    const double kLongestFrameMs = 100.0;

    void LargeSnapshot(std::vector<unsigned char>& out) { out.assign(64 * 1024, 0x5A); }

    struct HostileHostFixture
    {
        HostileHostFixture()
        {
            PlayerConnection::Cleanup();
            PlayerConnection::Initialize(folder.Path(), false);
            ProfilerConnection::Initialize();
            ProfilerConnection::MemoryReportProviders large;
            large.snapshot = LargeSnapshot;
            gProfilerMemoryReportHooks.Install(large);
        }
        ~HostileHostFixture()
        {
            ProfilerConnection::Cleanup();
            PlayerConnection::Cleanup();
        }

        static size_t Hosts() { return PlayerConnection::Get().GetConnectionCount(); }
        template<class Condition>
        static bool PollUntil(Condition condition)
        {
            return testhost::PollUntil([] { PlayerConnection::Poll(); }, condition);
        }
        static bool Connect(testhost::TcpPeer& host)
        {
            const size_t before = Hosts();
            return host.Connect(PlayerConnection::Get().GetListenPort()) && PollUntil([&] { return Hosts() == before + 1; });
        }

        // Runs frames (a poll, then a short pause) for ms or until done()
        // holds; the longest poll in milliseconds.
        template<class Done>
        static double LongestFrameMs(long ms, Done done)
        {
            double longest = 0.0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (std::chrono::steady_clock::now() < end && !done())
            {
                const auto start = std::chrono::steady_clock::now();
                PlayerConnection::Poll();
                const double frame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                longest = frame > longest ? frame : longest;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return longest;
        }
        static double LongestFrameMs(long ms)
        {
            return LongestFrameMs(ms, [] { return false; });
        }

        testhost::DevelopmentDataFolder folder;
        ScopedHook<ProfilerConnection::MemoryReportProviders> keepMemoryReports{gProfilerMemoryReportHooks,
                                                                                gProfilerMemoryReportHooks.Get()};
    };

    // Connects that the listener never accepts, started without waiting:
    // once its queue is full, a further connect gets no answer.
    std::vector<int> FillAcceptQueue(unsigned short port)
    {
        std::vector<int> handles;
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < 10; ++i)
        {
            const int handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (handle < 0)
                break;
            connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            handles.push_back(handle);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return handles;
    }

    std::vector<uint8_t> Header(uint16_t id, uint32_t size)
    {
        return {0x8F, 0x4E, uint8_t(id), uint8_t(id >> 8), uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    }
}
using namespace HostileHostTestsDetail;

SUITE(HostileHostTests)
{
    TEST_FIXTURE(HostileHostFixture, AnUnfinishedMessage_WaitsAcrossFrames_WhileOtherHostsAreServed)
    {
        struct Case
        {
            uint32_t announced;
            size_t sent;  // of header and payload
        };
        const Case cases[] = {
            {1000000, 8 + 10},
            // More than the receive buffer holds.
            {12000000, 8 + 10},
            {100, 5},
        };
        for (const Case& c : cases)
        {
            testhost::TcpPeer attacker, good;
            REQUIRE CHECK(Connect(attacker));
            REQUIRE CHECK(Connect(good));
            std::vector<uint8_t> bytes = Header(GeneralConnection::kLogMessage, c.announced);
            bytes.resize(c.sent, 0x41);
            REQUIRE CHECK(attacker.SendBytes(bytes.data(), bytes.size()));

            // The good host takes the profiler and asks for a snapshot.
            const uint32_t enable = 1;
            REQUIRE CHECK(good.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4));
            REQUIRE CHECK(good.SendMessage(GeneralConnection::kGetMemorySnapshotMessage, nullptr, 0));
            CHECK(LongestFrameMs(400) < kLongestFrameMs);
            testhost::Message reply;
            CHECK(good.ReceiveMessage(reply, 500) && reply.id == GeneralConnection::kMemorySnapshotDataMessage);
            CHECK_EQUAL(2u, Hosts());

            // Gone mid-message, the attacker leaves no message and no host.
            attacker.Close();
            CHECK(PollUntil([] { return Hosts() == 1; }));
            good.Close();
            CHECK(PollUntil([] { return Hosts() == 0; }));
        }
    }

    TEST_FIXTURE(HostileHostFixture, SnapshotRequestsNeverRead_DropTheHostWithoutLongFrames)
    {
        testhost::TcpPeer attacker;
        REQUIRE CHECK(Connect(attacker));
        std::vector<uint8_t> requests;
        for (int i = 0; i < 2000; ++i)
        {
            const std::vector<uint8_t> header = Header(GeneralConnection::kGetMemorySnapshotMessage, 0);
            requests.insert(requests.end(), header.begin(), header.end());
        }
        REQUIRE CHECK(attacker.SendBytes(requests.data(), requests.size()));
        ScopedLogCapture log;
        // The attacker keeps its socket open and reads nothing.
        CHECK(LongestFrameMs(5000, [] { return Hosts() == 0; }) < kLongestFrameMs);
        CHECK_EQUAL(0u, Hosts());
        CHECK_EQUAL(1, log.CountOf("Dropping the host connection: it does not read what is sent and its send buffer is full"));
        CHECK(attacker.IsOpen());
    }

    TEST_FIXTURE(HostileHostFixture, AHostThatReadsNothing_HoldsTheQuitForAtMostFiveSeconds)
    {
        testhost::TcpPeer attacker;
        REQUIRE CHECK(Connect(attacker));
        // More than the socket takes while nobody reads, less than the ring.
        const std::vector<uint8_t> line(3 * 1024 * 1024, 'x');
        for (int i = 0; i < 2; ++i)
            PlayerConnection::Get().SendMessage(0, GeneralConnection::kLogMessage, line.data(), unsigned(line.size()));
        ScopedLogCapture log;
        const auto start = std::chrono::steady_clock::now();
        PlayerConnection::SendQuitAndDisconnectAll();
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(7));
        CHECK_EQUAL(1, log.CountOf("Not waiting longer for development hosts to read what was sent"));
        CHECK_EQUAL(0u, Hosts());
        CHECK(PlayerConnection::Get().HasBytesToSend() == false);
        CHECK(attacker.IsOpen());
    }

    TEST_FIXTURE(HostileHostFixture, AConnectModeHostThatStopsAnswering_IsRetriedWithoutLongFrames)
    {
        ProfilerConnection::Cleanup();
        PlayerConnection::Cleanup();
        testhost::TcpListener host;
        testhost::UseLoopbackPlayerConnection(0, host.GetPort());
        folder.WriteConfig("connect 127.0.0.1");
        int accepted = -1;
        std::thread accepter([&] { accepted = host.Accept(); });
        PlayerConnection::Initialize(folder.Path(), false);
        accepter.join();
        REQUIRE CHECK(PlayerConnection::IsInitialized());
        REQUIRE CHECK_EQUAL(1u, Hosts());

        const std::vector<int> fillers = FillAcceptQueue(host.GetPort());
        close(accepted);
        {
            ScopedLogCapture log;
            CHECK(LongestFrameMs(1500) < kLongestFrameMs);
            CHECK_EQUAL(0u, Hosts());
        }
        for (int handle : fillers)
            close(handle);
        // Room again: a later attempt gets through.
        std::vector<int> taken;
        CHECK(LongestFrameMs(8000, [&] {
                  const int handle = host.Accept(0);
                  if (handle >= 0)
                      taken.push_back(handle);
                  return Hosts() == 1;
              }) < kLongestFrameMs);
        CHECK_EQUAL(1u, Hosts());
        PlayerConnection::Cleanup();
        for (int handle : taken)
            close(handle);
    }

    TEST_FIXTURE(HostileHostFixture, PendingHosts_AllAcceptedInOnePoll_UpToSixteen_ThenRefusedAndLogged)
    {
        std::vector<std::unique_ptr<testhost::TcpPeer> > hosts;
        // In groups the listen backlog holds, each served by one poll.
        for (const int group : {5, 5, 5, 1})
        {
            for (int i = 0; i < group; ++i)
            {
                hosts.emplace_back(new testhost::TcpPeer);
                REQUIRE CHECK(hosts.back()->Connect(PlayerConnection::Get().GetListenPort()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            PlayerConnection::Poll();
            CHECK_EQUAL(hosts.size(), Hosts());
        }
        REQUIRE CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());

        testhost::TcpPeer late[2];
        for (testhost::TcpPeer& host : late)
            REQUIRE CHECK(host.Connect(PlayerConnection::Get().GetListenPort()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ScopedLogCapture log;
        PlayerConnection::Poll();
        CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());
        CHECK_EQUAL(1, log.CountOf("PlayerConnection refused 2 host(s): 16 hosts are connected already"));
        // A refused host is closed rather than left waiting.
        for (testhost::TcpPeer& host : late)
        {
            uint8_t byte = 0;
            CHECK(!host.ReceiveBytes(&byte, 1, 1000));
            CHECK(!host.StaysQuiet(0));
        }
    }
}
