#pragma once
// The legacy net kit's peer: a reliable-UDP endpoint over ENet. A connection
// counts only after our own hello (GUID, password) and the server's welcome;
// refusals travel as ENet disconnect data. Unconnected pings share the socket.
//
// Wire format of the kit's own datagrams (channel 2, reliable, big-endian):
//   offer   'O' u8 version, u8 secure, 32-byte X25519 key when secure
//           (server -> client, first thing once ENet connects)
//   key     'K' u8 version, 32-byte X25519 key (client -> secure server)
//   hello   'H' u8 version, u64 GUID, address, wire string password
//   welcome 'W' u8 version, u64 GUID, address
// (version 2; the address is where the sender sees the receiver, written as
// the kit writes addresses: the complemented IPv4 address, then the port)
// A client answers a plain offer with its hello. A secure offer is answered
// with the key, and from then on every packet of that connection on every
// channel, the hello and welcome included, travels sealed:
//   u64 counter, ChaCha20-Poly1305 ciphertext, 16-byte tag
// Keys: HKDF-SHA256 over the X25519 secret, salt client key || server key,
// info "norvo kit client to server" / "norvo kit server to client". Nonce:
// u8 channel, three zero bytes, u64 counter. Counters start at 1 per channel
// and direction and must rise; a packet that fails to open or repeats a
// counter is logged and dropped (ID_MODIFIED_PACKET once connected). A secure
// server refuses a hello that comes without the key. Pings and punch
// datagrams below stay plain: they carry no payload of ours.
// Unconnected ping datagrams, outside ENet's framing:
//   "NKPI" u64 sender time  -> answered by "NKPO" with the same time
// A pong is delivered as ID_PONG followed by the u64 time it echoes.
//
// Punch-through with a facilitator (ordinary reliable packets):
//   request  ID_NAT_PUNCHTHROUGH_REQUEST u64 target GUID     -> facilitator
//   target   ID_NAT_PUNCHTHROUGH_TARGET u8 initiator, address, u64 GUID
//            <- facilitator, to both sides; the peer sends "NKPU" u64 GUID
//            datagrams to the address and delivers ID_NAT_PUNCHTHROUGH_SUCCEEDED
//            u8 initiator from that address. Failures (69, 71, 73) come from
//            the facilitator as they are.
// NAT type detection: ID_NAT_TYPE_DETECTION_REQUEST -> the tester service,
// which answers ID_NAT_TYPE_DETECTION_RESULT u8 type.
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace legacynet
{
struct Packet
{
    SystemAddress systemAddress;
    uint64_t guid = 0;
    std::vector<unsigned char> data;
    // How the sender sent it; the kit's own events count as reliable and ordered.
    PacketReliability reliability = RELIABLE_ORDERED;
    size_t length() const { return data.size(); }
};

class KitPeer
{
public:
    enum { kMaxPacketSize = 1 << 20, kUnassignedGuid = 0 };

    KitPeer();
    ~KitPeer();
    KitPeer(const KitPeer&) = delete;
    KitPeer& operator=(const KitPeer&) = delete;

    // Port 0 takes any free port. False when the port cannot be bound.
    bool Startup(unsigned maxConnections, uint16_t port);
    void SetMaximumIncomingConnections(unsigned count);
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    // Connects within attempts x interval (12 x 500 ms by default). An
    // attempt cut short by anything but the far side's refusal starts again
    // while attempts and time remain; the failure comes once they are spent.
    bool Connect(const char* host, uint16_t port, const std::string& password);
    void SetConnectTimeout(unsigned attempts, unsigned intervalMs);
    bool Ping(const char* host, uint16_t port);
    void Shutdown(unsigned blockMs);
    void CloseConnection(const SystemAddress& address, bool notify);
    // To one peer, or with broadcast to every connected peer but that one.
    bool Send(const void* data, size_t length, PacketReliability reliability, const SystemAddress& target, bool broadcast);

    // Runs the network and returns the next packet, or null.
    std::unique_ptr<Packet> Receive();

    // New connections from then on must seal (see above); our own connects
    // follow whatever the server offers.
    void InitializeSecurity();
    void DisableSecurity();
    bool IsSecurityEnabled() const;
    bool IsConnectionSecure(const SystemAddress& address) const;

    bool IsActive() const;
    bool IsConnected(const SystemAddress& address) const;
    unsigned GetConnectionCount() const;
    SystemAddress GetInternalID() const;
    // Where the first peer that welcomed us, or that we welcomed, sees us;
    // the internal address until one has.
    SystemAddress GetExternalID() const;
    uint64_t GetGuid() const { return m_Guid; }
    uint64_t GetGuidFromSystemAddress(const SystemAddress& address) const;
    int GetLastPing(const SystemAddress& address) const;
    // ENet's running mean of the round trip; -1 for no such peer.
    int GetAveragePing(const SystemAddress& address) const;

    // Asks the facilitator to open a path to the peer of that GUID; its
    // target answers are accepted from it alone.
    bool OpenNAT(uint64_t targetGuid, const SystemAddress& facilitator);
    void SetNatFacilitator(const SystemAddress& facilitator);
    bool DetectNATType(const SystemAddress& tester);

    // Outgoing bandwidth cap (0: none) and extra delay on every packet this
    // peer delivers; all zero switches the simulator off.
    struct NetworkSimulator
    {
        double maxBitsPerSecond = 0;
        unsigned minExtraPingMs = 0;
        unsigned extraPingVarianceMs = 0;
    };
    void ApplyNetworkSimulator(double maxBitsPerSecond, unsigned minExtraPingMs, unsigned extraPingVarianceMs);
    NetworkSimulator GetNetworkSimulator() const;
    // The link's counters as text; false for an address with no connection.
    bool StatisticsToString(const SystemAddress& address, std::string& text) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
    uint64_t m_Guid;
};
}
