/*
 * Runs a WebSocket server between two threads that meet in two event queues and in an atomic state
 * kept for each connection. Send and Disconnect queue work; Update lets libwebsockets service its
 * sockets, then drains that queue and turns the ping wheel. The libwebsockets callbacks come into
 * the host, join incoming pieces into messages and queue them for PopData. Connects and
 * disconnects are queued as bare events, and PopData reads the connection's state to learn which
 * one to report. Init has to run first, since it creates the records, queues and wheel the others
 * use.
 */
#include "Runtime/Networking/LanvoVirtualWsUserHost.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>
#include <libwebsockets.h>

namespace Lanvo
{
    namespace
    {
        constexpr size_t kPostPadding = 4;
        // Four letters and the closing zero of the literal, which is sent as part of the ping.
        constexpr size_t kPingLength = 5;

        // The host comes from the context's user pointer, set in Init, and the connection from the
        // per-session slot. A negative result makes libwebsockets close the socket.
        int CallbackNorvoGame(lws* socket, lws_callback_reasons reason, void* user, void* in, size_t length)
        {
            VirtualWsUserHost* host = nullptr;
            if (lws_context* context = lws_get_context(socket))
                host = static_cast<VirtualWsUserHost*>(lws_context_user(context));
            if (host == nullptr)
                return 0;
            // libwebsockets hands out session memory zeroed, so the pointer stays null until
            // OnEstablished stores a record in it.
            WsConnection** session = static_cast<WsConnection**>(user);
            WsConnection* connection = session ? *session : nullptr;
            switch (reason)
            {
                case LWS_CALLBACK_ESTABLISHED:
                    return host->OnEstablished(socket, user);
                case LWS_CALLBACK_RECEIVE:
                    return host->OnReceive(connection, static_cast<const uint8_t*>(in), length,
                                           lws_is_first_fragment(socket) != 0, lws_is_final_fragment(socket) != 0);
                case LWS_CALLBACK_RECEIVE_PONG:
                    return host->OnPong(connection);
                case LWS_CALLBACK_CLOSED:
                    return host->OnClosedOrWritable(connection, true);
                case LWS_CALLBACK_SERVER_WRITEABLE:
                {
                    const int result = host->OnClosedOrWritable(connection, false);
                    // The close the host asked for waits for the peer's answer
                    // to its close frame; the record may serve another peer
                    // by the time libwebsockets reports it closed.
                    if (result < 0 && session)
                        *session = nullptr;
                    return result;
                }
                default:
                    return 0;
            }
        }

        // A session holds one pointer, not the record itself, because the record outlives the
        // socket until PopData has reported the close. The entry of nulls ends the list.
        const lws_protocols kProtocols[] = {
            {"norvogame", &CallbackNorvoGame, sizeof(WsConnection*), 0, 0, nullptr, 0},
            {nullptr, nullptr, 0, 0, 0, nullptr, 0},
        };
    }

    WsTimer::WsTimer(uint32_t pingTimeout, uint32_t disconnectTimeout, uint32_t now)
        : m_Tick(std::max<uint32_t>(pingTimeout / 2, 1)), m_NextTick(now)
    {
        // Filled here rather than in the initializer list: m_Slots is declared before m_Tick and
        // would be sized from a tick not yet set. With time-outs of 500 and 2000 the tick is 250
        // and the wheel has 2000 / 250 + 1 = 9 slots.
        m_Slots.assign(disconnectTimeout / m_Tick + 1, nullptr);
    }

    void WsTimer::Unlink(WsConnection& connection)
    {
        // Slot -1 means the connection is not on the wheel, so a second call does nothing.
        if (connection.timerSlot < 0)
            return;
        // Without a predecessor the connection heads its list, and the slot itself must move on to
        // the next one.
        if (connection.timerPrevious)
            connection.timerPrevious->timerNext = connection.timerNext;
        else
            m_Slots[size_t(connection.timerSlot)] = connection.timerNext;
        if (connection.timerNext)
            connection.timerNext->timerPrevious = connection.timerPrevious;
        connection.timerPrevious = connection.timerNext = nullptr;
        connection.timerSlot = -1;
    }

