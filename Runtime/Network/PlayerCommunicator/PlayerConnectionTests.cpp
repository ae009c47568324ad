#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include "Runtime/Network/testing/TestHost.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace PlayerConnectionTestsDetail
{
    // A development game's folder whose config file each case writes; the
    // connection stays on loopback.
    struct ConfigFixture
    {
        ConfigFixture() : folder(nullptr) { PlayerConnection::Cleanup(); }
        ~ConfigFixture()
        {
            PlayerConnection::Cleanup();
            testhost::UseLoopbackPlayerConnection();
        }
        void WriteConfig(const char* text) { folder.WriteConfig(text); }
        template<class Condition>
        bool PollUntil(Condition condition)
        {
            return testhost::PollUntil([] { PlayerConnection::Poll(); }, condition);
        }
        testhost::DevelopmentDataFolder folder;
    };

    std::vector<unsigned> gAcceptedGuids;
    void RecordAcceptedGuid(unsigned guid) { gAcceptedGuids.push_back(guid); }

    std::string FieldOf(const std::string& announcement, const std::string& name)
    {
        const std::string key = "[" + name + "] ";
        const size_t at = announcement.find(key);
        if (at == std::string::npos)
            return "";
        const size_t start = at + key.size();
        return announcement.substr(start, announcement.find(' ', start) - start);
    }

    // A game thread's message held inside the first clean-log handler until
    // the main thread has changed the list, and a handler that counts it.
    std::atomic<bool> gGameLineHeld{false};
    std::atomic<bool> gHandlersChanged{false};
    std::atomic<int> gGameLineCleanCalls{0};
    thread_local bool tIsGameThread = false;
    const char* const kGameLine = "logged by a game thread while the player quits";

    bool WaitFor(const std::atomic<bool>& flag)
    {
        return testwait::Until([&] { return flag.load(); });
    }

    bool HoldGameLine(LogType, const char*, va_list)
    {
        if (tIsGameThread && !gGameLineHeld.exchange(true))
            WaitFor(gHandlersChanged);
        return true;
    }

    bool CountGameLine(LogType, const char* format, va_list args)
    {
        char text[256];
        vsnprintf(text, sizeof(text), format, args);
        if (strstr(text, kGameLine) != nullptr)
            ++gGameLineCleanCalls;
        return true;
    }
}
using namespace PlayerConnectionTestsDetail;

