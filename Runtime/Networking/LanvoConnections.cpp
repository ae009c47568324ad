/*
 * Brings the records of a connection slot to their starting values, so that one slot can serve one
 * peer after another. NetConnection::Reset is the centre: it resets the statistics, pacing,
 * replay, relay and bandwidth records, and sizes headers and send window from the configuration. A
 * slot without a configuration gets fixed defaults.
 */
#include "Runtime/Networking/LanvoConnections.h"
#include "Runtime/Network/SocketAddress.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include <cstring>

namespace Lanvo
{
    void RelayNetworkUser::Reset(uint8_t attempts)
    {
        networkId = ~uint64_t(0);
        sourceId = ~uint64_t(0);
        nodeId = 0;
        state = kRelayIdle;
        attemptsLeft = attempts;
        peerNodeId = 0;
        ownNodeId = 0;
    }

    RelayNetworkHost::RelayNetworkHost(CommunicationBuses* busSet)
        : buses(busSet)
    {
        // Reset does not touch buses, so the pointer set here lasts through later resets.
        Reset(0);
    }

    void RelayNetworkHost::Reset(uint8_t attempts)
    {
        networkId = ~uint64_t(0);
        sourceId = ~uint64_t(0);
        nodeId = 0;
        state.store(kRelayIdle, std::memory_order_seq_cst);
        attemptsLeft = attempts;
        hostNodeId = 0;
        reserved = 0;
        lastSendTime = 0;
        memset(&address, 0, sizeof(address));
        addressLength = 0;
    }

    FragmentedMessageContext::FragmentedMessageContext()
    {
        // The random value is odd, and narrowing it to a byte keeps the lowest bit, so the id
        // cannot become 0.
        sendFragmentId = uint8_t(GetRandNotZero());
        receiveFragmentId = 0;
        memset(entries, 0, sizeof(entries));
        receivedCount = 0;
        fragmentCount = 0;
    }

    uint8_t FragmentedMessageContext::NextSendId()
    {
        // Steps first and then returns, so the starting value is not the first id handed out: a
        // start of 254 gives 255, then 1.
        sendFragmentId = sendFragmentId == 255 ? 1 : uint8_t(sendFragmentId + 1);
        return sendFragmentId;
    }

    std::string NetConnection::AddressText() const
    {
        return ConvertAddressToString(reinterpret_cast<const sockaddr*>(&address), addressLength);
    }

    NetConnection::~NetConnection()
    {
        // The only pointer member this destructor frees.
        delete simulatorParams;
    }

    void NetConnection::ResetShiftsAndAckSize()
    {
        uint32_t ackKind = config ? config->AckKind : 0;
        UserHeaderLayout layout = UserHeaderLayoutFor(ackKind, false);
        headerSize = layout.headerSize;
        headerOffset = 0;
        maxOverhead = layout.maxOverhead;
        sendWindow.SetCapacity(layout.windowCapacity);
    }

    // Leaves state, error, channels, config and the queue and bus pointers as they are, so the
    // caller sets the state itself.
    void NetConnection::Reset(uint32_t now)
    {
        LeaveTimerList();
        remoteId = 0;
        remoteSession = 0;
        memset(&address, 0, sizeof(address));
        addressLength = 0;
        // May wrap below zero without harm: with now at 1000 it stores 4294966796, and the
        // unsigned difference to now is still 1500.
        lastReceiveTime = now - 1500;
        uint32_t interval = config ? config->MinUpdateTimeout : 10;
        stats.Reset(interval, now);
        packetId = uint16_t(GetRand());
        // Odd, so never 0: 0 means "not known yet" on the peer's side.
        session = uint16_t(GetRandNotZero());
        lastReliableReceived = 0;
        lastReliableSent = 0;
        // Ids before the first count as received, so the window can slide.
        receiveMask = ~uint64_t(0);
        ackPacing = AckPacing();
        replayProtector.Reset();
        ResetShiftsAndAckSize();
        connectAttempts = config ? config->MaxConnectionAttempt : 0;
        // Both pointers are dropped, not freed, so whatever they refer to must be dealt with
        // before the reset.
        packet = nullptr;
        pendingEvent = nullptr;
        relay.Reset(config ? config->MaxConnectionAttempt : 0);
        delete simulatorParams;
        // Cleared so that the destructor or the next Reset does not delete it a second time.
        simulatorParams = nullptr;
        bandwidth.Reset();
    }
}
