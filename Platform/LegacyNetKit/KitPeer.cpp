/*
 * Runs plain or encrypted connections over one ENet host and hands the caller packets whose first
 * byte is an identifier. Receive drives the work: Service pumps ENet, the handlers move each peer
 * through its states, and results queue up in ready. The accepting side sends an offer, the
 * connecting side answers a secure one with its key and then sends a hello, and a welcome
 * completes the link. The maps in Impl are keyed by ENetPeer pointer, and Forget clears a peer
 * from all of them. Nothing here locks, so one KitPeer must not be used from two threads at once.
 */
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitSecureChannel.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>
#include <deque>
#include <enet/enet.h>
#include <map>
#include <random>

namespace legacynet
{
namespace
{
// ENet keeps order within a channel only, so a lost packet on one channel does not hold up the
// others. Handshake messages have a channel of their own, which also tells OnOpened to parse them
// instead of handing them to the caller.
enum { kChannelOrdered = 0, kChannelReliable = 1, kChannelKit = 2, kChannelCount = 3 };
const unsigned char kPingMagic[4] = {'N', 'K', 'P', 'I'};
const unsigned char kPongMagic[4] = {'N', 'K', 'P', 'O'};
const unsigned char kPunchMagic[4] = {'N', 'K', 'P', 'U'};
// A ping is a 4-byte tag and an 8-byte value. A punch target is an identifier, an initiator byte,
// a 6-byte address and an 8-byte GUID, 16 bytes in all.
enum { kPingDatagramSize = 12, kPunchTargetSize = 16, kPunchDatagrams = 3 };

// ENet is initialized once for the process, so this counts the running peers; the last one to shut
// down deinitializes it.
int s_EnetUsers = 0;

SystemAddress ToSystemAddress(const ENetAddress& address)
{
    SystemAddress result;
    result.binaryAddress = address.host;
    result.port = address.port;
    return result;
}

ENetAddress ToEnetAddress(const SystemAddress& address)
{
    ENetAddress result;
    result.host = address.binaryAddress;
    result.port = address.port;
    return result;
}

// Pings and hole punches: a 4-byte tag and a big-endian 64-bit value, sent
// outside ENet on its socket. True when the datagram went out whole.
bool SendStampedDatagram(ENetSocket socket, const SystemAddress& target, const unsigned char (&tag)[4], uint64_t value)
{
    unsigned char datagram[kPingDatagramSize];
    std::memcpy(datagram, tag, 4);
    // The first pass shifts by 56 and puts the top byte at index 4; the last shifts by 0 and puts
    // the lowest at index 11.
    for (int i = 0; i < 8; ++i)
        datagram[4 + i] = (unsigned char)(value >> (56 - 8 * i));
    ENetBuffer buffer {datagram, sizeof(datagram)};
    ENetAddress address = ToEnetAddress(target);
    return enet_socket_send(socket, &address, &buffer, 1) == int(sizeof(datagram));
}

// Leaving: a welcomed peer we are closing, reported once it is gone.
enum class PeerState { Connecting, AwaitingHello, Welcomed, Leaving, Closing };

// Exists from ENet's connect event until the disconnect. An accepted peer goes from AwaitingHello
// to Welcomed, one of our own connects from Connecting to Welcomed. Closing marks an end that
// OnDisconnect does not report.
struct PeerRecord
{
    PeerState state;
    // Stays 0 until the hello or welcome brings the other side's GUID.
    uint64_t guid;
    // Our own connects do not take the slots kept for incoming ones.
    bool incoming;
};

// One of our connects until its welcome: what dialling again needs.
struct Dial
{
    SystemAddress target;
    std::string password;
    // Set once in Connect and kept through every redial, so repeated attempts share one time
    // limit.
    uint64_t deadline = 0;
    // Includes the attempt in progress: 12 allows the first connect and up to 11 more.
    unsigned attemptsLeft = 0;
};

// The far side's own refusals end a connect; anything else may be a stray
// packet of an earlier link and is dialled again.
bool IsRefusal(uint32_t data)
{
    // Refuse sends these identifiers as ENet's disconnect data. A timeout arrives with data 0, so
    // it does not count as a refusal.
    return data == ID_NO_FREE_INCOMING_CONNECTIONS || data == ID_CONNECTION_BANNED || data == ID_INVALID_PASSWORD ||
           data == ID_CONNECTION_ATTEMPT_FAILED;
}
}

struct KitPeer::Impl
{
    ENetHost* host = nullptr;
    unsigned maxIncoming = 0;
    std::string incomingPassword;
    unsigned connectAttempts = 12;
    unsigned connectIntervalMs = 500;
    // A peer that is in dials but not here has not completed its ENet connect yet. FindPeer
    // searches only this map, so lookups by address do not see such a peer.
    std::map<ENetPeer*, PeerRecord> records;
    std::map<ENetPeer*, Dial> dials;
    // Our connects whose hello waits for the server's offer.
    std::map<ENetPeer*, std::string> helloPasswords;
    bool securityEnabled = false;
    // Server side: the key pair sent in a secure offer, kept until the client's key arrives. While
    // an entry is here, a hello is refused as insecure.
    std::map<ENetPeer*, std::unique_ptr<KitKeyPair>> offeredKeys;
    // An entry switches the peer to sealed traffic in both directions, on all channels. It must
    // therefore be added only after the last plain message has been sent or read.
    std::map<ENetPeer*, std::unique_ptr<KitSecureChannel>> channels;
    std::deque<std::unique_ptr<Packet>> ready;
    uint64_t ownGuid = 0;
    SystemAddress natFacilitator;
    // Where the first peer of a finished handshake sees us; unassigned until then.
    SystemAddress external = SystemAddress::Unassigned();
    NetworkSimulator simulator;
    // Pairs of due time and packet. Due times never decrease from front to back, so Receive needs
    // to look only at the front.
    std::deque<std::pair<uint64_t, std::unique_ptr<Packet>>> delayed;
    std::mt19937 random {std::random_device()()};

