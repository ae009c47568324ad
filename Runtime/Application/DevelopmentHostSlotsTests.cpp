// Hosts that try to hold the development link's sixteen slots, or ask for the
// profiler's frames and read none, for a minute of the link's clock at 60
// frames a second, the game sending a profiler frame each frame. The link
// starts as the engine starts it (the player connection, the profiler's and
// the frame debugger's handlers, the memory snapshot). A good host comes
// every ten seconds and must be served each time, a host that reads what is
// sent to it keeps its slot, a host that reads nothing is dropped, and the
// player logs less than 100 KB in the minute.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/testing/DevelopmentHosts.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/MemorySnapshots.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <vector>

namespace DevelopmentHostSlotsTestsDetail
{
    const uint64_t kSecondNs = 1000000000ull;
    const uint64_t kMinuteNs = 60 * kSecondNs;
    const uint64_t kFrameNs = kSecondNs / 60;
    const int kGoodHosts = 5;
    const uint64_t kMostLogBytesAMinute = 100 * 1024;
    // About 32 KB serialised: a profiler frame of a small game.
    const size_t kFrameSamples = 2048;

    // What the player logs in bytes and lines, the first 256 KB of it kept;
    // nothing reaches the console.
    class LogMeter
    {
    public:
        LogMeter()
        {
            std::lock_guard<std::mutex> lock(s_Lock);
            s_Bytes = 0;
            s_Lines = 0;
            s_Text.clear();
        }
        uint64_t Bytes() const { return s_Bytes.load(); }
        int Lines() const { return s_Lines.load(); }
        int CountOf(const char* text) const
        {
            std::lock_guard<std::mutex> lock(s_Lock);
            int count = 0;
            for (size_t at = s_Text.find(text); at != std::string::npos; at = s_Text.find(text, at + 1))
                ++count;
            return count;
        }

    private:
        static bool Count(LogType, const char* format, va_list args)
        {
            char line[2048];
            va_list copy;
            va_copy(copy, args);
            const int length = vsnprintf(line, sizeof(line), format, copy);
            va_end(copy);
            if (length <= 0)
                return false;
            s_Bytes += uint64_t(length) + 1;
            ++s_Lines;
            std::lock_guard<std::mutex> lock(s_Lock);
            if (s_Text.size() < 256 * 1024)
                s_Text.append(line).append("\n");
            return false;
        }

        ScopedHook<LogEntryHandler> m_Hook{gLogEntryHandlerHook, &Count};
        static inline std::atomic<uint64_t> s_Bytes{0};
        static inline std::atomic<int> s_Lines{0};
        static inline std::mutex s_Lock;
        static inline std::string s_Text;
    };

    struct HostMessage
    {
        uint16_t id = 0;
        std::vector<uint8_t> payload;
    };

    // 1 and 3 set the same mode: the player adds the playing bit.
    HostMessage ProfilerOn(uint8_t word = 1)
    {
        return HostMessage{GeneralConnection::kEnableProfilerMessage, {word, 0, 0, 0}};
    }

    // An "enable" of a frame debugger of another version: answered with
    // "unsupported", to the sender alone.
    HostMessage FrameDebuggerOfAnotherVersion()
    {
        const uint32_t words[2] = {uint32_t(FrameDebugger::kVersion) + 1, 0};
        HostMessage message{GeneralConnection::kFrameDebuggerHostToPlayerMessage, std::vector<uint8_t>(8)};
        std::memcpy(message.payload.data(), words, sizeof(words));
        return message;
    }

    // A request of a profiler's host: the memory snapshot.
    HostMessage SnapshotRequest()
    {
        return HostMessage{GeneralConnection::kGetMemorySnapshotMessage, {}};
    }

    // A switch of no shape: half a word.
    HostMessage ProfilerSwitchOfNoShape()
    {
        return HostMessage{GeneralConnection::kEnableProfilerMessage, {1, 0}};
    }

