#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Network/PlayerCommunicator/GeneralConnection.h"
#include "Runtime/Network/PlayerCommunicator/StreamSocketUtility.h"
#include "Runtime/Network/testing/TestHost.h"
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
    struct TestConnection : GeneralConnection
    {
        bool IsServer() const override { return true; }
    };

    struct Delivery
    {
        int handler;
        std::vector<uint8_t> payload;
        unsigned guid;
    };
    std::vector<Delivery> gDeliveries;
    std::vector<unsigned> gConnected;
    std::vector<unsigned> gDisconnected;

    void Deliver(int handler, const void* data, unsigned size, unsigned guid)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        gDeliveries.push_back(Delivery{handler, std::vector<uint8_t>(bytes, bytes + size), guid});
    }
    void FirstHandler(const void* data, unsigned size, unsigned guid) { Deliver(1, data, size, guid); }
    void SecondHandler(const void* data, unsigned size, unsigned guid) { Deliver(2, data, size, guid); }
    void OnConnected(unsigned guid) { gConnected.push_back(guid); }
    void OnDisconnected(unsigned guid) { gDisconnected.push_back(guid); }

    // A player-side connection with one host peer as GUID 1.
    struct ConnectionFixture
    {
        ConnectionFixture()
        {
            gDeliveries.clear();
            gConnected.clear();
            gDisconnected.clear();
            int handle = -1;
            if (testhost::MakeConnectedPair(host, handle))
                connection.RegisterConnection(1, handle);
        }

        template<class Condition>
        bool PollUntil(Condition condition)
        {
            return testhost::PollUntil([this] { this->connection.Poll(); }, condition);
        }

        testhost::TcpPeer host;
        TestConnection connection;
    };
}

namespace GeneralConnectionTestsEarning
{
GeneralConnection* gEffectOn = nullptr;
void TakesEffect(const void*, unsigned, unsigned)
{
    gEffectOn->NoteMessageTookEffect();
}
void ChangesNothing(const void*, unsigned, unsigned) {}
bool gMarkerSeen = false;
void SeesMarker(const void*, unsigned, unsigned)
{
    gMarkerSeen = true;
}
}