    static thread_local Impl* s_Servicing;

    // ENet calls this for every datagram before parsing it itself. Returning 1 means the datagram
    // is dealt with; 0 leaves it to ENet. The callback gets no user pointer, so Service leaves its
    // Impl in the thread-local s_Servicing for the time of the call.
    static int Intercept(ENetHost* host, ENetEvent*)
    {
        Impl* self = s_Servicing;
        // Size alone decides nothing, since ENet's own datagrams can also be 12 bytes long; the
        // tags below do.
        if (self == nullptr || host->receivedDataLength != kPingDatagramSize)
            return 0;
        const unsigned char* data = host->receivedData;
        if (std::memcmp(data, kPingMagic, 4) == 0)
        {
            unsigned char pong[kPingDatagramSize];
            std::memcpy(pong, kPongMagic, 4);
            // The value goes back untouched. It is the pinging side's own clock reading, so that
            // side can work out the round trip without the two clocks agreeing.
            std::memcpy(pong + 4, data + 4, 8);
            ENetBuffer buffer {pong, sizeof(pong)};
            enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
            return 1;
        }
        // A hole punch only has to reach the NAT; nothing answers it.
        if (std::memcmp(data, kPunchMagic, 4) == 0)
            return 1;
        // Becomes a 9-byte packet, the identifier and the 8 echoed bytes. No connection is needed,
        // so the packet's GUID is not set here.
        if (std::memcmp(data, kPongMagic, 4) == 0)
        {
            std::unique_ptr<Packet> packet(new Packet);
            packet->systemAddress = ToSystemAddress(host->receivedAddress);
            packet->data.push_back(ID_PONG);
            packet->data.insert(packet->data.end(), data + 4, data + 12);
            self->ready.push_back(std::move(packet));
            return 1;
        }
        return 0;
    }

    void Deliver(ENetPeer* peer, unsigned char identifier, uint64_t guid)
    {
        std::unique_ptr<Packet> packet(new Packet);
        packet->systemAddress = ToSystemAddress(peer->address);
        packet->guid = guid;
        packet->data.push_back(identifier);
        ready.push_back(std::move(packet));
    }

    unsigned WelcomedCount(bool onlyIncoming) const
    {
        unsigned count = 0;
        // Peers still in the handshake or already leaving take no slot. With onlyIncoming set, our
        // own connects are left out as well.
        for (const auto& entry : records)
            count += entry.second.state == PeerState::Welcomed && (entry.second.incoming || !onlyIncoming) ? 1 : 0;
        return count;
    }

    ENetPeer* FindPeer(const SystemAddress& address) const
    {
        for (const auto& entry : records)
            if (ToSystemAddress(entry.first->address) == address)
                return entry.first;
        return nullptr;
    }

    // Must run before a new connect starts, because ENet may hand out the same ENetPeer slot again
    // and old entries would then apply to the new link.
    void Forget(ENetPeer* peer)
    {
        records.erase(peer);
        dials.erase(peer);
        helloPasswords.erase(peer);
        offeredKeys.erase(peer);
        channels.erase(peer);
    }

