/*
 * Owns the hosts and routes calls to them by host id, while a reactor does their network work, on
 * its own thread or, in the poll model, inside Update. User hosts pass to and from the reactor by
 * orders: AddHost and RemoveHost post them, and DispatchHosts collects the answers and retries
 * orders that were refused. A host's order state says where it stands, and a host the reactor has
 * taken is deleted only after its removal is answered or the reactor is gone. The web socket host
 * is kept apart and goes through no orders.
 */
#include "Runtime/Networking/LanvoNetLibraryManager.h"
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Networking/LanvoBroadcastDiscovery.h"
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Networking/LanvoNetworkSimulator.h"
#include "Runtime/Networking/LanvoReactor.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoVirtualUserHost.h"
#include "Runtime/Networking/LanvoVirtualWsUserHost.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace Lanvo
{
    namespace
    {
        bool TopologyDefined(const LanvoHostTopology* topology)
        {
            if (topology != nullptr)
                return true;
            ErrorString("topology is not defined");
            return false;
        }

        // Hosts take 16-bit sizes. A plain cast would turn a buffer of 70000 bytes into 4464; here
        // it becomes 65535, and a negative size becomes 0.
        uint16_t ClampBufferSize(int size) { return uint16_t(std::clamp(size, 0, 0xFFFF)); }
    }

    // A null profile means the default settings. The buses and the reactor are both built from
    // m_Config, not from the caller's profile.
    NetLibraryManager::NetLibraryManager(const LanvoGlobalProfile* profile)
        : m_Config(profile ? *profile : LanvoGlobalProfile()), m_Buses(m_Config), m_Reactor(new Reactor(m_Config))
    {
        // The poll model gets no thread: its passes run when Update is called.
        if (m_Reactor->Model() != kPollReactor)
            m_Reactor->StartThread();
        m_BroadcastAddressCount = GetHostBroadcastAddresses(m_BroadcastAddresses, kMaxBroadcastAddresses);
    }

    NetLibraryManager::~NetLibraryManager()
    {
        // The reactor works with plain pointers to the hosts and to the discovery host, so its
        // thread is stopped and the reactor destroyed before any of them is deleted.
        if (m_Reactor->Model() != kPollReactor)
            m_Reactor->Stop();
        m_Reactor.reset();
        // These lists only borrow their pointers. Ownership lies with m_Hosts, so clearing them
        // frees no host.
        m_PendingAdd.clear();
        m_PendingRemove.clear();
        m_Active.clear();
        for (VirtualUserHost*& host : m_Hosts)
        {
            delete host;
            host = nullptr;
        }
        m_DiscoveryHost.reset();
        delete m_WsHost;
        m_WsHost = nullptr;
        m_Initialized = 0;
    }

    // Takes the pointer out of the list without deleting the host; a host that isn't in the list
    // changes nothing.
    void NetLibraryManager::Unlink(std::vector<VirtualUserHost*>& list, VirtualUserHost* host)
    {
        list.erase(std::remove(list.begin(), list.end(), host), list.end());
    }

    bool NetLibraryManager::Contains(const std::vector<VirtualUserHost*>& list, const VirtualUserHost* host)
    {
        return std::find(list.begin(), list.end(), host) != list.end();
    }

    // Call this while the host is still in m_Active, since its successor is looked up there. With
    // A, B and C active, a cursor on B moves to C, and a cursor on C becomes null, which makes
    // PopData start from the front.
    void NetLibraryManager::ForgetPopCursor(VirtualUserHost* host)
    {
        if (m_PopCursor != host)
            return;
        auto it = std::find(m_Active.begin(), m_Active.end(), host);
        m_PopCursor = it != m_Active.end() && it + 1 != m_Active.end() ? *(it + 1) : nullptr;
    }

    // Empties the slot so that AddHost can give the id out again. The active and pending lists are
    // not touched here: the caller must have taken the host out of them first, or they would keep
    // a dangling pointer.
    void NetLibraryManager::DestroyHost(VirtualUserHost* host)
    {
        int id = host->GetId();
        if (id >= 0 && size_t(id) < m_Hosts.size() && m_Hosts[size_t(id)] == host)
            m_Hosts[size_t(id)] = nullptr;
        if (m_PopCursor == host)
            m_PopCursor = nullptr;
        delete host;
    }

    // AddOrder receives nothing but the host, so the order state is what tells an add from a
    // removal. It is set before posting, because the reactor may take the order at once. A refused
    // order puts the old state back, and the caller has to keep the host for a retry.
    bool NetLibraryManager::PostAdd(VirtualUserHost* host)
    {
        host->SetOrderState(kHostAdding);
        if (m_Reactor->AddOrder(host))
            return true;
        host->SetOrderState(kHostWaitingForOrder);
        return false;
    }

    // Works like PostAdd, but a refusal returns the host to kHostActive, since the reactor still
    // has it.
    bool NetLibraryManager::PostRemove(VirtualUserHost* host)
    {
        host->SetOrderState(kHostRemoving);
        if (m_Reactor->AddOrder(host))
            return true;
        host->SetOrderState(kHostActive);
        return false;
    }

    // Returns null for an id out of range and for an emptied slot, without logging. It looks in
    // m_Hosts alone, so it doesn't find the web socket host, and it does return a host whose
    // removal is under way.
    VirtualUserHost* NetLibraryManager::GetUserHost(int hostId)
    {
        return hostId >= 0 && size_t(hostId) < m_Hosts.size() ? m_Hosts[size_t(hostId)] : nullptr;
    }

    // Returns the slot index as the host id, or -1. Whatever can be refused is checked before the
    // slot is taken, so an early return leaves m_Hosts as it was and the unique_ptr frees the
    // half-built host.
    int NetLibraryManager::AddHost(const LanvoHostTopology* topology, const char* address, int port, uint32_t minTimeout,
                                   uint32_t maxTimeout)
    {
        // Run first because a removal that has been answered by now frees its slot for this host.
        DispatchHosts();
        if (!TopologyDefined(topology))
            return -1;
        auto freeSlot = std::find(m_Hosts.begin(), m_Hosts.end(), nullptr);
        // Emptied slots are reused before the limit refuses.
        if (freeSlot == m_Hosts.end() && m_Hosts.size() >= size_t(kMaxHosts))
        {
            ErrorString(Format("maximum hosts cannot exceed {%d}", kMaxHosts));
            return -1;
        }
        std::unique_ptr<VirtualUserHost> host(new VirtualUserHost(*topology, m_Buses));
        if (!host->Init(address, uint16_t(port)))
            return -1;
        // Two zeros mean no simulation. Setting either one asks for it, so a minimum of 0 with a
        // maximum of 50 reaches the check below and is refused.
        if (minTimeout != 0 || maxTimeout != 0)
        {
            if (minTimeout < 1 || minTimeout > maxTimeout)
            {
                ErrorString("network simulation timeout parameters are wrong; it should be: 0 < minTimeout < maxTimeout ");
                return -1;
            }
            // The wheel is measured before the simulator is set up, so time-outs that need too
            // many slots are refused up front.
            const uint64_t slots = NetworkSimulator::WheelSlots(minTimeout, maxTimeout);
            if (slots > NetworkSimulator::kMaxWheelSlots)
            {
                ErrorString(Format("network simulation timeout parameters are wrong; a maxTimeout of {%u} ms in steps of minTimeout {%u} ms "
                                   "needs {%llu} wheel slots, maximum allowed is {%llu}",
                                   maxTimeout, minTimeout, (unsigned long long)slots, (unsigned long long)NetworkSimulator::kMaxWheelSlots));
                return -1;
            }
            host->SetNetworkSimulator(minTimeout, maxTimeout);
        }
        int id;
        if (freeSlot != m_Hosts.end())
        {
            // With three slots and the middle one empty the new id is 1; with none empty it is 3.
            // Other hosts keep their ids, as slots are emptied and not erased.
            id = int(freeSlot - m_Hosts.begin());
            *freeSlot = host.get();
        }
        else
        {
            id = int(m_Hosts.size());
            m_Hosts.push_back(host.get());
        }
        // From here on m_Hosts owns the host, and DestroyHost or the destructor deletes it.
        VirtualUserHost* added = host.release();
        // The id and the shared message counter are set before the order is posted, because the
        // reactor may use the host as soon as it has it.
        added->SetId(id);
        added->GetHost()->SetIncomingMessageCounter(&m_IncomingMessageAmount);
        if (PostAdd(added))
        {
            // With no active host DispatchHosts may have suspended the reactor, and a suspended
            // reactor would leave the order unanswered.
            if (m_Active.empty())
                m_Reactor->Resume();
        }
        else
            m_PendingAdd.push_back(added);
        // Gives a refused order another try and picks up an answer if there already is one. The id
        // is valid either way, even while the add is still waiting.
        DispatchHosts();
        return id;
    }

    // There is room for one web socket host at a time, under the fixed id kWsHostId. It has no
    // slot in m_Hosts and doesn't count towards kMaxHosts.
    int NetLibraryManager::AddWsHost(const LanvoHostTopology* topology, const char* address, int port)
    {
        if (!TopologyDefined(topology))
            return -1;
        if (m_WsHost)
        {
            ErrorString("web socket server has been already existed");
            return -1;
        }
        std::unique_ptr<VirtualWsUserHost> host(new VirtualWsUserHost(*topology, m_Buses));
        if (!host->Init(address, uint16_t(port)))
        {
            ErrorString("Cannot initialize web socket server");
            return -1;
        }
        // The id has to be in place before the host is handed to the reactor below.
        host->SetId(kWsHostId);
        m_WsHost = host.release();
        // The reactor's store of the pointer publishes the finished host.
        m_Reactor->AddWsHost(m_WsHost);
        if (m_Active.empty())
            m_Reactor->Resume();
        return kWsHostId;
    }

    // True means that the removal was accepted, not that the host is gone: a host the reactor
    // holds is deleted later, when DispatchHosts sees the answer. Until then its slot stays
    // occupied and its id can't be reused.
    bool NetLibraryManager::RemoveHost(int hostId)
    {
        DispatchHosts();
        if (hostId == kWsHostId)
        {
            if (m_WsHost)
            {
                // No other thread runs the passes in model 2: the removal step
                // runs here instead of being waited for.
                if (m_Reactor->Model() == kPollReactor)
                {
                    m_WsHost->RequestRemoval();
                    m_Reactor->DropWsHost();
                }
                else
                    m_WsHost->WaitForRemoving();
                // By now the reactor has let go of the host on either path, so it is deleted right
                // here. Asking to remove a web socket host that doesn't exist also returns true.
                delete m_WsHost;
                m_WsHost = nullptr;
            }
            DispatchHosts();
            return true;
        }
        if (m_Hosts.empty())
        {
            ErrorString(Format("host id out of bound id {%d} no host exists", hostId));
            return false;
        }
        if (hostId < 0 || size_t(hostId) >= m_Hosts.size())
        {
            ErrorString(Format("host id out of bound id {%d} max id {%d}", hostId, int(m_Hosts.size()) - 1));
            return false;
        }
        VirtualUserHost* host = m_Hosts[size_t(hostId)];
        if (host == nullptr)
        {
            ErrorString(Format("host id {%d} has been already deleted", hostId));
            return false;
        }
        bool result = true;
        switch (host->GetOrderState())
        {
            // The reactor has not accepted this host, so there is no answer to wait for and it can
            // be deleted at once.
            case kHostWaitingForOrder:
                Unlink(m_PendingAdd, host);
                DestroyHost(host);
                break;
            case kHostAdding:
                // The add is still unanswered, so the removal is parked until it is. A second call
                // in the meantime finds the host listed and doesn't add it again, which would post
                // two removals for one host.
                host->SetRemoving();
                if (!Contains(m_PendingRemove, host))
                    m_PendingRemove.push_back(host);
                break;
            case kHostRemoving:
                // The removal order is already with the reactor; posting another would bring a
                // second answer for a host that the first one deletes.
                host->SetRemoving();
                WarningString(Format("host id {%d} has been already in removed queue, wait for notification please", hostId));
                result = false;
                break;
            default:
                // The cursor moves on before the host leaves m_Active, because its neighbour can't
                // be found afterwards. Out of that list, the host is no longer polled by PopData,
                // even though the reactor still holds it.
                ForgetPopCursor(host);
                Unlink(m_Active, host);
                host->SetRemoving();
                // A refused order isn't lost: DispatchHosts posts it again from m_PendingRemove.
                if (!PostRemove(host))
                    m_PendingRemove.push_back(host);
                break;
        }
        DispatchHosts();
        return result;
    }

    // Moves the orders along: takes at most one answer, suspends the reactor if nothing is left
    // for it, then retries refused adds and removals. Returns false only after suspending, which
    // lets the pop methods stop early. As it takes one answer a call, several hosts need several
    // calls to settle.
    bool NetLibraryManager::DispatchHosts()
    {
        if (VirtualUserHost* answered = m_Reactor->GetOrderResult())
        {
            // The state set when the order was posted says which order this answers.
            int32_t state = answered->GetOrderState();
            if (state == kHostRemoving)
                DestroyHost(answered);
            else if (state == kHostAdding)
            {
                // The host becomes active even when a removal is parked, since that state lets the
                // loop below post the removal. It stays out of m_Active then, so PopData doesn't
                // serve a host that is on its way out.
                answered->SetOrderState(kHostActive);
                if (!Contains(m_PendingRemove, answered) && !Contains(m_Active, answered))
                    m_Active.push_back(answered);
            }
        }
        if (m_Active.empty() && m_PendingRemove.empty() && m_PendingAdd.empty() && m_WsHost == nullptr)
        {
            // Hosts whose add is still unanswered keep the reactor going.
            bool adding = std::any_of(m_Hosts.begin(), m_Hosts.end(),
                                      [](VirtualUserHost* h) { return h && h->GetOrderState() != kHostActive; });
            // A removal still in flight counts here as well, because its state isn't kHostActive:
            // a suspended reactor couldn't answer it, and the host would stay undeleted.
            if (!adding)
            {
                m_Reactor->Suspend();
                return false;
            }
        }
        // The index moves on only when an entry stays. Erasing entry 0 of three shifts the next
        // one into its place, and it would be skipped if the index rose too.
        for (size_t i = 0; i < m_PendingAdd.size();)
        {
            if (PostAdd(m_PendingAdd[i]))
                m_PendingAdd.erase(m_PendingAdd.begin() + long(i));
            else
                ++i;
        }
        for (size_t i = 0; i < m_PendingRemove.size();)
        {
            VirtualUserHost* host = m_PendingRemove[i];
            // Posting now would overwrite the state of an add that is still unanswered. Its answer
            // would then be taken for that of the removal, and the host deleted while the reactor
            // still uses it.
            if (host->GetOrderState() == kHostAdding)
            {
                ++i;
                continue;
            }
            if (PostRemove(host))
                m_PendingRemove.erase(m_PendingRemove.begin() + long(i));
            else
                ++i;
        }
        return true;
    }

    // Runs the reactor's work on the calling thread. The other models are refused, because there
    // the reactor's own thread already does it.
    void NetLibraryManager::Update()
    {
        if (m_Reactor->Model() != kPollReactor)
        {
            ErrorString("This function should be called with kPollReactor model only");
            return;
        }
        m_Reactor->Run();
    }

    // Tells whether a call may use this host and logs the reason if not. The id is unsigned so
    // that one comparison covers both ends: -3 arrives as 4294967293 and fails the bound check.
    // The web socket id is handled first, as it has no slot in m_Hosts.
    bool NetLibraryManager::CheckHost(uint32_t hostId)
    {
        if (hostId == uint32_t(kWsHostId))
        {
            if (m_WsHost)
                return true;
            ErrorString("web socket host doesn't exist");
            return false;
        }
        if (hostId >= m_Hosts.size())
        {
            ErrorString(Format("host id out of bound id {%d} max id should be greater 0 and less than {%d}", int(hostId),
                               int(m_Hosts.size())));
            return false;
        }
        VirtualUserHost* host = m_Hosts[hostId];
        // A host on its way out may still exist while the reactor holds it, but to callers it
        // already counts as deleted.
        if (host == nullptr || host->IsRemoving())
        {
            ErrorString(Format("host id {%d} has been already deleted", int(hostId)));
            return false;
        }
        return true;
    }

    // The common entry for calls that need a user host. It writes error only when it fails and
    // leaves it alone on success, so a caller that wants a clean start sets kNetErrOk itself. The
    // web socket host is refused here even if it exists.
    VirtualUserHost* NetLibraryManager::UserHostOrError(int hostId, uint8_t& error)
    {
        if (hostId == kWsHostId || !CheckHost(uint32_t(hostId)))
        {
            if (hostId == kWsHostId)
                ErrorString("the operation is not supported by the web socket host");
            error = kNetErrBadHost;
            return nullptr;
        }
        return m_Hosts[size_t(hostId)];
    }

    // Returns 0 when there is no usable host. That can't be mistaken for a connection, because
    // slot 0 is reserved.
    int NetLibraryManager::Connect(int hostId, const char* address, int port, int exceptionConnectionId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host ? host->Connect(address, uint16_t(port), uint16_t(exceptionConnectionId), error) : 0;
    }

    // The pointer is tested before the family is read. Each family then needs at least its own
    // structure's size, so an IPv6 address that is only as long as an IPv4 one is refused, as is
    // any family other than these two.
    int NetLibraryManager::ConnectSockAddr(int hostId, const sockaddr* address, int length, int exceptionConnectionId,
                                           uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        if (host == nullptr)
            return 0;
        // The length comes from the script: bounded by the largest address.
        if (address == nullptr || length <= 0 || size_t(length) > sizeof(sockaddr_storage)
            || (address->sa_family != AF_INET && address->sa_family != AF_INET6)
            || (address->sa_family == AF_INET && size_t(length) < sizeof(sockaddr_in))
            || (address->sa_family == AF_INET6 && size_t(length) < sizeof(sockaddr_in6)))
        {
            WarningString("Invalid sockaddr object");
            error = kNetErrWrongOperation;
            return 0;
        }
        return host->ConnectSockAddr(address, socklen_t(length), uint16_t(exceptionConnectionId), error);
    }

    int NetLibraryManager::ConnectWithSimulator(int hostId, const char* address, int port, int exceptionConnectionId,
                                                uint8_t& error, const LanvoConnectionSimulatorConfig* config)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        if (host == nullptr)
            return 0;
        if (config == nullptr)
        {
            ErrorString("bad configuration parameters");
            return 0;
        }
        // The user host takes the parameters, and frees them when the connect fails.
        ConnectionSimulatorParams* params = new ConnectionSimulatorParams(
            config->outMinDelay, config->outAvgDelay, config->inMinDelay, config->inAvgDelay, config->packetLoss);
        return host->ConnectWithSimulator(address, uint16_t(port), uint16_t(exceptionConnectionId), error, params);
    }

    // Uses CheckHost and not UserHostOrError, because the web socket host supports this call too.
    bool NetLibraryManager::Disconnect(int hostId, int connectionId, uint8_t& error)
    {
        if (!CheckHost(uint32_t(hostId)))
        {
            error = kNetErrBadHost;
            return false;
        }
        if (hostId == kWsHostId)
            return m_WsHost->Disconnect(uint16_t(connectionId), error);
        return m_Hosts[size_t(hostId)]->Disconnect(uint16_t(connectionId), error);
    }

    // Lets sizes from 1 to kMaxMessageSize through. Senders call it before they narrow the size to
    // 16 bits, so that an oversized or negative length is reported and not cut short.
    bool NetLibraryManager::CheckMessageSize(int size, uint8_t& error)
    {
        if (size > kMaxMessageSize)
        {
            ErrorString(Format("Max message size cannot be greater than %d", kMaxMessageSize));
            error = kNetErrMessageTooLong;
            return false;
        }
        if (size <= 0)
        {
            ErrorString("Cannot send message of 0 bytes length");
            error = kNetErrBadMessage;
            return false;
        }
        return true;
    }

    bool NetLibraryManager::Send(int hostId, int connectionId, int channelId, const void* buffer, int size, uint8_t& error)
    {
        if (!CheckHost(uint32_t(hostId)))
        {
            error = kNetErrBadHost;
            return false;
        }
        if (!CheckMessageSize(size, error))
            return false;
        bool sent = hostId == kWsHostId
            ? m_WsHost->Send(uint16_t(connectionId), uint8_t(channelId), buffer, uint16_t(size), error)
            : m_Hosts[size_t(hostId)]->Send(uint16_t(connectionId), uint8_t(channelId), buffer, uint16_t(size), error);
        // Only messages that the host accepted are counted.
        if (sent)
            AddOutgoingMessage();
        return sent;
    }

    // Returns one event a call. The web socket host is asked first and the active hosts after it,
    // in turn. The ids and the received size are written only when something is reported, so with
    // kRecNothing and no error they keep the caller's values.
    RecEventType NetLibraryManager::PopData(int& hostId, int& connectionId, int& channelId, void* buffer, int bufferSize,
                                            int& receivedSize, uint8_t& error)
    {
        error = kNetErrOk;
        if (!DispatchHosts())
            return kRecNothing;
        uint16_t connection = 0, size = 0;
        uint8_t channel = 0;
        // While this host has events, each call returns here and the user hosts wait.
        if (m_WsHost)
        {
            RecEventType kind = m_WsHost->PopData(connection, channel, buffer, ClampBufferSize(bufferSize), size, error);
            if (kind != kRecNothing)
            {
                hostId = kWsHostId;
                connectionId = connection;
                channelId = channel;
                receivedSize = size;
                return kind;
            }
        }
        if (m_Active.empty())
            return kRecNothing;
        size_t start = 0;
        // The cursor is a host and not an index, because positions shift when a host is removed. A
        // null cursor, or one no longer in the list, starts at the front.
        if (m_PopCursor)
        {
            auto it = std::find(m_Active.begin(), m_Active.end(), m_PopCursor);
            start = it != m_Active.end() ? size_t(it - m_Active.begin()) : 0;
        }
        for (size_t step = 0; step < m_Active.size(); ++step)
        {
            // Wraps around so that each active host is asked once. With A, B and C active and the
            // cursor on C, the order is C, A, B.
            size_t index = (start + step) % m_Active.size();
            VirtualUserHost* host = m_Active[index];
            uint8_t hostError = kNetErrOk;
            RecEventType kind = host->PopData(connection, channel, buffer, ClampBufferSize(bufferSize), size, hostError);
            // A host that has no event but reports an error is not skipped: its id and error go to
            // the caller together with kRecNothing.
            if (kind == kRecNothing && hostError == kNetErrOk)
                continue;
            hostId = host->GetId();
            connectionId = connection;
            channelId = channel;
            receivedSize = size;
            error = hostError;
            // The next call starts behind the host that just answered, so a busy host can't starve
            // the others. After the last one the cursor is null, meaning the front.
            m_PopCursor = index + 1 < m_Active.size() ? m_Active[index + 1] : nullptr;
            return kind;
        }
        return kRecNothing;
    }

    // Polls one host and leaves the cursor of PopData where it is. Orders are still dispatched
    // first, so a program that uses only this method gets its adds and removals answered too.
    RecEventType NetLibraryManager::PopDataFromHost(int hostId, int& connectionId, int& channelId, void* buffer, int bufferSize,
                                                    int& receivedSize, uint8_t& error)
    {
        error = kNetErrOk;
        if (!DispatchHosts())
            return kRecNothing;
        uint16_t connection = 0, size = 0;
        uint8_t channel = 0;
        RecEventType kind;
        if (hostId == kWsHostId && m_WsHost)
            kind = m_WsHost->PopData(connection, channel, buffer, ClampBufferSize(bufferSize), size, error);
        else if (!CheckHost(uint32_t(hostId)) || hostId == kWsHostId)
        {
            error = kNetErrBadHost;
            return kRecNothing;
        }
        else
            kind = m_Hosts[size_t(hostId)]->PopData(connection, channel, buffer, ClampBufferSize(bufferSize), size, error);
        // The ids and the size stay as the caller left them, but error may have been set by the
        // host, so it is worth reading even without an event.
        if (kind == kRecNothing)
            return kind;
        connectionId = connection;
        channelId = channel;
        receivedSize = size;
        return kind;
    }

    // The message and its channel are given only here; SendMulticast then names one connection a
    // call, and FinishSendMulticast takes neither.
    bool NetLibraryManager::StartSendMulticast(int hostId, int channelId, const void* buffer, int size, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        // The host is tested first, so a bad id keeps kNetErrBadHost and isn't overwritten by a
        // complaint about the size.
        if (host == nullptr || !CheckMessageSize(size, error))
            return false;
        return host->StartSendMulticast(uint8_t(channelId), buffer, uint16_t(size), error);
    }

    bool NetLibraryManager::SendMulticast(int hostId, int connectionId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host && host->SendMulticast(uint16_t(connectionId), error);
    }

    bool NetLibraryManager::FinishSendMulticast(int hostId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host && host->FinishSendMulticast(error);
    }

    // As in the other statistics getters below, 0 is returned for a bad host but can be a real
    // value as well; error tells the two apart.
    int NetLibraryManager::GetNetworkLostPacketNum(int hostId, int connectionId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host ? host->GetNetworkLostPacketNum(uint16_t(connectionId), error) : 0;
    }

    int NetLibraryManager::GetCurrentRtt(int hostId, int connectionId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host ? int(host->GetCurrentRtt(uint16_t(connectionId), error)) : 0;
    }

    int NetLibraryManager::GetPacketSentRate(int hostId, int connectionId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host ? host->GetPacketSentRate(uint16_t(connectionId), error) : 0;
    }

    int NetLibraryManager::GetPacketReceivedRate(int hostId, int connectionId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host ? host->GetPacketReceivedRate(uint16_t(connectionId), error) : 0;
    }

    int NetLibraryManager::GetRemotePacketReceivedRate(int hostId, int connectionId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host ? host->GetRemotePacketReceivedRate(uint16_t(connectionId), error) : 0;
    }

    int NetLibraryManager::GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host ? host->GetRemoteDelayTimeMS(uint16_t(connectionId), uint32_t(remoteTime), error) : 0;
    }

    void NetLibraryManager::GetConnectionInfo(int hostId, int connectionId, char* address, int addressSize, int& port,
                                              uint64_t& network, uint16_t& node, uint8_t& error)
    {
        // An existing web socket host gives kNetErrWrongOperation without a log entry. If there is
        // none, the id goes on to the lookup below and ends as kNetErrBadHost.
        if (hostId == kWsHostId && m_WsHost)
        {
            error = kNetErrWrongOperation;
            return;
        }
        if (VirtualUserHost* host = UserHostOrError(hostId, error))
            host->GetConnectionInfo(uint16_t(connectionId), address, addressSize, port, network, node, error);
    }

    void NetLibraryManager::ResetStatistic()
    {
        // The user hosts hold a pointer to this counter from AddHost on, so it is reset with an
        // atomic store. The outgoing count is raised by Send in this class.
        m_IncomingMessageAmount.store(0);
        m_OutgoingMessageAmount = 0;
    }

    void NetLibraryManager::NetworkInitialize()
    {
        m_Initialized = 1;
        ResetStatistic();
    }

    // An id outside the table reads as 0 instead of running past the array.
    int NetLibraryManager::GetCurrentPacketCountIncoming(int statId) const
    {
        return statId >= 0 && statId < kStatCount ? m_IncomingPacketCount[statId] : 0;
    }

    int NetLibraryManager::GetCurrentPacketCountOutgoing(int statId) const
    {
        return statId >= 0 && statId < kStatCount ? m_OutgoingPacketCount[statId] : 0;
    }

    void NetLibraryManager::ClearCurrentPacketCount()
    {
        memset(m_IncomingPacketCount, 0, sizeof(m_IncomingPacketCount));
        memset(m_OutgoingPacketCount, 0, sizeof(m_OutgoingPacketCount));
    }

    // Replaces the stored count and doesn't add to it. Direction 0 is incoming and 1 outgoing; any
    // other direction or an id out of range is ignored, and so is the last argument.
    void NetLibraryManager::SetPacketStat(int direction, int statId, int messageCount, int)
    {
        if (statId < 0 || statId >= kStatCount)
            return;
        if (direction == 0)
            m_IncomingPacketCount[statId] = messageCount;
        else if (direction == 1)
            m_OutgoingPacketCount[statId] = messageCount;
    }

    // The factor turns an IoTime of 1.5 into 1500; what is left of a fraction is dropped.
    int NetLibraryManager::GetNetIOTimeuS() const { return int(m_Reactor->IoTime() * 1000.0); }

    int NetLibraryManager::GetNetworkTimestamp() { return int(GetCurrentTimeStamp()); }

    // Fills words 0 to 10, each with the incoming and outgoing counts of the same id added up.
    void NetLibraryManager::GetProfilerStats(NetworkOperationStats& stats) const
    {
        for (int k = 0; k <= 10; ++k)
            stats.words[k] = m_IncomingPacketCount[k] + m_OutgoingPacketCount[k];
    }

    // The rates and the round trip come from a single connection: the first one found by trying
    // ids 0 to 9 on each usable host in slot order. The remaining words come from the packet
    // tables and don't depend on that search.
    void NetLibraryManager::GetProfilerStats(NetworkMessageStats& stats)
    {
        bool found = false;
        for (size_t id = 0; id < m_Hosts.size() && !found; ++id)
        {
            VirtualUserHost* host = m_Hosts[id];
            if (host == nullptr || host->IsRemoving())
                continue;
            for (uint16_t connection = 0; connection < 10 && !found; ++connection)
            {
                uint8_t error = kNetErrOk;
                stats.words[2] = host->GetPacketReceivedRate(connection, error);
                error = kNetErrOk;
                stats.words[5] = host->GetPacketSentRate(connection, error);
                // Cleared before each getter, so that found reflects the round-trip lookup alone
                // and not an error left by an earlier one.
                error = kNetErrOk;
                stats.words[9] = int32_t(host->GetCurrentRtt(connection, error));
                found = error == kNetErrOk;
            }
        }
        stats.words[3] = m_IncomingPacketCount[28];
        stats.words[4] = m_IncomingPacketCount[29];
        stats.words[6] = m_OutgoingPacketCount[28];
        stats.words[7] = m_OutgoingPacketCount[29];
        stats.words[10] = m_OutgoingPacketCount[30];
        stats.words[11] = m_OutgoingPacketCount[31];
    }

    // The reactor receives the addresses and their count once, on the first successful
    // StartBroadcastDiscovery, so call this before it. A negative count becomes 0, and discovery
    // then refuses to start.
    void NetLibraryManager::SetBroadcastAddressesForTests(const in_addr* addresses, int count)
    {
        m_BroadcastAddressCount = std::clamp(count, 0, int(kMaxBroadcastAddresses));
        for (int i = 0; i < m_BroadcastAddressCount; ++i)
            m_BroadcastAddresses[i] = addresses[i];
    }

    // The first call opens the socket and registers it with the reactor; later ones reuse both and
    // only refill the settings and the packet. The fields are shared with the reactor without a
    // lock, so they may be written only while the state is kDiscoveryStopped.
    bool NetLibraryManager::StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion,
                                                    const void* buffer, int size, int timeout, uint8_t& error)
    {
        error = kNetErrOk;
        // Ports 1 to 65534 pass, and so does 0 for the key and both versions.
        if (broadcastPort <= 0 || broadcastPort >= 0xFFFF || key < 0 || version < 0 || subversion < 0)
        {
            ErrorString("check parameters, all parameters should be > 0 and broadcastPort < 0xFFFF, key, version, subversion < 0xFFFFFFFF");
            error = kNetErrWrongOperation;
            return false;
        }
        VirtualUserHost* host = UserHostOrError(hostId, error);
        if (host == nullptr)
            return false;
        if (m_BroadcastAddressCount <= 0)
        {
            ErrorString("By some reason host doesn't have broadcast addreses");
            error = kNetErrWrongOperation;
            return false;
        }
        // A missing buffer counts as an empty message, whatever size came with it.
        if (buffer == nullptr || size < 0)
            size = 0;
        // Calculated in signed numbers: if the packet limit is smaller than the header, the right
        // side is negative and even an empty message is refused, where unsigned arithmetic would
        // wrap to a huge limit.
        if (size > int(m_Config.MaxPacketSize) - int(kDiscoveryHeaderSize))
        {
            ErrorString("Broadcast message is too long to be sent");
            error = kNetErrMessageTooLong;
            return false;
        }
        if (!m_DiscoveryHost)
        {
            // Kept in a local until the socket is ready. A failure frees it and leaves
            // m_DiscoveryHost null, so the next call starts afresh.
            std::unique_ptr<LocalBroadcastDiscoveryHost> discovery(new LocalBroadcastDiscoveryHost());
            discovery->socket.reset(new UdpSocket());
            if (!discovery->socket->Open(nullptr, 0))
            {
                ErrorString("Cannot open broadcasting socket");
                error = kNetErrNoResources;
                return false;
            }
            if (!discovery->socket->SetBroadcast())
            {
                ErrorString("Cannot set broadcast option for socket");
                error = kNetErrNoResources;
                return false;
            }
            m_DiscoveryHost = std::move(discovery);
            m_Reactor->SetBroadcastDiscovery(m_DiscoveryHost.get(), m_BroadcastAddresses, m_BroadcastAddressCount);
        }
        else if (m_DiscoveryHost->state.load() != kDiscoveryStopped)
        {
            // A stop that was requested but not yet carried out ends up here too, since the
            // reactor may still be using the packet.
            ErrorString("Broadcast discovery has been already running. Stop discovery first before repeat this call");
            error = kNetErrWrongOperation;
            return false;
        }
        LocalBroadcastDiscoveryHost& discovery = *m_DiscoveryHost;
        // Stored in network byte order, unlike the host's own port in the packet below.
        discovery.broadcastPort = htons(uint16_t(broadcastPort));
        discovery.lastSendTime = GetCurrentTimeStamp();
        discovery.interval = uint32_t(timeout);
        discovery.packetSize = uint16_t(size + int(kDiscoveryHeaderSize));
        // Frees the packet of the previous run, which is why the state had to be checked first.
        discovery.packet.reset(new uint8_t[discovery.packetSize]);
        DiscoveryPacket packet;
        // The packet carries the port of the host being announced, not that of the broadcasting
        // socket.
        packet.port = host->GetHost() ? host->GetHost()->GetPort() : 0;
        packet.key = uint32_t(key);
        packet.version = uint32_t(version);
        packet.subversion = uint32_t(subversion);
        packet.message = static_cast<const uint8_t*>(buffer);
        packet.messageLength = size_t(size);
        WriteDiscovery(discovery.packet.get(), discovery.packetSize, packet);
        // Has to be the last step: a reactor that sees kDiscoveryRunning also sees the fields
        // written above.
        discovery.state.store(kDiscoveryRunning, std::memory_order_seq_cst);
        return true;
    }

    // Only asks for the stop. The exchange succeeds from kDiscoveryRunning alone, so a repeated
    // call, or one after discovery has stopped, doesn't disturb the state. The socket is kept for
    // the next start.
    void NetLibraryManager::StopBroadcastDiscovery()
    {
        if (!m_DiscoveryHost)
        {
            ErrorString("Broadcasting socket doesn't exist");
            return;
        }
        int32_t running = kDiscoveryRunning;
        m_DiscoveryHost->state.compare_exchange_strong(running, kDiscoveryStopRequested);
    }

    // Stays true after StopBroadcastDiscovery until the state reaches kDiscoveryStopped; wait for
    // false before starting again.
    bool NetLibraryManager::IsBroadcastDiscoveryRunning() const
    {
        return m_DiscoveryHost && m_DiscoveryHost->state.load() != kDiscoveryStopped;
    }

    // Negative numbers are not refused here as they are in StartBroadcastDiscovery: -1 is passed
    // on as 4294967295.
    void NetLibraryManager::SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t& error)
    {
        error = kNetErrOk;
        if (VirtualUserHost* host = UserHostOrError(hostId, error))
            host->SetBroadcastCredentials(uint32_t(key), uint32_t(version), uint32_t(subversion));
    }

    void NetLibraryManager::GetBroadcastConnectionInfo(int hostId, char* address, int addressSize, int& port, uint8_t& error)
    {
        error = kNetErrOk;
        if (VirtualUserHost* host = UserHostOrError(hostId, error))
            host->GetBroadcastConnectionInfo(address, addressSize, port, error);
    }

    // The size comes back twice, as the result and in receivedSize. With a bad host the result is
    // 0 and receivedSize is left untouched.
    int NetLibraryManager::GetBroadcastConnectionMessage(int hostId, void* buffer, int bufferSize, int& receivedSize,
                                                         uint8_t& error)
    {
        error = kNetErrOk;
        VirtualUserHost* host = UserHostOrError(hostId, error);
        if (host == nullptr)
            return 0;
        uint16_t size = 0;
        host->GetBroadcastConnectionMessage(buffer, ClampBufferSize(bufferSize), size, error);
        receivedSize = size;
        return size;
    }

    void NetLibraryManager::ConnectAsNetworkHost(int hostId, const char* relayAddress, int relayPort, uint64_t network,
                                                 uint64_t source, uint16_t node, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        if (host == nullptr)
        {
            ErrorString("Host doesn't exist");
            return;
        }
        host->ConnectAsNetworkHost(relayAddress, uint16_t(relayPort), network, source, node, error);
    }

    // Like Connect, returns 0 when the host can't be used.
    int NetLibraryManager::ConnectToNetworkPeer(int hostId, const char* relayAddress, int relayPort, int exceptionConnectionId,
                                                int relaySlotId, uint64_t network, uint64_t source, uint16_t node,
                                                int bytesPerSecond, float bucketSizeFactor, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        if (host == nullptr)
            return 0;
        return host->ConnectToNetworkPeer(relayAddress, uint16_t(relayPort), uint16_t(exceptionConnectionId),
                                          uint16_t(relaySlotId), network, source, node, uint32_t(bytesPerSecond),
                                          bucketSizeFactor, error);
    }

    bool NetLibraryManager::DisconnectNetworkHost(int hostId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        if (host == nullptr)
            return false;
        host->DisconnectNetworkHost(error);
        // The result is read from error, which isn't cleared at the start, so pass it in as
        // kNetErrOk.
        return error == kNetErrOk;
    }

    // A bad host gives 0 with kNetErrBadHost, so look at error before using the result.
    int NetLibraryManager::PopRelayHostData(int hostId, uint8_t& error)
    {
        VirtualUserHost* host = UserHostOrError(hostId, error);
        return host ? host->PopRelayHostData(error) : 0;
    }
}
