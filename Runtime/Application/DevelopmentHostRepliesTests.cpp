// What development hosts ask of a game with many objects: the memory
// snapshot and the object memory report of a game of about 85,000 objects,
// each larger than a host's send ring, asked for by a host that reads at
// once and by one that reads 40 KB a second of the link's clock behind
// lines that fill its sockets and its ring. The link starts as the engine
// starts it (the player connection, the profiler's handlers, the engine's
// snapshot and report), the hosts are TCP peers on 127.0.0.1, and the
// link's clock moves on with what the slow host reads, once the player's
// socket has seen it: no verdict depends on how long a frame takes.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/PlayerCommunicator/ThreadedSocketStream.h"
#include "Runtime/Network/testing/DevelopmentHosts.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Profiler/MemorySnapshots.h"
#include "Runtime/Profiler/ObjectMemoryProfiler.h"
#include "Runtime/Profiler/ProfilerConnection.h"
#include <cstdio>
#include <cstring>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace DevelopmentHostRepliesTestsDetail
{
    const uint64_t kSecondNs = 1000000000ull;

    struct RepliesFixture
    {
        RepliesFixture()
        {
            PlayerConnection::Cleanup();
            // As the engine starts the link.
            PlayerConnection::Initialize(folder.Path(), false);
            ProfilerConnection::Initialize();
            ProfilerConnection::MemoryReportProviders memoryReports;
            memoryReports.snapshot = ServeSnapshot;
            memoryReports.objectReport = ServeObjectReport;
            gProfilerMemoryReportHooks.Install(memoryReports);
        }
        ~RepliesFixture()
        {
            for (Norvo::GameObject* object : objects)
                DestroyObjectHighLevel(object);
            ProfilerConnection::Cleanup();
            PlayerConnection::Cleanup();
        }

        // A level of that many objects: game objects of one transform each,
        // named as a streamed level's props are.
        void MakeObjects(int count)
        {
            char name[128];
            for (int i = 0; i < count / 2; ++i)
            {
                std::snprintf(name, sizeof(name),
                              "Forest prop %05d, spawned by the level streamer of the north valley's second clearing",
                              i);
                objects.push_back(&CreateGameObject(name, "Transform", nullptr));
            }
        }

        // The engine's own snapshot and report, each kept as the player
        // served it: what the host gets must be those bytes.
        static void ServeSnapshot(std::vector<unsigned char>& out)
        {
            MemorySnapshots::CaptureMemorySnapshot(out);
            ServedSnapshot().assign(out.begin(), out.end());
        }
        static void ServeObjectReport(std::vector<int32_t>& out)
        {
            ObjectMemoryProfiler::TakeMemorySnapshot(out);
            ServedReport().resize(out.size() * sizeof(int32_t));
            std::memcpy(ServedReport().data(), out.data(), ServedReport().size());
        }
        static std::vector<uint8_t>& ServedSnapshot()
        {
            static std::vector<uint8_t> bytes;
            return bytes;
        }
        static std::vector<uint8_t>& ServedReport()
        {
            static std::vector<uint8_t> bytes;
            return bytes;
        }
        static void LogToEveryHost(const std::string& line)
        {
            PlayerConnection::Get().SendMessage(0, GeneralConnection::kLogMessage, line.data(), unsigned(line.size()));
        }
        static bool Connected(unsigned guid) { return PlayerConnection::Get().GetConnection(guid) != nullptr; }

        testhost::DevelopmentDataFolder folder;
        std::vector<Norvo::GameObject*> objects;
        ScopedHook<ProfilerConnection::MemoryReportProviders> keepMemoryReports{gProfilerMemoryReportHooks,
                                                                                gProfilerMemoryReportHooks.Get()};
    };

    // A host that reads at most a budget of bytes at a time, and the whole
    // messages it has read so far.
    class SlowReader
    {
    public:
        explicit SlowReader(testhost::TcpPeer& host) : m_Host(host) {}

        // Waits up to 2 s for bytes to read, then reads at most budget of
        // them; false when none came or the player closed the link.
        bool Read(size_t budget)
        {
            pollfd entry = {m_Host.GetHandle(), POLLIN, 0};
            if (poll(&entry, 1, 2000) != 1)
                return false;
            std::vector<uint8_t> bytes(budget);
            // What comes after the read is acknowledged at once, not after
            // the receiver's delay (quick acknowledgements end by
            // themselves, so asked for again after it): the frames wait
            // for that.
            const int quick = 1;
            setsockopt(m_Host.GetHandle(), IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof(quick));
            const ssize_t got = recv(m_Host.GetHandle(), bytes.data(), budget, MSG_DONTWAIT);
            setsockopt(m_Host.GetHandle(), IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof(quick));
            if (got <= 0)
                return false;
            m_Pending.insert(m_Pending.end(), bytes.begin(), bytes.begin() + got);
            read += size_t(got);
            TakeMessages();
            return true;
        }

        std::vector<testhost::Message> messages;
        size_t read = 0;
        // Bytes that do not begin a message where one must begin.
        bool garbled = false;

    private:
        void TakeMessages()
        {
            size_t at = 0;
            while (m_Pending.size() - at >= 8)
            {
                const uint8_t* header = m_Pending.data() + at;
                if (header[0] != 0x8F || header[1] != 0x4E)
                {
                    garbled = true;
                    break;
                }
                const uint32_t size = uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
                                      uint32_t(header[7]) << 24;
                if (m_Pending.size() - at - 8 < size)
                    break;
                testhost::Message message;
                message.id = uint16_t(header[2] | header[3] << 8);
                message.payload.assign(header + 8, header + 8 + size);
                messages.push_back(std::move(message));
                at += 8 + size;
            }
            m_Pending.erase(m_Pending.begin(), m_Pending.begin() + at);
        }

        testhost::TcpPeer& m_Host;
        std::vector<uint8_t> m_Pending;
    };

    std::string Text(const testhost::Message& message)
    {
        return std::string(message.payload.begin(), message.payload.end());
    }
}

