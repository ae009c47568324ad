#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoMessageQueue.h"
#include "Runtime/Networking/LanvoNetLibraryManager.h"
#include "Runtime/Networking/LanvoReactor.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoVirtualWsUserHost.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <libwebsockets.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace lanvowshosttests
{
    using Lanvo::NetLibraryManager;

    // A real WebSocket client on 127.0.0.1 speaking the "norvogame"
    // sub-protocol; it answers pings only while it is serviced.
    class WsClient
    {
    public:
        explicit WsClient(int port)
        {
            lws_context_creation_info info;
            memset(&info, 0, sizeof(info));
            info.port = CONTEXT_PORT_NO_LISTEN;
            info.protocols = kProtocols;
            info.gid = -1;
            info.uid = -1;
            info.user = this;
            m_Context = lws_create_context(&info);
            if (m_Context == nullptr)
                return;
            lws_client_connect_info connect;
            memset(&connect, 0, sizeof(connect));
            connect.context = m_Context;
            connect.address = "127.0.0.1";
            connect.port = port;
            connect.path = "/";
            connect.host = "127.0.0.1";
            connect.origin = "127.0.0.1";
            connect.protocol = "norvogame";
            connect.pwsi = &m_Socket;
            lws_client_connect_via_info(&connect);
        }
        ~WsClient()
        {
            if (m_Context)
                lws_context_destroy(m_Context);
        }

        void Service()
        {
            if (m_Context)
                lws_service(m_Context, -1);
        }
        void Send(const std::string& frame)
        {
            m_Outgoing.push_back(frame);
            if (m_Socket && m_Established)
                lws_callback_on_writable(m_Socket);
        }
        bool Established() const { return m_Established; }
        size_t Unsent() const { return m_Outgoing.size(); }
        bool Closed() const { return m_Closed; }
        const std::vector<std::string>& Received() const { return m_Received; }
        // The status of the close frame the server sent, 0 for none.
        int PeerCloseStatus() const { return m_PeerCloseStatus; }

    private:
        static int Callback(lws* socket, lws_callback_reasons reason, void*, void* in, size_t length)
        {
            WsClient* self = static_cast<WsClient*>(lws_context_user(lws_get_context(socket)));
            if (self == nullptr)
                return 0;
            switch (reason)
            {
                case LWS_CALLBACK_CLIENT_ESTABLISHED:
                    self->m_Established = true;
                    if (!self->m_Outgoing.empty())
                        lws_callback_on_writable(socket);
                    break;
                case LWS_CALLBACK_CLIENT_RECEIVE:
                    self->m_Partial.append(static_cast<const char*>(in), length);
                    if (lws_is_final_fragment(socket))
                    {
                        self->m_Received.push_back(self->m_Partial);
                        self->m_Partial.clear();
                    }
                    break;
                case LWS_CALLBACK_CLIENT_WRITEABLE:
                    if (!self->m_Outgoing.empty())
                    {
                        std::string frame = self->m_Outgoing.front();
                        self->m_Outgoing.pop_front();
                        std::vector<unsigned char> buffer(LWS_PRE + frame.size());
                        memcpy(buffer.data() + LWS_PRE, frame.data(), frame.size());
                        lws_write(socket, buffer.data() + LWS_PRE, frame.size(), LWS_WRITE_BINARY);
                        if (!self->m_Outgoing.empty())
                            lws_callback_on_writable(socket);
                    }
                    break;
                case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
                    if (length >= 2)
                    {
                        const unsigned char* status = static_cast<const unsigned char*>(in);
                        self->m_PeerCloseStatus = status[0] << 8 | status[1];
                    }
                    break;
                case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
                case LWS_CALLBACK_CLIENT_CLOSED:
                    self->m_Closed = true;
                    self->m_Socket = nullptr;
                    break;
                default:
                    break;
            }
            return 0;
        }

        static const lws_protocols kProtocols[];
        lws_context* m_Context = nullptr;
        lws* m_Socket = nullptr;
        bool m_Established = false;
        bool m_Closed = false;
        int m_PeerCloseStatus = 0;
        std::string m_Partial;
        std::deque<std::string> m_Outgoing;
        std::vector<std::string> m_Received;
    };

    const lws_protocols WsClient::kProtocols[] = {
        {"norvogame", &WsClient::Callback, 0, 0, 0, nullptr, 0},
        {nullptr, nullptr, 0, 0, 0, nullptr, 0},
    };

    struct Popped
    {
        Lanvo::RecEventType kind = Lanvo::kRecNothing;
        int host = -1, connection = 0, channel = 0, size = 0;
        uint8_t error = 0;
        std::string data;
    };

    struct WsFixture
    {
        explicit WsFixture(uint16_t connections = 3, uint16_t maxPacketSize = 2000, uint16_t receivedEvents = 1024,
                           uint8_t reactor = Lanvo::kPollReactor)
            : polled(reactor == Lanvo::kPollReactor)
        {
            LanvoGlobalProfile profile;
            profile.ReactorModel = reactor;
            profile.MaxPacketSize = maxPacketSize;
            manager.reset(new NetLibraryManager(&profile));
            LanvoHostTopology topology(lanvotest::QuickConfig(), connections);
            topology.ReceivedPoolSize = receivedEvents;
            hostId = manager->AddWsHost(&topology, "127.0.0.1", 0);
            port = manager->GetWsHost() ? manager->GetWsHost()->GetPort() : 0;
        }

        Popped Pop(int bufferSize = 16000)
        {
            Popped event;
            std::vector<char> buffer(size_t(bufferSize) + 1);
            event.kind = manager->PopData(event.host, event.connection, event.channel, buffer.data(), bufferSize, event.size,
                                          event.error);
            if (event.kind == Lanvo::kRecData && event.error == 0)
                event.data.assign(buffer.data(), size_t(event.size));
            return event;
        }

        // Passes of the server and of the serviced clients until done.
        bool PumpUntil(std::initializer_list<WsClient*> clients, const std::function<bool()>& done,
                       uint32_t milliseconds = kEventWaitMs)
        {
            uint32_t start = Lanvo::GetCurrentTimeStamp();
            while (Lanvo::GetCurrentTimeStamp() - start < milliseconds)
            {
                // Otherwise the reactor's thread serves the host.
                if (polled)
                    manager->Update();
                for (WsClient* client : clients)
                    client->Service();
                if (done())
                    return true;
                usleep(300);
            }
            return done();
        }

        Popped PumpUntilEvent(std::initializer_list<WsClient*> clients, uint32_t milliseconds = kEventWaitMs)
        {
            Popped event;
            PumpUntil(clients, [&] {
                event = Pop();
                return event.kind != Lanvo::kRecNothing;
            }, milliseconds);
            return event;
        }

        bool polled;
        std::unique_ptr<NetLibraryManager> manager;
        int hostId = -1;
        int port = 0;
    };

    // Queue nodes allocated from here on, for the test's life; unbounded after.
    struct ScopedQueueNodeBound
    {
        explicit ScopedQueueNodeBound(int nodes) { Lanvo::MessageQueueNodeAllocator::SetNodeBound(nodes); }
        ~ScopedQueueNodeBound() { Lift(); }
        void Lift() { Lanvo::MessageQueueNodeAllocator::SetNodeBound(-1); }
    };

SUITE(LanvoWsHostTests)
{
    TEST(WsHost_HandsOutTwoIdsOfThreeAndClosesTheThirdClient)
    {
        WsFixture fixture(3);
        REQUIRE CHECK_EQUAL(0xFFFE, fixture.hostId);
        REQUIRE CHECK(fixture.port > 0);
        WsClient first(fixture.port), second(fixture.port);
        Popped connect1 = fixture.PumpUntilEvent({&first, &second});
        Popped connect2 = fixture.PumpUntilEvent({&first, &second});
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(connect1.kind));
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(connect2.kind));
        CHECK_EQUAL(0xFFFE, connect1.host);
        CHECK_EQUAL(1, connect1.connection);
        CHECK_EQUAL(2, connect2.connection);

        WsClient third(fixture.port);
        CHECK(fixture.PumpUntil({&first, &second, &third}, [&] { return third.Closed(); }));
        CHECK_EQUAL(int(Lanvo::kRecNothing), int(fixture.Pop().kind));

        // A freed id is handed out again once its disconnect was popped.
        uint8_t error = 0;
        REQUIRE CHECK(fixture.manager->Disconnect(0xFFFE, 1, error));
        Popped gone = fixture.PumpUntilEvent({&first, &second});
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(gone.kind));
        CHECK_EQUAL(1, gone.connection);
        CHECK(fixture.PumpUntil({&first, &second}, [&] { return first.Closed(); }));
        WsClient fourth(fixture.port);
        Popped again = fixture.PumpUntilEvent({&second, &fourth});
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(again.kind));
        CHECK_EQUAL(3, again.connection);
    }

    // A close while every received event is taken is told once one is free,
    // and its id comes back: both later clients get in.
    TEST(WsHost_CloseWithoutAFreeEvent_IsReportedLaterAndItsIdComesBack)
    {
        WsFixture fixture(3, 2000, 0);
        logtest::LogCapture capture;
        {
            WsClient early(fixture.port);
            REQUIRE CHECK(fixture.PumpUntil({&early}, [&] { return early.Established(); }));
        }
        REQUIRE CHECK(fixture.PumpUntil(
            {}, [&] { return capture.Text().find("No free events for disconnection events") != std::string::npos; }));
        // The connect event, then the close it already stands for.
        Popped gone = fixture.PumpUntilEvent({});
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(gone.kind));
        CHECK_EQUAL(1, gone.connection);
        CHECK_EQUAL(int(Lanvo::kRecNothing), int(fixture.Pop().kind));

        // One at a time: the bus holds one event.
        WsClient first(fixture.port);
        Popped connect1 = fixture.PumpUntilEvent({&first});
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(connect1.kind));
        WsClient second(fixture.port);
        Popped connect2 = fixture.PumpUntilEvent({&first, &second});
        CHECK_EQUAL(int(Lanvo::kRecConnect), int(connect2.kind));
        CHECK(connect1.connection != connect2.connection);
        CHECK(!first.Closed() && !second.Closed());
    }

    // Frames a client floods in while the queues may allocate no node, on
    // the reactor's own thread as a game runs it and with the main thread
    // taking events as they come: a frame that finds no queue room is
    // dropped and said so, its event going back through the pool (the
    // release queue is the main thread's), and the frames that got through
    // arrive whole and in order. Once nodes can be had again, frames arrive
    // as ever.
    TEST(WsHost_FramesWithoutQueueRoom_AreDroppedAndSaid_TheRestArriveInOrder)
    {
        WsFixture fixture(3, 2000, 1024, Lanvo::kSelectReactor);
        REQUIRE CHECK(fixture.port > 0);
        logtest::LogCapture capture;
        WsClient client(fixture.port);
        REQUIRE CHECK_EQUAL(int(Lanvo::kRecConnect), int(fixture.PumpUntilEvent({&client}).kind));
        REQUIRE CHECK(fixture.PumpUntil({&client}, [&] { return client.Established(); }));
        const int kFrames = 1000;
        std::vector<int> arrived;
        // At most `most` events a pass: a slow main thread.
        auto takeArrived = [&](int most) {
            for (int taken = 0; taken < most; ++taken)
            {
                const Popped event = fixture.Pop();
                if (event.kind == Lanvo::kRecNothing)
                    return;
                if (event.kind == Lanvo::kRecData && event.size >= 1)
                    arrived.push_back(std::atoi(event.data.c_str()));
            }
        };
        // Frames taken before the bound: the queues then hold nodes to reuse.
        const int kBefore = 64;
        for (int i = 0; i < kBefore; ++i)
            client.Send(std::string("\x01") + std::to_string(i));
        fixture.PumpUntil({&client}, [&] {
            takeArrived(kBefore);
            return int(arrived.size()) == kBefore;
        });
        REQUIRE CHECK_EQUAL(kBefore, int(arrived.size()));
        {
            ScopedQueueNodeBound bound(0);
            for (int i = kBefore; i < kFrames; ++i)
                client.Send(std::string("\x01") + std::to_string(i));
            const char* kDropped = "No memory to queue a web socket event of connection 1; it is dropped";
            // One event every fourth pass, while the client sends one a
            // pass: the events waiting outgrow the nodes to reuse.
            int pass = 0;
            fixture.PumpUntil(
                {&client},
                [&] {
                    takeArrived(++pass % 4 == 0 ? 1 : 0);
                    return client.Unsent() == 0 && capture.Text().find(kDropped) != std::string::npos;
                },
                kEventWaitMs);
            CHECK(capture.Text().find(kDropped) != std::string::npos);
            // The dropped events went back through the pool: the received
            // events' release queue has the main thread alone as producer.
            CHECK(capture.Text().find("released on a second thread") == std::string::npos);
        }
        client.Send(std::string("\x01") + std::to_string(kFrames));
        fixture.PumpUntil(
            {&client},
            [&] {
                takeArrived(kFrames);
                return !arrived.empty() && arrived.back() == kFrames;
            },
            kEventWaitMs);
        REQUIRE CHECK(!arrived.empty());
        CHECK_EQUAL(kFrames, arrived.back());
        // Some were dropped: fewer than all frames and the last.
        CHECK(int(arrived.size()) <= kFrames);
        CHECK(std::is_sorted(arrived.begin(), arrived.end()));
        CHECK(std::adjacent_find(arrived.begin(), arrived.end()) == arrived.end());
        CHECK(!client.Closed());
    }

    TEST(WsHost_FramesCarryTheChannelInTheirFirstByte)
    {
        WsFixture fixture(4);
        WsClient client(fixture.port);
        REQUIRE CHECK_EQUAL(int(Lanvo::kRecConnect), int(fixture.PumpUntilEvent({&client}).kind));
        REQUIRE CHECK(fixture.PumpUntil({&client}, [&] { return client.Established(); }));
        client.Send(std::string("\x05" "ABC", 4));
        Popped message = fixture.PumpUntilEvent({&client});
        CHECK_EQUAL(int(Lanvo::kRecData), int(message.kind));
        CHECK_EQUAL(5, message.channel);
        CHECK_EQUAL(3, message.size);
        CHECK_EQUAL("ABC", message.data);

        uint8_t error = 0;
        CHECK(fixture.manager->Send(0xFFFE, 1, 2, "AB", 2, error));
        CHECK(fixture.PumpUntil({&client}, [&] { return !client.Received().empty(); }));
        REQUIRE CHECK_EQUAL(1u, client.Received().size());
        CHECK_EQUAL(std::string("\x02" "AB", 3), client.Received()[0]);

        // Too small a buffer keeps the message for the next pop.
        client.Send(std::string("\x01" "WXYZ", 5));
        Popped kept;
        fixture.PumpUntil({&client}, [&] { kept = fixture.Pop(3); return kept.kind != Lanvo::kRecNothing; });
        CHECK_EQUAL(int(Lanvo::kRecData), int(kept.kind));
        CHECK_EQUAL(int(Lanvo::kNetErrMessageTooLong), int(kept.error));
        CHECK_EQUAL(4, kept.size);
        CHECK_EQUAL("WXYZ", fixture.Pop().data);

        const struct { int connection; int error; } refused[] = {{0, Lanvo::kNetErrBadConnection}, {5, Lanvo::kNetErrBadConnection}};
        for (const auto& c : refused)
        {
            CHECK(!fixture.manager->Send(0xFFFE, c.connection, 0, "A", 1, error));
            CHECK_EQUAL(c.error, int(error));
        }
        CHECK(!fixture.manager->Disconnect(0xFFFE, 2, error));
        CHECK_EQUAL(int(Lanvo::kNetErrWrongOperation), int(error));
    }

    TEST(WsHost_JoinsAFrameLargerThanTheReceiveBufferAndDropsOneTooLarge)
    {
        WsFixture fixture(4, 12000);
        WsClient client(fixture.port);
        REQUIRE CHECK_EQUAL(int(Lanvo::kRecConnect), int(fixture.PumpUntilEvent({&client}).kind));
        REQUIRE CHECK(fixture.PumpUntil({&client}, [&] { return client.Established(); }));
        std::string payload(10 * 1024, '\0');
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = char('a' + i % 26);
        client.Send("\x07" + payload);
        Popped whole = fixture.PumpUntilEvent({&client});
        CHECK_EQUAL(int(Lanvo::kRecData), int(whole.kind));
        CHECK_EQUAL(7, whole.channel);
        CHECK(whole.data == payload);
        uint8_t error = 0;
        REQUIRE CHECK(fixture.manager->Send(0xFFFE, 1, 9, payload.data(), int(payload.size()), error));
        REQUIRE CHECK(fixture.PumpUntil({&client}, [&] { return !client.Received().empty(); }));
        CHECK(client.Received()[0] == "\x09" + payload);

        logtest::LogCapture capture;
        // More than a packet buffer holds is refused before anything is queued.
        std::string tooLong(12000, 'q');
        CHECK(!fixture.manager->Send(0xFFFE, 1, 9, tooLong.data(), int(tooLong.size()), error));
        CHECK_EQUAL(int(Lanvo::kNetErrMessageTooLong), int(error));
        client.Send("\x07" + std::string(12001, 'z'));
        Popped closed = fixture.PumpUntilEvent({&client});
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(closed.kind));
        // Both texts say how long the message was and what fits.
        CHECK(capture.Text().find("Message is too long for the web socket host: 12000 bytes, at most ") !=
              std::string::npos);
        CHECK(capture.Text().find("Incoming web socket message is too long: at least ") != std::string::npos);
        CHECK(capture.Text().find(" bytes, more than 12000; closing connection 1") != std::string::npos);
        CHECK(fixture.PumpUntil({&client}, [&] { return client.Closed(); }));
    }

    // Every close the host makes of a connected peer ends with a close frame
    // saying why, so the peer (a browser's socket) sees a clean close.
    TEST(WsHost_ClosesOfItsOwnSendACloseFrameWithTheirStatus)
    {
        const struct
        {
            const char* what;
            bool tooLarge;
            int status;
        } cases[] = {
            {"a disconnect the game asks for", false, LWS_CLOSE_STATUS_NORMAL},
            {"a message too large", true, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE},
        };
        for (const auto& closing : cases)
        {
            WsFixture fixture(4, 12000);
            WsClient client(fixture.port);
            REQUIRE CHECK_EQUAL(int(Lanvo::kRecConnect), int(fixture.PumpUntilEvent({&client}).kind));
            REQUIRE CHECK(fixture.PumpUntil({&client}, [&] { return client.Established(); }));
            logtest::LogCapture capture;
            uint8_t error = 0;
            if (closing.tooLarge)
                client.Send("\x07" + std::string(12001, 'z'));
            else
                REQUIRE CHECK(fixture.manager->Disconnect(0xFFFE, 1, error));
            Popped closed = fixture.PumpUntilEvent({&client});
            CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(closed.kind));
            CHECK(fixture.PumpUntil({&client}, [&] { return client.Closed(); }));
            if (client.PeerCloseStatus() != closing.status)
                CHECK_EQUAL(std::string(closing.what) + ": " + std::to_string(closing.status),
                            std::string(closing.what) + ": " + std::to_string(client.PeerCloseStatus()));
        }
    }

    TEST(WsHost_ClosesASilentClientWhilePongsKeepAnotherAlive)
    {
        WsFixture fixture(4);
        WsClient lively(fixture.port), silent(fixture.port);
        int connects = 0;
        REQUIRE CHECK(fixture.PumpUntil({&lively, &silent}, [&] {
            connects += fixture.Pop().kind == Lanvo::kRecConnect;
            return connects == 2 && lively.Established() && silent.Established();
        }));
        // Only the lively one is serviced from here on, so only it answers
        // the pings; the disconnect time-out is 200 ms.
        Popped gone = fixture.PumpUntilEvent({&lively}, kEventWaitMs);
        CHECK_EQUAL(int(Lanvo::kRecDisconnect), int(gone.kind));
        CHECK_EQUAL(0, int(gone.error));
        fixture.PumpUntil({&lively}, [] { return false; }, 400);
        CHECK(!lively.Closed());
        lively.Send(std::string("\x00" "still", 6));
        Popped message = fixture.PumpUntilEvent({&lively});
        CHECK_EQUAL(int(Lanvo::kRecData), int(message.kind));
        CHECK_EQUAL("still", message.data);
    }

    TEST(WsHost_SecondServerIsRefusedAndRemovalInTheMainThreadModelReturns)
    {
        WsFixture fixture(2);
        LanvoHostTopology topology(lanvotest::QuickConfig(), 2);
        {
            logtest::LogCapture capture;
            CHECK_EQUAL(-1, fixture.manager->AddWsHost(&topology, "127.0.0.1", 0));
            CHECK(capture.Text().find("web socket server has been already existed") != std::string::npos);
        }
        CHECK(fixture.manager->RemoveHost(0xFFFE));
        CHECK(fixture.manager->GetWsHost() == nullptr);
        uint8_t error = 0;
        logtest::LogCapture capture;
        CHECK(!fixture.manager->Send(0xFFFE, 1, 0, "A", 1, error));
        CHECK_EQUAL(int(Lanvo::kNetErrBadHost), int(error));
        CHECK(capture.Text().find("web socket host doesn't exist") != std::string::npos);
    }

    TEST(WsTimer_ZeroPingTimeoutTicksEveryMillisecond)
    {
        Lanvo::WsTimer timer(0, 100, 0);
        CHECK_EQUAL(1u, timer.Tick());
        CHECK_EQUAL(101u, timer.SlotCount());
        Lanvo::WsConnection connection;
        logtest::LogCapture capture;
        timer.AddPingTimer(connection, 500);
        CHECK(capture.Text().find("Requested timeout for ping is to big: {500}") != std::string::npos);
        CHECK_EQUAL(-1, connection.timerSlot);
    }
}
}
