#pragma once
// The one WebSocket server of the library (host id 0xFFFE): every message is
// one binary frame whose first byte is the channel id. The main thread sends
// and pops; the reactor runs the service, writes the frames and the pings.
#include "Runtime/Networking/LanvoCommunicationBus.h"
#include "Runtime/Networking/LanvoErrors.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Threads/Semaphore.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct lws;
struct lws_context;
struct LanvoHostTopology;

namespace Lanvo
{
    struct CommunicationBuses;

    // The user connection states a WebSocket connection passes through.
    enum WsConnectionState : int32_t
    {
        kWsFree = 1,
        kWsDisconnectRequested = 2,
        kWsClosedUnreported = 3,
        kWsConnectedUnreported = 8,
        kWsConnected = 12,
    };

    struct WsConnection
    {
        WsConnection* timerPrevious = nullptr;
        WsConnection* timerNext = nullptr;
        int timerSlot = -1;
        lws* socket = nullptr;
        uint32_t lastActivity = 0;
        uint16_t connectionId = 0;
        std::atomic<int32_t> state{kWsFree};
        // A frame that arrives in several pieces is joined here.
        LanvoMemoryBuffer* assembly = nullptr;
        uint32_t assembled = 0;
        uint8_t assemblyChannel = 0;
        // The first piece was empty: the channel byte comes with the next.
        bool channelPending = false;
    };

    // The ping wheel: connections are re-armed on every frame or pong, and
    // pinged or closed when their slot comes round.
    class WsTimer
    {
    public:
        WsTimer(uint32_t pingTimeout, uint32_t disconnectTimeout, uint32_t now);
        void AddPingTimer(WsConnection& connection, uint32_t timeout);
        void Unlink(WsConnection& connection);
        // The connections of the slot whose tick passed, unlinked; null when
        // no tick is due.
        WsConnection* TakeDueSlot(uint32_t now);
        uint32_t Tick() const { return m_Tick; }
        size_t SlotCount() const { return m_Slots.size(); }

    private:
        std::vector<WsConnection*> m_Slots;
        uint32_t m_Tick;
        size_t m_Cursor = 0;
        uint32_t m_NextTick;
    };

    // Connection ids handed out in a ring; one place stays empty, so at most
    // size - 1 ids are out at once. The reactor takes ids, the main thread
    // gives them back.
    class WsConnectionIdHolder
    {
    public:
        explicit WsConnectionIdHolder(uint16_t size);
        // 0 when none is free.
        uint16_t GetId();
        void ReturnId(uint16_t id);

    private:
        std::unique_ptr<uint16_t[]> m_Ids;
        uint16_t m_Size;
        std::atomic<uint16_t> m_Read{0};
        std::atomic<uint16_t> m_Write;
    };

    class VirtualWsUserHost
    {
    public:
        static constexpr int32_t kHostId = 0xFFFE;

        VirtualWsUserHost(const LanvoHostTopology& topology, CommunicationBuses& buses);
        ~VirtualWsUserHost();
        VirtualWsUserHost(const VirtualWsUserHost&) = delete;
        VirtualWsUserHost& operator=(const VirtualWsUserHost&) = delete;

        // Null address: every interface.
        bool Init(const char* address, uint16_t port);

        // Main thread.
        bool Send(uint16_t connectionId, uint8_t channelId, const void* data, uint16_t length, uint8_t& error);
        bool Disconnect(uint16_t connectionId, uint8_t& error);
        RecEventType PopData(uint16_t& connectionId, uint8_t& channelId, void* buffer, uint16_t bufferSize,
                             uint16_t& receivedSize, uint8_t& error);
        void WaitForRemoving();

        // Reactor thread.
        void Update();
        bool IsRemovalRequested() const { return m_RemovalRequested.load(std::memory_order_seq_cst) != 0; }
        void NotifyRemoved() { m_RemovalSemaphore.Signal(); }
        void RequestRemoval() { m_RemovalRequested.store(1, std::memory_order_seq_cst); }

        int GetId() const { return m_Id; }
        void SetId(int id) { m_Id = id; }
        uint16_t MaxConnections() const { return m_MaxConnections; }
        // The port the server listens on, 0 before Init.
        int GetPort() const { return m_Port; }

        // The libwebsockets callback's work, by reason.
        int OnEstablished(lws* socket, void* sessionData);
        int OnReceive(WsConnection* connection, const uint8_t* in, size_t length, bool first, bool final);
        int OnPong(WsConnection* connection);
        int OnClosedOrWritable(WsConnection* connection, bool closed);

    private:
        void HandleTimers();
        void PushIncomingEvent(UserMessageEvent* event);
        void ResetPingTimer(WsConnection& connection);
        bool PushStateEvent(WsConnection& connection);
        // Reactor side: an id never announced is kept here for the next
        // connection, since only the main thread gives ids back to the ring.
        uint16_t TakeConnectionId();
        // Reactor side: closes no event could announce yet, tried again each update.
        void ReportClose(WsConnection& connection);
        void RetryUnreportedCloses();
        void ReleaseReceived(UserMessageEvent* event);
        void DropAssembly(WsConnection& connection);

        CommunicationBuses& m_Buses;
        uint16_t m_MaxConnections;
        uint16_t m_ReceivedPoolSize;
        uint16_t m_SentPoolSize;
        uint32_t m_PingTimeout;
        uint32_t m_DisconnectTimeout;
        WsConnectionIdHolder m_Ids;
        std::vector<uint16_t> m_UnannouncedIds;
        std::vector<uint16_t> m_UnreportedCloses;
        std::unique_ptr<WsTimer> m_Timer;
        int m_Id = -1;
        std::unique_ptr<WsConnection[]> m_Connections;
        lws_context* m_Context = nullptr;
        std::unique_ptr<EventBus> m_ReceivedEvents;
        std::unique_ptr<EventBus> m_SentEvents;
        UserMessageEvent* m_CurrentEvent = nullptr;
        std::unique_ptr<uint8_t[]> m_PingFrame;
        Semaphore m_RemovalSemaphore;
        std::atomic<uint8_t> m_RemovalRequested{0};
        bool m_Destroying = false;
        int m_Port = 0;
    };
}