    // Sealed once the connection has its keys.
    bool SendOn(ENetPeer* peer, enet_uint8 channel, const void* data, size_t length, enet_uint32 flags)
    {
        ENetPacket* packet = nullptr;
        auto secure = channels.find(peer);
        if (secure != channels.end())
        {
            std::vector<unsigned char> sealed;
            if (!secure->second->Seal(channel, static_cast<const unsigned char*>(data), length, sealed))
                return false;
            // ENet copies the bytes here, so the sealed buffer may go out of scope before the
            // packet is sent.
            packet = enet_packet_create(sealed.data(), sealed.size(), flags);
        }
        else
            packet = enet_packet_create(data, length, flags);
        if (packet == nullptr)
            return false;
        // ENet takes over the packet only when the send succeeds; after a failure it is still ours
        // to free.
        if (enet_peer_send(peer, channel, packet) != 0)
        {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void SendHandshake(ENetPeer* peer, const KitHandshake& message)
    {
        KitHandshake sent = message;
        // Filled in for every kind, though only hello and welcome carry it on the wire.
        sent.seen = ToSystemAddress(peer->address);
        BitStream stream;
        WriteKitHandshake(stream, sent);
        SendOn(peer, kChannelKit, stream.GetData(), stream.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    }

    void OnConnect(ENetPeer* peer)
    {
        // ENet reports both directions with the same event. Only a connect that StartDial began
        // has an entry here.
        auto dial = dials.find(peer);
        if (dial == dials.end())
        {
            // Someone connected to us: offer our terms, then wait for the
            // hello before telling anyone.
            records[peer] = {PeerState::AwaitingHello, 0, true};
            KitHandshake offer;
            offer.kind = kKitOffer;
            if (securityEnabled)
            {
                std::unique_ptr<KitKeyPair> keys(new KitKeyPair);
                if (!keys->IsValid())
                {
                    ErrorString("Could not make a key for the connection from " + ToSystemAddress(peer->address).ToString());
                    // No offer has gone out at this point, so the other side learns of the failure
                    // only from the disconnect reason.
                    return Refuse(peer, records[peer], ID_CONNECTION_ATTEMPT_FAILED);
                }
                offer.secure = true;
                std::memcpy(offer.publicKey, keys->PublicKey(), kKitPublicKeySize);
                // Stored so that OnClientKey can use the private half when the client's key comes
                // in.
                offeredKeys[peer] = std::move(keys);
            }
            SendHandshake(peer, offer);
            return;
        }
        records[peer] = {PeerState::Connecting, 0, false};
        // Sending waits for the offer, since only that tells whether the password must be sealed.
        // OnOffer removes the entry, so a second offer finds none and is dropped.
        helloPasswords[peer] = dial->second.password;
    }

    // Our connect heard the server's terms: answer a secure offer with our
    // key first, so the hello and its password already travel sealed.
    void OnOffer(ENetPeer* peer, PeerRecord& record, const KitHandshake& offer)
    {
        auto password = helloPasswords.find(peer);
        if (password == helloPasswords.end())
            return LogString("Dropped an unexpected kit packet from " + ToSystemAddress(peer->address).ToString());
        const std::string text = password->second;
        helloPasswords.erase(password);
        if (offer.secure)
        {
            KitKeyPair keys;
            std::unique_ptr<KitSecureChannel> secure(new KitSecureChannel);
            // Both sides pass the client's public key before the server's. The last argument is
            // false here on the connecting side and true in OnClientKey.
            if (!keys.IsValid() || !secure->Establish(keys, keys.PublicKey(), offer.publicKey, false))
            {
                LogString("Could not agree on keys with " + ToSystemAddress(peer->address).ToString());
                // The failure is delivered right below, so Closing keeps OnDisconnect from
                // reporting it again or redialling when ENet's event comes.
                record.state = PeerState::Closing;
                enet_peer_disconnect(peer, ID_CONNECTION_ATTEMPT_FAILED);
                Deliver(peer, ID_CONNECTION_ATTEMPT_FAILED, 0);
                return;
            }
            KitHandshake key;
            key.kind = kKitKey;
            std::memcpy(key.publicKey, keys.PublicKey(), kKitPublicKeySize);
            // The order matters: SendOn seals as soon as channels has an entry, and the server
            // cannot open anything before it has read this key. Sent first, the key goes out plain
            // and the hello after it goes out sealed.
            SendHandshake(peer, key);
            channels[peer] = std::move(secure);
        }
        SendHandshake(peer, {kKitHello, ownGuid, text});
    }

    void OnClientKey(ENetPeer* peer, PeerRecord& record, const KitHandshake& message)
    {
        auto offered = offeredKeys.find(peer);
        std::unique_ptr<KitSecureChannel> secure(new KitSecureChannel);
        // There is no offered key when our offer was a plain one; a key sent in answer to that is
        // refused too.
        if (offered == offeredKeys.end() ||
            !secure->Establish(*offered->second, message.publicKey, offered->second->PublicKey(), true))
        {
            LogString("Refused " + ToSystemAddress(peer->address).ToString() + ": its key could not be used");
            return Refuse(peer, record, ID_CONNECTION_ATTEMPT_FAILED);
        }
        // Removing the offered key lets the coming hello through. That hello arrives after the key
        // because both use the same reliable channel, so the secure channel is in place in time to
        // open it.
        offeredKeys.erase(offered);
        channels[peer] = std::move(secure);
    }

    void LearnExternal(const SystemAddress& seen)
    {
        // The first usable report wins and holds until Shutdown. Host 0 is the wildcard address
        // and says nothing about where we can be reached.
        if (external.IsUnassigned() && !seen.IsUnassigned() && seen.binaryAddress != 0)
            external = seen;
    }

    void OnKitPacket(ENetPeer* peer, PeerRecord& record, const unsigned char* data, size_t length)
    {
        KitHandshake message;
        if (!ParseKitHandshake(data, length, message))
        {
            LogString("Dropped a damaged kit packet from " + ToSystemAddress(peer->address).ToString());
            return;
        }
        // Each kind is accepted in one state only. A repeated or misplaced message matches none of
        // these branches and ends at the log line at the bottom, with the connection left as it
        // was.
        if (message.kind == kKitOffer && record.state == PeerState::Connecting)
            return OnOffer(peer, record, message);
        // The check on channels stops a second key from replacing the one already agreed.
        if (message.kind == kKitKey && record.state == PeerState::AwaitingHello && channels.count(peer) == 0)
            return OnClientKey(peer, record, message);
        if (message.kind == kKitHello && record.state == PeerState::AwaitingHello)
        {
            // The offered key is still waiting, so the client skipped the key step and its hello
            // came in plain.
            if (offeredKeys.count(peer) != 0)
            {
                LogString("Refused " + ToSystemAddress(peer->address).ToString() +
                          ": the server asked for a secure connection and the peer does not speak it");
                return Refuse(peer, record, ID_CONNECTION_ATTEMPT_FAILED);
            }
            // Checked before the free slots, so a wrong password gets the same answer whether the
            // server is full or not.
            if (message.password != incomingPassword)
                return Refuse(peer, record, ID_INVALID_PASSWORD);
            // This peer is not Welcomed yet and so is not in the count. With a maximum of 2 and
            // two incoming peers welcomed, 2 >= 2 refuses the third. The maximum starts at 0,
            // which refuses every incoming peer until it is raised.
            if (WelcomedCount(true) >= maxIncoming)
                return Refuse(peer, record, ID_NO_FREE_INCOMING_CONNECTIONS);
            record = {PeerState::Welcomed, message.guid, true};
            LearnExternal(message.seen);
            // Sent before the caller hears of the connection, so the welcome is queued ahead of
            // any reliable data the caller sends on this peer's kit channel or sees an answer to.
            SendHandshake(peer, {kKitWelcome, ownGuid, std::string()});
            Deliver(peer, ID_NEW_INCOMING_CONNECTION, message.guid);
            return;
        }
        if (message.kind == kKitWelcome && record.state == PeerState::Connecting)
        {
            record = {PeerState::Welcomed, message.guid, false};
            // From here a disconnect is a lost connection, not a failed attempt, so the dial must
            // not be there to start again.
            dials.erase(peer);
            LearnExternal(message.seen);
            Deliver(peer, ID_CONNECTION_REQUEST_ACCEPTED, message.guid);
            return;
        }
        LogString("Dropped an unexpected kit packet from " + ToSystemAddress(peer->address).ToString());
    }

    void Refuse(ENetPeer* peer, PeerRecord& record, unsigned char reason)
    {
        record.state = PeerState::Closing;
        // Waits until queued packets have gone out; the reason then reaches the other side as the
        // data of its disconnect event.
        enet_peer_disconnect_later(peer, reason);
    }

    void OnReceive(ENetPeer* peer, const ENetEvent& event)
    {
        auto found = records.find(peer);
        const unsigned char* data = event.packet->data;
        const size_t length = event.packet->dataLength;
        // The peer was forgotten, so its packet has no connection to belong to.
        if (found == records.end())
            return;
        auto secure = channels.find(peer);
        if (secure != channels.end())
        {
            std::vector<unsigned char> opened;
            // The channel is part of opening as it is of sealing, so both ends must use the same
            // channel number.
            const KitSecureChannel::OpenResult result = secure->second->Open(event.channelID, data, length, opened);
            if (result != KitSecureChannel::OpenResult::Opened)
            {
                LogString(std::string(result == KitSecureChannel::OpenResult::Replayed ? "Dropped a replayed packet from "
                                                                                         : "Dropped a packet that failed to open from ") +
                          ToSystemAddress(peer->address).ToString());
                // The caller hears of this only for peers it already knows; before the welcome the
                // log line is all. The connection itself stays up.
                if (found->second.state == PeerState::Welcomed)
                    Deliver(peer, ID_MODIFIED_PACKET, found->second.guid);
                return;
            }
            return OnOpened(peer, found->second, event, opened.data(), opened.size());
        }
        OnOpened(peer, found->second, event, data, length);
    }

    void OnOpened(ENetPeer* peer, PeerRecord& record, const ENetEvent& event, const unsigned char* data, size_t length)
    {
        const unsigned channel = event.channelID;
        if (channel == kChannelKit)
            return OnKitPacket(peer, record, data, length);
        // Nothing but kit packets counts before the welcome.
        if (record.state != PeerState::Welcomed || length == 0)
            return;
        // Only the chosen facilitator can make us send punches; the same identifier from another
        // peer is delivered as an ordinary packet.
        if (data[0] == ID_NAT_PUNCHTHROUGH_TARGET && ToSystemAddress(peer->address) == natFacilitator)
            return OnPunchTarget(data, length);
        std::unique_ptr<Packet> packet(new Packet);
        packet->systemAddress = ToSystemAddress(peer->address);
        packet->guid = record.guid;
        // A copy is needed, because Service destroys the ENet packet and an opened buffer ends
        // with OnReceive.
        packet->data.assign(data, data + length);
        // Reverses the choice in Send: no reliable flag means unreliable sequenced, otherwise the
        // channel tells plain reliable from ordered.
        packet->reliability = (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) == 0 ? UNRELIABLE_SEQUENCED
                              : channel == kChannelReliable                          ? RELIABLE
                                                                                     : RELIABLE_ORDERED;
        ready.push_back(std::move(packet));
    }

    void OnPunchTarget(const unsigned char* data, size_t length)
    {
        BitStream stream;
        stream.SetData(data, length);
        // Skips the identifier byte, which OnOpened has already checked.
        stream.IgnoreBits(8);
        unsigned char initiator = 0;
        SystemAddress target;
        uint64_t guid = 0;
        if (length != kPunchTargetSize || !stream.Read(initiator) || !target.Read(stream) || !stream.Read(guid))
        {
            LogString("Dropped a damaged punch-through packet from " + natFacilitator.ToString());
            return;
        }
        // Sending outwards is what opens our own NAT for the target. Datagrams can be lost, hence
        // several of them.
        for (int i = 0; i < kPunchDatagrams; ++i)
            SendStampedDatagram(host->socket, target, kPunchMagic, ownGuid);
        std::unique_ptr<Packet> packet(new Packet);
        packet->systemAddress = target;
        packet->guid = guid;
        packet->data.push_back(ID_NAT_PUNCHTHROUGH_SUCCEEDED);
        // The caller gets two bytes, the identifier and whether it is the side that started the
        // exchange. The packet's address and GUID are the target's, not the facilitator's.
        packet->data.push_back(initiator != 0 ? 1 : 0);
        ready.push_back(std::move(packet));
    }

    bool SendTo(const SystemAddress& address, const void* data, size_t length)
    {
        ENetPeer* peer = FindPeer(address);
        if (peer == nullptr || records[peer].state != PeerState::Welcomed)
            return false;
        if (!SendOn(peer, kChannelReliable, data, length, ENET_PACKET_FLAG_RELIABLE))
            return false;
        // Sends at once; otherwise the packet would wait for the next time ENet is serviced.
        enet_host_flush(host);
        return true;
    }

    // A new ENet connect for the dial; null when ENet has no free slot.
    ENetPeer* StartDial(const Dial& dial)
    {
        ENetAddress address = ToEnetAddress(dial.target);
        ENetPeer* peer = enet_host_connect(host, &address, kChannelCount, 0);
        if (peer == nullptr)
            return nullptr;
        const uint64_t now = GetTime();
        // At least 1, because ENet takes a timeout of 0 as a request for its default. With the
        // starting settings the first attempt gets 12 * 500 = 6000 ms and a redial gets what is
        // left of that.
        const enet_uint32 remaining = enet_uint32(dial.deadline > now ? dial.deadline - now : 1);
        enet_peer_timeout(peer, 0, remaining, remaining);
        dials[peer] = dial;
        return peer;
    }

    // Our connect ended before its welcome. Right after a link to the same
    // side closes, ENet hands the new connect that link's slot, and a repeat
    // of the far side's close notice or its answer to the cut attempt lands
    // on it; so while attempts and time remain, the connect starts again.
    void EndAttempt(ENetPeer* peer, Dial dial, unsigned char failure, uint64_t guid)
    {
        // The attempt that just ended is still counted, so 1 left means there are no more to
        // start.
        if (dial.attemptsLeft > 1 && GetTime() < dial.deadline)
        {
            --dial.attemptsLeft;
            if (StartDial(dial) != nullptr)
                return;
        }
        Deliver(peer, failure, guid);
    }

    void OnDisconnect(ENetPeer* peer, uint32_t data)
    {
        auto dial = dials.find(peer);
        const bool dialling = dial != dials.end();
        // A copy, because Forget or the erase below removes the entry before EndAttempt uses it.
        const Dial attempt = dialling ? dial->second : Dial();
        auto found = records.find(peer);
        if (found == records.end())
        {
            // Our ENet connect itself never completed.
            if (dialling)
            {
                // Erased before EndAttempt, which may get the same slot back from ENet and store
                // the new dial under the same pointer. Erasing afterwards would lose that dial.
                dials.erase(dial);
                EndAttempt(peer, attempt, ID_CONNECTION_ATTEMPT_FAILED, 0);
            }
            return;
        }
        const PeerRecord record = found->second;
        // The record was copied first, since the reports below still need its state and GUID. A
        // peer in AwaitingHello or Closing falls through all the branches: the caller either never
        // heard of it or needs no further word.
        Forget(peer);
        if (record.state == PeerState::Leaving)
            Deliver(peer, ID_DISCONNECTION_NOTIFICATION, record.guid);
        else if (record.state == PeerState::Welcomed)
            Deliver(peer, data == ID_DISCONNECTION_NOTIFICATION ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST, record.guid);
        else if (record.state == PeerState::Connecting)
        {
            // A refusal is final, and its reason doubles as the identifier the caller receives.
            // All the accepted values fit in one byte.
            if (IsRefusal(data))
                Deliver(peer, (unsigned char)data, record.guid);
            else if (dialling)
                EndAttempt(peer, attempt, ID_CONNECTION_ATTEMPT_FAILED, record.guid);
            else
                Deliver(peer, ID_CONNECTION_ATTEMPT_FAILED, record.guid);
        }
    }

    void Service()
    {
        if (host == nullptr)
            return;
        s_Servicing = this;
        ENetEvent event;
        // Stops as soon as something is ready and leaves later events with ENet. Events that yield
        // nothing for the caller, such as handshake steps, are worked through in the same call.
        // The timeout of 0 means it does not wait.
        while (ready.empty() && host != nullptr && enet_host_service(host, &event, 0) > 0)
        {
            switch (event.type)
            {
                case ENET_EVENT_TYPE_CONNECT: OnConnect(event.peer); break;
                case ENET_EVENT_TYPE_RECEIVE:
                    OnReceive(event.peer, event);
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(event.peer, event.data); break;
                default: break;
            }
        }
        s_Servicing = nullptr;
    }
};

thread_local KitPeer::Impl* KitPeer::Impl::s_Servicing = nullptr;

KitPeer::KitPeer() : m_Impl(new Impl)
{
    std::random_device random;
    // Two 32-bit draws make up the 64-bit GUID. The reserved value is drawn again, since
    // GetGuidFromSystemAddress returns it for an unknown address.
    do
        m_Guid = (uint64_t(random()) << 32) | random();
    while (m_Guid == kUnassignedGuid);
    m_Impl->ownGuid = m_Guid;
}

KitPeer::~KitPeer()
{
    // Does not wait: connected peers get their notice, but data still queued is dropped. Without a
    // running host this does nothing.
    Shutdown(0);
}

bool KitPeer::Startup(unsigned maxConnections, uint16_t port)
{
    if (m_Impl->host != nullptr)
        return false;
    if (s_EnetUsers == 0 && enet_initialize() != 0)
    {
        ErrorString("ENet failed to initialize");
        return false;
    }
    ++s_EnetUsers;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    // One extra slot so a refusal can still be answered when every slot is taken.
    m_Impl->host = enet_host_create(&address, (maxConnections == 0 ? 1 : maxConnections) + 1, kChannelCount, 0, 0);
    if (m_Impl->host == nullptr)
    {
        // Takes back the count from above, so a failed start does not keep ENet initialized.
        if (--s_EnetUsers == 0)
            enet_deinitialize();
        return false;
    }
    m_Impl->host->intercept = &Impl::Intercept;
    // ENet applies this limit to the packet it sees, which is the sealed one. Without the
    // overhead, a packet of the largest allowed size would fail on a secure connection.
    m_Impl->host->maximumPacketSize = size_t(kMaxPacketSize) + size_t(kKitSealOverhead);
    // ENet can cap the peers that share one IP address. The highest possible value keeps players
    // behind the same NAT from being turned away.
    m_Impl->host->duplicatePeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    return true;
}

void KitPeer::SetMaximumIncomingConnections(unsigned count)
{
    m_Impl->maxIncoming = count;
}

void KitPeer::SetIncomingPassword(const std::string& password)
{
    // Connect cuts its password to the same length, so one that is too long for the wire still
    // matches when both sides were given the same text.
    m_Impl->incomingPassword = password.substr(0, kMaxWireStringLength);
}

std::string KitPeer::GetIncomingPassword() const
{
    return m_Impl->incomingPassword;
}

void KitPeer::SetConnectTimeout(unsigned attempts, unsigned intervalMs)
{
    m_Impl->connectAttempts = attempts == 0 ? 1 : attempts;
    m_Impl->connectIntervalMs = intervalMs == 0 ? 1 : intervalMs;
}

// True means only that the attempt has begun. The outcome comes later from Receive, as an
// accepted, refused or failed identifier.
bool KitPeer::Connect(const char* host, uint16_t port, const std::string& password)
{
    if (m_Impl->host == nullptr || host == nullptr)
        return false;
    SystemAddress target;
    if (!target.SetFromText(host, port))
    {
        ENetAddress resolved;
        // Reached only when the text is not a numeric address; the name lookup can block the
        // caller.
        if (enet_address_set_host(&resolved, host) != 0)
            return false;
        target.binaryAddress = resolved.host;
        target.port = port;
    }
    // Widened before multiplying, so large settings do not overflow 32 bits.
    const uint64_t total = uint64_t(m_Impl->connectAttempts) * m_Impl->connectIntervalMs;
    const Dial dial{target, password.substr(0, kMaxWireStringLength), GetTime() + total, m_Impl->connectAttempts};
    return m_Impl->StartDial(dial) != nullptr;
}

bool KitPeer::Ping(const char* host, uint16_t port)
{
    SystemAddress target;
    // Takes numeric addresses only and does no name lookup. The answer comes back through Receive
    // as ID_PONG.
    if (m_Impl->host == nullptr || !target.SetFromText(host, port))
        return false;
    return SendStampedDatagram(m_Impl->host->socket, target, kPingMagic, GetTime());
}

void KitPeer::Shutdown(unsigned blockMs)
{
    if (m_Impl->host == nullptr)
        return;
    // With time to wait, what is still queued goes out before the notice:
    // ENet's plain disconnect drops it, and the other side drops anything
    // that arrives together with the notice.
    for (auto& entry : m_Impl->records)
    {
        if (blockMs > 0)
            enet_peer_disconnect_later(entry.first, ID_DISCONNECTION_NOTIFICATION);
        else
            enet_peer_disconnect(entry.first, ID_DISCONNECTION_NOTIFICATION);
    }
    enet_host_flush(m_Impl->host);
    const uint64_t end = GetTime() + blockMs;
    ENetEvent event;
    // With blockMs at 0 this loop is skipped. Otherwise it ends early once no peer is connected.
    // Events are not passed to the handlers, so nothing is reported and records does not change
    // before it is walked again below.
    while (GetTime() < end && m_Impl->host->connectedPeers > 0)
    {
        if (enet_host_service(m_Impl->host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    // A peer that never acknowledged in time still gets the notice.
    for (auto& entry : m_Impl->records)
        if (entry.first->state == ENET_PEER_STATE_DISCONNECT_LATER)
            enet_peer_disconnect(entry.first, ID_DISCONNECTION_NOTIFICATION);
    enet_host_flush(m_Impl->host);
    // Frees every ENetPeer, so the maps keyed by those pointers have to be emptied below.
    // Passwords, limits and simulator settings stay for the next Startup.
    enet_host_destroy(m_Impl->host);
    m_Impl->host = nullptr;
    m_Impl->external = SystemAddress::Unassigned();
    m_Impl->records.clear();
    m_Impl->dials.clear();
    m_Impl->helloPasswords.clear();
    m_Impl->offeredKeys.clear();
    m_Impl->channels.clear();
    m_Impl->ready.clear();
    m_Impl->delayed.clear();
    if (--s_EnetUsers == 0)
        enet_deinitialize();
}

void KitPeer::CloseConnection(const SystemAddress& address, bool notify)
{
    ENetPeer* peer = m_Impl->FindPeer(address);
    if (peer == nullptr)
        return;
    PeerRecord& record = m_Impl->records[peer];
    const bool welcomed = record.state == PeerState::Welcomed;
    if (notify)
    {
        // Our side hears of the close too, so its player table lets go.
        record.state = welcomed ? PeerState::Leaving : PeerState::Closing;
        // The record stays until ENet's disconnect event, where OnDisconnect reports a Leaving
        // peer. Until then the peer is neither counted nor sent to.
        enet_peer_disconnect_later(peer, ID_DISCONNECTION_NOTIFICATION);
        enet_host_flush(m_Impl->host);
    }
    else
    {
        // ENet raises no event for a reset peer, so the report is made here. It must come before
        // Forget, which destroys the record this reference points to. The other side gets no
        // notice and finds out by timeout.
        if (welcomed)
            m_Impl->Deliver(peer, ID_DISCONNECTION_NOTIFICATION, record.guid);
        m_Impl->Forget(peer);
        enet_peer_reset(peer);
    }
}

bool KitPeer::Send(const void* data, size_t length, PacketReliability reliability, const SystemAddress& target, bool broadcast)
{
    if (m_Impl->host == nullptr || length == 0 || length > kMaxPacketSize)
        return false;
    const enet_uint32 flags = reliability == UNRELIABLE_SEQUENCED ? 0 : ENET_PACKET_FLAG_RELIABLE;
    // Unreliable packets share the ordered channel. OnOpened relies on this mapping to name the
    // reliability on the other side.
    const enet_uint8 channel = reliability == RELIABLE ? kChannelReliable : kChannelOrdered;
    bool sent = false;
    for (auto& entry : m_Impl->records)
    {
        if (entry.second.state != PeerState::Welcomed)
            continue;
        const bool isTarget = ToSystemAddress(entry.first->address) == target;
        // Without broadcast this skips everyone but the target; with it, it skips just the target.
        // A broadcast to a target that matches no peer therefore reaches all welcomed peers.
        if (isTarget == broadcast)
            continue;
        if (m_Impl->SendOn(entry.first, channel, data, length, flags))
            sent = true;
    }
    enet_host_flush(m_Impl->host);
    // A broadcast succeeds even with nobody to send to; a single send needs its target to be
    // welcomed and ENet to take the packet.
    return sent || broadcast;
}

std::unique_ptr<Packet> KitPeer::Receive()
{
    m_Impl->Service();
    const NetworkSimulator& simulator = m_Impl->simulator;
    // Packets delayed earlier keep the slower path in use after the simulator is turned off, so
    // newer ones cannot overtake them.
    if (simulator.minExtraPingMs == 0 && simulator.extraPingVarianceMs == 0 && m_Impl->delayed.empty())
    {
        if (m_Impl->ready.empty())
            return nullptr;
        std::unique_ptr<Packet> packet = std::move(m_Impl->ready.front());
        m_Impl->ready.pop_front();
        return packet;
    }
    const uint64_t now = GetTime();
    while (!m_Impl->ready.empty())
    {
        uint64_t delay = simulator.minExtraPingMs;
        if (simulator.extraPingVarianceMs != 0)
            delay += m_Impl->random() % (simulator.extraPingVarianceMs + 1);
        // Never before an earlier packet: the delay keeps the order.
        uint64_t due = now + delay;
        // If the last packet is due at 1080 and this one would be due at 1050, it is moved to
        // 1080.
        if (!m_Impl->delayed.empty() && m_Impl->delayed.back().first > due)
            due = m_Impl->delayed.back().first;
        m_Impl->delayed.emplace_back(due, std::move(m_Impl->ready.front()));
        m_Impl->ready.pop_front();
    }
    if (m_Impl->delayed.empty() || m_Impl->delayed.front().first > now)
        return nullptr;
    std::unique_ptr<Packet> packet = std::move(m_Impl->delayed.front().second);
    m_Impl->delayed.pop_front();
    return packet;
}

bool KitPeer::OpenNAT(uint64_t targetGuid, const SystemAddress& facilitator)
{
    // Kept even when the request cannot be sent. OnOpened compares later punch targets with this
    // address.
    m_Impl->natFacilitator = facilitator;
    BitStream stream;
    stream.Write((unsigned char)ID_NAT_PUNCHTHROUGH_REQUEST);
    stream.Write(targetGuid);
    return m_Impl->host != nullptr && m_Impl->SendTo(facilitator, stream.GetData(), stream.GetNumberOfBytesUsed());
}

void KitPeer::SetNatFacilitator(const SystemAddress& facilitator)
{
    // For the side that waits to be reached: it sends no request of its own but must know whose
    // punch targets to act on.
    m_Impl->natFacilitator = facilitator;
}

bool KitPeer::DetectNATType(const SystemAddress& tester)
{
    const unsigned char request = ID_NAT_TYPE_DETECTION_REQUEST;
    return m_Impl->host != nullptr && m_Impl->SendTo(tester, &request, 1);
}

void KitPeer::ApplyNetworkSimulator(double maxBitsPerSecond, unsigned minExtraPingMs, unsigned extraPingVarianceMs)
{
    m_Impl->simulator.maxBitsPerSecond = maxBitsPerSecond > 0 ? maxBitsPerSecond : 0;
    m_Impl->simulator.minExtraPingMs = minExtraPingMs;
    m_Impl->simulator.extraPingVarianceMs = extraPingVarianceMs;
    if (m_Impl->host != nullptr)
        enet_host_bandwidth_limit(m_Impl->host, 0, enet_uint32(m_Impl->simulator.maxBitsPerSecond / 8));
}

KitPeer::NetworkSimulator KitPeer::GetNetworkSimulator() const
{
    return m_Impl->simulator;
}

bool KitPeer::StatisticsToString(const SystemAddress& address, std::string& text) const
{
    ENetPeer* peer = m_Impl->FindPeer(address);
    if (peer == nullptr)
        return false;
    text = "Bytes sent: " + std::to_string(peer->outgoingDataTotal) + "\n" +
           "Bytes received: " + std::to_string(peer->incomingDataTotal) + "\n" +
           "Packets sent: " + std::to_string(peer->packetsSent) + "\n" +
           "Packets lost: " + std::to_string(peer->packetsLost) + "\n" +
           "Packet loss: " + std::to_string(double(peer->packetLoss) / double(ENET_PEER_PACKET_LOSS_SCALE) * 100.0) + "%\n" +
           "Round trip time: " + std::to_string(peer->roundTripTime) + " ms\n";
    return true;
}

void KitPeer::InitializeSecurity()
{
    // Takes effect for peers that connect to us from now on; existing links keep what they agreed.
    // Our own connects follow the other side's offer, whatever is set here.
    m_Impl->securityEnabled = true;
}

void KitPeer::DisableSecurity()
{
    m_Impl->securityEnabled = false;
}

bool KitPeer::IsSecurityEnabled() const
{
    return m_Impl->securityEnabled;
}

bool KitPeer::IsConnectionSecure(const SystemAddress& address) const
{
    ENetPeer* peer = m_Impl->FindPeer(address);
    // Can be true before the welcome, since the keys are agreed first.
    return peer != nullptr && m_Impl->channels.count(peer) != 0;
}

bool KitPeer::IsActive() const
{
    return m_Impl->host != nullptr;
}

bool KitPeer::IsConnected(const SystemAddress& address) const
{
    ENetPeer* peer = m_Impl->FindPeer(address);
    // The lookup cannot throw, because FindPeer returns only pointers that are keys of records.
    return peer != nullptr && m_Impl->records.at(peer).state == PeerState::Welcomed;
}

unsigned KitPeer::GetConnectionCount() const
{
    return m_Impl->WelcomedCount(false);
}

SystemAddress KitPeer::GetInternalID() const
{
    if (m_Impl->host == nullptr)
        return SystemAddress::Unassigned();
    ENetAddress bound;
    // Asks the socket rather than using the port given to Startup, which may have been 0 to let
    // the system choose.
    if (enet_socket_get_address(m_Impl->host->socket, &bound) != 0)
        return SystemAddress::Unassigned();
    SystemAddress result = ToSystemAddress(bound);
    // A socket bound to all interfaces reports the wildcard, which nobody can connect to, so the
    // loopback address stands in with the real port.
    if (result.binaryAddress == ENET_HOST_ANY)
        result.SetFromText("127.0.0.1", result.port);
    return result;
}

SystemAddress KitPeer::GetExternalID() const
{
    return m_Impl->external.IsUnassigned() ? GetInternalID() : m_Impl->external;
}

uint64_t KitPeer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    ENetPeer* peer = m_Impl->FindPeer(address);
    // A peer still in its handshake gives 0, while an address without a peer gives
    // kUnassignedGuid.
    return peer != nullptr ? m_Impl->records.at(peer).guid : uint64_t(kUnassignedGuid);
}

int KitPeer::GetLastPing(const SystemAddress& address) const
{
    ENetPeer* peer = m_Impl->FindPeer(address);
    // -1 marks an address without a peer, as 0 ms is a possible round trip.
    return peer != nullptr ? int(peer->lastRoundTripTime) : -1;
}

int KitPeer::GetAveragePing(const SystemAddress& address) const
{
    ENetPeer* peer = m_Impl->FindPeer(address);
    // This is ENet's smoothed round trip time, so a single slow packet moves it only a little.
    return peer != nullptr ? int(peer->roundTripTime) : -1;
}
}