    void WsTimer::AddPingTimer(WsConnection& connection, uint32_t timeout)
    {
        // Whole ticks ahead of the cursor: a time-out of 500 with a tick of 250 gives 2 steps, so
        // with 9 slots and the cursor at 8 the connection lands in slot (8 + 2) % 9 = 1. At least
        // one step keeps it out of the slot under the cursor, which is the next to come due.
        size_t steps = std::max<uint32_t>(1, timeout / m_Tick);
        // As many steps as slots would wrap round to the cursor or past it and come due too early.
        // The connection is left as it was, so after the Unlink in ResetPingTimer it is on no
        // slot.
        if (steps >= m_Slots.size())
        {
            ErrorString(Format("Requested timeout for ping is to big: {%d}", int(timeout)));
            return;
        }
        Unlink(connection);
        size_t slot = (m_Cursor + steps) % m_Slots.size();
        connection.timerSlot = int(slot);
        connection.timerNext = m_Slots[slot];
        if (connection.timerNext)
            connection.timerNext->timerPrevious = &connection;
        m_Slots[slot] = &connection;
    }

    // Hands out at most one slot per call, so a caller that was held up loops until null and gets
    // the missed slots one after another.
    WsConnection* WsTimer::TakeDueSlot(uint32_t now)
    {
        if (!LanvoGtrThen32(now, m_NextTick))
            return nullptr;
        WsConnection* due = m_Slots[m_Cursor];
        // Just the slot mark is reset. timerNext still chains the list for the caller, who has to
        // clear the links before a record goes back on the wheel.
        for (WsConnection* c = due; c; c = c->timerNext)
            c->timerSlot = -1;
        m_Slots[m_Cursor] = nullptr;
        m_Cursor = (m_Cursor + 1) % m_Slots.size();
        // Moved on by one tick rather than set from now, so a late call does not shift the wheel's
        // pace.
        m_NextTick += m_Tick;
        return due;
    }

    // For size 4 the places hold 1, 2, 3, 4 and m_Write is 3, so GetId gives 1, 2, 3 and then 0.
    // Returning 2 stores it in place 0 and moves m_Write there, which lets id 4 out next. Ids up
    // to size itself can therefore turn up.
    WsConnectionIdHolder::WsConnectionIdHolder(uint16_t size)
        : m_Ids(new uint16_t[std::max<uint16_t>(size, 1)]), m_Size(std::max<uint16_t>(size, 1)), m_Write(uint16_t(m_Size - 1))
    {
        for (uint16_t i = 0; i < m_Size; ++i)
            m_Ids[i] = uint16_t(i + 1);
    }

    uint16_t WsConnectionIdHolder::GetId()
    {
        uint16_t read = m_Read.load(std::memory_order_relaxed);
        // Acquire pairs with the release in ReturnId: once the new write mark is seen, the id
        // stored before it is visible too.
        if (read == m_Write.load(std::memory_order_acquire))
            return 0;
        uint16_t id = m_Ids[read];
        m_Read.store(uint16_t((read + 1) % m_Size), std::memory_order_release);
        return id;
    }

    // There is no check for a full ring; it cannot run over as long as each id taken is given back
    // once. The id must be stored before the mark moves, or GetId could read the old content of
    // the place.
    void WsConnectionIdHolder::ReturnId(uint16_t id)
    {
        uint16_t write = uint16_t((m_Write.load(std::memory_order_relaxed) + 1) % m_Size);
        m_Ids[write] = id;
        m_Write.store(write, std::memory_order_release);
    }

    VirtualWsUserHost::VirtualWsUserHost(const LanvoHostTopology& topology, CommunicationBuses& buses)
        : m_Buses(buses), m_MaxConnections(topology.MaxDefaultConnections), m_ReceivedPoolSize(topology.ReceivedPoolSize),
          m_SentPoolSize(topology.SentMessagePoolSize), m_PingTimeout(topology.DefaultConfig.PingTimeout),
          m_DisconnectTimeout(topology.DefaultConfig.DisconnectTimeout), m_Ids(topology.MaxDefaultConnections)
    {
        // A zero ping time-out would make a zero tick.
        if (m_PingTimeout == 0)
            m_PingTimeout = 1;
        // libwebsockets puts the frame header into the LWS_PRE bytes before the payload, so that
        // room has to belong to the allocation.
        m_PingFrame.reset(new uint8_t[LWS_PRE + kPingLength + kPostPadding]());
        memcpy(m_PingFrame.get() + LWS_PRE, "ping", 5);
    }