SUITE(DevelopmentHostReplies)
{
    using namespace DevelopmentHostRepliesTestsDetail;

    // The profiler's host of a game of 85,000 objects asks for the memory
    // snapshot and the object memory report, each larger than its send ring:
    // both arrive whole, byte for byte what the game's memory gives, in the
    // order asked, between the lines the game logged before and after.
    TEST_FIXTURE(RepliesFixture, TheSnapshotAndObjectReportOfAGameOf85000Objects_ArriveWhole_BetweenItsLines)
    {
        MakeObjects(85000);
        testhost::TcpPeer host;
        REQUIRE CHECK(testhost::ConnectToPlayer(host));
        const uint32_t enable = 1;
        REQUIRE CHECK(host.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4));
        LogToEveryHost("before the requests");
        REQUIRE CHECK(host.SendMessage(GeneralConnection::kGetMemorySnapshotMessage, nullptr, 0));
        REQUIRE CHECK(host.SendMessage(GeneralConnection::kGetObjectMemoryProfileMessage, nullptr, 0));
        // Served once the player took the requests.
        REQUIRE CHECK(testhost::PollPlayerUntil([&] { return testhost::PlayerTookWhatHostsSent({&host}); }));
        LogToEveryHost("after the replies");

        std::vector<testhost::Message> received;
        testhost::Message message;
        CHECK(testhost::PollPlayerUntil([&] {
            while (received.size() < 4 && host.ReceiveMessage(message, 0))
                received.push_back(message);
            return received.size() == 4;
        }));
        const std::vector<uint8_t>& snapshot = ServedSnapshot();
        const std::vector<uint8_t>& report = ServedReport();
        std::printf("a game of 85,000 objects: the snapshot %.1f MB, the object memory report %.1f MB\n",
                    snapshot.size() / 1048576.0, report.size() / 1048576.0);
        REQUIRE CHECK(snapshot.size() > GeneralConnection::kStreamBufferSize);
        REQUIRE CHECK(report.size() > GeneralConnection::kStreamBufferSize);
        REQUIRE CHECK_EQUAL(4u, received.size());
        CHECK_EQUAL(int(GeneralConnection::kLogMessage), int(received[0].id));
        CHECK_EQUAL("before the requests", Text(received[0]));
        CHECK_EQUAL(int(GeneralConnection::kMemorySnapshotDataMessage), int(received[1].id));
        CHECK_EQUAL(snapshot.size(), received[1].payload.size());
        CHECK(snapshot == received[1].payload);
        CHECK_EQUAL(int(GeneralConnection::kObjectMemoryProfileDataMessage), int(received[2].id));
        CHECK_EQUAL(report.size(), received[2].payload.size());
        CHECK(report == received[2].payload);
        CHECK_EQUAL(int(GeneralConnection::kLogMessage), int(received[3].id));
        CHECK_EQUAL("after the replies", Text(received[3]));
        CHECK_EQUAL(1u, PlayerConnection::Get().GetConnectionCount());
    }

    // A host that reads 40 KB a second, behind lines the game logged that
    // fill its sockets and its send ring, asks for the object memory report:
    // it keeps its slot while it reads, and gets every line whole and in
    // order, then the report. It reads 128 KB each 3.2 s of the link's
    // clock, and the clock moves on only once the player's socket has seen
    // the room it made taken up by more bytes, acknowledged: the link's
    // clock never runs ahead of what the host took.
    TEST_FIXTURE(RepliesFixture, AHostReading40KBASecond_BehindAFullRing_GetsTheReportAndKeepsItsSlot)
    {
        testhost::TcpPeer host;
        REQUIRE CHECK(testhost::ConnectToPlayer(host));
        const unsigned guid = PlayerConnection::Get().CopyConnections().back().first;
        const auto connection = PlayerConnection::Get().GetConnection(guid);
        // A small window, so that the lines fill the player's ring soon.
        const int window = 64 * 1024;
        setsockopt(host.GetHandle(), SOL_SOCKET, SO_RCVBUF, &window, sizeof(window));
        const uint32_t enable = 1;
        REQUIRE CHECK(host.SendMessage(GeneralConnection::kEnableProfilerMessage, &enable, 4));
        REQUIRE CHECK(testhost::PollPlayerUntil([&] { return testhost::PlayerTookWhatHostsSent({&host}); }));
        // More than its sockets and the ring take: 16 MiB of lines.
        const int kLines = 64;
        ScopedLogCapture log;
        for (int i = 0; i < kLines; ++i)
        {
            std::string line(256 * 1024, char('a' + i % 26));
            std::snprintf(&line[0], 16, "line %05d", i);
            LogToEveryHost(line);
        }
        REQUIRE CHECK(host.SendMessage(GeneralConnection::kGetObjectMemoryProfileMessage, nullptr, 0));
        REQUIRE CHECK(testhost::PollPlayerUntil([&] {
            return testhost::PlayerTookWhatHostsSent({&host}) && testhost::HostAcknowledgedAllItHolds(host, guid);
        }));
        CHECK(Connected(guid));

        // What the player's ring and socket hold for the host, not yet
        // acknowledged.
        const auto outstanding = [&] {
            int inSocket = 0;
            ioctl(connection->GetStream().GetHandle(), SIOCOUTQ, &inSocket);
            return uint64_t(connection->GetStream().GetSendBuffer().GetUsed()) + uint64_t(inSocket);
        };
        const size_t kPiece = 128 * 1024;
        SlowReader reader(host);
        const std::vector<uint8_t>& report = ServedReport();
        const size_t kFrames = (size_t(kLines) * 256 * 1024 + report.size()) / kPiece + 100;
        bool gotReport = false;
        size_t frames = 0;
        for (; frames < kFrames && !gotReport && Connected(guid); ++frames)
        {
            const uint64_t before = outstanding();
            if (!reader.Read(kPiece))
                break;
            const bool taken = testhost::PollUntil([] {},
                                                   [&] {
                                                       const uint64_t now = outstanding();
                                                       return now < before || now == 0;
                                                   });
            if (taken)
                streamsocket::AdvanceMonotonicClockForTests(kPiece * kSecondNs / (40 * 1024));
            PlayerConnection::Poll();
            gotReport = !reader.messages.empty() &&
                        reader.messages.back().id == GeneralConnection::kObjectMemoryProfileDataMessage;
        }
        std::printf("a host reading 40 KB a second behind %d lines of 256 KiB: %s after %.0f s of the link's clock, "
                    "%zu bytes read\n",
                    kLines,
                    gotReport         ? "got the report"
                    : Connected(guid) ? "did not get the report"
                                      : "was dropped",
                    double(frames * kPiece) / (40 * 1024), reader.read);
        CHECK(Connected(guid));
        CHECK(!reader.garbled);
        CHECK_EQUAL(0, log.CountOf("Dropping the host connection"));
        REQUIRE CHECK(gotReport);
        REQUIRE CHECK_EQUAL(size_t(kLines) + 1, reader.messages.size());
        for (int i = 0; i < kLines; ++i)
        {
            char start[16];
            std::snprintf(start, sizeof(start), "line %05d", i);
            CHECK_EQUAL(256u * 1024u, reader.messages[size_t(i)].payload.size());
            CHECK_EQUAL(std::string(start), Text(reader.messages[size_t(i)]).substr(0, std::strlen(start)));
        }
        CHECK(report == reader.messages.back().payload);
    }
}
