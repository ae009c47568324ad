#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Network/testing/TestHost.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Testing/ResidentMemory.h"
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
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

        // The connection's clock moves on by ms (each host's quiet time with
        // it) while a few frames run, instead of waiting seconds out.
        static void LetTimePass(long ms)
        {
            LongestFrameMs(20);
            streamsocket::AdvanceMonotonicClockForTests(uint64_t(ms) * 1000000ull);
            LongestFrameMs(20);
        }

        // Connects as a real host does, switches the profiler on and asks
        // for a memory snapshot: whether the snapshot came within waitMs.
        static bool ServedAsARealHost(testhost::TcpPeer& host, long waitMs = 1000)
        {
            const uint32_t enable = 1;
            if (!host.Connect(PlayerConnection::Get().GetListenPort()) ||
                !host.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4) ||
                !host.SendMessage(GeneralConnection::kGetMemorySnapshotMessage, nullptr, 0))
                return false;
            testhost::Message reply;
            bool served = false;
            LongestFrameMs(waitMs, [&] {
                return served = host.ReceiveMessage(reply, 0) &&
                                reply.id == GeneralConnection::kMemorySnapshotDataMessage;
            });
            return served;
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

    // A send that the player stops reading fails after seconds, not never.
    void BoundSends(testhost::TcpPeer& host, long seconds)
    {
        timeval limit = {seconds, 0};
        setsockopt(host.GetHandle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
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

    // Sixteen hosts each send 15 MiB of a 16 MiB message and leave, eight
    // times over. Halfway through, each partial message holds little more
    // than what arrived; after the rounds the process's memory is back.
    TEST_FIXTURE(HostileHostFixture, HostsLeavingInsideLargeMessages_HoldWhatArrivedOnce_AndGiveItBack)
    {
        const int kHosts = 16;
        const int kRounds = 8;
        const size_t kFirstPart = 8 + (9u << 20);
        std::vector<uint8_t> bytes = Header(GeneralConnection::kLogMessage, 16u << 20);
        bytes.resize(8 + (15u << 20), 0x41);
        // What arrived, a quarter more and a growth step, beside the receive
        // ring of at most 8 MiB that the bytes passed through.
        const size_t kMostHeldPerHost = (9u << 20) + (9u << 18) + (64u << 10) + GeneralConnection::kStreamBufferSize;
        const uint64_t before = ResidentBytesOfLiveMemory();
        for (int round = 0; round < kRounds; ++round)
        {
            std::vector<std::unique_ptr<testhost::TcpPeer>> hosts;
            for (int i = 0; i < kHosts; ++i)
            {
                hosts.emplace_back(new testhost::TcpPeer);
                REQUIRE CHECK(Connect(*hosts.back()));
                BoundSends(*hosts.back(), 10);
            }
            const size_t networkBefore = GetMemoryManager().GetAllocatedMemory(kMemNetwork);
            for (const auto& [from, to] :
                 {std::pair<size_t, size_t>(0, kFirstPart), std::pair<size_t, size_t>(kFirstPart, bytes.size())})
            {
                std::atomic<int> sent(0);
                std::vector<std::thread> senders;
                for (auto& host : hosts)
                    senders.emplace_back([&, peer = host.get(), from = from, to = to] {
                        sent += peer->SendBytes(bytes.data() + from, to - from) ? 1 : 0;
                    });
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (sent.load() < kHosts && std::chrono::steady_clock::now() < end)
                {
                    PlayerConnection::Poll();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                for (std::thread& sender : senders)
                    sender.join();
                REQUIRE CHECK_EQUAL(kHosts, sent.load());
                for (int i = 0; i < 20; ++i)
                    PlayerConnection::Poll();
                if (from == 0)
                {
                    const size_t held = GetMemoryManager().GetAllocatedMemory(kMemNetwork) - networkBefore;
                    CHECK(held <= kHosts * kMostHeldPerHost);
                }
            }
            hosts.clear();
            REQUIRE CHECK(PollUntil([] { return Hosts() == 0; }));
        }
        const uint64_t after = ResidentBytesOfLiveMemory();
        if (ResidentMemoryDropsFreedBlocks())
            CHECK(after < before + (32u << 20));
    }

    // The quiet times below move the connection's clock on; it must still
    // follow real time, or no host would ever turn silent or idle.
    TEST(ConnectionClock_FollowsRealTime_PlusWhatATestMovesOn)
    {
        const auto realStart = std::chrono::steady_clock::now();
        const uint64_t start = streamsocket::MonotonicNanoseconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const uint64_t slept = streamsocket::MonotonicNanoseconds() - start;
        const uint64_t real = uint64_t(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - realStart).count());
        CHECK(slept >= 30000000ull);
        CHECK(slept <= real);
        const uint64_t before = streamsocket::MonotonicNanoseconds();
        streamsocket::AdvanceMonotonicClockForTests(5000000000ull);
        const uint64_t after = streamsocket::MonotonicNanoseconds();
        CHECK(after - before >= 5000000000ull);
        CHECK(after - before < 6000000000ull);
    }

    // Sixteen sockets that never say a word take every slot; once they have
    // been silent for the grace time, a real host still gets in and served.
    TEST_FIXTURE(HostileHostFixture, SixteenSilentSockets_GiveWayToARealHost)
    {
        std::vector<std::unique_ptr<testhost::TcpPeer>> silent;
        for (int i = 0; i < PlayerConnection::kMaxConnectedHosts; ++i)
        {
            silent.emplace_back(new testhost::TcpPeer);
            REQUIRE CHECK(Connect(*silent.back()));
        }
        LetTimePass(PlayerConnection::kSilentHostGraceMs + 100);
        ScopedLogCapture log;
        testhost::TcpPeer host;
        const auto start = std::chrono::steady_clock::now();
        const bool served = ServedAsARealHost(host);
        CHECK(served);
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(1));
        CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());
        CHECK_EQUAL(1, log.CountOf("it sent nothing in 3 s and every slot is taken"));
        // The host dropped is the first of the silent ones, and it is closed.
        uint8_t byte = 0;
        CHECK(!silent.front()->ReceiveBytes(&byte, 1, 500));
        CHECK(!silent.front()->StaysQuiet(0));
    }

    // Sixteen sockets that each send one empty message and then nothing take
    // every slot: a real host is refused while they are fresh, and once they
    // have been idle for the idle time, it gets in and is served.
    TEST_FIXTURE(HostileHostFixture, SixteenHostsOfOneEmptyMessage_GiveWayOnceIdle)
    {
        std::vector<std::unique_ptr<testhost::TcpPeer>> quiet;
        for (int i = 0; i < PlayerConnection::kMaxConnectedHosts; ++i)
        {
            quiet.emplace_back(new testhost::TcpPeer);
            REQUIRE CHECK(Connect(*quiet.back()));
            REQUIRE CHECK(quiet.back()->SendMessage(GeneralConnection::kCleanLogMessage, nullptr, 0));
        }
        // Idle from when the player took each message.
        REQUIRE CHECK(PollUntil([] { return PlayerConnection::Get().FindSilentConnection(0) == 0; }));
        const uint64_t quietSince = streamsocket::MonotonicNanoseconds();
        LetTimePass(PlayerConnection::kSilentHostGraceMs + 100);
        {
            ScopedLogCapture log;
            testhost::TcpPeer early;
            REQUIRE CHECK(early.Connect(PlayerConnection::Get().GetListenPort()));
            uint8_t byte = 0;
            LongestFrameMs(1000, [&] { return log.CountOf("hosts are connected already") == 1; });
            CHECK(!early.ReceiveBytes(&byte, 1, 500));
            CHECK_EQUAL(1, log.CountOf("PlayerConnection refused 1 host(s): 16 hosts are connected already"));
        }
        LetTimePass(PlayerConnection::kIdleHostMs - PlayerConnection::kSilentHostGraceMs + 1000);
        ScopedLogCapture log;
        testhost::TcpPeer host;
        const auto start = std::chrono::steady_clock::now();
        // Served at once; the bound only catches a host left waiting for
        // good, on a loaded machine too.
        const bool served = ServedAsARealHost(host, 5000);
        std::printf(
            "sixteen hosts of one empty message: a real host %s %.1f s after they sent it, %.2f s after connecting\n",
            served ? "was served" : "was refused", double(streamsocket::MonotonicNanoseconds() - quietSince) / 1e9,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        CHECK(served);
        CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());
        CHECK_EQUAL(1, log.CountOf("it sent nothing for 10 s and every slot is taken"));
        // One of them gave its slot up and is closed; the others stay.
        const auto closedOne = [&] {
            for (const auto& peer : quiet)
                if (!peer->StaysQuiet(0))
                    return peer.get();
            return static_cast<testhost::TcpPeer*>(nullptr);
        };
        const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (closedOne() == nullptr && std::chrono::steady_clock::now() < waitEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        testhost::TcpPeer* closed = closedOne();
        REQUIRE CHECK(closed != nullptr);
        uint8_t byte = 0;
        CHECK(!closed->ReceiveBytes(&byte, 1, 500));
        size_t open = 0;
        for (const auto& peer : quiet)
            open += peer->StaysQuiet(0) ? 1 : 0;
        CHECK_EQUAL(quiet.size() - 1, open);
    }

    // A host that closes in the middle of a message it sent is logged as
    // closed, not as one that does not read.
    TEST_FIXTURE(HostileHostFixture, AHostThatClosesWithBytesUnread_IsLoggedAsClosed)
    {
        testhost::TcpPeer host;
        REQUIRE CHECK(Connect(host));
        std::vector<uint8_t> bytes = Header(GeneralConnection::kLogMessage, 16u << 20);
        bytes.resize(8 + (3u << 20), 0x41);
        REQUIRE CHECK(host.SendBytes(bytes.data(), bytes.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ScopedLogCapture log;
        host.Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string line(64, 'x');
        PlayerConnection::Get().SendMessage(0, GeneralConnection::kLogMessage, line.data(), unsigned(line.size()));
        CHECK(PollUntil([] { return Hosts() == 0; }));
        CHECK_EQUAL(0, log.CountOf("does not read what is sent"));
        CHECK_EQUAL(1, log.CountOf("closed the connection"));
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
        const uint64_t clockStart = streamsocket::MonotonicNanoseconds();
        // The connection's clock runs about ten times fast while the quit
        // waits: the five seconds pass in half a second.
        std::atomic<bool> quit(false);
        std::thread clock([&] {
            while (!quit.load())
            {
                streamsocket::AdvanceMonotonicClockForTests(10000000ull);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        PlayerConnection::SendQuitAndDisconnectAll();
        quit = true;
        clock.join();
        const uint64_t waitedNs = streamsocket::MonotonicNanoseconds() - clockStart;
        CHECK(waitedNs >= 5000000000ull);
        CHECK(waitedNs < 7000000000ull);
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