    VirtualWsUserHost::~VirtualWsUserHost()
    {
        // Set before the context goes down, because lws_context_destroy still runs callbacks for
        // open sockets. They then free their records without queueing events, and the records,
        // wheel and queues they touch must still exist.
        m_Destroying = true;
        if (m_Context)
            lws_context_destroy(m_Context);
        m_Context = nullptr;
        if (m_Connections)
            for (uint32_t id = 0; id <= m_MaxConnections; ++id)
                DropAssembly(m_Connections[id]);
        // A message that was too long for the last PopData buffer is held outside the queue, so
        // the drain below would miss it.
        if (m_CurrentEvent)
            ReleaseReceived(m_CurrentEvent);
        m_CurrentEvent = nullptr;
        if (m_ReceivedEvents)
            while (UserMessageEvent* event = m_ReceivedEvents->Pop())
                ReleaseReceived(event);
        if (m_SentEvents)
            while (UserMessageEvent* event = m_SentEvents->Pop())
                m_Buses.sentMessagesBus.Discard(event->buffer);
    }

    bool VirtualWsUserHost::Init(const char* address, uint16_t port)
    {
        // One record more than the maximum, so that an id is its own index: ids start at 1, and 0
        // stands for none.
        m_Connections.reset(new WsConnection[size_t(m_MaxConnections) + 1]);
        for (uint32_t id = 0; id <= m_MaxConnections; ++id)
            m_Connections[id].connectionId = uint16_t(id);
        m_ReceivedEvents.reset(new EventBus(int(sizeof(UserMessageEvent)), m_ReceivedPoolSize, "ReceivedEventBus"));
        m_SentEvents.reset(new EventBus(int(sizeof(UserMessageEvent)), m_SentPoolSize, "SentEventBus"));
        m_Timer.reset(new WsTimer(m_PingTimeout, m_DisconnectTimeout, GetCurrentTimeStamp()));
        // Reserved whole, so that the exhaustion paths allocate nothing.
        m_UnannouncedIds.reserve(size_t(m_MaxConnections) + 1);
        m_UnreportedCloses.reserve(size_t(m_MaxConnections) + 1);

        lws_set_log_level(LLL_ERR, nullptr);
        lws_context_creation_info info;
        memset(&info, 0, sizeof(info));
        info.port = port;
        info.iface = address;
        info.protocols = kProtocols;
        // -1 leaves the group and user of the process unchanged.
        info.gid = -1;
        info.uid = -1;
        info.user = this;
        m_Context = lws_create_context(&info);
        if (m_Context == nullptr)
        {
            ErrorString("libwebsocket init failed");
            return false;
        }
        // Port 0 asks the system for one; the vhost knows which it got.
        m_Port = port;
        // No vhost name was set in info, so libwebsockets calls its one vhost "default".
        if (lws_vhost* vhost = lws_get_vhost_by_name(m_Context, "default"))
            m_Port = lws_get_vhost_listen_port(vhost);
        return true;
    }

    // Success means queued, not sent. The state is not looked at here: Update drops a message
    // whose connection is not in kWsConnected when its turn comes, which includes one whose
    // connect PopData has not reported yet.
    bool VirtualWsUserHost::Send(uint16_t connectionId, uint8_t channelId, const void* data, uint16_t length, uint8_t& error)
    {
        if (connectionId < 1 || connectionId > m_MaxConnections)
        {
            error = kNetErrBadConnection;
            return false;
        }
        MemoryBufferBus& buffers = m_Buses.sentMessagesBus;
        // The frame, its channel byte and the padding must fit one buffer.
        const size_t overhead = 1 + LWS_PRE + kPostPadding;
        const size_t room = size_t(std::max(buffers.GetElementSize(), 0));
        if (size_t(length) + overhead > room)
        {
            ErrorString(Format("Message is too long for the web socket host: %d bytes, at most %d", int(length),
                               int(room > overhead ? room - overhead : 0)));
            error = kNetErrMessageTooLong;
            return false;
        }
        if (m_SentEvents->GetInUse() > m_SentEvents->GetLimit())
        {
            error = kNetErrNoResources;
            return false;
        }
        UserMessageEvent* event = m_SentEvents->Allocate();
        if (event == nullptr)
        {
            error = kNetErrNoResources;
            return false;
        }
        // The release queues belong to the reactor: what the main thread
        // cannot use goes back through the pool.
        LanvoMemoryBuffer* buffer = buffers.Allocate();
        if (buffer == nullptr)
        {
            m_SentEvents->Discard(event);
            error = kNetErrNoResources;
            return false;
        }
        // Ten bytes of data give an event length of 11, channel byte included, while the buffer's
        // length also counts the header room and the padding.
        buffer->length = uint16_t(length + 1 + LWS_PRE + kPostPadding);
        uint8_t* frame = buffer->Data() + LWS_PRE;
        frame[0] = channelId;
        if (length)
            memcpy(frame + 1, data, length);
        event->buffer = buffer;
        event->data = frame;
        event->length = uint16_t(length + 1);
        event->channelId = channelId;
        event->connectionId = connectionId;
        event->hostId = kHostId;
        if (!m_SentEvents->Push(event))
        {
            buffers.Discard(buffer);
            m_SentEvents->Discard(event);
            error = kNetErrNoResources;
            return false;
        }
        error = kNetErrOk;
        return true;
    }

