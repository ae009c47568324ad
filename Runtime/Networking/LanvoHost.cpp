// The network half's life: its socket and buffers, the order of one pass,
// and the closing and clean-up of connections.
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Networking/LanvoChannelRecords.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoErrors.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoNetworkSimulator.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Lanvo
{
    // A socket that cannot be opened does not stop construction: m_Socket stays null, IsOpen
    // reports false, GetPort gives 0xFFFF, and Update skips receiving but still runs its send
    // half.
    Host::Host(VirtualUserHost& userHost, RelayNetworkHost* relayHost, const char* address, uint16_t port,
               const HostTopology& topology, EventBus& receivedEvents, CommunicationBuses& buses)
        : m_UserHost(userHost), m_Buses(buses), m_ReceivedEvents(receivedEvents), m_RelayHost(relayHost),
          m_MaxPacketSize(topology.maxPacketSize), m_RelayConnectTimeout(topology.defaultConfig.RelayConnectTimeout),
          m_RelayPingTimeout(topology.defaultConfig.RelayPingTimeout)
    {
        m_Timer.reset(new Timer(topology.minUpdateTimeout, topology.maxTimeout, GetCurrentTimeStamp()));
        int family = AF_INET;
        int handle = CreateUdpSocket(address, port, family);
        if (handle < 0)
            ErrorString(Format("Cannot open socket on ip {%s} and port {%d}; check please your network, most probably port has been already occupied",
                               address ? address : "*", int(port)));
        else
        {
            m_Socket.reset(new UdpSocket(handle));
            m_Socket->SetFamily(family);
        }
        // Made on the main thread: the release queue is the reactor's to pop.
        m_SpareBuffer = m_Buses.receivedMessagesBus.AllocateFromPool();
    }

    Host::~Host()
    {
        m_Destroying = true;
        auto drain = [this](PresortedMessage* list, int& count) {
            for (int i = 0; i < count; ++i)
                DropBufferReference(list[i].buffer);
            count = 0;
        };
        // Requests received but not yet handled still hold a buffer each, and the counts say how
        // many entries are live.
        drain(m_ConnectRequests, m_ConnectRequestCount);
        drain(m_DisconnectRequests, m_DisconnectRequestCount);
        drain(m_Pings, m_PingCount);
        // What the connections still hold goes back to the buses, which
        // outlive this host.
        for (uint16_t i = 0; i < m_ConnectionCount; ++i)
        {
            // Both clean-ups are needed: the first empties what the network half holds, the second
            // the send queue. They use each connection's own buses, so the connection array must
            // still be alive here.
            CleanupConnectionInternalEvents(m_Connections[i]);
            CleanupConnectionInterthreadEvents(m_Connections[i]);
        }
        m_Simulator.reset();
        CloseSocket();
        if (m_SpareBuffer)
            m_Buses.receivedMessagesBus.Discard(m_SpareBuffer);
    }

    bool Host::IsOpen() const { return m_Socket && m_Socket->IsBound(); }

    void Host::CloseSocket() { m_Socket.reset(); }

    unsigned short Host::GetPort() const { return m_Socket ? GetSocketPort(m_Socket->GetHandle()) : 0xFFFF; }

    int Host::GetSocketHandle() const { return m_Socket ? m_Socket->GetHandle() : -1; }

    int Host::GetSocketFamily() const { return m_Socket ? m_Socket->GetFamily() : AF_INET; }

    // The array is borrowed: the host keeps the pointer and walks it again in its destructor, but
    // never deletes it. The packet pointer is cleared without being returned to a bus, so the
    // connections passed in must not hold one.
    void Host::AssignConnections(NetConnection* connections, uint16_t count)
    {
        m_Connections = connections;
        m_ConnectionCount = count;
        for (uint16_t i = 0; i < count; ++i)
        {
            connections[i].LeaveTimerList();
            connections[i].packet = nullptr;
        }
    }

    void Host::DropBufferReference(LanvoMemoryBuffer* buffer)
    {
        // The network half allocates received buffers, so its own last
        // reference returns the buffer to the pool directly.
        if (buffer)
            m_Buses.receivedMessagesBus.Discard(buffer);
    }

    // For events that came from the network. Those the game sent belong to the connection's own
    // buses and go through FreeSentEvent instead.
    void Host::FreeReceivedEvent(UserMessageEvent* event)
    {
        DropBufferReference(event->buffer);
        m_ReceivedEvents.Discard(event);
    }

    void Host::FreeSentEvent(NetConnection& connection, UserMessageEvent* event)
    {
        // The event is unlinked and its buffer returned while it is still ours; handing back the
        // event itself comes last, because it must not be touched afterwards.
        LeaveResendList(*event);
        if (event->buffer)
            GiveBack(*connection.sentMessagesBus, event->buffer);
        event->buffer = nullptr;
        GiveBack(*connection.sentEventBus, event);
    }

    void Host::UpdateReceive(int& budget)
    {
        Receive(budget);
        for (int i = 0; i < m_ConnectRequestCount; ++i)
            HandleConnectionMessage(m_ConnectRequests[i]);
        // Zeroing the count keeps the entries from being handled again on the next pass. It also
        // hides them from the destructor's drain, so HandleConnectionMessage must have settled
        // each buffer by now.
        m_ConnectRequestCount = 0;
        LogRefusedConnectRequests();
        HandleDisconnectionMessages();
        HandlePingMessages();
    }

    // Waits up to awakeTimeout for data, then sends whether or not any came, so timers do not
    // depend on incoming traffic.
    void Host::Update(int& budget, uint32_t awakeTimeout)
    {
        if (m_Socket && m_Socket->WaitForAvailableRecvData(long(awakeTimeout)))
            UpdateReceive(budget);
        UpdateSend();
    }

    void Host::LogRefusedConnectRequests()
    {
        // At most one warning a second. An early return keeps the count, so the next warning
        // covers all refusals since the last one. The unsigned difference survives the clock's
        // wrap: a last log at 4294967200 and now at 904 are 1000 ms apart, enough to log.
        const uint32_t now = GetCurrentTimeStamp();
        if (m_RefusedConnectRequests == 0 || uint32_t(now - m_RefusalLogTime) < 1000)
            return;
        printf_console("Warning: %d connection requests refused: too many handshakes are waiting or no slot is free\n",
                       m_RefusedConnectRequests);
        m_RefusedConnectRequests = 0;
        m_RefusalLogTime = now;
    }

    // The state is read first and the clean-ups run before Reset, while the connection still
    // describes what it holds. A known connection ends as closed and its state event is pushed;
    // one still in its handshake ends as free, with its error cleared and no event.
    void Host::CloseConnection(NetConnection& connection)
    {
        // The game never heard of a connection whose handshake is still
        // open: its slot goes back without a disconnect.
        const bool known = connection.State() != kConnectionAccepted;
        CleanupConnectionInternalEvents(connection);
        CleanupConnectionInterthreadEvents(connection);
        connection.Reset(GetCurrentTimeStamp());
        if (!known)
        {
            connection.SetError(kNetErrOk);
            connection.SetState(kConnectionFree);
            return;
        }
        connection.SetState(kConnectionClosed);
        PushConnectionStateEvent(connection);
    }

    // Returns what the network half holds for a connection: the packet being built, the pending
    // event, the send window and each channel's events. Every pointer is cleared once its object
    // is returned, so a second call, as from the destructor after a close, finds nothing to free
    // twice.
    void Host::CleanupConnectionInternalEvents(NetConnection& connection)
    {
        if (connection.packet)
            m_Buses.sentPacketBus.Discard(connection.packet);
        connection.packet = nullptr;
        if (connection.pendingEvent)
            FreeSentEvent(connection, connection.pendingEvent);
        connection.pendingEvent = nullptr;
        connection.LeaveTimerList();
        // Marks every place in the window as acknowledged. Only the buffers go back in this loop,
        // as the window still refers to the events; the loop below hands those back as AdjustSize
        // releases them. Returning an event here as well would free it twice.
        for (uint32_t k = 0; k < connection.sendWindow.Capacity(); ++k)
        {
            if (UserMessageEvent* unacknowledged = connection.sendWindow.AcknowledgeElem(k))
            {
                LeaveResendList(*unacknowledged);
                GiveBack(*connection.sentMessagesBus, unacknowledged->buffer);
                unacknowledged->buffer = nullptr;
            }
        }
        while (UserMessageEvent* done = connection.sendWindow.AdjustSize())
            GiveBack(*connection.sentEventBus, done);
        for (uint32_t i = 0; i < connection.channelCount; ++i)
        {
            NetChannel& channel = connection.channels[i];
            // The atomic exchange takes the event and leaves null in one step, so of two threads
            // reaching for the slot only one gets the event and must free it.
            if (UserMessageEvent* waiting = LanvoAtomicExchangePointer(*channel.outgoingStateSlot, static_cast<UserMessageEvent*>(nullptr)))
                FreeSentEvent(connection, waiting);
            // Messages held for reordering were received, not sent, so they go back through
            // FreeReceivedEvent.
            if (channel.reorderBuffer)
                for (UserMessageEvent*& held : channel.reorderBuffer->slots)
                    if (held)
                    {
                        FreeReceivedEvent(held);
                        held = nullptr;
                    }
            // Comes after the slot and the reorder buffer are emptied, so the channel starts over
            // holding no event.
            channel.Init();
        }
    }

    // Empties the places where events wait to be picked up for sending. The state slots are swept
    // again, although the internal clean-up did so, to catch an event put there in between; an
    // empty slot yields null and is skipped. The queue is popped as its consumer, so this belongs
    // on the thread that normally drains it.
    void Host::CleanupConnectionInterthreadEvents(NetConnection& connection)
    {
        for (uint32_t i = 0; i < connection.channelCount; ++i)
            if (UserMessageEvent* waiting = LanvoAtomicExchangePointer(*connection.channels[i].outgoingStateSlot, static_cast<UserMessageEvent*>(nullptr)))
                FreeSentEvent(connection, waiting);
        if (connection.sendQueue)
            while (UserMessageEvent* queued = connection.sendQueue->ConsumerPopFront())
                FreeSentEvent(connection, queued);
    }

    // Timers and the relay run before SendUpdate, and packets the simulator has delayed go out
    // last, if there is a simulator.
    void Host::UpdateSend()
    {
        HandleTimers();
        RelayHostUpdate();
        SendUpdate();
        if (m_Simulator)
            SendSimulatorDelayedPackets();
    }
}
