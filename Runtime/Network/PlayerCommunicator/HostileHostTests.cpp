#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/PlayerCommunicator/ThreadedSocketStream.h"
#include "Runtime/Network/testing/DevelopmentHosts.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Network/testing/TestHost.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Testing/ResidentMemory.h"
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <memory>
#include <thread>
#include <vector>

// Hosts that try to freeze or take over the game: no frame may wait on
// them while they hold their sockets.
namespace HostileHostTestsDetail
{
void LargeSnapshot(std::vector<unsigned char>& out)
{
    out.assign(64 * 1024, 0x5A);
}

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
            ConnectedGuids().clear();
            PlayerConnection::Get().RegisterConnectionHandler(NoteConnected);
        }
        ~HostileHostFixture()
        {
            if (PlayerConnection::IsInitialized())
                PlayerConnection::Get().UnregisterConnectionHandler(NoteConnected);
            ProfilerConnection::Cleanup();
            PlayerConnection::Cleanup();
        }

        static std::vector<unsigned>& ConnectedGuids()
        {
            static std::vector<unsigned> guids;
            return guids;
        }
        static void NoteConnected(unsigned guid) { ConnectedGuids().push_back(guid); }

        static size_t Hosts() { return PlayerConnection::Get().GetConnectionCount(); }
        template<class Condition>
        static bool PollUntil(Condition condition)
        {
            return testhost::PollPlayerUntil(condition);
        }
        static bool Connect(testhost::TcpPeer& host) { return testhost::ConnectToPlayer(host); }

        // Runs frames (a poll, then a short pause) until done() holds
        // (kWaitMs at most); how many polls began a wait on a socket or a
        // ring. A poll may wait for a lock it shares with the socket threads,
        // never on what a host sends or takes: judged by the waits it began,
        // not by how long a busy machine held it.
        template<class Done>
        static int FramesThatWaited(Done done)
        {
            return testhost::PlayerFramesThatWaited(testhost::kWaitMs, done);
        }
        // Twenty frames over a host's steady state.
        static int FramesThatWaitedOfTwenty()
        {
            int polls = 0;
            return FramesThatWaited([&] { return polls++ == 20; });
        }
        // Whether every byte the senders sent has reached the player and
        // been taken by a poll, and every byte the player queued has gone
        // onto its socket and been acknowledged.
        static bool AllSentIsTaken(const std::vector<const testhost::TcpPeer*>& senders)
        {
            if (!testhost::PlayerTookWhatHostsSent(senders))
                return false;
            for (unsigned guid : ConnectedGuids())
                if (!testhost::HostAcknowledgedAllSent(guid))
                    return false;
            return true;
        }
        // Frames until what the senders and the player sent is taken, then
        // the link's clock moved on by ms: a host's quiet times pass without
        // being waited out, and each host is judged on all it sent and read
        // before, however slowly the machine runs. False when the bytes did
        // not arrive within the bounded wait.
        static bool FramesThenClockMovedOn(long ms, const std::vector<const testhost::TcpPeer*>& senders = {})
        {
            if (!PollUntil([&] { return AllSentIsTaken(senders); }))
                return false;
            streamsocket::AdvanceMonotonicClockForTests(uint64_t(ms) * 1000000ull);
            return true;
        }

        static bool ServedAsARealHost(testhost::TcpPeer& host) { return testhost::ServedAsARealHost(host); }

        testhost::DevelopmentDataFolder folder;
        ScopedHook<ProfilerConnection::MemoryReportProviders> keepMemoryReports{gProfilerMemoryReportHooks,
                                                                                gProfilerMemoryReportHooks.Get()};
    };

    // Connects that the listener never accepts, started without waiting,
    // until its queue is full (a backlog of 5 takes 6): a further connect
    // gets no answer.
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
        testhost::WaitForConnectionsWaitingAt(port, 6);
        return handles;
    }

    std::vector<uint8_t> Header(uint16_t id, uint32_t size)
    {
        return {0x8F, 0x4E, uint8_t(id), uint8_t(id >> 8), uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    }

    // Limits that the tests pass by moving the link's clock on, put back
    // afterwards.
    struct ShortHostLimits
    {
        // Long enough that a loaded machine's slow frames in real time do
        // not make a real host look silent.
        static constexpr unsigned kGraceMs = 1000;
        static constexpr unsigned kIdleMs = 2000;
        ShortHostLimits()
        {
            PlayerConnection::HostLimits limits;
            limits.silentHostGraceMs = kGraceMs;
            limits.idleHostMs = kIdleMs;
            PlayerConnection::SetHostLimitsForTests(limits);
        }
        ~ShortHostLimits() { PlayerConnection::SetHostLimitsForTests(PlayerConnection::HostLimits()); }
    };

    // The first of the hosts that the player closed, once one is (kWaitMs
    // at most), or null.
    testhost::TcpPeer* FirstClosed(const std::vector<std::unique_ptr<testhost::TcpPeer>>& hosts)
    {
        testhost::TcpPeer* closed = nullptr;
        testwait::Until([&] {
            for (const auto& peer : hosts)
            {
                // What it was sent is skipped; closed is the end after it.
                uint8_t bytes[4096];
                ssize_t got = 0;
                while ((got = recv(peer->GetHandle(), bytes, sizeof(bytes), MSG_DONTWAIT)) > 0)
                {}
                if (got == 0)
                    return (closed = peer.get()) != nullptr;
            }
            return false;
        });
        return closed;
    }

    std::vector<const testhost::TcpPeer*> Senders(const std::vector<std::unique_ptr<testhost::TcpPeer>>& hosts)
    {
        std::vector<const testhost::TcpPeer*> senders;
        for (const auto& peer : hosts)
            senders.push_back(peer.get());
        return senders;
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
            const auto attackerLink = PlayerConnection::Get().GetConnection(ConnectedGuids().back());
            REQUIRE CHECK(attackerLink != nullptr);
            REQUIRE CHECK(Connect(good));
            std::vector<uint8_t> bytes = Header(GeneralConnection::kLogMessage, c.announced);
            bytes.resize(c.sent, 0x41);
            REQUIRE CHECK(attacker.SendBytes(bytes.data(), bytes.size()));

            // The good host takes the profiler and asks for a snapshot.
            const uint32_t enable = 1;
            REQUIRE CHECK(good.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4));
            REQUIRE CHECK(good.SendMessage(GeneralConnection::kGetMemorySnapshotMessage, nullptr, 0));
            // Frames until the good host has its answer and the attacker's
            // bytes lie in the player's ring, then ten more over them: the
            // attacker's message stays unfinished.
            testhost::Message reply;
            bool answered = false;
            int framesOverTheAttackersBytes = 0;
            CHECK_EQUAL(0, FramesThatWaited([&] {
                            answered = answered || good.ReceiveMessage(reply, 0);
                            int unacknowledged = 0, unread = 0;
                            const bool inTheRing = ioctl(attacker.GetHandle(), SIOCOUTQ, &unacknowledged) == 0 &&
                                                   unacknowledged == 0 &&
                                                   ioctl(attackerLink->GetStream().GetHandle(), FIONREAD, &unread) ==
                                                       0 &&
                                                   unread == 0;
                            framesOverTheAttackersBytes += answered && inTheRing ? 1 : 0;
                            return framesOverTheAttackersBytes > 10;
                        }));
            CHECK(answered && reply.id == GeneralConnection::kMemorySnapshotDataMessage);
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
        uint64_t afterFirst = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            std::vector<std::unique_ptr<testhost::TcpPeer>> hosts;
            for (int i = 0; i < kHosts; ++i)
            {
                hosts.emplace_back(new testhost::TcpPeer);
                REQUIRE CHECK(Connect(*hosts.back()));
                BoundSends(*hosts.back(), long(testwait::kEventBound.count()));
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
                testwait::StepUntil([] { PlayerConnection::Poll(); }, [&] { return sent.load() == kHosts; });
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
            if (round == 0)
                afterFirst = ResidentBytesOfLiveMemory();
        }
        const uint64_t after = ResidentBytesOfLiveMemory();
        std::printf(
            "sixteen hosts leaving inside 16 MiB messages: resident %.1f MB before, %.1f MB after round 1, %.1f MB "
            "after round %d\n",
            before / 1048576.0, afterFirst / 1048576.0, after / 1048576.0, kRounds);
        if (ResidentMemoryDropsFreedBlocks())
        {
            CHECK(after < before + (32u << 20));
            // The rounds after the first leave nothing behind.
            CHECK(after < afterFirst + afterFirst / 10);
        }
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
        const auto realBefore = std::chrono::steady_clock::now();
        const uint64_t before = streamsocket::MonotonicNanoseconds();
        streamsocket::AdvanceMonotonicClockForTests(5000000000ull);
        const uint64_t after = streamsocket::MonotonicNanoseconds();
        const uint64_t realBetween = uint64_t(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - realBefore)
                .count());
        CHECK(after - before >= 5000000000ull);
        CHECK(after - before <= 5000000000ull + realBetween);
    }

    // Sixteen sockets that never say a word take every slot; once they have
    // been silent for the grace time, a real host still gets in and served.
    TEST_FIXTURE(HostileHostFixture, SixteenSilentSockets_GiveWayToARealHost)
    {
        ShortHostLimits limits;
        std::vector<std::unique_ptr<testhost::TcpPeer>> silent;
        for (int i = 0; i < PlayerConnection::kMaxConnectedHosts; ++i)
        {
            silent.emplace_back(new testhost::TcpPeer);
            REQUIRE CHECK(Connect(*silent.back()));
        }
        REQUIRE CHECK(FramesThenClockMovedOn(ShortHostLimits::kGraceMs + 100));
        ScopedLogCapture log;
        testhost::TcpPeer host;
        CHECK(ServedAsARealHost(host));
        CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());
        CHECK_EQUAL(1, log.CountOf("nothing of the link came from it in 1.0 s and every slot is taken"));
        // The host dropped is the first of the silent ones, and it is closed.
        CHECK(FirstClosed(silent) == silent.front().get());
    }

    // Sixteen hosts keep sending, well inside the idle time, messages that
    // are not the link's traffic: an unknown kind (empty or not), or a known
    // request that gets them nothing. They never earn their slots, so once
    // the grace time is over a real host gets in and is served at once.
    TEST_FIXTURE(HostileHostFixture, SixteenHostsOfMessagesThatEarnNothing_GiveWayToARealHost)
    {
        struct Case
        {
            const char* name;
            uint16_t id;
            uint32_t size;
        };
        const Case cases[] = {
            {"an empty message of an unknown kind", GeneralConnection::kCleanLogMessage, 0},
            {"an unknown kind with a payload", 999, 16},
            {"an empty request of another host's profiler", GeneralConnection::kGetObjectMemoryProfileMessage, 0},
        };
        ShortHostLimits limits;
        for (const Case& c : cases)
        {
            // A real host holds the profiler, so the requests get nothing.
            testhost::TcpPeer owner;
            REQUIRE CHECK(ServedAsARealHost(owner));
            std::vector<std::unique_ptr<testhost::TcpPeer>> strangers;
            for (int i = 1; i < PlayerConnection::kMaxConnectedHosts; ++i)
            {
                strangers.emplace_back(new testhost::TcpPeer);
                REQUIRE CHECK(Connect(*strangers.back()));
            }
            std::vector<const testhost::TcpPeer*> senders;
            for (const auto& peer : strangers)
                senders.push_back(peer.get());
            const std::vector<uint8_t> payload(c.size, 0x41);
            const auto sendAll = [&] {
                bool sent = true;
                for (const auto& peer : strangers)
                    sent = peer->SendMessage(c.id, payload.data(), c.size) && sent;
                return sent;
            };
            // Every quarter of the idle time, for more than the idle time.
            for (int i = 0; i < 6; ++i)
            {
                REQUIRE CHECK(sendAll());
                REQUIRE CHECK(FramesThenClockMovedOn(ShortHostLimits::kIdleMs / 4, senders));
            }
            owner.Close();
            REQUIRE CHECK(PollUntil([] { return Hosts() == size_t(PlayerConnection::kMaxConnectedHosts) - 1; }));
            testhost::TcpPeer filler;
            REQUIRE CHECK(Connect(filler));
            REQUIRE CHECK(sendAll());
            PlayerConnection::Poll();

            ScopedLogCapture log;
            testhost::TcpPeer host;
            const bool served = ServedAsARealHost(host);
            std::printf("sixteen hosts sending %s every %u ms: a real host %s\n", c.name, ShortHostLimits::kIdleMs / 4,
                        served ? "was served" : "was refused");
            CHECK(served);
            CHECK_EQUAL(1, log.CountOf("nothing of the link came from it in 1.0 s and every slot is taken"));
            CHECK(FirstClosed(strangers) == strangers.front().get());
            strangers.clear();
            filler.Close();
            host.Close();
            CHECK(PollUntil([] { return Hosts() == 0; }));
        }
    }

    // Sixteen hosts take every slot with what no real host sends, or with a
    // start and then nothing: a payload short of its kind's word, a request
    // that changes nothing, an unknown kind, or reading only the lines the
    // player sends to every host. Their quiet time passes on the link's
    // clock while the player logs to every host; then real hosts come one
    // after another, and each is served at once.
    TEST_FIXTURE(HostileHostFixture, SixteenHostsWithoutARealHostsTraffic_GiveWayToEachRealHost)
    {
        struct Case
        {
            const char* name;
            uint16_t id;
            std::vector<uint8_t> payload;
            bool repeated; // every half of the idle time, else once
            bool reads;    // everything the player sends
        };
        const Case cases[] = {
            {"one empty snapshot request, never reading",
             GeneralConnection::kGetMemorySnapshotMessage,
             {},
             false,
             false},
            {"one empty profiler switch, never reading", GeneralConnection::kEnableProfilerMessage, {}, false, false},
            {"\"profiler off\" with a 1-byte payload", GeneralConnection::kEnableProfilerMessage, {0}, true, false},
            {"\"profiler off\" with a 4-byte payload",
             GeneralConnection::kEnableProfilerMessage,
             {0, 0, 0, 0},
             true,
             false},
            {"an unknown kind with a payload", 999, std::vector<uint8_t>(16, 0x41), true, false},
            {"one empty snapshot request, then reading the lines to every host",
             GeneralConnection::kGetMemorySnapshotMessage,
             {},
             false,
             true},
            {"\"profiler on\" once, never reading",
             GeneralConnection::kEnableProfilerMessage,
             {1, 0, 0, 0},
             false,
             false},
        };
        const int kTries = 5;
        ShortHostLimits limits;
        const std::string line = "a line of the game's log";
        for (const Case& c : cases)
        {
            std::vector<std::unique_ptr<testhost::TcpPeer>> strangers;
            for (int i = 0; i < PlayerConnection::kMaxConnectedHosts; ++i)
            {
                strangers.emplace_back(new testhost::TcpPeer);
                REQUIRE CHECK(Connect(*strangers.back()));
                REQUIRE CHECK(strangers.back()->SendMessage(c.id, c.payload.data(), uint32_t(c.payload.size())));
            }
            // What they send, and what the player logs meanwhile: a refused
            // host is such a line too.
            const auto goOn = [&] {
                if (c.reads)
                    for (const auto& peer : strangers)
                        testhost::ReadEverything(*peer);
                bool sent = true;
                for (const auto& peer : strangers)
                    if (c.repeated)
                        sent = peer->SendMessage(c.id, c.payload.data(), uint32_t(c.payload.size())) && sent;
                PlayerConnection::Get().SendMessage(0, GeneralConnection::kLogMessage, line.data(),
                                                    unsigned(line.size()));
                return sent;
            };
            for (int step = 0; step < 6; ++step)
            {
                REQUIRE CHECK(goOn());
                REQUIRE CHECK(FramesThenClockMovedOn(ShortHostLimits::kIdleMs / 2, Senders(strangers)));
            }
            ScopedLogCapture log;
            std::vector<std::unique_ptr<testhost::TcpPeer>> real;
            int served = 0;
            for (int i = 0; i < kTries; ++i)
            {
                // A host that gave way is closed: what it sends goes nowhere.
                goOn();
                PlayerConnection::Poll();
                real.emplace_back(new testhost::TcpPeer);
                served += ServedAsARealHost(*real.back()) ? 1 : 0;
            }
            std::printf("sixteen hosts sending %s: real hosts served %d of %d\n", c.name, served, kTries);
            CHECK_EQUAL(kTries, served);
            CHECK_EQUAL(kTries, log.CountOf("every slot is taken"));
            CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());
            strangers.clear();
            real.clear();
            CHECK(PollUntil([] { return Hosts() == 0; }));
        }
    }

    // A viewer of a game that logs nothing: it switched the profiler on and
    // then only reads, the profiler's frames or nothing at all. Fifteen
    // strangers send a "profiler off" every half of the idle time, short of
    // its word or whole but from a host that is not the profiler's. A real
    // host that comes later is served at once, and the viewer keeps its slot
    // and what is sent to it.
    TEST_FIXTURE(HostileHostFixture, AViewerOfAQuietGame_KeepsItsSlot_AndARealHostIsServed)
    {
        struct Case
        {
            const char* name;
            bool frames;
            std::vector<uint8_t> strangersOff;
        };
        const Case cases[] = {
            {"nothing sent to the viewer, strangers sending a 1-byte \"profiler off\"", false, {0}},
            {"the profiler's frames to the viewer, strangers sending a 4-byte \"profiler off\"", true, {0, 0, 0, 0}},
        };
        ShortHostLimits limits;
        for (const Case& c : cases)
        {
            testhost::TcpPeer viewer;
            REQUIRE CHECK(Connect(viewer));
            const unsigned viewerGuid = ConnectedGuids().back();
            const uint32_t enable = 1;
            REQUIRE CHECK(viewer.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4));
            REQUIRE CHECK(PollUntil([&] { return ProfilerConnection::Get()->GetTarget() == viewerGuid; }));
            std::vector<std::unique_ptr<testhost::TcpPeer>> strangers;
            for (int i = 1; i < PlayerConnection::kMaxConnectedHosts; ++i)
            {
                strangers.emplace_back(new testhost::TcpPeer);
                REQUIRE CHECK(Connect(*strangers.back()));
            }
            int frames = 0;
            for (int step = 0; step < 6; ++step)
            {
                for (const auto& peer : strangers)
                    REQUIRE CHECK(peer->SendMessage(GeneralConnection::kEnableProfilerMessage, c.strangersOff.data(),
                                                    uint32_t(c.strangersOff.size())));
                if (c.frames)
                    ProfilerConnection::Get()->SendFrameDataToEditor(ProfilerFrameData(step + 1, 7));
                REQUIRE CHECK(FramesThenClockMovedOn(ShortHostLimits::kIdleMs / 2, Senders(strangers)));
                testhost::Message message;
                while (viewer.ReceiveMessage(message, 0))
                    frames += message.id == GeneralConnection::kProfilerFrameDataMessage ? 1 : 0;
            }
            ScopedLogCapture log;
            testhost::TcpPeer host;
            const bool served = ServedAsARealHost(host);
            const bool viewerKept = PlayerConnection::Get().GetConnection(viewerGuid) != nullptr;
            std::printf("a viewer of a quiet game, %s: a real host %s, the viewer %s\n", c.name,
                        served ? "served" : "refused", viewerKept ? "kept" : "dropped");
            CHECK(served);
            CHECK(viewerKept);
            CHECK_EQUAL(c.frames ? 6 : 0, frames);
            // Still connected, it gets what the player sends next.
            const std::string line = "after the real host came";
            PlayerConnection::Get().SendMessage(0, GeneralConnection::kLogMessage, line.data(), unsigned(line.size()));
            testhost::Message message;
            CHECK(viewer.ReceiveMessage(message) && message.id == GeneralConnection::kLogMessage);
            strangers.clear();
            viewer.Close();
            host.Close();
            CHECK(PollUntil([] { return Hosts() == 0; }));
        }
    }

    // After its start, a host earns its slot by what its peer acknowledges
    // of the messages sent to it alone. The lines sent to every host earn
    // nothing, read or not, and a peer that never reads earns nothing once
    // its window is full, whatever more it is sent.
    TEST_FIXTURE(HostileHostFixture, AfterItsStart_AHostEarnsByAcknowledgingWhatIsSentToItAlone)
    {
        struct Case
        {
            const char* name;
            bool toItAlone;
            bool reads;
            bool earns;
        };
        const Case cases[] = {
            {"messages to it alone, read", true, true, true},
            {"lines to every host, read", false, true, false},
            {"messages to it alone, never read once its window is full", true, false, false},
        };
        ShortHostLimits limits;
        const std::vector<uint8_t> payload(64 * 1024, 0x5A);
        for (const Case& c : cases)
        {
            testhost::TcpPeer host;
            REQUIRE CHECK(Connect(host));
            const unsigned guid = ConnectedGuids().back();
            const auto connection = PlayerConnection::Get().GetConnection(guid);
            REQUIRE CHECK(connection != nullptr);
            const uint32_t enable = 1;
            REQUIRE CHECK(host.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4));
            REQUIRE CHECK(PollUntil([&] { return connection->HasStarted(); }));
            const auto send = [&] {
                PlayerConnection::Get().SendMessage(c.toItAlone ? guid : 0,
                                                    GeneralConnection::kProfilerFrameDataMessage, payload.data(),
                                                    unsigned(payload.size()));
            };
            if (!c.reads)
            {
                // Until the peer's socket takes nothing more: what it holds
                // stays the same while the player still has bytes for it.
                for (int i = 0; i < 32; ++i)
                    send();
                int held = -1;
                int sameFor = 0;
                REQUIRE CHECK(PollUntil([&] {
                    int now = 0, waiting = 0;
                    ioctl(host.GetHandle(), FIONREAD, &now);
                    ioctl(connection->GetStream().GetHandle(), SIOCOUTQ, &waiting);
                    sameFor = now == held && waiting > 0 ? sameFor + 1 : 0;
                    held = now;
                    return sameFor >= 100;
                }));
            }
            streamsocket::AdvanceMonotonicClockForTests(uint64_t(ShortHostLimits::kIdleMs) * 1000000ull);
            const uint64_t moved = streamsocket::MonotonicNanoseconds();
            int received = 0;
            for (int i = 0; i < 4; ++i)
                send();
            if (c.reads)
            {
                testhost::Message message;
                while (received < 4 && host.ReceiveMessage(message))
                    ++received;
                REQUIRE CHECK(FramesThenClockMovedOn(0));
            }
            else
            {
                // Its window is full: no byte can move, so frames only give
                // a wrong earning its chance.
                for (int i = 0; i < 50; ++i)
                    PlayerConnection::Poll();
            }
            const bool earned = connection->GetLastEarnedTime() >= moved;
            std::printf("a host that started, %s: %s\n", c.name, earned ? "earned" : "earned nothing");
            CHECK_EQUAL(c.earns, earned);
            CHECK_EQUAL(c.reads ? 4 : 0, received);
            host.Close();
            CHECK(PollUntil([] { return Hosts() == 0; }));
        }
    }

    // A log or profiler viewer starts the link once and then only reads.
    // Strangers that spoke after it take the other slots: when one more
    // comes, a stranger gives way and the viewer keeps its slot and its log.
    TEST_FIXTURE(HostileHostFixture, AHostThatOnlyReads_KeepsItsSlotAgainstStrangers)
    {
        ShortHostLimits limits;
        testhost::TcpPeer viewer;
        REQUIRE CHECK(Connect(viewer));
        const uint32_t enable = 1;
        REQUIRE CHECK(viewer.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4));
        REQUIRE CHECK(PollUntil([&] { return AllSentIsTaken({&viewer}); }));
        std::vector<std::unique_ptr<testhost::TcpPeer>> strangers;
        for (int i = 1; i < PlayerConnection::kMaxConnectedHosts; ++i)
        {
            strangers.emplace_back(new testhost::TcpPeer);
            REQUIRE CHECK(Connect(*strangers.back()));
            REQUIRE CHECK(strangers.back()->SendMessage(GeneralConnection::kCleanLogMessage, nullptr, 0));
        }
        // The player logs a line every 100 ms of the link's clock for more
        // than the idle time; the viewer reads each line, the strangers
        // nothing.
        const std::string line = "frame log line";
        int received = 0;
        const auto logAndRead = [&](long ms) {
            for (long passed = 0; passed < ms; passed += 100)
            {
                PlayerConnection::Get().SendMessage(0, GeneralConnection::kLogMessage, line.data(),
                                                    unsigned(line.size()));
                REQUIRE CHECK(FramesThenClockMovedOn(100));
                testhost::Message message;
                while (viewer.ReceiveMessage(message, 0))
                    received += message.id == GeneralConnection::kLogMessage ? 1 : 0;
            }
        };
        logAndRead(ShortHostLimits::kIdleMs * 2);
        ScopedLogCapture log;
        testhost::TcpPeer late;
        REQUIRE CHECK(late.Connect(PlayerConnection::Get().GetListenPort()));
        logAndRead(500);
        // Lines sent after the late host came still reach the viewer.
        const int before = received;
        logAndRead(500);
        CHECK(received > before);
        CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());
        CHECK_EQUAL(0, log.CountOf("PlayerConnection refused"));
        CHECK_EQUAL(1, log.CountOf("nothing of the link came from it in 1.0 s and every slot is taken"));
        CHECK(FirstClosed(strangers) == strangers.front().get());
    }

    // A host that closes in the middle of a message it sent is logged as
    // closed, not as one that does not read.
    TEST_FIXTURE(HostileHostFixture, AHostThatClosesWithBytesUnread_IsLoggedAsClosed)
    {
        testhost::TcpPeer host;
        REQUIRE CHECK(Connect(host));
        std::vector<uint8_t> bytes = Header(GeneralConnection::kLogMessage, 16u << 20);
        bytes.resize(8 + (3u << 20), 0x41);
        const auto connection = PlayerConnection::Get().GetConnection(ConnectedGuids().back());
        REQUIRE CHECK(connection != nullptr);
        ThreadedSocketStream& stream = connection->GetStream();
        REQUIRE CHECK(host.SendBytes(bytes.data(), bytes.size()));
        // Every byte in the player's ring, then its reader sees the close.
        REQUIRE CHECK(testwait::Until([&] {
            int unacknowledged = 0, unread = 0;
            return ioctl(host.GetHandle(), SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0 &&
                   ioctl(stream.GetHandle(), FIONREAD, &unread) == 0 && unread == 0;
        }));
        ScopedLogCapture log;
        host.Close();
        REQUIRE CHECK(testwait::Until([&] { return !stream.IsSocketOpen(); }));
        const std::string line(64, 'x');
        PlayerConnection::Get().SendMessage(0, GeneralConnection::kLogMessage, line.data(), unsigned(line.size()));
        CHECK(PollUntil([] { return Hosts() == 0; }));
        CHECK_EQUAL(0, log.CountOf("has taken nothing of what was sent"));
        CHECK_EQUAL(1, log.CountOf("closed the connection"));
    }

    // A host that reads nothing of what it is sent: snapshot after snapshot
    // it asked for, or the lines of a game that logs 48 MiB to every host.
    // The frames stay short, what waits for it stays within the backlog's
    // bound (the messages past it not sent, a line a minute), and it keeps
    // its slot until the link's clock has gone kUnreadDropMs past the last
    // byte it took, then is dropped.
    TEST_FIXTURE(HostileHostFixture, AHostThatReadsNothing_IsDroppedOnceItTookNothingForTenSeconds_WhatWaitsBounded)
    {
        struct Case
        {
            const char* name;
            bool asksForSnapshots;
            const char* notSent;
        };
        const Case cases[] = {
            {"2000 snapshot requests", true, "Not sending a message (ID 43) of 65536 bytes to development host"},
            {"192 lines of 256 KiB to every host", false,
             "Not sending a message (ID 100) of 262144 bytes to development host"},
        };
        for (const Case& c : cases)
        {
            testhost::TcpPeer attacker;
            REQUIRE CHECK(Connect(attacker));
            const unsigned guid = ConnectedGuids().back();
            const size_t networkBefore = GetMemoryManager().GetAllocatedMemory(kMemNetwork);
            ScopedLogCapture log;
            if (c.asksForSnapshots)
            {
                std::vector<uint8_t> requests;
                for (int i = 0; i < 2000; ++i)
                {
                    const std::vector<uint8_t> header = Header(GeneralConnection::kGetMemorySnapshotMessage, 0);
                    requests.insert(requests.end(), header.begin(), header.end());
                }
                REQUIRE CHECK(attacker.SendBytes(requests.data(), requests.size()));
            }
            else
            {
                const std::string line(256 * 1024, 'x');
                for (int i = 0; i < 192; ++i)
                    PlayerConnection::Get().SendMessage(0, GeneralConnection::kLogMessage, line.data(),
                                                        unsigned(line.size()));
            }
            // The attacker keeps its socket open and reads nothing.
            CHECK_EQUAL(0, FramesThatWaited([&] {
                            return testhost::PlayerTookWhatHostsSent({&attacker}) &&
                                   testhost::HostAcknowledgedAllItHolds(attacker, guid);
                        }));
            CHECK_EQUAL(0, FramesThatWaitedOfTwenty());
            const size_t held = GetMemoryManager().GetAllocatedMemory(kMemNetwork) - networkBefore;
            std::printf("%s never read: %.1f MB held for the host\n", c.name, held / 1048576.0);
            // The send ring's blocks (at most twice the most it holds), the
            // backlog's bound, and the message that crossed it.
            CHECK(held <=
                  2 * size_t(GeneralConnection::kStreamBufferSize) + GeneralConnection::kMostWaitingBytes + (1u << 20));
            CHECK_EQUAL(1, log.CountOf(c.notSent));
            REQUIRE CHECK_EQUAL(1u, Hosts());

            streamsocket::AdvanceMonotonicClockForTests(uint64_t(GeneralConnection::kUnreadDropMs - 1000) * 1000000ull);
            PlayerConnection::Poll();
            CHECK_EQUAL(1u, Hosts());
            for (int second = 0; second < 60 && Hosts() != 0; ++second)
            {
                streamsocket::AdvanceMonotonicClockForTests(1000000000ull);
                PlayerConnection::Poll();
            }
            CHECK_EQUAL(0u, Hosts());
            CHECK_EQUAL(
                1, log.CountOf("Dropping the host connection: it has taken nothing of what was sent to it in 10 s"));
            CHECK(attacker.IsOpen());
        }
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
        const uint64_t clockStart = streamsocket::MonotonicNanoseconds();
        // The connection's clock runs about ten times fast while the quit
        // waits, up to half a second past its five, then at the pace of
        // real time: however late the quit looks, the clock stands near
        // five seconds and a half, where a quit that waits longer than five
        // seconds still waits.
        const uint64_t kFastUpToNs = 5500000000ull;
        std::atomic<bool> quit(false);
        std::thread clock([&] {
            while (!quit.load() && streamsocket::MonotonicNanoseconds() - clockStart < kFastUpToNs)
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
        // Past the fast clock, the quit's last 50 ms pause and how late it
        // wakes in real time: far below the next second of a longer wait.
        CHECK(waitedNs < 8000000000ull);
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
        REQUIRE CHECK(testhost::ConnectionsWaitingAt(host.GetPort()) >= 6);
        close(accepted);
        {
            ScopedLogCapture log;
            // Five seconds and a half of the link's clock in steps, each with
            // the frames that follow it: an attempt at the full queue, given
            // up after four seconds, and the next one.
            CHECK_EQUAL(0, FramesThatWaited([] { return Hosts() == 0; }));
            for (int step = 0; step < 5; ++step)
            {
                streamsocket::AdvanceMonotonicClockForTests(1100000000ull);
                CHECK_EQUAL(0, FramesThatWaitedOfTwenty());
            }
            CHECK_EQUAL(0u, Hosts());
        }
        for (int handle : fillers)
            close(handle);
        // Room again: a later attempt gets through.
        std::vector<int> taken;
        CHECK_EQUAL(0, FramesThatWaited([&] {
                        const int handle = host.Accept(0);
                        if (handle >= 0)
                            taken.push_back(handle);
                        return Hosts() == 1;
                    }));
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
            REQUIRE CHECK(testhost::WaitForConnectionsWaitingAt(PlayerConnection::Get().GetListenPort(), group));
            PlayerConnection::Poll();
            CHECK_EQUAL(hosts.size(), Hosts());
        }
        REQUIRE CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());

        testhost::TcpPeer late[2];
        for (testhost::TcpPeer& host : late)
            REQUIRE CHECK(host.Connect(PlayerConnection::Get().GetListenPort()));
        REQUIRE CHECK(testhost::WaitForConnectionsWaitingAt(PlayerConnection::Get().GetListenPort(), 2));
        ScopedLogCapture log;
        PlayerConnection::Poll();
        CHECK_EQUAL(size_t(PlayerConnection::kMaxConnectedHosts), Hosts());
        CHECK_EQUAL(1, log.CountOf("PlayerConnection refused 2 host(s): 16 hosts are connected already"));
        // A refused host is closed rather than left waiting.
        for (testhost::TcpPeer& host : late)
        {
            uint8_t byte = 0;
            CHECK(!host.ReceiveBytes(&byte, 1));
            CHECK(!host.StaysQuiet(0));
        }
    }
}