    bool VirtualWsUserHost::Disconnect(uint16_t connectionId, uint8_t& error)
    {
        // A connection qualifies once its connect was reported and while no close is under way, so
        // a second call for the same connection gets kNetErrWrongOperation.
        if (connectionId < 1 || connectionId > m_MaxConnections || m_Connections[connectionId].state.load() != kWsConnected)
        {
            error = kNetErrWrongOperation;
            return false;
        }
        UserMessageEvent* event = m_SentEvents->GetInUse() > m_SentEvents->GetLimit() ? nullptr : m_SentEvents->Allocate();
        if (event == nullptr)
        {
            error = kNetErrNoResources;
            return false;
        }
        event->hostId = kHostId;
        event->connectionId = connectionId;
        // Stored before the push, because the reactor may pop the event at once and asks for the
        // writable callback only if it finds this state.
        m_Connections[connectionId].state.store(kWsDisconnectRequested);
        if (!m_SentEvents->Push(event))
        {
            m_Connections[connectionId].state.store(kWsConnected);
            m_SentEvents->Discard(event);
            error = kNetErrNoResources;
            return false;
        }
        error = kNetErrOk;
        return true;
    }

    void VirtualWsUserHost::ReleaseReceived(UserMessageEvent* event)
    {
        // The buffer goes back first, while the event that names it is still ours.
        if (event->buffer)
            m_Buses.receivedMessagesBus.Release(event->buffer);
        m_ReceivedEvents->Release(event);
    }

    RecEventType VirtualWsUserHost::PopData(uint16_t& connectionId, uint8_t& channelId, void* buffer, uint16_t bufferSize,
                                            uint16_t& receivedSize, uint8_t& error)
    {
        error = kNetErrOk;
        // A message that did not fit last time is tried again before the queue is read, which
        // keeps the order of arrival.
        UserMessageEvent* event = m_CurrentEvent;
        if (event == nullptr)
        {
            event = m_ReceivedEvents->Pop();
            if (event == nullptr)
                return kRecNothing;
            // A null buffer marks a state event, which says only that something changed. If a peer
            // connects and leaves before the main thread looks, two events wait: the first finds
            // kWsClosedUnreported and gives kRecDisconnect with no kRecConnect before it, the
            // second finds kWsFree and gives kRecNothing. So kRecNothing does not prove the queue
            // empty.
            if (event->buffer == nullptr)
            {
                connectionId = event->connectionId;
                channelId = 0;
                receivedSize = 0;
                RecEventType kind = kRecNothing;
                WsConnection& connection = m_Connections[event->connectionId];
                int32_t state = connection.state.load();
                if (state == kWsClosedUnreported)
                {
                    // Freed before the id is returned: from ReturnId on, the reactor may give the
                    // id to a new peer, and a later store would overwrite that peer's state.
                    connection.state.store(kWsFree);
                    m_Ids.ReturnId(event->connectionId);
                    kind = kRecDisconnect;
                }
                else if (state == kWsConnectedUnreported)
                {
                    connection.state.store(kWsConnected);
                    kind = kRecConnect;
                }
                m_ReceivedEvents->Release(event);
                return kind;
            }
        }
        receivedSize = event->length;
        // The event is held, and only receivedSize and error are set, so the caller can come back
        // with a buffer of that size. Later events wait behind it.
        if (bufferSize < event->length)
        {
            m_CurrentEvent = event;
            error = kNetErrMessageTooLong;
            return kRecData;
        }
        if (event->length)
            memcpy(buffer, event->data, event->length);
        connectionId = event->connectionId;
        channelId = event->channelId;
        m_CurrentEvent = nullptr;
        ReleaseReceived(event);
        return kRecData;
    }