    enum FirstHost
    {
        kNoFirstHost,
        // Switches the profiler on and reads everything.
        kProfilerHost,
        // Switches nothing on and reads everything.
        kViewer,
        // A viewer whose first message had no shape, then reads everything.
        kViewerThatSentNoShape
    };

    struct Pattern
    {
        const char* name;
        FirstHost first;
        int strangers;
        // Each stranger's first message, then what it repeats every
        // repeatNs of the link's clock (id 0: nothing), in turn with
        // alternated when that has an id.
        HostMessage once;
        HostMessage repeated;
        uint64_t repeatNs;
        HostMessage alternated;
        // The strangers read nothing; with this, the last one must be
        // dropped within the minute.
        bool strangerDropped;
        // Sent right after each repeat (id 0: nothing).
        HostMessage followedBy = HostMessage();
    };

    const char* FirstHostWords(FirstHost first)
    {
        return first == kProfilerHost ? "a profiler host that took the profiler, beside 15"
               : first == kViewer     ? "a viewer that switched nothing on, beside 15"
                                      : "16";
    }

    // Hosts that flip a bit of the profiler's word in turn, each taking the
    // profiler from the one before: the editing bit nothing reads, the deep
    // scripts and the GPU bits.
    std::vector<Pattern> BitsFlippedInTurn()
    {
        static std::vector<std::string> names;
        std::vector<Pattern> patterns;
        names.clear();
        names.reserve(9);
        for (uint8_t word : {uint8_t(9), uint8_t(5), uint8_t(17)})
            for (FirstHost first : {kNoFirstHost, kProfilerHost, kViewer})
            {
                names.push_back(std::string(FirstHostWords(first)) +
                                " hosts sending \"profiler on\" every 9.5 s, the word 1 and " + std::to_string(word) +
                                " in turn");
                patterns.push_back(Pattern{names.back().c_str(), first, first == kNoFirstHost ? 16 : 15, ProfilerOn(1),
                                           ProfilerOn(word), 9500000000ull, ProfilerOn(1), false});
            }
        return patterns;
    }

    struct SlotsFixture
    {
        SlotsFixture()
        {
            PlayerConnection::Cleanup();
            // As the engine starts the link.
            PlayerConnection::Initialize(folder.Path(), false);
            ProfilerConnection::Initialize();
            ProfilerConnection::MemoryReportProviders memoryReports;
            memoryReports.snapshot = MemorySnapshots::CaptureMemorySnapshot;
            gProfilerMemoryReportHooks.Install(memoryReports);
            FrameDebugger::InitializeRemote();
            Guids().clear();
            PlayerConnection::Get().RegisterConnectionHandler(NoteConnected);
        }
        ~SlotsFixture()
        {
            if (PlayerConnection::IsInitialized())
                PlayerConnection::Get().UnregisterConnectionHandler(NoteConnected);
            FrameDebugger::CleanupRemote();
            ProfilerConnection::Cleanup();
            PlayerConnection::Cleanup();
        }

        static std::vector<unsigned>& Guids()
        {
            static std::vector<unsigned> guids;
            return guids;
        }
        static void NoteConnected(unsigned guid) { Guids().push_back(guid); }
        static bool Connected(unsigned guid) { return PlayerConnection::Get().GetConnection(guid) != nullptr; }

        // A host that connects and sends its first message; its GUID.
        static unsigned Come(testhost::TcpPeer& host, const HostMessage& first)
        {
            if (!testhost::ConnectToPlayer(host))
                return 0;
            if (first.id != 0)
                host.SendMessage(first.id, first.payload.data(), uint32_t(first.payload.size()));
            return Guids().back();
        }

        testhost::DevelopmentDataFolder folder;
        ScopedHook<ProfilerConnection::MemoryReportProviders> keepMemoryReports{gProfilerMemoryReportHooks,
                                                                                gProfilerMemoryReportHooks.Get()};
    };