SUITE(PlayerConnectionTests)
{
    TEST_FIXTURE(ConfigFixture, Configuration_ModesAndAnnouncedFields)
    {
        struct Case
        {
            const char* config;
            bool allowDebugging;
            const char* flags;
            const char* editorId;
            const char* debug;
            bool formatError;
        };
        // Without a config file the cases are debug builds.
        const Case cases[] = {
            {nullptr, true, "2", "4294967295", "1", false},
            {"listen 42 1 0", false, "2", "42", "1", false},
            {"listen 42 0 0 trailing words", true, "2", "42", "0", false},
            // Neither a listen line nor a connect line.
            {"listen 42 1", true, "2", "4294967295", "1", true},
            {"listen 42 1", false, "2", "4294967295", "0", true},
            {"connect 10.0.0.1.2.3.4.5.6.7.8.9", false, "2", "4294967295", "0", true},
        };
        for (const Case& c : cases)
        {
            WriteConfig(c.config);
            ScopedLogCapture log;
            PlayerConnection::Initialize(folder.Path(), c.allowDebugging, c.config == nullptr);
            REQUIRE CHECK(PlayerConnection::IsInitialized());
            PlayerConnection& connection = PlayerConnection::Get();
            CHECK_EQUAL(int(PlayerConnection::kListenMode), int(connection.GetMode()));
            const std::string& text = connection.GetAnnounceText();
            CHECK_EQUAL(c.flags, FieldOf(text, "Flags"));
            CHECK_EQUAL(c.editorId, FieldOf(text, "EditorId"));
            CHECK_EQUAL(c.debug, FieldOf(text, "Debug"));
            CHECK_EQUAL("1048832", FieldOf(text, "Version"));
            CHECK_EQUAL(std::to_string(connection.GetLocalGuid()), FieldOf(text, "Guid"));
            CHECK_EQUAL(std::to_string(connection.GetListenPort()), FieldOf(text, "Port"));
            CHECK_EQUAL(c.formatError ? 1 : 0, log.CountOf("PlayerConnection config should be in the format"));
            PlayerConnection::Cleanup();
        }
    }

    TEST(AnnounceText_FormatAndHostNameSpaces)
    {
        const std::string text = PlayerConnection::MakeAnnounceText("10.0.0.5", 55012, 3, 77, 42, "my_box", 1);
        CHECK_EQUAL("[IP] 10.0.0.5 [Port] 55012 [Flags] 3 [Guid] 77 [EditorId] 42 [Version] 1048832 [Id] ZEZIvover(my_box) [Debug] 1", text);
        GeneralConnection::MulticastInfo info;
        CHECK(info.Parse(text.c_str(), nullptr));
        CHECK(info.m_IsCorrectVersion);
        CHECK_EQUAL("ZEZIvover(my_box)", info.m_Identifier);
    }

    TEST_FIXTURE(ConfigFixture, OnlyADevelopmentGame_StartsTheConnection)
    {
        struct Case
        {
            const char* config;
            bool debugBuild;
            bool started;
        };
        const Case cases[] = {
            {nullptr, false, false},
            {nullptr, true, true},
            {"listen 0 0 0", false, true},
            {"connect 127.0.0.1", false, true},
        };
        testhost::TcpListener host;
        testhost::UseLoopbackPlayerConnection(0, host.GetPort());
        for (const Case& c : cases)
        {
            WriteConfig(c.config);
            std::thread accepter;
            if (c.config != nullptr && std::string(c.config).compare(0, 7, "connect") == 0)
                accepter = std::thread([&] {
                    const int handle = host.Accept();
                    if (handle >= 0)
                        close(handle);
                });
            PlayerConnection::Initialize(folder.Path(), true, c.debugBuild);
            if (accepter.joinable())
                accepter.join();
            CHECK_EQUAL(c.started, PlayerConnection::IsInitialized());
            CHECK_EQUAL(c.config != nullptr, PlayerConnection::HasConfigFile(folder.Path()));
            // Nothing to poll and nothing to quit without one.
            PlayerConnection::Poll();
            PlayerConnection::SendQuitAndDisconnectAll();
            CHECK(!PlayerConnection::GetRunInBackground() || c.started);
            PlayerConnection::Cleanup();
        }
    }

    TEST_FIXTURE(ConfigFixture, ListenMode_AcceptsHostsWithGUIDsInConnectOrder_ForwardsLogAndQuits)
    {
        WriteConfig("listen 0 0 0");
        PlayerConnection::Initialize(folder.Path(), false);
        REQUIRE CHECK(PlayerConnection::IsInitialized());
        PlayerConnection& connection = PlayerConnection::Get();
        REQUIRE CHECK(connection.GetListenPort() != 0);
        {
            // A second start changes nothing.
            const unsigned guid = connection.GetLocalGuid();
            PlayerConnection::Initialize(folder.Path(), true);
            CHECK_EQUAL(guid, PlayerConnection::Get().GetLocalGuid());
            CHECK(!PlayerConnection::Get().AllowDebugging());
        }

        gAcceptedGuids.clear();
        connection.RegisterConnectionHandler(RecordAcceptedGuid);
        testhost::TcpPeer first, second;
        REQUIRE CHECK(first.Connect(connection.GetListenPort()));
        CHECK(PollUntil([&] { return connection.GetConnectionCount() == 1; }));
        REQUIRE CHECK(second.Connect(connection.GetListenPort()));
        CHECK(PollUntil([&] { return connection.GetConnectionCount() == 2; }));
        connection.UnregisterConnectionHandler(RecordAcceptedGuid);
        REQUIRE CHECK_EQUAL(2u, gAcceptedGuids.size());
        CHECK(gAcceptedGuids[0] != 0u);
        CHECK_EQUAL(gAcceptedGuids[0] + 1, gAcceptedGuids[1]);

        InstallPlayerConnectionLogging(true);
        ExpectLogMessageTriggeredByTest(LogType_Log, "forwarded line 7");
        LogString(Format("forwarded line %d", 7));
        InstallPlayerConnectionLogging(false);
        for (testhost::TcpPeer* host : {&first, &second})
        {
            bool sawLine = false;
            testhost::Message message;
            while (!sawLine && host->ReceiveMessage(message))
                sawLine = message.id == GeneralConnection::kLogMessage &&
                          std::string(message.payload.begin(), message.payload.end()).find("forwarded line 7") != std::string::npos;
            CHECK(sawLine);
        }

        PlayerConnection::SendQuitAndDisconnectAll();
        CHECK_EQUAL(0u, connection.GetConnectionCount());
        bool sawQuit = false;
        testhost::Message message;
        while (!sawQuit && first.ReceiveMessage(message))
            sawQuit = message.id == GeneralConnection::kPlayerQuitMessage && message.payload.empty();
        CHECK(sawQuit);
    }

    TEST_FIXTURE(ConfigFixture, ListenMode_AnnouncesItsTextOncePolled)
    {
        testhost::UdpListener listener(testhost::LoopbackAnnouncePort());
        REQUIRE CHECK(listener.IsBound());
        WriteConfig("listen 42 1 0");
        PlayerConnection::Initialize(folder.Path(), false);
        REQUIRE CHECK(PlayerConnection::IsInitialized());
        PlayerConnection::Poll();
        std::string received;
        REQUIRE CHECK(listener.Receive(received));
        CHECK_EQUAL(PlayerConnection::Get().GetAnnounceText(), std::string(received.c_str()));
        // The terminating zero travels with the text.
        CHECK_EQUAL(PlayerConnection::Get().GetAnnounceText().size() + 1, received.size());
    }

    TEST_FIXTURE(ConfigFixture, ConnectMode_ConnectsToTheFirstHostThatAnswers)
    {
        testhost::TcpListener host;
        testhost::UseLoopbackPlayerConnection(0, host.GetPort());
        WriteConfig("connect 127.0.0.1");
        std::thread accepter([&] {
            const int handle = host.Accept();
            if (handle >= 0)
                close(handle);
        });
        PlayerConnection::Initialize(folder.Path(), false);
        accepter.join();
        REQUIRE CHECK(PlayerConnection::IsInitialized());
        CHECK_EQUAL(int(PlayerConnection::kConnectMode), int(PlayerConnection::Get().GetMode()));
        CHECK_EQUAL(1, PlayerConnection::Get().GetConnectAddressCount());
        CHECK_EQUAL("127.0.0.1", PlayerConnection::Get().GetConnectAddress());
        CHECK_EQUAL(1u, PlayerConnection::Get().GetConnectionCount());
    }

    TEST(FileRecord_NameThenContentLengthThenPrefixAndData)
    {
        const char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
        const std::string record = MakeFileTransferRecord("a.png", data, 10, nullptr, 0);
        REQUIRE CHECK_EQUAL(23u, record.size());
        CHECK_EQUAL(std::string("\x05\0\0\0a.png\x0a\0\0\0", 13), record.substr(0, 13));
        CHECK_EQUAL(std::string(data, 10), record.substr(13));
        const std::string prefixed = MakeFileTransferRecord("b", data, 2, "PP", 2);
        CHECK_EQUAL(std::string("\x01\0\0\0b\x04\0\0\0PP01", 13), prefixed);
    }

    TEST_FIXTURE(ConfigFixture, FileTransfer_SaysSoOnTheConsoleAndReachesTheConnectedHost)
    {
        const char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
        const char* kLine = "about to send file over playerconnection shot.png  with length 10\n";
        {
            // No connection (a release game): nothing is sent, nor said.
            logtest::LogCapture log;
            TransferFileOverPlayerConnection("shot.png", data, 10, nullptr, 0);
            CHECK(log.Text().find("about to send file") == std::string::npos);
        }
        // Turned on by the data folder's config file, whatever the default.
        WriteConfig("listen 42 0 0");
        PlayerConnection::Initialize(folder.Path(), false);
        REQUIRE CHECK(PlayerConnection::IsInitialized());
        PlayerConnection& connection = PlayerConnection::Get();
        testhost::TcpPeer host;
        REQUIRE CHECK(host.Connect(connection.GetListenPort()));
        REQUIRE CHECK(PollUntil([&] { return connection.GetConnectionCount() == 1; }));

        logtest::LogCapture log;
        TransferFileOverPlayerConnection("shot.png", data, 10, nullptr, 0);
        CHECK_EQUAL(1u, log.Count());
        CHECK_EQUAL(kLine, log.Text());
        PlayerConnection::Poll();
        bool sawFile = false;
        testhost::Message message;
        while (!sawFile && host.ReceiveMessage(message))
            sawFile = message.id == GeneralConnection::kFileTransferMessage &&
                      std::string(message.payload.begin(), message.payload.end()) == MakeFileTransferRecord("shot.png", data, 10, nullptr, 0);
        CHECK(sawFile);
    }

    TEST_FIXTURE(ConfigFixture, WaitOnStartup_AnnouncesEvery10msUntilAHostConnects)
    {
        unsigned short port = 0;
        {
            testhost::TcpListener probe;
            port = probe.GetPort();
        }
        testhost::UseLoopbackPlayerConnection(port, PlayerConnection::kHostPort);
        testhost::UdpListener listener(testhost::LoopbackAnnouncePort());
        WriteConfig("listen 42 1 1");
        // The start waits past any bound of the test, so only the host's
        // connection can end it within one.
        PlayerConnection::HostLimits limits;
        limits.startupWaitMs = unsigned(2 * testhost::kWaitMs);
        PlayerConnection::SetHostLimitsForTests(limits);
        testhost::TcpPeer host;
        // The host connects once the waiting player has announced itself as
        // often as the one-second period could not within the bound: the
        // short period's announcements come a pass of the wait apart, and
        // however slowly the machine runs its passes, they come long before.
        const int kAnnouncements = int(testhost::kWaitMs / 1000) + 2;
        int announcements = 0;
        std::chrono::steady_clock::duration firstToLast{};
        std::thread connector([&] {
            std::string text;
            std::chrono::steady_clock::time_point first;
            while (announcements < kAnnouncements && listener.Receive(text))
            {
                if (++announcements == 1)
                    first = std::chrono::steady_clock::now();
            }
            firstToLast = std::chrono::steady_clock::now() - first;
            testwait::Until([&] { return host.Connect(port); });
        });
        logtest::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        PlayerConnection::Initialize(folder.Path(), false);
        const auto waited = std::chrono::steady_clock::now() - start;
        connector.join();
        PlayerConnection::SetHostLimitsForTests(PlayerConnection::HostLimits());
        REQUIRE CHECK(PlayerConnection::IsInitialized());
        PlayerConnection& connection = PlayerConnection::Get();
        CHECK(connection.WaitOnStartup());
        CHECK_EQUAL(1u, connection.GetConnectionCount());
        CHECK(waited < testwait::kEventBound);
        CHECK(log.Text().find("Timed out. Continuing without host connection.") == std::string::npos);
        CHECK_EQUAL("3", FieldOf(connection.GetAnnounceText(), "Flags"));
        CHECK_EQUAL("42", FieldOf(connection.GetAnnounceText(), "EditorId"));
        REQUIRE CHECK_EQUAL(kAnnouncements, announcements);
        CHECK(firstToLast < testwait::kEventBound);
    }

    TEST_FIXTURE(ConfigFixture, CleanLogHandlers_RemovedAtShutdownWhileAGameThreadLogs_RunOncePerMessage)
    {
        gGameLineHeld = false;
        gHandlersChanged = false;
        gGameLineCleanCalls = 0;
        ExpectLogMessageTriggeredByTest(LogType_Log, kGameLine);
        AddCleanLogEntryHandler(HoldGameLine);
        InstallPlayerConnectionLogging(true);
        AddCleanLogEntryHandler(CountGameLine);

        std::thread game([] {
            tIsGameThread = true;
            LogString(kGameLine);
        });
        const bool held = WaitFor(gGameLineHeld);
        // The shutdown's removal, while the message is among the handlers.
        InstallPlayerConnectionLogging(false);
        gHandlersChanged = true;
        game.join();
        RemoveCleanLogEntryHandler(CountGameLine);
        RemoveCleanLogEntryHandler(HoldGameLine);

        CHECK(held);
        CHECK_EQUAL(1, gGameLineCleanCalls.load());
    }
}