    void VirtualWsUserHost::WaitForRemoving()
    {
        // The wait ends when NotifyRemoved signals, so the thread that makes that call must not be
        // the one waiting here.
        RequestRemoval();
        m_RemovalSemaphore.WaitForSignal();
    }

    void VirtualWsUserHost::Update()
    {
        // A negative wait services what is pending and returns at once.
        lws_service(m_Context, -1);
        RetryUnreportedCloses();
        // Bounded by the pool size, so a main thread that keeps sending cannot hold the reactor in
        // this loop and away from the sockets and timers.
        for (int taken = 0; taken < int(m_SentPoolSize); ++taken)
        {
            UserMessageEvent* event = m_SentEvents->Pop();
            if (event == nullptr)
                break;
            if (event->connectionId >= 1 && event->connectionId <= m_MaxConnections)
            {
                WsConnection& connection = m_Connections[event->connectionId];
                int32_t state = connection.state.load();
                // The close itself happens in OnClosedOrWritable, when a later lws_service reports
                // the socket writable.
                if (state == kWsDisconnectRequested && connection.socket)
                    lws_callback_on_writable(connection.socket);
                else if (state == kWsConnected && connection.socket && event->buffer)
                    lws_write(connection.socket, event->data, event->length, LWS_WRITE_BINARY);
            }
            // Reached for dropped messages too, so a popped event goes back whether or not it was
            // written.
            if (event->buffer)
                m_Buses.sentMessagesBus.Release(event->buffer);
            m_SentEvents->Release(event);
        }
        HandleTimers();
    }

    void VirtualWsUserHost::HandleTimers()
    {
        uint32_t now = GetCurrentTimeStamp();
        while (WsConnection* due = m_Timer->TakeDueSlot(now))
        {
            WsConnection* connection = due;
            while (connection)
            {
                // Read before AddPingTimer, which overwrites timerNext with the list of the new
                // slot.
                WsConnection* next = connection->timerNext;
                // AddPingTimer inserts at the head and never writes the connection's own
                // timerPrevious, so an old link left here would make a later Unlink patch the
                // wrong neighbour.
                connection->timerPrevious = connection->timerNext = nullptr;
                if (connection->socket)
                {
                    // A ping sent does not move lastActivity; a received frame or a pong does. A
                    // silent peer is pinged round after round until m_DisconnectTimeout has
                    // passed, and is then not re-armed, as the writable callback ends it.
                    if (LanvoGtrThen32(now, connection->lastActivity + m_DisconnectTimeout))
                    {
                        connection->state.store(kWsDisconnectRequested);
                        lws_callback_on_writable(connection->socket);
                    }
                    else
                    {
                        lws_write(connection->socket, m_PingFrame.get() + LWS_PRE, kPingLength, LWS_WRITE_PING);
                        m_Timer->AddPingTimer(*connection, m_PingTimeout);
                    }
                }
                connection = next;
            }
        }
    }

    // Takes over the event and its buffer whether or not the push works, so the caller must not
    // touch them afterwards.
    void VirtualWsUserHost::PushIncomingEvent(UserMessageEvent* event)
    {
        if (!m_ReceivedEvents->Push(event))
        {
            ErrorString(Format("No memory to queue a web socket event of connection %d; it is dropped",
                               int(event->connectionId)));
            // The received events' release queue is the main thread's.
            if (event->buffer)
                m_Buses.receivedMessagesBus.Discard(event->buffer);
            m_ReceivedEvents->Discard(event);
        }
    }

    void VirtualWsUserHost::ResetPingTimer(WsConnection& connection)
    {
        m_Timer->Unlink(connection);
        m_Timer->AddPingTimer(connection, m_PingTimeout);
    }