    // Sends the message and polls until the player judged it: 1 when it
    // earned its sender's slot, 0 when not, -1 when it was never judged.
    int EarnedBy(testhost::TcpPeer& host, unsigned guid, const HostMessage& message)
    {
        const auto connection = PlayerConnection::Get().GetConnection(guid);
        if (connection == nullptr)
            return -1;
        streamsocket::AdvanceMonotonicClockForTests(1000000ull);
        const uint64_t before = streamsocket::MonotonicNanoseconds();
        host.SendMessage(message.id, message.payload.data(), uint32_t(message.payload.size()));
        if (!testhost::PollPlayerUntil([&] {
                return connection->GetLastEarnedTime() >= before || connection->GetLastUnearnedTime() >= before;
            }))
            return -1;
        return connection->GetLastEarnedTime() >= before ? 1 : 0;
    }

    struct MinuteResult
    {
        int served = 0;
        uint64_t logBytes = 0;
        int logLines = 0;
        int skippedFrameLines = 0;
        // The player's count of those lines about each host.
        std::map<unsigned, uint64_t> skippedFrameLinesOf;
        // Of the link's clock since the start; 0: still connected.
        uint64_t firstHostDroppedAt = 0;
        uint64_t lastStrangerDroppedAt = 0;
    };
}