SUITE(GeneralConnectionTests)
{
    // Only a message of the shape its kind registered, that its handler
    // says took effect, starts a host's link.
    TEST(AHostsStart_NeedsTheKindsExactPayloadShape_AndAnEffect)
    {
        using namespace GeneralConnectionTestsEarning;
        struct Case
        {
            const char* name;
            GeneralConnection::PayloadShape shape;
            GeneralConnection::MessageHandler handler;
            std::string payload;
            bool starts;
        };
        const Case cases[] = {
            {"one word", GeneralConnection::IsOneWordPayload, TakesEffect, std::string(4, '\1'), true},
            {"a word short", GeneralConnection::IsOneWordPayload, TakesEffect, std::string(3, '\1'), false},
            {"a byte", GeneralConnection::IsOneWordPayload, TakesEffect, std::string(1, '\0'), false},
            {"a word and a byte", GeneralConnection::IsOneWordPayload, TakesEffect, std::string(5, '\1'), false},
            {"no word", GeneralConnection::IsOneWordPayload, TakesEffect, std::string(), false},
            {"an empty request", GeneralConnection::IsEmptyPayload, TakesEffect, std::string(), true},
            {"a request with bytes", GeneralConnection::IsEmptyPayload, TakesEffect, std::string(1, 'x'), false},
            {"a zero-ended name", GeneralConnection::IsZeroEndedNamePayload, TakesEffect, std::string("Update\0", 7),
             true},
            {"a lone zero", GeneralConnection::IsZeroEndedNamePayload, TakesEffect, std::string(1, '\0'), false},
            {"a name without its zero", GeneralConnection::IsZeroEndedNamePayload, TakesEffect, "Update", false},
            {"two names", GeneralConnection::IsZeroEndedNamePayload, TakesEffect, std::string("a\0b\0", 4), false},
            {"a kind with no shape", nullptr, TakesEffect, std::string(4, '\1'), false},
            {"a message that changes nothing", GeneralConnection::IsOneWordPayload, ChangesNothing,
             std::string(4, '\1'), false},
        };
        for (const Case& c : cases)
        {
            TestConnection connection;
            gEffectOn = &connection;
            testhost::TcpPeer host;
            int handle = -1;
            REQUIRE CHECK(testhost::MakeConnectedPair(host, handle));
            connection.RegisterConnection(1, handle);
            connection.RegisterMessageHandler(GeneralConnection::kEnableProfilerMessage, c.handler, c.shape);
            connection.RegisterMessageHandler(GeneralConnection::kLogMessage, SeesMarker);
            gMarkerSeen = false;
            // A marker comes after it: once that is handled, so was the
            // message before it.
            REQUIRE CHECK(host.SendMessage(GeneralConnection::kEnableProfilerMessage, c.payload.data(),
                                           uint32_t(c.payload.size())));
            REQUIRE CHECK(host.SendMessage(GeneralConnection::kLogMessage, nullptr, 0));
            const auto peer = connection.GetConnection(1);
            REQUIRE CHECK(peer != nullptr);
            REQUIRE CHECK(testhost::PollUntil([&] { connection.Poll(); }, [] { return gMarkerSeen; }));
            if (peer->HasStarted() != c.starts)
                printf("%s: %s\n", c.name, c.starts ? "did not start the link" : "started the link");
            CHECK_EQUAL(c.starts, peer->HasStarted());
            gEffectOn = nullptr;
        }
    }

    TEST_FIXTURE(ConnectionFixture, Messages_WrongMagicIsSkippedAHeaderAtATime_AnEmptyPayloadStillReachesItsHandler)
    {
        REQUIRE CHECK_EQUAL(1u, connection.GetConnectionCount());
        connection.RegisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
        const uint8_t payload[3] = {7, 8, 9};
        CHECK(host.SendMessage(100, payload, 0, 0x1234));  // a header of another magic
        CHECK(host.SendMessage(100, payload, 3));
        CHECK(host.SendMessage(100, nullptr, 0));
        CHECK(host.SendMessage(77, payload, 3));  // no handler: dropped
        CHECK(PollUntil([] { return gDeliveries.size() >= 2; }));
        REQUIRE CHECK_EQUAL(2u, gDeliveries.size());
        CHECK(gDeliveries[0].payload == std::vector<uint8_t>(payload, payload + 3));
        CHECK_EQUAL(1u, gDeliveries[0].guid);
        CHECK(gDeliveries[1].payload.empty());
        connection.UnregisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
    }

    TEST_FIXTURE(ConnectionFixture, AMessageLargerThanTheRing_ArrivesWholeThroughTheCopy)
    {
        connection.RegisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
        std::vector<uint8_t> big(9 * 1024 * 1024);
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = uint8_t(i * 31 + (i >> 12));
        std::thread sender([&] { host.SendMessage(100, big.data(), uint32_t(big.size())); });
        const bool arrived = PollUntil([] { return !gDeliveries.empty(); });
        sender.join();
        CHECK(arrived);
        if (!gDeliveries.empty())
            CHECK(gDeliveries[0].payload == big);
        connection.UnregisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
    }

    TEST_FIXTURE(ConnectionFixture, AnOversizedHeader_DropsThePeerWithAnErrorAndAllocatesNothing)
    {
        connection.RegisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
        ScopedLogCapture log;
        const uint32_t tooLarge = uint32_t(GeneralConnection::kMaxReceivedPayloadSize) + 1;
        uint8_t header[8] = {0x8F, 0x4E, 100, 0, uint8_t(tooLarge), uint8_t(tooLarge >> 8), uint8_t(tooLarge >> 16), uint8_t(tooLarge >> 24)};
        CHECK(host.SendBytes(header, sizeof(header)));
        CHECK(PollUntil([&] { return connection.GetConnectionCount() == 0; }));
        CHECK_EQUAL(1, log.CountOf("Dropping the host connection"));
        CHECK(gDeliveries.empty());
        connection.UnregisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
    }

    TEST_FIXTURE(ConnectionFixture, APeerThatVanishesMidPayload_HandsNoPartialMessageOver)
    {
        connection.RegisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
        const uint32_t announced = 100000;
        uint8_t header[8] = {0x8F, 0x4E, 100, 0, uint8_t(announced), uint8_t(announced >> 8), uint8_t(announced >> 16), 0};
        std::vector<uint8_t> part(500, 1);
        CHECK(host.SendBytes(header, sizeof(header)));
        CHECK(host.SendBytes(part.data(), part.size()));
        host.Close();
        CHECK(PollUntil([&] { return connection.GetConnectionCount() == 0; }));
        CHECK(gDeliveries.empty());
        connection.UnregisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
    }

    TEST_FIXTURE(ConnectionFixture, MessagesFromTwoThreads_ArriveWholeNeverInterleaved)
    {
        const int kPerThread = 200;
        auto sendMany = [&](uint8_t value) {
            std::vector<uint8_t> payload(3000 + value, value);
            for (int i = 0; i < kPerThread; ++i)
                connection.SendMessage(1, GeneralConnection::kLogMessage, payload.data(), unsigned(payload.size()));
        };
        std::thread first(sendMany, uint8_t(1));
        std::thread second(sendMany, uint8_t(2));
        int counts[3] = {};
        bool whole = true;
        for (int received = 0; received < 2 * kPerThread; ++received)
        {
            testhost::Message message;
            if (!host.ReceiveMessage(message))
            {
                whole = false;
                break;
            }
            const uint8_t value = message.payload.empty() ? 0 : message.payload[0];
            whole = whole && message.id == 100 && (value == 1 || value == 2) && message.payload.size() == size_t(3000 + value) &&
                    std::vector<uint8_t>(message.payload.size(), value) == message.payload;
            ++counts[value < 3 ? value : 0];
        }
        first.join();
        second.join();
        CHECK(whole);
        CHECK_EQUAL(kPerThread, counts[1]);
        CHECK_EQUAL(kPerThread, counts[2]);
    }

    TEST_FIXTURE(ConnectionFixture, SendingWhileThePeerIsRemoved_NeverTouchesAGoneConnection)
    {
        std::atomic<bool> stop(false);
        std::atomic<int> sends(0);
        std::thread sender([&] {
            const char text[] = "log line";
            while (!stop.load())
            {
                connection.SendMessage(0, GeneralConnection::kLogMessage, text, sizeof(text));
                ++sends;
            }
        });
        // The peer goes while the sender is well under way.
        testwait::Until([&] { return sends.load() >= 100; });
        connection.Disconnect(1);
        CHECK_EQUAL(0u, connection.GetConnectionCount());
        stop.store(true);
        sender.join();
    }

    TEST_FIXTURE(ConnectionFixture, HandlerRegistration_DuplicatesAndMissingOnesAreLogged_TheLaterHandlerWins)
    {
        {
            ScopedLogCapture log;
            connection.RegisterMessageHandler(GeneralConnection::kLogMessage, FirstHandler);
            connection.RegisterMessageHandler(GeneralConnection::kLogMessage, SecondHandler);
            CHECK_EQUAL(1, log.CountOf("MessageHandler already registered"));
        }
        CHECK(host.SendMessage(100, "x", 1));
        CHECK(PollUntil([] { return !gDeliveries.empty(); }));
        REQUIRE CHECK_EQUAL(1u, gDeliveries.size());
        CHECK_EQUAL(2, gDeliveries[0].handler);
        connection.UnregisterMessageHandler(GeneralConnection::kLogMessage, SecondHandler);
        ScopedLogCapture log;
        connection.UnregisterMessageHandler(GeneralConnection::kLogMessage, SecondHandler);
        CHECK_EQUAL(1, log.CountOf("MessageHandler not registered"));
    }

    TEST_FIXTURE(ConnectionFixture, ConnectionHandlers_ALateSubscriberHearsOfEveryPeerInGUIDOrder)
    {
        testhost::TcpPeer secondHost;
        int handle = -1;
        REQUIRE CHECK(testhost::MakeConnectedPair(secondHost, handle));
        connection.RegisterConnection(5, handle);
        connection.RegisterConnectionHandler(OnConnected);
        CHECK(gConnected == std::vector<unsigned>({1, 5}));
        connection.RegisterDisconnectionHandler(OnDisconnected);
        connection.Disconnect(1);
        CHECK(gDisconnected == std::vector<unsigned>({1}));
        connection.UnregisterDisconnectionHandler(OnDisconnected);
        CHECK(gDisconnected == std::vector<unsigned>({1, 5}));
        connection.UnregisterConnectionHandler(OnConnected);
        // A vanished peer goes at the end of a poll.
        secondHost.Close();
        CHECK(PollUntil([&] { return connection.GetConnectionCount() == 0; }));
        CHECK(gDisconnected == std::vector<unsigned>({1, 5}));
    }

    TEST_FIXTURE(ConnectionFixture, SendMessage_HeaderIsMagicIDAndSizeLittleEndian)
    {
        const char text[] = "abc";
        connection.SendMessage(0, GeneralConnection::kLogMessage, text, 3);
        uint8_t bytes[11] = {};
        REQUIRE CHECK(host.ReceiveBytes(bytes, sizeof(bytes)));
        const uint8_t expected[11] = {0x8F, 0x4E, 100, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
        CHECK_ARRAY_EQUAL(expected, bytes, 11);
        CHECK(connection.GetLocalGuid() != 0u);
    }

    TEST(MulticastInfo_ParsesTheAnnouncement_RefusesMissingFields_BoundsLongTokens)
    {
        const std::string longToken(400, 'x');
        struct Case
        {
            std::string text;
            bool parses;
            bool correctVersion;
            const char* identifier;
        };
        const Case cases[] = {
            {"[IP] 10.1.2.3 [Port] 55123 [Flags] 3 [Guid] 77 [EditorId] 42 [Version] 1048832 [Id] ZEZIvover(box) [Debug] 1", true, true,
             "ZEZIvover(box)"},
            {"[IP] 10.1.2.3 [Port] 55123 [Flags] 3 [Guid] 77 [EditorId] 42 [Version] 7 [Id] ZEZIvover(box) [Debug] 1", true, false,
             "ZEZIvover(box)"},
            {"[IP] 10.1.2.3 [Port] 55123 [Flags] 3 [Guid] 77 [EditorId] 42 [Version] 1048832 [Id] ZEZIvover(box)", false, false, ""},
            {"[IP] " + longToken + " [Port] 1 [Flags] 0 [Guid] 1 [EditorId] 1 [Version] 1048832 [Id] a [Debug] 0", false, false, ""},
            {"[IP] 1.2.3.4 [Port] 1 [Flags] 0 [Guid] 1 [EditorId] 1 [Version] 1048832 [Id] " + longToken + " [Debug] 0", false, false, ""},
            {"", false, false, ""},
        };
        for (const Case& c : cases)
        {
            GeneralConnection::MulticastInfo info;
            CHECK_EQUAL(c.parses, info.Parse(c.text.c_str(), nullptr));
            CHECK_EQUAL(c.correctVersion, info.m_IsCorrectVersion);
            if (c.parses)
            {
                CHECK_EQUAL("10.1.2.3", info.m_IP);
                CHECK_EQUAL(55123u, info.m_Port);
                CHECK_EQUAL(3u, info.m_Flags);
                CHECK_EQUAL(77u, info.m_Guid);
                CHECK_EQUAL(42u, info.m_EditorGuid);
                CHECK_EQUAL(c.identifier, info.m_Identifier);
            }
            else
            {
                CHECK_EQUAL(0u, info.m_Port);
                CHECK_EQUAL(0u, info.m_Guid);
            }
        }
        GeneralConnection::MulticastInfo fromSender;
        sockaddr_in sender;
        std::memset(&sender, 0, sizeof(sender));
        sender.sin_family = AF_INET;
        sender.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        CHECK(fromSender.Parse(cases[0].text.c_str(), &sender));
        CHECK_EQUAL("127.0.0.1", fromSender.m_IP);
        CHECK(fromSender.m_IsLocalhost);
    }

    // What a host makes the player log over and over: a line of a kind a
    // minute of the link's clock at most, the next one with the count of
    // those held back; another kind, and a GUID no peer has, are their own.
    TEST_FIXTURE(ConnectionFixture, LinesAboutAHost_AreWrittenOnceAMinute_WithTheCountHeldBack)
    {
        ScopedLogCapture log;
        // 200 refusals 0.75 s apart: at 0, 60 and 120 s.
        for (int i = 0; i < 200; ++i)
        {
            connection.LogAboutHost(1, GeneralConnection::kRefusedRequestLine, LogType_Warning, "refused request");
            streamsocket::AdvanceMonotonicClockForTests(750000000ull);
        }
        connection.LogAboutHost(1, GeneralConnection::kSkippedFrameLine, LogType_Warning, "skipped frame");
        connection.LogAboutHost(7, GeneralConnection::kRefusedRequestLine, LogType_Error, "unknown host");
        connection.LogAboutHost(7, GeneralConnection::kRefusedRequestLine, LogType_Error, "unknown host");
        CHECK_EQUAL(3, log.CountOf("refused request"));
        CHECK_EQUAL(2, log.CountOf("refused request (host 1: 79 more since the last such line)"));
        CHECK_EQUAL(1, log.CountOf("skipped frame"));
        CHECK_EQUAL(2, log.CountOf("unknown host"));
    }
}