    // Leaves the event's buffer unset, which is how PopData tells a change of state from a
    // message. The new state must be stored before this call, since the main thread may pop the
    // event at once.
    bool VirtualWsUserHost::PushStateEvent(WsConnection& connection)
    {
        UserMessageEvent* event = m_ReceivedEvents->Allocate();
        if (event == nullptr)
            return false;
        event->hostId = kHostId;
        event->connectionId = connection.connectionId;
        PushIncomingEvent(event);
        return true;
    }

    void VirtualWsUserHost::DropAssembly(WsConnection& connection)
    {
        // May be called with nothing assembled. channelPending is left alone, because OnReceive
        // sets it anew with the next buffer.
        if (connection.assembly)
            m_Buses.receivedMessagesBus.Discard(connection.assembly);
        connection.assembly = nullptr;
        connection.assembled = 0;
    }

    int VirtualWsUserHost::OnEstablished(lws* socket, void* sessionData)
    {
        if (m_Destroying)
            return -1;
        uint16_t id = TakeConnectionId();
        // No session data: the writable callback closes it.
        if (id == 0)
        {
            lws_callback_on_writable(socket);
            return 0;
        }
        WsConnection& connection = m_Connections[id];
        connection.socket = socket;
        connection.lastActivity = GetCurrentTimeStamp();
        connection.state.store(kWsConnectedUnreported);
        if (!PushStateEvent(connection))
        {
            // The session slot has not been filled yet, so the writable callback finds a null
            // connection and closes the socket, while the record is ready for the next peer given
            // this id.
            connection.socket = nullptr;
            connection.state.store(kWsFree);
            m_UnannouncedIds.push_back(id);
            lws_callback_on_writable(socket);
            return 0;
        }
        *static_cast<WsConnection**>(sessionData) = &connection;
        ResetPingTimer(connection);
        return 0;
    }