SUITE(DevelopmentHostSlots)
{
    using namespace DevelopmentHostSlotsTestsDetail;

    TEST_FIXTURE(SlotsFixture, HostsThatOnlyRepeatOrReadNothing_LeaveEveryGoodHostServed_AndTheLogSmall)
    {
        const Pattern patterns[] = {
            {"16 hosts sending \"profiler on\" every 9.5 s", kNoFirstHost, 16, ProfilerOn(), ProfilerOn(),
             9500000000ull, HostMessage(), false},
            {"a profiler host that took the profiler, beside 15 hosts sending \"profiler on\" every 9.5 s",
             kProfilerHost, 15, ProfilerOn(), ProfilerOn(), 9500000000ull, HostMessage(), false},
            {"16 hosts sending \"profiler on\" once, then a frame-debugger message of another version every 9 s",
             kNoFirstHost, 16, ProfilerOn(), FrameDebuggerOfAnotherVersion(), 9000000000ull, HostMessage(), false},
            {"a viewer that switched nothing on, beside 15 hosts sending \"profiler on\" every 9.5 s", kViewer, 15,
             ProfilerOn(), ProfilerOn(), 9500000000ull, HostMessage(), false},
            {"16 hosts sending \"profiler on\" every 9.5 s, the word 1 and 3 in turn", kNoFirstHost, 16, ProfilerOn(1),
             ProfilerOn(3), 9500000000ull, ProfilerOn(1), false},
            {"a profiler host that took the profiler, beside 15 hosts sending \"profiler on\" every 9.5 s, the word 1 "
             "and 3 in turn",
             kProfilerHost, 15, ProfilerOn(1), ProfilerOn(3), 9500000000ull, ProfilerOn(1), false},
            {"a viewer that switched nothing on, beside 15 hosts sending \"profiler on\" every 9.5 s, the word 1 and 3 "
             "in turn",
             kViewer, 15, ProfilerOn(1), ProfilerOn(3), 9500000000ull, ProfilerOn(1), false},
            {"a host that switched the profiler on and reads nothing", kNoFirstHost, 1, ProfilerOn(), HostMessage(), 0,
             HostMessage(), true},
            {"a profiler host that took the profiler, beside 15 hosts taking it in turn every 9.5 s and asking for a "
             "memory snapshot",
             kProfilerHost, 15, ProfilerOn(), ProfilerOn(), 9500000000ull, HostMessage(), false, SnapshotRequest()},
            {"16 hosts taking the profiler in turn every 9.5 s and asking for a memory snapshot", kNoFirstHost, 16,
             ProfilerOn(), ProfilerOn(), 9500000000ull, HostMessage(), false, SnapshotRequest()},
            {"a viewer whose first message had no shape, beside 15 hosts sending \"profiler on\" every 9.5 s",
             kViewerThatSentNoShape, 15, ProfilerOn(), ProfilerOn(), 9500000000ull, HostMessage(), false},
        };
        std::vector<Pattern> table(std::begin(patterns), std::end(patterns));
        for (const Pattern& flipped : BitsFlippedInTurn())
            table.push_back(flipped);
        ProfilerFrameData frame(1, 0);
        frame.GetThreadSlot(0).m_Samples.resize(kFrameSamples);
        for (const Pattern& p : table)
        {
            MinuteResult result;
            {
                LogMeter log;
                InstallPlayerConnectionLogging(true);
                const uint64_t start = streamsocket::MonotonicNanoseconds();
                testhost::TcpPeer first;
                unsigned firstGuid = 0;
                if (p.first != kNoFirstHost)
                {
                    firstGuid = SlotsFixture::Come(first, p.first == kProfilerHost ? ProfilerOn()
                                                          : p.first == kViewerThatSentNoShape
                                                              ? ProfilerSwitchOfNoShape()
                                                              : HostMessage());
                    REQUIRE CHECK(firstGuid != 0);
                }
                std::vector<std::unique_ptr<testhost::TcpPeer>> strangers;
                std::vector<unsigned> strangerGuids;
                for (int i = 0; i < p.strangers; ++i)
                {
                    strangers.emplace_back(new testhost::TcpPeer);
                    strangerGuids.push_back(SlotsFixture::Come(*strangers.back(), p.once));
                    REQUIRE CHECK(strangerGuids.back() != 0);
                }
                // Each stranger is judged on all it sent and all the player
                // sent it: polls until the player took what they sent and
                // they acknowledged what the player queued for them, as far
                // as their sockets take it.
                const auto takeWhatStrangersSent = [&] {
                    std::vector<const testhost::TcpPeer*> senders;
                    for (size_t i = 0; i < strangers.size(); ++i)
                        if (SlotsFixture::Connected(strangerGuids[i]))
                            senders.push_back(strangers[i].get());
                    return testhost::PollPlayerUntil([&] {
                        if (!testhost::PlayerTookWhatHostsSent(senders))
                            return false;
                        for (size_t i = 0; i < strangers.size(); ++i)
                            if (!testhost::HostAcknowledgedAllItHolds(*strangers[i], strangerGuids[i]))
                                return false;
                        return true;
                    });
                };
                REQUIRE CHECK(takeWhatStrangersSent());
                std::vector<std::unique_ptr<testhost::TcpPeer>> good;
                uint64_t nextRepeat = p.repeatNs;
                int repeats = 0;
                for (int index = 0;; ++index)
                {
                    streamsocket::AdvanceMonotonicClockForTests(kFrameNs);
                    const uint64_t at = streamsocket::MonotonicNanoseconds() - start;
                    if (at >= kMinuteNs)
                        break;
                    bool sent = false;
                    if (p.repeated.id != 0 && at >= nextRepeat)
                    {
                        const HostMessage& message = p.alternated.id != 0 && repeats % 2 == 1 ? p.alternated
                                                                                              : p.repeated;
                        for (size_t i = 0; i < strangers.size(); ++i)
                            if (SlotsFixture::Connected(strangerGuids[i]))
                            {
                                sent = strangers[i]->SendMessage(message.id, message.payload.data(),
                                                                 uint32_t(message.payload.size())) ||
                                       sent;
                                if (p.followedBy.id != 0)
                                    strangers[i]->SendMessage(p.followedBy.id, p.followedBy.payload.data(),
                                                              uint32_t(p.followedBy.payload.size()));
                            }
                        nextRepeat += p.repeatNs;
                        ++repeats;
                    }
                    frame.m_FrameIndex = index;
                    ProfilerConnection::Get()->SendFrameDataToEditor(frame);
                    // Frames are skipped only there, and hosts go only in
                    // the poll: each host's count is read while it stands.
                    for (const auto& [guid, connection] : PlayerConnection::Get().CopyConnections())
                    {
                        uint64_t& lines = result.skippedFrameLinesOf[guid];
                        lines = std::max(lines, connection->GetLinesWritten(GeneralConnection::kSkippedFrameLine));
                    }
                    PlayerConnection::Poll();
                    if (first.IsOpen())
                        testhost::ReadEverything(first);
                    for (const auto& host : good)
                        testhost::ReadEverything(*host);
                    if (sent)
                        REQUIRE CHECK(takeWhatStrangersSent());
                    if (firstGuid != 0 && result.firstHostDroppedAt == 0 && !SlotsFixture::Connected(firstGuid))
                        result.firstHostDroppedAt = at;
                    if (!strangerGuids.empty() && result.lastStrangerDroppedAt == 0 &&
                        !SlotsFixture::Connected(strangerGuids.back()))
                        result.lastStrangerDroppedAt = at;
                    // A good host at 12, 22, ... 52 s: after the strangers'
                    // first repeats.
                    if (int(good.size()) < kGoodHosts &&
                        at >= (uint64_t(good.size()) + 1) * 10 * kSecondNs + 2 * kSecondNs)
                    {
                        good.emplace_back(new testhost::TcpPeer);
                        result.served += testhost::ServedAsARealHost(*good.back()) ? 1 : 0;
                    }
                }
                InstallPlayerConnectionLogging(false);
                result.logBytes = log.Bytes();
                result.logLines = log.Lines();
                result.skippedFrameLines = log.CountOf("Skipping profile frame");
                strangers.clear();
                good.clear();
                first.Close();
                CHECK(testhost::PollPlayerUntil([] { return PlayerConnection::Get().GetConnectionCount() == 0; }));
            }
            const auto seconds = [](uint64_t ns) { return double(ns) / double(kSecondNs); };
            std::printf("%s: good hosts served %d of %d; the player logged %.1f KB in %d lines in the minute (%d about "
                        "skipped frames)",
                        p.name, result.served, kGoodHosts, double(result.logBytes) / 1024.0, result.logLines,
                        result.skippedFrameLines);
            if (p.first != kNoFirstHost)
                std::printf("; the first host %s", result.firstHostDroppedAt == 0 ? "kept its slot" : "was dropped");
            if (result.firstHostDroppedAt != 0)
                std::printf(" at %.1f s", seconds(result.firstHostDroppedAt));
            if (p.strangerDropped)
                std::printf("; the host that reads nothing %s",
                            result.lastStrangerDroppedAt == 0 ? "was kept" : "was dropped");
            if (p.strangerDropped && result.lastStrangerDroppedAt != 0)
                std::printf(" at %.1f s", seconds(result.lastStrangerDroppedAt));
            std::printf("\n");
            CHECK_EQUAL(kGoodHosts, result.served);
            CHECK(result.logBytes < kMostLogBytesAMinute);
            if (p.first != kNoFirstHost)
                CHECK_EQUAL(0u, result.firstHostDroppedAt);
            if (p.strangerDropped)
            {
                // Once its socket took no more for kUnreadDropMs (when its
                // last bytes are acknowledged follows TCP's own probes).
                CHECK(result.lastStrangerDroppedAt >= uint64_t(GeneralConnection::kUnreadDropMs) * 1000000ull);
                CHECK(result.lastStrangerDroppedAt != 0);
            }
            // A line a minute per host at most about the frames it skips, and
            // none about anything else. Good hosts count too: one that reads
            // everything still misses a frame while the player's send thread
            // waits for a processor.
            uint64_t linesAboutHosts = 0;
            for (const auto& [guid, lines] : result.skippedFrameLinesOf)
            {
                CHECK(lines <= 1u);
                linesAboutHosts += lines;
            }
            CHECK_EQUAL(uint64_t(result.skippedFrameLines), linesAboutHosts);
        }
    }

    // The frame debugger's commands earn by what they change, and only from
    // the host it reports to: the same limit or display again, a change from
    // another host, or a switch-off of what is off earn nothing.
    TEST_FIXTURE(SlotsFixture, FrameDebuggerCommands_EarnOnlyByWhatTheyChange_ForTheDebuggersHost)
    {
        testhost::TcpPeer hosts[2];
        unsigned guids[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            guids[i] = Come(hosts[i], HostMessage());
            REQUIRE CHECK(guids[i] != 0);
        }
        // As an enable from a player that renders on a thread of its own.
        FrameDebugger::SetEnabled(true, int(guids[0]));
        const auto command = [](uint32_t kind, std::vector<uint32_t> words) {
            words.insert(words.begin(), {uint32_t(FrameDebugger::kVersion), kind});
            HostMessage message{GeneralConnection::kFrameDebuggerHostToPlayerMessage,
                                std::vector<uint8_t>(words.size() * 4)};
            std::memcpy(message.payload.data(), words.data(), message.payload.size());
            return message;
        };
        const auto limit = [&](uint32_t value) { return command(2, {value}); };
        const uint32_t half = 0x3F000000u, one = 0x3F800000u;
        const auto display = [&](uint32_t white) { return command(3, {0, one, one, 0, one, 0, white}); };
        struct Step
        {
            int host;
            HostMessage message;
            bool earns;
        };
        const Step steps[] = {
            {0, limit(5), true},
            {0, limit(5), false},
            {1, limit(6), false},
            {0, limit(6), false},
            {0, limit(7), true},
            {0, display(half), true},
            {0, display(half), false},
            {1, display(one), false},
            {0, command(1, {}), true},
            {0, command(1, {}), false},
            // Enabled again for host 0: another host's switch-off earns nothing.
            {-1, HostMessage(), false},
            {1, command(1, {}), false},
        };
        for (const Step& step : steps)
        {
            if (step.host < 0)
            {
                FrameDebugger::SetEnabled(true, int(guids[0]));
                continue;
            }
            const int earned = EarnedBy(hosts[step.host], guids[step.host], step.message);
            REQUIRE CHECK(earned >= 0);
            if (bool(earned) != step.earns)
                std::printf("host %d's frame-debugger command %u %s\n", step.host, unsigned(step.message.payload[4]),
                            earned ? "earned its slot" : "earned nothing");
            CHECK_EQUAL(step.earns, bool(earned));
        }
    }

    // A profiler switch earns by the mode the player acts on and only for a
    // host that did not take the profiler from a connected one; what such a
    // host asks as the profiler's host earns nothing either.
    TEST_FIXTURE(SlotsFixture, ProfilerSwitches_EarnByWhatThePlayerActsOn_AndNothingForTakingItOver)
    {
        // No device times frames here: the GPU bit changes nothing.
        ScopedHook<GPUProfilerDevice*> noTimedDevice{gGPUProfilerDeviceHook, nullptr};
        testhost::TcpPeer hosts[2];
        unsigned guids[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            guids[i] = Come(hosts[i], HostMessage());
            REQUIRE CHECK(guids[i] != 0);
        }
        struct Step
        {
            int host;
            HostMessage message;
            bool earns;
            const char* what;
        };
        const Step steps[] = {
            {0, ProfilerOn(1), true, "switches the profiler on"},
            {0, ProfilerOn(3), false, "sets the playing bit the player adds"},
            {0, ProfilerOn(9), false, "sets the editing bit nothing reads"},
            {0, ProfilerOn(17), false, "sets the GPU bit with no device timing frames"},
            {0, ProfilerOn(5), true, "switches deep scripts on"},
            {0, ProfilerOn(1), true, "switches deep scripts off"},
            {0, SnapshotRequest(), true, "asks for a snapshot as the profiler's host"},
            {1, ProfilerOn(1), false, "takes the profiler from a connected host"},
            {1, ProfilerOn(5), false, "switches deep scripts on after taking it over"},
            {1, SnapshotRequest(), false, "asks for a snapshot after taking it over"},
        };
        for (const Step& step : steps)
        {
            const int earned = EarnedBy(hosts[step.host], guids[step.host], step.message);
            REQUIRE CHECK(earned >= 0);
            if (bool(earned) != step.earns)
                std::printf("host %d %s: %s\n", step.host, step.what, earned ? "earned its slot" : "earned nothing");
            CHECK_EQUAL(step.earns, bool(earned));
        }
    }
}
