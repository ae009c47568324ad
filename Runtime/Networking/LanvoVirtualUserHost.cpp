/*
 * Runs the application's half of a host: it claims connection slots, queues outgoing messages and
 * hands over received ones through PopData. BuildStructures makes the slots, channels and queues,
 * and the Host works on the network half of the same slots; the two meet in shared states, state
 * slots, event buses and send queues. A slot goes from free through preparing, connecting and
 * connected to reported, and sending needs reported. A received event stays in m_CurrentEvent
 * until it is used up, so a call whose buffer was too small can be repeated. Group sends are
 * bracketed by StartSendMulticast and FinishSendMulticast.
 */
#include "Runtime/Networking/LanvoVirtualUserHost.h"
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Networking/LanvoChannelRecords.h"
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Networking/LanvoNetworkSimulator.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace Lanvo
{
    namespace
    {
        // Handed to the SentQueue of each slot. The limit on waiting messages is a different one,
        // MaxSentMessageQueueSize, which the senders test before they push.
        constexpr uint32_t kSentQueueSpareNodes = 255;

        // A refused call: the message is logged, the error code set; always
        // false (0 for the calls that answer an id).
        bool RefuseWithError(const std::string& message, uint8_t code, uint8_t& error)
        {
            ErrorString(message);
            error = code;
            return false;
        }

        // Same contract as RefuseWithError, but logged as a warning.
        bool RefuseWithWarning(const std::string& message, uint8_t code, uint8_t& error)
        {
            WarningString(message);
            error = code;
            return false;
        }
    }

    // Creates no slots, buses or Host; these come with Init, which is why ClaimSlot tests m_Host
    // and PopData tests m_ReceivedEvents. The stamp drawn here goes into the events this object
    // makes, and PopData drops received events that carry a different one.
    VirtualUserHost::VirtualUserHost(const LanvoHostTopology& topology, CommunicationBuses& buses)
        : m_Topology(topology), m_Buses(buses), m_HostStamp(GetRand()), m_RelayHost(&buses)
    {
    }

    VirtualUserHost::~VirtualUserHost()
    {
        // The network half goes first: it gives back what it holds.
        m_Host.reset();
        // The current event has already been popped or taken from a state slot, so neither the
        // drain nor the channel sweep below would find it.
        if (m_CurrentEvent)
            ReleaseReceivedEvent(m_CurrentEvent);
        m_CurrentEvent = nullptr;
        // Null if Init was not called or stopped at the topology check.
        if (m_ReceivedEvents)
            while (UserMessageEvent* undelivered = m_ReceivedEvents->Pop())
                ReleaseReceivedEvent(undelivered);
        // Gives back the buffers of a group send that was started but not finished.
        CleanupMulticastMessages();
        if (m_UsrChannels)
            for (uint32_t i = 0; i < m_Topology.channelCount; ++i)
            {
                UsrChannel& channel = m_UsrChannels[i];
                // A waiting state is held by its slot and not by the queue of the bus, so the
                // drain above has not reached it.
                if (UserMessageEvent* waiting = channel.receivedStateSlot.exchange(nullptr))
                    ReleaseReceivedEvent(waiting);
                // Set for fragmented channels alone. The collected buffers go back before the
                // context is deleted, because ChannelAddReceivedFragment has moved them out of
                // their events and the context is what still refers to them.
                if (channel.fragments)
                {
                    ReleaseFragments(*channel.fragments);
                    delete channel.fragments;
                }
            }
    }

    // The structures come first, since the Host is given *m_ReceivedEvents and the array of
    // network connections. False can mean a bad topology, a failed build or a Host that did not
    // open; in the last case m_Host stays set.
    bool VirtualUserHost::Init(const char* address, uint16_t port)
    {
        if (!m_Topology.IsValid() || !BuildStructures())
            return false;
        m_Host.reset(new Host(*this, &m_RelayHost, address, port, m_Topology, *m_ReceivedEvents, m_Buses));
        m_Host->AssignConnections(m_NetConnections.get(), m_Topology.connectionCount);
        return m_Host->IsOpen();
    }

    // Puts the channels of the slots end to end in two flat arrays, one for the application half
    // and one for the network half, and gives each slot the same run in both. If slot 0 has 3
    // channels and slot 1 has 2, their bases are 0 and 3 and nextChannel ends at 5.
    bool VirtualUserHost::BuildStructures()
    {
        // Slot 0 is part of the count but is not handed out to connections. Usable ids therefore
        // run from 1 to connectionCount - 1, and a count of 1 leaves none.
        const uint16_t slots = m_Topology.connectionCount;
        if (slots == 0)
            return false;
        m_ReceivedEvents.reset(new EventBus(int(sizeof(UserMessageEvent)), m_Topology.ReceivedPoolSize, "ReceivedEventBus"));
        m_SentEvents.reset(new EventBus(int(sizeof(UserMessageEvent)), m_Topology.SentMessagePoolSize, "SentEventBus"));
        m_UsrConnections.reset(new UsrConnection[slots]);
        m_NetConnections.reset(new NetConnection[slots]);
        m_UsrChannels.reset(new UsrChannel[m_Topology.channelCount]);
        m_NetChannels.reset(new NetChannel[m_Topology.channelCount]);
        m_SentQueues.reset(new std::unique_ptr<SentQueue>[slots]);
        m_ChannelBase.reset(new uint32_t[slots]);
        uint32_t nextChannel = 0;
        uint32_t now = GetCurrentTimeStamp();
        for (uint16_t slot = 0; slot < slots; ++slot)
        {
            // The special configs are shifted by one against the slots: slot 1 uses
            // specialConfigs[0]. Slot 0 and the slots above specialCount share the default config.
            const ConnectionConfig& config = slot >= 1 && slot <= m_Topology.specialCount
                ? m_Topology.specialConfigs[slot - 1] : m_Topology.defaultConfig;
            UsrConnection& user = m_UsrConnections[slot];
            NetConnection& net = m_NetConnections[slot];
            user.id = slot;
            net.id = slot;
            // Points into m_Topology, so the configs must stay where they are for as long as the
            // connections are in use.
            user.config = &config;
            net.config = &config;
            // Both halves work on one state and one error: the network half gets pointers to the
            // fields of the application half, not values of its own.
            net.state = &user.state;
            net.error = &user.error;
            m_ChannelBase[slot] = nextChannel;
            user.channels = &m_UsrChannels[nextChannel];
            net.channels = &m_NetChannels[nextChannel];
            net.channelCount = config.channelCount;
            // Without the test for 0 channels, 0 - 1 would be cut to 255.
            net.lastChannel = config.channelCount == 0 ? 0 : uint8_t(config.channelCount - 1);
            for (uint8_t i = 0; i < config.channelCount; ++i)
            {
                UsrChannel& userChannel = user.channels[i];
                NetChannel& netChannel = net.channels[i];
                // Binding comes before the flag tests below, which go through netChannel.qos.
                netChannel.Bind(i, userChannel, config.channels[i]);
                if (netChannel.qos->flags & kQosFragmented)
                    userChannel.fragments = new FragmentedMessageContext();
                // A sequenced channel that cannot be set up fails the whole build, and Init then
                // makes no Host.
                if ((netChannel.qos->flags & kQosSequenced) && !netChannel.InitSequencedAbility())
                    return false;
            }
            nextChannel += config.channelCount;
            m_SentQueues[slot].reset(new SentQueue(kSentQueueSpareNodes));
            // One queue and one event bus serve both halves of the slot: the application half
            // pushes, and the network half is given the same two pointers below.
            user.AssignSentQueue(m_SentQueues[slot].get(), m_SentEvents.get());
            net.sendQueue = m_SentQueues[slot].get();
            net.sentEventBus = m_SentEvents.get();
            net.sentMessagesBus = &m_Buses.sentMessagesBus;
            // The time is read once before the loop, so the connections all start from the same
            // stamp.
            net.Reset(now);
        }
        return nextChannel <= m_Topology.channelCount;
    }

    // -1 stands for an id outside the topology. Id 0 is accepted here and gives the state of slot
    // 0.
    int32_t VirtualUserHost::ConnectionState(uint16_t connectionId) const
    {
        return connectionId < m_Topology.connectionCount ? m_UsrConnections[connectionId].State() : -1;
    }

    // Claims a slot by moving its state from free to preparing in one atomic step, so that two
    // claims cannot both get it. A nonzero exceptionConnectionId asks for that special slot and
    // does not fall back to another; 0 takes the lowest free default slot. With a specialCount of
    // 2 and a connectionCount of 6, the search covers 3, 4 and 5. The result 0 means failure,
    // which works because slot 0 is never handed out.
    uint16_t VirtualUserHost::FindFreeSlot(uint16_t exceptionConnectionId)
    {
        if (exceptionConnectionId != 0)
        {
            if (exceptionConnectionId > m_Topology.specialCount)
            {
                ErrorString(Format("connection Id {%d} greater then registered amount of connection exceptions", int(exceptionConnectionId)));
                return 0;
            }
            int32_t expected = kConnectionFree;
            if (m_UsrConnections[exceptionConnectionId].state.compare_exchange_strong(expected, kConnectionPreparing))
                return exceptionConnectionId;
            ErrorString(Format(" Connection {%d} has been already in use", int(exceptionConnectionId)));
            return 0;
        }
        for (uint32_t slot = uint32_t(m_Topology.specialCount) + 1; slot < m_Topology.connectionCount; ++slot)
        {
            // Set afresh for each slot, because a failed compare_exchange_strong overwrites
            // expected with the state it found.
            int32_t expected = kConnectionFree;
            if (m_UsrConnections[slot].state.compare_exchange_strong(expected, kConnectionPreparing))
                return uint16_t(slot);
        }
        return 0;
    }

    // The state moves to connecting last. Until then the slot is in preparing, which covers the
    // time in which its address is written; the network half sees the same state through
    // net.state.
    uint16_t VirtualUserHost::Connect(const char* address, uint16_t port, uint16_t exceptionConnectionId, uint8_t& error)
    {
        uint16_t id = ClaimAndAddress(address, port, exceptionConnectionId, error);
        if (id != 0)
            m_UsrConnections[id].SetState(kConnectionConnecting);
        return id;
    }

    // Writes error on failure only, so callers set kNetErrOk beforehand. A claimed slot stays in
    // preparing until the caller moves it to connecting or sets it free again, and on each path
    // one of the two has to happen.
    uint16_t VirtualUserHost::ClaimSlot(uint16_t exceptionConnectionId, uint8_t& error)
    {
        if (!m_Host)
        {
            error = kNetErrBadHost;
            return 0;
        }
        uint16_t id = FindFreeSlot(exceptionConnectionId);
        if (id == 0)
        {
            WarningString("No free connection");
            error = kNetErrNoResources;
        }
        return id;
    }

    uint16_t VirtualUserHost::ConnectSockAddr(const sockaddr* address, socklen_t length, uint16_t exceptionConnectionId, uint8_t& error)
    {
        error = kNetErrOk;
        if (!address || length == 0 || length > socklen_t(sizeof(sockaddr_storage))
            || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
            return RefuseWithWarning("Invalid sockaddr object", kNetErrWrongOperation, error);
        // The address is checked before the claim, so a refused one has no slot to give back.
        uint16_t id = ClaimSlot(exceptionConnectionId, error);
        if (id == 0)
            return 0;
        NetConnection& net = m_NetConnections[id];
        // Cleared first, since the copied structure can be shorter than the field: after the 16
        // bytes of an IPv4 address, the rest would still hold what an earlier connection left
        // there.
        memset(&net.address, 0, sizeof(net.address));
        memcpy(&net.address, address, length);
        net.addressLength = uint32_t(length);
        m_UsrConnections[id].SetState(kConnectionConnecting);
        return id;
    }

    // On success the slot is still in preparing, so that the caller can add what its kind of
    // connection needs, such as simulator parameters or relay data, before it sets
    // kConnectionConnecting. On failure the result is 0 and no slot remains claimed.
    uint16_t VirtualUserHost::ClaimAndAddress(const char* address, uint16_t port, uint16_t exceptionConnectionId, uint8_t& error)
    {
        error = kNetErrOk;
        if (!address || !*address)
            return RefuseWithError(Format("Wrong ip address {} or port {%d}", int(port)), kNetErrWrongOperation, error);
        uint16_t id = ClaimSlot(exceptionConnectionId, error);
        if (id == 0)
            return 0;
        NetConnection& net = m_NetConnections[id];
        // m_Host is set at this point, as ClaimSlot answers 0 without one. The address is prepared
        // for the family of the host's own socket.
        int family = m_Host->GetSocketFamily();
        int length = PrepareUDPAddress(address, port, reinterpret_cast<sockaddr*>(&net.address), sizeof(net.address), family);
        if (length <= 0)
        {
            net.addressLength = 0;
            // Gives the claim back. Left in preparing, the slot would be passed over by
            // FindFreeSlot from then on.
            m_UsrConnections[id].SetState(kConnectionFree);
            ErrorString(Format("Wrong ip address {%s} or port {%d}", address, int(port)));
            error = kNetErrWrongOperation;
            return 0;
        }
        net.addressLength = uint32_t(length);
        // Counts the IP header in: 20 bytes for IPv4 without options, 40 for IPv6.
        net.maxOverhead = uint16_t(net.maxOverhead + (family == AF_INET ? 20 : 40));
        return id;
    }

    // Has no effect until Init has made the Host.
    void VirtualUserHost::SetNetworkSimulator(uint32_t minTimeout, uint32_t maxTimeout)
    {
        if (m_Host)
            m_Host->SetNetworkSimulator(minTimeout, maxTimeout, m_Topology);
    }

    // Takes ownership of params, which must come from new: each refusal frees them, and on success
    // they pass to the connection. The delays must lie within the range of the host's simulator,
    // and neither minimum may exceed its average. With a range of 10 to 200, 20/50 outgoing and
    // 30/30 incoming pass, while 60/50 incoming is refused by the last test.
    uint16_t VirtualUserHost::ConnectWithSimulator(const char* address, uint16_t port, uint16_t exceptionConnectionId,
                                                   uint8_t& error, ConnectionSimulatorParams* params)
    {
        std::unique_ptr<ConnectionSimulatorParams> owned(params);
        NetworkSimulator* simulator = m_Host ? m_Host->GetSimulator() : nullptr;
        if (!simulator)
            return RefuseWithError("This host isn't configured to use simulator", kNetErrWrongOperation, error);
        if (!params)
        {
            error = kNetErrWrongOperation;
            return 0;
        }
        const int32_t delays[] = {params->outMinDelay, params->outAvgDelay, params->inMinDelay, params->inAvgDelay};
        // The test for negative values comes before the cast, which would turn -1 into 4294967295
        // and let it pass as large enough.
        for (int32_t delay : delays)
            if (delay < 0 || uint32_t(delay) < simulator->MinTimeout())
                return RefuseWithError("minimal delay timeout for this host greater that one of timeout parameters for this connection",
                                       kNetErrWrongOperation, error);
        for (int32_t delay : delays)
            if (uint32_t(delay) > simulator->MaxTimeout())
                return RefuseWithError("maximum delay timeout for this host less that one of timeout parameters for this connection",
                                       kNetErrWrongOperation, error);
        // Both pairs: an outgoing average below its minimum would drive every
        // delay to the maximum.
        if (params->inMinDelay > params->inAvgDelay || params->outMinDelay > params->outAvgDelay)
            return RefuseWithError("minimum delay timeout should be less than average timeout", kNetErrWrongOperation, error);
        uint16_t id = ClaimAndAddress(address, port, exceptionConnectionId, error);
        if (id == 0)
            return 0;
        NetConnection& net = m_NetConnections[id];
        // Frees the parameters an earlier use may have left in the slot; deleting null does
        // nothing. This happens while the slot is still in preparing.
        delete net.simulatorParams;
        net.simulatorParams = owned.release();
        m_UsrConnections[id].SetState(kConnectionConnecting);
        return id;
    }

    // Fills m_RelayHost, to which Init gave the Host a pointer, and starts from kRelayIdle only.
    // There is no return value, so error alone tells whether the request was accepted.
    void VirtualUserHost::ConnectAsNetworkHost(const char* relayAddress, uint16_t relayPort, uint64_t networkId,
                                               uint64_t sourceId, uint16_t nodeId, uint8_t& error)
    {
        error = kNetErrOk;
        int32_t state = m_RelayHost.state.load(std::memory_order_seq_cst);
        if (state != kRelayIdle)
        {
            WarningString(Format("Network host has been already existed state={%d}", int(state)));
            error = kNetErrNoResources;
            return;
        }
        // Works before Init as well: with no socket to ask, the address is prepared for IPv4.
        int family = m_Host ? m_Host->GetSocketFamily() : AF_INET;
        int length = relayAddress ? PrepareUDPAddress(relayAddress, relayPort, reinterpret_cast<sockaddr*>(&m_RelayHost.address),
                                                      sizeof(m_RelayHost.address), family)
                                  : -1;
        // A null address, given as -1, and a failed conversion end here together. The state is
        // still idle, so the call can be repeated with another address.
        if (length <= 0)
        {
            m_RelayHost.addressLength = 0;
            error = kNetErrWrongOperation;
            return;
        }
        const ConnectionConfig& config = m_Topology.defaultConfig;
        m_RelayHost.addressLength = uint32_t(length);
        m_RelayHost.networkId = networkId;
        m_RelayHost.sourceId = sourceId;
        m_RelayHost.nodeId = nodeId;
        // The first request leaves on the next pass.
        m_RelayHost.lastSendTime = GetCurrentTimeStamp() - config.RelayConnectTimeout - 1;
        m_RelayHost.attemptsLeft = config.MaxConnectionAttempt;
        // Stored after the other fields, so that a thread which loads kRelayConnecting also sees
        // the address, the ids and the attempts written above.
        m_RelayHost.state.store(kRelayConnecting, std::memory_order_seq_cst);
    }

    // The slot's address is that of the relay, and the ids kept in net.relay describe the peer
    // behind it. The bandwidth and relay data are written while the slot is still in preparing.
    // relaySlotId ends up in ownNodeId and nodeId in relay.nodeId; both are 16-bit numbers, so the
    // compiler would not notice if they were swapped.
    uint16_t VirtualUserHost::ConnectToNetworkPeer(const char* relayAddress, uint16_t relayPort, uint16_t exceptionConnectionId,
                                                   uint16_t relaySlotId, uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
                                                   uint32_t bytesPerSecond, float bucketSizeFactor, uint8_t& error)
    {
        uint16_t id = ClaimAndAddress(relayAddress, relayPort, exceptionConnectionId, error);
        if (id == 0)
            return 0;
        NetConnection& net = m_NetConnections[id];
        net.bandwidth.Set(GetCurrentTimeStamp(), bytesPerSecond, bucketSizeFactor);
        net.relay.networkId = networkId;
        net.relay.sourceId = sourceId;
        net.relay.nodeId = nodeId;
        net.relay.ownNodeId = relaySlotId;
        net.relay.state = kRelayConnecting;
        m_UsrConnections[id].SetState(kConnectionConnecting);
        return id;
    }

    void VirtualUserHost::DisconnectNetworkHost(uint8_t& error)
    {
        error = kNetErrOk;
        int32_t state = m_RelayHost.state.load(std::memory_order_seq_cst);
        if (state != kRelayReported)
        {
            WarningString(Format("Host in the wrong state {%d}", int(state)));
            error = kNetErrWrongOperation;
        }
        m_RelayHost.state.store(kRelayDisconnectRequested, std::memory_order_seq_cst);
    }

    // Polls the relay state and reports a change once: 1 for connected, 2 for disconnected, 3 for
    // nothing new. After a 1 the state is kRelayReported, so the next call gives 3 unless the
    // state has moved on in the meantime. A 2 also resets the relay data and restores the number
    // of attempts.
    int VirtualUserHost::PopRelayHostData(uint8_t& error)
    {
        error = kNetErrOk;
        int32_t state = m_RelayHost.state.load(std::memory_order_seq_cst);
        if (state == kRelayConnected)
        {
            m_RelayHost.state.store(kRelayReported, std::memory_order_seq_cst);
            return 1;
        }
        if (state == kRelayDisconnected)
        {
            m_RelayHost.Reset(m_Topology.defaultConfig.MaxConnectionAttempt);
            return 2;
        }
        return 3;
    }

    // Only places a request; the slot is not free on return. PopData frees it when it finds the
    // state closed and reports kRecDisconnect. A connection whose kRecConnect has not been popped
    // yet is refused as well, since its state is not kConnectionReported.
    bool VirtualUserHost::Disconnect(uint16_t connectionId, uint8_t& error)
    {
        error = kNetErrOk;
        if (connectionId == 0 || connectionId >= m_Topology.connectionCount
            || m_UsrConnections[connectionId].State() != kConnectionReported)
        {
            error = kNetErrBadConnection;
            return false;
        }
        m_UsrConnections[connectionId].SetState(kConnectionDisconnectRequested);
        return true;
    }

    // Checks the arguments and leaves the rest to SendInt. True means that the message was queued,
    // not that it arrived. data may not be null even when length is 0.
    bool VirtualUserHost::Send(uint16_t connectionId, uint8_t channelId, const void* data, uint16_t length, uint8_t& error)
    {
        error = kNetErrOk;
        if (!data)
            return RefuseWithError("Data buffer is not initialized", kNetErrWrongOperation, error);
        if (connectionId == 0 || connectionId >= m_Topology.connectionCount)
        {
            error = kNetErrBadConnection;
            return false;
        }
        UsrConnection& connection = m_UsrConnections[connectionId];
        // This has to be tested here, since SendInt uses channelId as an index without a test of
        // its own.
        if (channelId >= connection.config->channelCount)
            return RefuseWithError(Format("Wrong channelId {%d} for connectionId {%d}", int(channelId), int(connectionId)),
                                   kNetErrBadChannel, error);
        // A group send must be closed with FinishSendMulticast before single sends are accepted
        // again.
        if (IsMulticastPending())
            return RefuseWithError("Broadcast or group sending have not finished yet", kNetErrWrongOperation, error);
        if (!SendInt(connection, channelId, static_cast<const uint8_t*>(data), length, error))
            return false;
        // One message, also when it leaves in fragments.
        ++m_OutgoingMessages;
        return true;
    }

    // On failure the buffer still belongs to the caller, who has to discard it. The event's length
    // counts the header bytes too, as buffer->length does. A null buffer gives the empty marker
    // that QueueOrExchange needs. The fragment fields are left to the senders of fragments.
    UserMessageEvent* VirtualUserHost::NewSentEvent(UsrConnection& connection, uint8_t channelId, LanvoMemoryBuffer* buffer)
    {
        UserMessageEvent* event = m_SentEvents->Allocate();
        if (!event)
            return nullptr;
        event->buffer = buffer;
        event->data = buffer ? buffer->Data() : nullptr;
        event->length = buffer ? buffer->length : 0;
        event->hostStamp = m_HostStamp;
        event->hostId = m_Id;
        event->connectionId = connection.id;
        event->channelId = channelId;
        return event;
    }

    // Copies the data into a buffer behind headerBytes of room, into which the network half later
    // writes the connection's header. The state, the room in the queue and the length are tested
    // before anything is allocated, so those refusals have nothing to give back.
    bool VirtualUserHost::SendInt(UsrConnection& connection, uint8_t channelId, const uint8_t* data, uint16_t length, uint8_t& error)
    {
        if (connection.State() != kConnectionReported)
            return RefuseWithWarning(Format("Attempt to send to not connected connection {%d}", int(connection.id)),
                                     kNetErrBadConnection, error);
        const ConnectionConfig& config = *connection.config;
        // Room in this connection's own queue. SendFragmented gets the number too, because there
        // one message needs several places.
        int freeEvents = int(config.MaxSentMessageQueueSize) - connection.sendQueue->GetSize();
        if (freeEvents <= 0)
            return RefuseWithWarning("no free events for message", kNetErrNoResources, error);
        UsrChannel& channel = connection.channels[channelId];
        const uint32_t headerBytes = channel.qos->headerBytes;
        // Fragmented channels leave here, before the length limit below, which is for messages
        // that have to fit into one packet.
        if (channel.qos->flags & kQosFragmented)
            return SendFragmented(connection, channel, data, length, freeEvents, error);
        int maxLength = int(config.PacketSize) - int(kMaxHeaderSize);
        if (int(length) > maxLength || length >= 32768)
        {
            WarningString(Format("Channel {%d} for connection {%d} does not support fragmented messages; MTU: {%d}, message length: {%d}, max length {%d} ",
                                 int(channelId), int(connection.id), int(config.PacketSize), int(length), maxLength));
            error = kNetErrMessageTooLong;
            return false;
        }
        LanvoMemoryBuffer* buffer = m_Buses.sentMessagesBus.Allocate();
        // A buffer that is too small counts as none, except that it has to go back to the bus.
        if (!buffer || buffer->capacity < length + headerBytes)
        {
            if (buffer)
                m_Buses.sentMessagesBus.Discard(buffer);
            ErrorString(Format("No memory to allocate message with len {%d} ", int(length)));
            error = kNetErrNoResources;
            return false;
        }
        buffer->length = uint16_t(length + headerBytes);
        memcpy(buffer->Data() + headerBytes, data, length);
        UserMessageEvent* event = NewSentEvent(connection, channelId, buffer);
        if (!event)
        {
            LogString(Format("No free outgoing events for connectionId {%d}, channelId {%d}", int(connection.id), int(channelId)));
            m_Buses.sentMessagesBus.Discard(buffer);
            error = kNetErrNoResources;
            return false;
        }
        // From this call on the event and its buffer belong to QueueOrExchange, also when it
        // fails, so nothing is discarded here.
        if (!QueueOrExchange(connection, channel, event))
        {
            error = kNetErrNoResources;
            return false;
        }
        return true;
    }

    // Takes over the event together with its buffer, whatever the result. An ordinary channel
    // pushes the event, or discards both parts if the push fails. A state-update channel puts the
    // event into outgoingStateSlot and pushes a marker without a buffer, so five updates made
    // before the network half looks take one slot and one marker, and the last update is the one
    // that leaves.
    bool VirtualUserHost::QueueOrExchange(UsrConnection& connection, UsrChannel& channel, UserMessageEvent* event)
    {
        if (channel.qos->flags & kQosStateUpdate)
        {
            UserMessageEvent* older = channel.outgoingStateSlot.exchange(event);
            if (older)
            {
                // Only the newest state leaves; the network half has not taken
                // the older one yet.
                m_Buses.sentMessagesBus.Discard(older->buffer);
                // Cleared before the event goes back, so that a pooled event does not refer to a
                // buffer it no longer owns.
                older->buffer = nullptr;
                m_SentEvents->Discard(older);
                // The marker pushed for the older state stands for the newer one as well, so no
                // second marker is made.
                return true;
            }
            UserMessageEvent* marker = NewSentEvent(connection, channel.index, nullptr);
            if (marker && !connection.sendQueue->ProducerPushBack(marker))
                m_SentEvents->Discard(marker);
            return true;
        }
        if (connection.sendQueue->ProducerPushBack(event))
            return true;
        m_Buses.sentMessagesBus.Discard(event->buffer);
        event->buffer = nullptr;
        m_SentEvents->Discard(event);
        return false;
    }

    // Prepares the message once, by the default config, for SendMulticast to pass to one
    // connection after another. The data is copied, piece by piece, behind room for the header, so
    // the caller may reuse its memory on return. After a success, FinishSendMulticast must follow.
    bool VirtualUserHost::StartSendMulticast(uint8_t channelId, const void* data, uint16_t length, uint8_t& error)
    {
        error = kNetErrOk;
        const ConnectionConfig& config = m_Topology.defaultConfig;
        if (IsMulticastPending())
            return RefuseWithError("Previous multicast sending has not finished yet", kNetErrWrongOperation, error);
        if (channelId >= config.channelCount)
            return RefuseWithError("Channel not exist", kNetErrBadChannel, error);
        if (!data)
            return RefuseWithError("Data buffer is not initialized", kNetErrWrongOperation, error);
        const int maxLength = int(config.PacketSize) - int(kMaxHeaderSize);
        const QosRow& qos = convert_qos(config.channels[channelId]);
        const uint32_t headerBytes = qos.headerBytes;
        // Keeps the division below from dividing by 0.
        const uint32_t fragmentSize = config.FragmentSize == 0 ? 1 : config.FragmentSize;
        // Rounds up: 2500 bytes in fragments of 1000 make 3 pieces. An empty message still makes
        // 1, so that there is something to send.
        uint32_t count = (qos.flags & kQosFragmented) ? std::max<uint32_t>(1, (uint32_t(length) + fragmentSize - 1) / fragmentSize) : 1;
        // The count is limited before the loop below writes to m_MulticastBuffers[k]. Without
        // fragments, the whole message has to fit into one packet next to the header.
        if ((!(qos.flags & kQosFragmented) && int(length) > maxLength) || count > uint32_t(kMaxMulticastBuffers))
            return RefuseWithError(Format("Multicast message is too long, maximum message length should be less then {%d}", maxLength),
                                   kNetErrMessageTooLong, error);
        const uint32_t pieceSize = (qos.flags & kQosFragmented) ? fragmentSize : uint32_t(length);
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (uint32_t k = 0; k < count; ++k)
        {
            uint32_t offset = k * pieceSize;
            // The last piece takes what is left: 2500 bytes in pieces of 1000 give 1000, 1000 and
            // 500. The inner minimum keeps the unsigned subtraction from going below 0.
            uint32_t size = std::min<uint32_t>(pieceSize, uint32_t(length) - std::min<uint32_t>(offset, length));
            LanvoMemoryBuffer* buffer = m_Buses.sentMessagesBus.Allocate();
            if (!buffer || buffer->capacity < headerBytes + size)
            {
                if (buffer)
                    m_Buses.sentMessagesBus.Discard(buffer);
                // Pieces 0 to k - 1 have been stored, and the failed one is already back on the
                // bus, so the clean-up must cover exactly k buffers.
                m_MulticastCount = uint8_t(k);
                CleanupMulticastMessages();
                if (qos.flags & kQosFragmented)
                    WarningString("no free memory for long message");
                else
                    WarningString(Format("No memory to allocate message with len {%d} ", int(length)));
                error = kNetErrNoResources;
                return false;
            }
            buffer->length = uint16_t(headerBytes + size);
            memcpy(buffer->Data() + headerBytes, bytes + offset, size);
            m_MulticastBuffers[k] = buffer;
        }
        m_MulticastCount = uint8_t(count);
        m_MulticastChannel = channelId;
        return true;
    }

    // Queues the prepared message for one connection and can be repeated for others until
    // FinishSendMulticast. A failure concerns this connection alone: the prepared buffers stay,
    // and the remaining connections can still be served.
    bool VirtualUserHost::SendMulticast(uint16_t connectionId, uint8_t& error)
    {
        error = kNetErrOk;
        // Slot 0 and the special slots are refused, because the message was cut and its channel
        // chosen by the default config, which theirs need not match.
        if (connectionId <= m_Topology.specialCount)
            return RefuseWithWarning("Only default connection can be used for multicast or broadcast sending",
                                     kNetErrBadConnection, error);
        if (connectionId >= m_Topology.connectionCount)
            return RefuseWithWarning("Connection Id is too large", kNetErrBadConnection, error);
        if (!IsMulticastPending())
            return RefuseWithError("No multicast/brodacst messages were initialized", kNetErrWrongOperation, error);
        UsrConnection& connection = m_UsrConnections[connectionId];
        if (connection.State() != kConnectionReported)
            return RefuseWithWarning("Attempt to send to not connected connection", kNetErrBadConnection, error);
        UsrChannel& channel = connection.channels[m_MulticastChannel];
        // The queue's room is checked on every path, as for single sends.
        int freeQueue = int(connection.config->MaxSentMessageQueueSize) - connection.sendQueue->GetSize();
        // The events come from one pool shared by the connections of the host, so room in this
        // connection's queue is not enough by itself.
        int freeEvents = m_SentEvents->GetLimit() - m_SentEvents->GetInUse();
        if (channel.fragments)
        {
            // Tested for the whole message before the first piece goes out, as a receiver delivers
            // nothing until it has as many pieces as fragmentCount says.
            if (m_MulticastCount > FragmentedMessageContext::kMaxFragments || int(m_MulticastCount) > freeQueue
                || int(m_MulticastCount) > freeEvents)
            {
                LogString("no free events for long message");
                error = kNetErrNoResources;
                return false;
            }
            // The pieces share one id, by which the receiving side puts them together in
            // ChannelAddReceivedFragment.
            uint8_t fragmentId = channel.fragments->NextSendId();
            for (uint8_t k = 0; k < m_MulticastCount; ++k)
            {
                LanvoMemoryBuffer* buffer = BufferForConnection(channel, m_MulticastBuffers[k]);
                UserMessageEvent* event = buffer ? NewSentEvent(connection, m_MulticastChannel, buffer) : nullptr;
                if (!event)
                {
                    // Null if no copy could be made. Otherwise this gives back what
                    // BufferForConnection added for this connection, while the prepared buffer
                    // stays for the next ones.
                    if (buffer)
                        m_Buses.sentMessagesBus.Discard(buffer);
                    LogString("no free events for long message");
                    error = kNetErrNoResources;
                    return false;
                }
                event->fragmentId = fragmentId;
                event->fragmentCount = m_MulticastCount;
                event->fragmentIndex = k;
                QueueOrExchange(connection, channel, event);
            }
            return true;
        }
        // A full queue leaves the buffer null, and a null buffer leaves the event null, so the one
        // test below catches a lack of queue room, buffers or events.
        LanvoMemoryBuffer* buffer = freeQueue > 0 ? BufferForConnection(channel, m_MulticastBuffers[0]) : nullptr;
        UserMessageEvent* event = buffer ? NewSentEvent(connection, m_MulticastChannel, buffer) : nullptr;
        if (!event)
        {
            if (buffer)
                m_Buses.sentMessagesBus.Discard(buffer);
            LogString("no free events for message");
            error = kNetErrNoResources;
            return false;
        }
        QueueOrExchange(connection, channel, event);
        return true;
    }

    // The result carries one reference that the caller must pass on or discard: a further count on
    // the prepared buffer, or a copy of its own. Three connections on an unreliable channel raise
    // one refCount by 3; on a reliable channel they use three copies. Null means that no fitting
    // copy could be made, and prepared is unchanged then.
    LanvoMemoryBuffer* VirtualUserHost::BufferForConnection(const UsrChannel& channel, LanvoMemoryBuffer* prepared)
    {
        // The network half writes each connection's header into the message
        // bytes, and a reliable message is resent from them (and may be
        // combined in place): such a channel gets its own copy per connection.
        if (!(channel.qos->flags & kQosReliable))
        {
            prepared->refCount.fetch_add(1, std::memory_order_seq_cst);
            return prepared;
        }
        LanvoMemoryBuffer* copy = m_Buses.sentMessagesBus.Allocate();
        if (!copy)
            return nullptr;
        if (copy->capacity < prepared->length)
        {
            m_Buses.sentMessagesBus.Discard(copy);
            return nullptr;
        }
        memcpy(copy->Data(), prepared->Data(), prepared->length);
        copy->length = prepared->length;
        return copy;
    }

    // Needed after a successful StartSendMulticast even if no connection could be served, since
    // Send and PopData refuse to work until it has run.
    bool VirtualUserHost::FinishSendMulticast(uint8_t& error)
    {
        error = kNetErrOk;
        if (!IsMulticastPending())
            return RefuseWithError("No Multicast operation was invoked", kNetErrWrongOperation, error);
        CleanupMulticastMessages();
        return true;
    }

    // Gives up the host's own hold on the prepared buffers and empties the set. A failed
    // StartSendMulticast and the destructor use it too; with a count of 0 nothing is discarded.
    void VirtualUserHost::CleanupMulticastMessages()
    {
        for (int k = 0; k < m_MulticastCount; ++k)
        {
            // The queued events keep the buffers alive.
            m_Buses.sentMessagesBus.Discard(m_MulticastBuffers[k]);
            m_MulticastBuffers[k] = nullptr;
        }
        m_MulticastCount = 0;
        m_MulticastChannel = 0;
    }

    // Writes the three numbers big-endian at fixed places: key at byte 0, version at 36 and
    // subversion at 40. Bytes 4 to 35 remain zero.
    void VirtualUserHost::SetBroadcastCredentials(uint32_t key, uint32_t version, uint32_t subversion)
    {
        memset(m_Credentials, 0, sizeof(m_Credentials));
        WriteBE32(m_Credentials, key);
        WriteBE32(m_Credentials + 36, version);
        WriteBE32(m_Credentials + 40, subversion);
    }

    // Reads the sender's address from the event that made PopData return kRecBroadcast. It has to
    // be called before the next PopData, which releases that event. A negative port from
    // ExtractAddress counts as failure.
    bool VirtualUserHost::GetBroadcastConnectionInfo(char* address, int addressSize, int& port, uint8_t& error)
    {
        if (!m_CurrentEvent || m_CurrentEvent->connectionId != 0 || !m_CurrentEvent->buffer)
            return RefuseWithError("No diecovery message received", kNetErrWrongOperation, error);
        const LanvoMemoryBuffer& buffer = *m_CurrentEvent->buffer;
        ExtractAddress(reinterpret_cast<const sockaddr*>(&buffer.address), buffer.addressLength, address, addressSize, &port);
        return port >= 0;
    }

    // Copies the content of the same event without using it up. receivedSize is set before the
    // size test, so after kNetErrMessageTooLong the caller knows how large a buffer to bring for a
    // second call.
    bool VirtualUserHost::GetBroadcastConnectionMessage(void* buffer, uint16_t bufferSize, uint16_t& receivedSize, uint8_t& error)
    {
        if (!m_CurrentEvent || m_CurrentEvent->connectionId != 0)
            return RefuseWithError("No diecovery message received", kNetErrWrongOperation, error);
        receivedSize = m_CurrentEvent->length;
        if (bufferSize < m_CurrentEvent->length || (!buffer && m_CurrentEvent->length != 0))
        {
            error = kNetErrMessageTooLong;
            return false;
        }
        if (m_CurrentEvent->length != 0)
            memcpy(buffer, m_CurrentEvent->data, m_CurrentEvent->length);
        return true;
    }

    // The common gate of the getters below: they reach the network half only while the application
    // knows the connection as established. Id 0, an id out of range or a connection in another
    // state gives null and kNetErrBadConnection, and the getters then answer 0 or false.
    NetConnection* VirtualUserHost::ReportedConnection(uint16_t connectionId, uint8_t& error)
    {
        error = kNetErrOk;
        if (connectionId == 0 || connectionId >= m_Topology.connectionCount
            || m_UsrConnections[connectionId].State() != kConnectionReported)
        {
            error = kNetErrBadConnection;
            return nullptr;
        }
        return &m_NetConnections[connectionId];
    }

    // 0 is also the answer on failure, so error has to tell the two apart.
    uint32_t VirtualUserHost::GetCurrentRtt(uint16_t connectionId, uint8_t& error)
    {
        NetConnection* net = ReportedConnection(connectionId, error);
        return net ? net->stats.rtt : 0;
    }

    int32_t VirtualUserHost::GetNetworkLostPacketNum(uint16_t connectionId, uint8_t& error)
    {
        NetConnection* net = ReportedConnection(connectionId, error);
        return net ? net->stats.lostPacketsTotal : 0;
    }

    int32_t VirtualUserHost::GetPacketSentRate(uint16_t connectionId, uint8_t& error)
    {
        NetConnection* net = ReportedConnection(connectionId, error);
        if (!net || net->config->PingTimeout == 0)
            return 0;
        // Scales the count of the last interval, taken as PingTimeout milliseconds long, to one
        // second: 25 packets with a PingTimeout of 500 give 50. The product is formed as a double,
        // so a large count does not overflow; a PingTimeout of 0 was turned away above.
        return int32_t(double(net->stats.sentPacketsLastInterval) * 1000.0 / net->config->PingTimeout);
    }

    int32_t VirtualUserHost::GetPacketReceivedRate(uint16_t connectionId, uint8_t& error)
    {
        NetConnection* net = ReportedConnection(connectionId, error);
        if (!net || net->config->PingTimeout == 0)
            return 0;
        return int32_t(double(net->stats.receivedPacketsLastInterval) * 1000.0 / net->config->PingTimeout);
    }

    // Answers with the rate at which this side sends. No figure from the peer enters, so packets
    // lost on the way are not taken off.
    int32_t VirtualUserHost::GetRemotePacketReceivedRate(uint16_t connectionId, uint8_t& error)
    {
        return GetPacketSentRate(connectionId, error);
    }

    // Converts the peer's stamp to the local clock with the measured offset and returns its age in
    // milliseconds. With a remoteTime of 5000, an offset of -1200 and a local clock at 3850, the
    // stamp corresponds to 3800 and the result is 50. A stamp that comes out later than now gives
    // 0.
    int32_t VirtualUserHost::GetRemoteDelayTimeMS(uint16_t connectionId, uint32_t remoteTime, uint8_t& error)
    {
        NetConnection* net = ReportedConnection(connectionId, error);
        if (!net)
            return 0;
        // No round trip measured yet: no offset to go by.
        if (net->stats.minRtt == 0xFFFFFFFFu)
        {
            error = kNetErrWrongOperation;
            return 0;
        }
        uint32_t now = GetCurrentTimeStamp();
        // The cast lets a negative offset be added modulo 2^32, in step with stamps that wrap;
        // LanvoGtrThen32 below compares them in the same way.
        uint32_t local = remoteTime + uint32_t(net->stats.remoteTimeOffset);
        return LanvoGtrThen32(now, local) ? int32_t(now - local) : 0;
    }

    // The address is the one stored in the slot, which for a connection from ConnectToNetworkPeer
    // starts out as the relay's; networkId and nodeId come from the relay data. If the connection
    // is refused, the outputs other than error are left untouched.
    bool VirtualUserHost::GetConnectionInfo(uint16_t connectionId, char* address, int addressSize, int& port,
                                            uint64_t& networkId, uint16_t& nodeId, uint8_t& error)
    {
        NetConnection* net = ReportedConnection(connectionId, error);
        if (!net)
            return false;
        ExtractAddress(reinterpret_cast<const sockaddr*>(&net->address), net->addressLength, address, addressSize, &port);
        networkId = net->relay.networkId;
        nodeId = net->relay.nodeId;
        return port >= 0;
    }

    // Makes the buffers and events for the whole message before it pushes the first, so a shortage
    // halfway leaves nothing in the queue. 1400 bytes in fragments of 500 give 3 pieces of 500,
    // 500 and 400 bytes, numbered 0 to 2. The caller has already tested the connection's state.
    bool VirtualUserHost::SendFragmented(UsrConnection& connection, UsrChannel& channel, const uint8_t* data,
                                         uint16_t length, int freeEvents, uint8_t& error)
    {
        const ConnectionConfig& config = *connection.config;
        const uint32_t headerBytes = channel.qos->headerBytes;
        const uint32_t fragmentSize = config.FragmentSize == 0 ? 1 : config.FragmentSize;
        uint32_t count = (uint32_t(length) + fragmentSize - 1) / fragmentSize;
        // An empty message travels as one fragment of length 0, so the receiver still gets it.
        if (count == 0)
            count = 1;
        int spareEvents = m_SentEvents->GetLimit() - m_SentEvents->GetInUse();
        // Three limits at once: kMaxFragments is the size of the two arrays below, freeEvents is
        // the room in this connection's queue, and spareEvents is what the host's shared pool has
        // left.
        if (count > uint32_t(FragmentedMessageContext::kMaxFragments) || int(count) > freeEvents || int(count) > spareEvents)
            return RefuseWithWarning("no free events for long message", kNetErrNoResources, error);
        LanvoMemoryBuffer* buffers[FragmentedMessageContext::kMaxFragments];
        UserMessageEvent* events[FragmentedMessageContext::kMaxFragments];
        uint32_t taken = 0;
        bool ok = true;
        for (; taken < count; ++taken)
        {
            uint32_t offset = taken * fragmentSize;
            uint32_t size = std::min<uint32_t>(fragmentSize, uint32_t(length) - std::min<uint32_t>(offset, length));
            buffers[taken] = m_Buses.sentMessagesBus.Allocate();
            if (!buffers[taken] || buffers[taken]->capacity < headerBytes + size)
            {
                if (buffers[taken])
                    m_Buses.sentMessagesBus.Discard(buffers[taken]);
                ok = false;
                break;
            }
            buffers[taken]->length = uint16_t(headerBytes + size);
            memcpy(buffers[taken]->Data() + headerBytes, data + offset, size);
            events[taken] = NewSentEvent(connection, channel.index, buffers[taken]);
            if (!events[taken])
            {
                // This piece is not yet counted in taken, so its buffer goes back here. The loop
                // after the break deals with the earlier pieces, which have both a buffer and an
                // event.
                m_Buses.sentMessagesBus.Discard(buffers[taken]);
                ok = false;
                break;
            }
        }
        if (!ok)
        {
            for (uint32_t i = 0; i < taken; ++i)
            {
                m_Buses.sentMessagesBus.Discard(buffers[i]);
                m_SentEvents->Discard(events[i]);
            }
            WarningString("no free memory for long message");
            error = kNetErrNoResources;
            return false;
        }
        // Drawn after the allocations, so a send that failed above uses up no id.
        uint8_t fragmentId = channel.fragments->NextSendId();
        for (uint32_t k = 0; k < count; ++k)
        {
            events[k]->fragmentId = fragmentId;
            events[k]->fragmentCount = uint8_t(count);
            events[k]->fragmentIndex = uint8_t(k);
            if (!connection.sendQueue->ProducerPushBack(events[k]))
            {
                m_Buses.sentMessagesBus.Discard(buffers[k]);
                m_SentEvents->Discard(events[k]);
            }
        }
        return true;
    }

    // ---- receiving ------------------------------------------------------

    UsrChannel& VirtualUserHost::ChannelOf(const UserMessageEvent& event)
    {
        // Indexes without a test, so both ids must have been checked before. PopData does this
        // when it takes an event from the bus.
        return m_UsrConnections[event.connectionId].channels[event.channelId];
    }

    // The buffer may already be null, as in markers and in events whose buffer has moved into a
    // fragment context. m_CurrentEvent is not touched: whoever releases the current event must
    // clear or replace it, or the next PopData would work on an event that has gone back to the
    // pool.
    void VirtualUserHost::ReleaseReceivedEvent(UserMessageEvent* event)
    {
        if (event->buffer)
            m_Buses.receivedMessagesBus.Release(event->buffer);
        event->buffer = nullptr;
        m_ReceivedEvents->Release(event);
    }

    // Gives back the collected buffers and sets both counts to 0, but leaves receiveFragmentId
    // alone, so that late fragments of the same message are still recognised. Callers that want a
    // fresh start set the id to 0 themselves.
    void VirtualUserHost::ReleaseFragments(FragmentedMessageContext& context)
    {
        for (FragmentEntry& entry : context.entries)
        {
            if (entry.buffer)
                m_Buses.receivedMessagesBus.Release(entry.buffer);
            entry = FragmentEntry{nullptr, nullptr, 0};
        }
        context.receivedCount = 0;
        context.fragmentCount = 0;
    }

    // Reports one thing per call. It first deals with the current event, which may be a message
    // kept because the buffer was too small, an array with elements left or a broadcast to let go,
    // and then pops events until one is worth reporting. kRecData together with
    // kNetErrMessageTooLong means that nothing was copied; receivedSize holds the size needed, and
    // the message is offered again on the next call.
    RecEventType VirtualUserHost::PopData(uint16_t& connectionId, uint8_t& channelId, void* buffer, uint16_t bufferSize,
                                          uint16_t& receivedSize, uint8_t& error)
    {
        // error is read on entry too. A code left over from another call is logged and cleared, so
        // that it cannot pass for the result of this one.
        if (error != kNetErrOk)
        {
            WarningString("Before call Receive function, error should be set to OK");
            error = kNetErrOk;
        }
        receivedSize = 0;
        if (IsMulticastPending())
        {
            ErrorString("Previous multicast sending has not finished yet");
            error = kNetErrWrongOperation;
            return kRecNothing;
        }
        if (!m_ReceivedEvents)
            return kRecNothing;
        if (UserMessageEvent* current = m_CurrentEvent)
        {
            // A broadcast, with connection id 0, fails this test as well: its getters could be
            // called since the last PopData, and now it is released.
            bool valid = current->hostStamp == m_HostStamp && current->connectionId != 0
                      && current->connectionId < m_Topology.connectionCount;
            if (!valid)
            {
                ReleaseReceivedEvent(current);
                m_CurrentEvent = nullptr;
            }
            else
            {
                UsrChannel& channel = ChannelOf(*current);
                // While a state message waits for a larger buffer, a newer one may have arrived.
                // It then takes the older one's place, so the repeated call delivers the latest
                // state.
                if (channel.qos->flags & kQosStateUpdate)
                    if (UserMessageEvent* newer = channel.receivedStateSlot.exchange(nullptr))
                    {
                        ReleaseReceivedEvent(current);
                        m_CurrentEvent = current = newer;
                    }
                // What was kept is an array with elements left, a complete set of fragments or a
                // single message, and it goes back to the function that deals with its kind. If
                // the array turns out to have no readable element, it has been released and the
                // loop below goes on with the bus.
                if (current->combined)
                {
                    RecEventType result = DeliverArrayElement(connectionId, channelId, buffer, bufferSize, receivedSize, error);
                    if (result != kRecNothing)
                        return result;
                }
                else if (channel.fragments && channel.fragments->fragmentCount != 0
                         && channel.fragments->receivedCount == channel.fragments->fragmentCount)
                    return DeliverFragmentedMessage(connectionId, channelId, buffer, bufferSize, receivedSize, error);
                else
                    return DeliverLongMessage(connectionId, channelId, buffer, bufferSize, receivedSize, error);
            }
        }
        for (;;)
        {
            UserMessageEvent* event = m_ReceivedEvents->Pop();
            // Set before the kind of event is known, because the delivery functions work on
            // m_CurrentEvent. The branches that release the event and continue without clearing it
            // rely on the next round to overwrite it here, with null when the bus is empty.
            m_CurrentEvent = event;
            if (!event)
                return kRecNothing;
            // Has to come before the connection id is used as an index below.
            if (event->hostStamp != m_HostStamp || event->connectionId >= m_Topology.connectionCount)
            {
                ReleaseReceivedEvent(event);
                continue;
            }
            if (event->connectionId == 0)
                return kRecBroadcast;  // Stays current for the broadcast getters.
            UsrConnection& user = m_UsrConnections[event->connectionId];
            if (event->channelId == kConnectionStateChannel)
            {
                // The notice only says that something changed; what to report is read from the
                // connection now. If a connection opened and closed before its first notice was
                // popped, that notice reports kRecDisconnect and frees the slot, and the second
                // finds neither closed nor connected and is skipped.
                int32_t state = user.State();
                ReleaseReceivedEvent(event);
                m_CurrentEvent = nullptr;
                if (state == kConnectionClosed)
                {
                    // The clean-up and the reset of the error come before kConnectionFree, since
                    // from that moment FindFreeSlot can claim the slot again. error here carries
                    // the connection's own error, not a failure of this call.
                    CleanupConnection(user);
                    connectionId = user.id;
                    channelId = 0;
                    error = user.error;
                    user.error = 0;
                    user.SetState(kConnectionFree);
                    return kRecDisconnect;
                }
                if (state == kConnectionConnected)
                {
                    connectionId = user.id;
                    channelId = 0;
                    // From here on Send, Disconnect and the statistics accept the connection, as
                    // they ask for this state.
                    user.SetState(kConnectionReported);
                    return kRecConnect;
                }
                continue;
            }
            // kConnectionStateChannel has been dealt with above, so the id must now be a valid
            // index into the connection's channels.
            if (event->channelId >= user.config->channelCount)
            {
                ReleaseReceivedEvent(event);
                continue;
            }
            UsrChannel& channel = user.channels[event->channelId];
            // An event without a buffer is a marker: the message itself waits in receivedStateSlot
            // and becomes the current event in the marker's place. The slot can be empty, because
            // an earlier marker or the exchange for a kept message has already taken the newest
            // state; the marker is then skipped.
            if (!event->buffer)
            {
                UserMessageEvent* newest = channel.receivedStateSlot.exchange(nullptr);
                ReleaseReceivedEvent(event);
                m_CurrentEvent = newest;
                if (!newest)
                    continue;
                event = newest;
            }
            if (event->combined)
            {
                RecEventType result = DeliverArrayElement(connectionId, channelId, buffer, bufferSize, receivedSize, error);
                if (result != kRecNothing)
                    return result;
                continue;
            }
            if (!channel.fragments)
                return DeliverLongMessage(connectionId, channelId, buffer, bufferSize, receivedSize, error);
            // 0 means that this fragment completed the message. The event then stays current,
            // because DeliverFragmentedMessage takes the connection and channel ids from it. In
            // the other cases its buffer was stored or the fragment is dropped, and the event is
            // released below.
            if (ChannelAddReceivedFragment(channel) == 0)
                return DeliverFragmentedMessage(connectionId, channelId, buffer, bufferSize, receivedSize, error);
            ReleaseReceivedEvent(event);
            m_CurrentEvent = nullptr;
        }
    }

    // Hands over the whole content of the current event. If the buffer is too small, only
    // receivedSize and error are set and the event stays current, so connectionId and channelId
    // are valid only when error is still kNetErrOk.
    RecEventType VirtualUserHost::DeliverLongMessage(uint16_t& connectionId, uint8_t& channelId, void* buffer,
                                                     uint16_t bufferSize, uint16_t& receivedSize, uint8_t& error)
    {
        UserMessageEvent* event = m_CurrentEvent;
        receivedSize = event->length;
        if (bufferSize < event->length || (!buffer && event->length != 0))
        {
            error = kNetErrMessageTooLong;
            return kRecData;
        }
        connectionId = event->connectionId;
        channelId = event->channelId;
        if (event->length != 0)
            memcpy(buffer, event->data, event->length);
        ReleaseReceivedEvent(event);
        m_CurrentEvent = nullptr;
        return kRecData;
    }

    // A combined event is a row of elements, each a length of 1 or 2 bytes followed by that many
    // bytes. One element is delivered per call, and data and length move past it. With width 1 and
    // the bytes 2 a b 3 c d e, the first call gives ab and leaves 4 bytes, and the second gives
    // cde and releases the event. On a state-update channel, the first call skips ahead to cde.
    RecEventType VirtualUserHost::DeliverArrayElement(uint16_t& connectionId, uint8_t& channelId, void* buffer,
                                                      uint16_t bufferSize, uint16_t& receivedSize, uint8_t& error)
    {
        UserMessageEvent* event = m_CurrentEvent;
        const UsrConnection& user = m_UsrConnections[event->connectionId];
        const uint32_t width = uint32_t(CombinedElementLengthBytes(user.config->MaxCombinedReliableMessageSize));
        const UsrChannel& channel = ChannelOf(*event);
        for (;;)
        {
            // Too few bytes for a length, or an element that would run past the end, means that
            // the rest cannot be read: the event is released and kRecNothing sends PopData on to
            // the bus.
            if (event->length < width)
                break;
            uint32_t size = width == 2 ? ReadBE16(event->data) : event->data[0];
            uint32_t element = size + width;
            if (element > event->length)
                break;
            // Only the newest state of a state-update channel counts.
            if ((channel.qos->flags & kQosStateUpdate) && element < event->length)
            {
                event->data += element;
                event->length = uint16_t(event->length - element);
                continue;
            }
            receivedSize = uint16_t(size);
            if (bufferSize < size || (!buffer && size != 0))
            {
                error = kNetErrMessageTooLong;
                return kRecData;
            }
            connectionId = event->connectionId;
            channelId = event->channelId;
            memcpy(buffer, event->data + width, size);
            event->data += element;
            event->length = uint16_t(event->length - element);
            // The last element has been taken, so the event goes back now; otherwise it stays
            // current for the next PopData.
            if (event->length == 0)
            {
                ReleaseReceivedEvent(event);
                m_CurrentEvent = nullptr;
            }
            return kRecData;
        }
        ReleaseReceivedEvent(event);
        m_CurrentEvent = nullptr;
        return kRecNothing;
    }

    // Files the current fragment under its index, so the pieces of a message may arrive in any
    // order. Returns 0 when the message is complete and 3 otherwise, whether the fragment was
    // stored or dropped. Storing it moves the buffer into the context and clears event->buffer; a
    // dropped fragment keeps its buffer, which goes back when PopData releases the event.
    int VirtualUserHost::ChannelAddReceivedFragment(UsrChannel& channel)
    {
        UserMessageEvent* event = m_CurrentEvent;
        FragmentedMessageContext& context = *channel.fragments;
        uint8_t index = event->fragmentIndex;
        uint8_t count = event->fragmentCount;
        // A fragment that would index past the message, or whose count
        // disagrees with the message it belongs to, is dropped.
        bool wellFormed = count != 0 && count <= FragmentedMessageContext::kMaxFragments && index < count;
        uint8_t id = event->fragmentId;
        // 0 is reserved: in receiveFragmentId it means that no message is being collected.
        if (!wellFormed || id == 0)
            return 3;
        uint8_t current = context.receiveFragmentId;
        // A channel collects one message at a time, so a later id gives up the unfinished one and
        // returns its buffers. Later is meant modulo 256: 2 follows 250, being 8 steps ahead.
        if (current == 0 || LanvoGtrThen8(id, current))
        {
            if (current != 0)
                ReleaseFragments(context);
            context.receiveFragmentId = id;
            context.fragmentCount = count;
            context.entries[index] = FragmentEntry{event->buffer, event->data, event->length};
            event->buffer = nullptr;
            context.receivedCount = 1;
            // A message of a single fragment is complete at once.
            return count == 1 ? CompletedFragmentedMessage(*event, context) : 3;
        }
        // Stops fragments of an older message, a count that does not match and a repeat of an
        // index already filled. After CompletedFragmentedMessage has dropped a message,
        // fragmentCount is 0, so late copies under its id fail the count test here.
        if (id != current || count != context.fragmentCount || context.entries[index].buffer)
            return 3;
        context.entries[index] = FragmentEntry{event->buffer, event->data, event->length};
        event->buffer = nullptr;
        ++context.receivedCount;
        return context.receivedCount == context.fragmentCount ? CompletedFragmentedMessage(*event, context) : 3;
    }

    // Decides what becomes of a full set: 0 lets PopData deliver it, while 3 looks to PopData like
    // a message that is still incomplete.
    int VirtualUserHost::CompletedFragmentedMessage(const UserMessageEvent& event, FragmentedMessageContext& context)
    {
        uint32_t total = 0;
        for (uint32_t i = 0; i < context.fragmentCount; ++i)
            total += context.entries[i].length;
        if (total <= kMaxReceivedMessageLength)
            return 0;
        // No receive buffer could take it: kept, it would be offered again
        // on every pop and hold back everything the host receives after it.
        // Its id stays, so late copies of its fragments are dropped too.
        WarningString(Format("Fragmented message of {%u} bytes on connection {%d} channel {%d} is longer than a message can be "
                             "({%u} bytes); dropped",
                             total, int(event.connectionId), int(event.channelId), unsigned(kMaxReceivedMessageLength)));
        ReleaseFragments(context);
        return 3;
    }

    // Joins the stored pieces in the order of their index. With too small a buffer it leaves the
    // pieces and the current event in place; receivedCount still equals fragmentCount, so the next
    // PopData comes straight back here.
    RecEventType VirtualUserHost::DeliverFragmentedMessage(uint16_t& connectionId, uint8_t& channelId, void* buffer,
                                                           uint16_t bufferSize, uint16_t& receivedSize, uint8_t& error)
    {
        UserMessageEvent* event = m_CurrentEvent;
        UsrChannel& channel = ChannelOf(*event);
        FragmentedMessageContext& context = *channel.fragments;
        uint32_t total = 0;
        for (uint32_t i = 0; i < context.fragmentCount; ++i)
            total += context.entries[i].length;
        // Capped because receivedSize has 16 bits: a plain cast would report 70000 bytes as 4464.
        receivedSize = uint16_t(std::min<uint32_t>(total, 0xFFFF));
        if (total > bufferSize || (!buffer && total != 0))
        {
            error = kNetErrMessageTooLong;
            return kRecData;
        }
        connectionId = event->connectionId;
        channelId = event->channelId;
        uint8_t* out = static_cast<uint8_t*>(buffer);
        for (uint32_t i = 0; i < context.fragmentCount; ++i)
        {
            memcpy(out, context.entries[i].data, context.entries[i].length);
            out += context.entries[i].length;
        }
        ReleaseFragments(context);
        // ReleaseFragments keeps the id, so it is cleared here: the next well-formed fragment
        // starts a new message, whatever its nonzero id.
        context.receiveFragmentId = 0;
        ReleaseReceivedEvent(event);
        m_CurrentEvent = nullptr;
        return kRecData;
    }

    // Returns what the application half still holds for a closed connection, so that the next user
    // of the slot finds no old state message and no half-collected fragments. The contexts
    // themselves stay, because BuildStructures makes them once per channel and the destructor
    // deletes them.
    void VirtualUserHost::CleanupConnection(UsrConnection& connection)
    {
        for (uint32_t i = 0; i < connection.config->channelCount; ++i)
        {
            UsrChannel& channel = connection.channels[i];
            if (UserMessageEvent* waiting = channel.receivedStateSlot.exchange(nullptr))
                ReleaseReceivedEvent(waiting);
            if (channel.fragments)
            {
                ReleaseFragments(*channel.fragments);
                channel.fragments->receiveFragmentId = 0;
                // The low byte of an odd number is odd, so the cast cannot yield 0, the id that
                // the receiving side refuses.
                channel.fragments->sendFragmentId = uint8_t(GetRandNotZero());
            }
        }
    }
}