    int VirtualWsUserHost::OnReceive(WsConnection* connection, const uint8_t* in, size_t length, bool first, bool final)
    {
        if (connection == nullptr || m_Destroying)
            return 0;
        int32_t state = connection->state.load();
        // Frames that arrive after a close was asked for are ignored and do not count as activity.
        if (state != kWsConnectedUnreported && state != kWsConnected)
            return 0;
        connection->lastActivity = GetCurrentTimeStamp();
        ResetPingTimer(*connection);
        // Pieces of one frame (or of a fragmented message) are joined; the
        // channel byte comes only with the first.
        if (first)
            DropAssembly(*connection);
        if (connection->assembly == nullptr)
        {
            if (!first)
                return 0;  // The rest of a message already dropped.
            // An empty message has no channel byte and is passed over without taking a buffer.
            if (length < 1 && final)
                return 0;
            connection->assembly = m_Buses.receivedMessagesBus.Allocate();
            if (connection->assembly == nullptr)
            {
                // The remaining pieces find no assembly and are skipped until the next message
                // begins.
                ErrorString("No free buffers for incoming message");
                return 0;
            }
            connection->assembled = 0;
            // With pieces of 0, 1 and 3 bytes, the first sets the flag, the second supplies the
            // channel and leaves nothing to copy, and the third adds 3 bytes, so the event carries
            // 3.
            connection->channelPending = length == 0;
            if (length)
            {
                connection->assemblyChannel = in[0];
                ++in;
                --length;
            }
        }
        else if (connection->channelPending && length)
        {
            connection->channelPending = false;
            connection->assemblyChannel = in[0];
            ++in;
            --length;
        }
        LanvoMemoryBuffer* buffer = connection->assembly;
        // This check keeps assembled within the capacity, so the difference cannot go below zero.
        // With a capacity of 1000 and 900 bytes joined, a piece of 100 still fits and one of 101
        // closes the connection.
        if (length > buffer->capacity - connection->assembled)
        {
            ErrorString(Format(
                "Incoming web socket message is too long: at least %u bytes, more than %d; closing connection %d",
                unsigned(connection->assembled + length), int(buffer->capacity), int(connection->connectionId)));
            DropAssembly(*connection);
            if (connection->socket)
                lws_close_reason(connection->socket, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
            // The session slot still points to the record, so the closed callback takes it off the
            // wheel, changes its state and reports the disconnect.
            return -1;
        }
        if (length)
            memcpy(buffer->Data() + connection->assembled, in, length);
        connection->assembled += uint32_t(length);
        if (!final)
            return 0;
        // The message ended without a single byte, so there is no channel to deliver it on.
        if (connection->channelPending)
        {
            DropAssembly(*connection);
            return 0;
        }
        UserMessageEvent* event = m_ReceivedEvents->Allocate();
        if (event == nullptr)
        {
            ErrorString("No free events for incoming message");
            DropAssembly(*connection);
            return 0;
        }
        // A frame holding just the channel byte gives length 0, but its buffer is not null, so
        // PopData still reports it as data.
        buffer->length = uint16_t(connection->assembled);
        event->hostId = kHostId;
        event->connectionId = connection->connectionId;
        event->channelId = connection->assemblyChannel;
        event->buffer = buffer;
        event->data = buffer->Data();
        event->length = uint16_t(connection->assembled);
        // The buffer now belongs to the event. If the record kept it, the next DropAssembly would
        // hand it back while the main thread may be reading it.
        connection->assembly = nullptr;
        connection->assembled = 0;
        PushIncomingEvent(event);
        return 0;
    }

    int VirtualWsUserHost::OnPong(WsConnection* connection)
    {
        if (connection == nullptr || m_Destroying)
            return 0;
        // A pong counts like a received frame, which keeps a quiet but living peer connected.
        connection->lastActivity = GetCurrentTimeStamp();
        ResetPingTimer(*connection);
        return 0;
    }

    int VirtualWsUserHost::OnClosedOrWritable(WsConnection* connection, bool closed)
    {
        // Null means a socket refused in OnEstablished, which -1 closes at its writable callback,
        // or one whose slot was cleared after the host's own close and that has nothing left to
        // report.
        if (connection == nullptr)
            return -1;
        int32_t state = connection->state.load();
        if (state == kWsFree || state == kWsClosedUnreported)
            return 0;
        // Only a requested close turns a write chance into a close.
        if (!closed && state != kWsDisconnectRequested)
            return 0;
        // The record is emptied here because the next peer given this id takes it as it stands:
        // OnEstablished sets only the socket, the activity time and the state.
        m_Timer->Unlink(*connection);
        DropAssembly(*connection);
        // A close of the host's own ends with a close frame, so the peer (a
        // browser's socket) sees a clean close rather than a dropped line.
        if (!closed && connection->socket)
            lws_close_reason(connection->socket, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        connection->socket = nullptr;
        if (m_Destroying)
        {
            connection->state.store(kWsFree);
            return -1;
        }
        // The id goes back to the ring only once the main thread saw the
        // close, so a close without an event waits for one.
        connection->state.store(kWsClosedUnreported);
        if (m_ReceivedEvents->GetInUse() > m_ReceivedEvents->GetLimit() || !PushStateEvent(*connection))
        {
            ErrorString("No free events for disconnection events");
            ReportClose(*connection);
        }
        return -1;
    }

    uint16_t VirtualWsUserHost::TakeConnectionId()
    {
        // The ring can be drained while kept ids remain, so these are looked at first.
        if (m_UnannouncedIds.empty())
            return m_Ids.GetId();
        const uint16_t id = m_UnannouncedIds.back();
        m_UnannouncedIds.pop_back();
        return id;
    }

    void VirtualWsUserHost::ReportClose(WsConnection& connection)
    {
        // An id is listed at most once, which keeps the list within the room Init reserved.
        if (std::find(m_UnreportedCloses.begin(), m_UnreportedCloses.end(), connection.connectionId) ==
            m_UnreportedCloses.end())
            m_UnreportedCloses.push_back(connection.connectionId);
    }

    void VirtualWsUserHost::RetryUnreportedCloses()
    {
        // A close the main thread already took from an earlier event needs none.
        size_t kept = 0;
        // Compacts the list in place: kept never passes the id being read, so no unread id is
        // overwritten. With 4, 7 and 9 listed and only 7 failing again, 7 moves to the front and
        // the list is cut to one.
        for (uint16_t id : m_UnreportedCloses)
        {
            WsConnection& connection = m_Connections[id];
            if (connection.state.load() != kWsClosedUnreported)
                continue;
            if (m_ReceivedEvents->GetInUse() > m_ReceivedEvents->GetLimit() || !PushStateEvent(connection))
                m_UnreportedCloses[kept++] = id;
        }
        m_UnreportedCloses.resize(kept);
    }
}
