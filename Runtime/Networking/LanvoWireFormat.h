#pragma once
// Every Lanvo datagram laid out byte by byte. Builders write into a caller's
// buffer and answer the bytes written (0 when it does not fit); parsers check
// the length before they read a byte and answer false on anything malformed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lanvo
{
    // Relay prefix 4 + long-ack user header 16 + largest message header 8.
    inline constexpr uint16_t kMaxHeaderSize = 28;
    // The relay connect request.
    inline constexpr uint16_t kMaxSystemPacketSize = 31;
    // The version bytes 1, 0, 1, 0 read as a little-endian number.
    inline constexpr uint32_t kLibVersion = 0x00010001;
    // The relay protocol version bytes 00 01 01 00 read little-endian.
    inline constexpr uint32_t kRelayVersion = 0x00010100;
    inline constexpr size_t kRelayPrefixSize = 4;
    inline constexpr size_t kSystemHeaderSize = 11;
    inline constexpr uint16_t kMessageLengthMask = 0x7FFF;
    inline constexpr uint16_t kCombinedFlag = 0x8000;

    enum SystemPacketType : uint8_t
    {
        kConnectRequest = 1,
        kRelayedConnectRequest = 2,
        kDisconnect = 3,
        kPing = 4,
        kRelayConnect = 5,
        kRelayDisconnect = 6,
        kRelayPing = 7,
        kBroadcastDiscovery = 9,
    };

    enum DisconnectReason : uint8_t
    {
        kDisconnectNormal = 0,
        kDisconnectNoResources = 4,
        kDisconnectVersionMismatch = 9,
        kDisconnectConfigMismatch = 10,
    };

    struct RelayPrefix
    {
        uint16_t peerNodeId;
        uint16_t ownNodeId;
    };
    size_t WriteRelayPrefix(uint8_t* out, size_t capacity, const RelayPrefix& prefix);

    struct SystemHeader
    {
        uint8_t type = 0;
        uint16_t packetId = 0;
        uint16_t session = 0;
        uint16_t senderConnectionId = 0;
        uint16_t receiverConnectionId = 0;
    };
    size_t WriteSystemHeader(uint8_t* out, size_t capacity, const SystemHeader& header);
    bool ReadSystemHeader(const uint8_t* in, size_t length, SystemHeader& header);

    struct ConnectRequest
    {
        SystemHeader header;  // type 1, or 2 when relayed
        uint32_t libVersion = kLibVersion;
        uint32_t checksum = 0;
        // Relayed requests only.
        uint16_t peerNodeId = 0;
        uint16_t ownNodeId = 0;
        uint64_t networkId = 0;
    };
    inline constexpr size_t kConnectRequestSize = 19;
    inline constexpr size_t kRelayedConnectRequestSize = 31;
    size_t WriteConnectRequest(uint8_t* out, size_t capacity, const ConnectRequest& request);
    bool ReadConnectRequest(const uint8_t* in, size_t length, ConnectRequest& request);

    struct DisconnectPacket
    {
        SystemHeader header;  // type 3, packet id 0
        uint32_t libVersion = kLibVersion;
        uint8_t reason = kDisconnectNormal;
    };
    inline constexpr size_t kDisconnectSize = 16;
    size_t WriteDisconnect(uint8_t* out, size_t capacity, const DisconnectPacket& packet);
    bool ReadDisconnect(const uint8_t* in, size_t length, DisconnectPacket& packet);

    struct PingPacket
    {
        SystemHeader header;  // type 4
        uint32_t sentTime = 0;
        uint32_t echoedTime = 0;
        uint32_t echoDelay = 0;
        uint8_t overflowDropRate = 0;
        uint8_t networkDropRate = 0;
        // The receiver's session as the sender knows it (sent little-endian).
        uint16_t echoedSession = 0;
    };
    inline constexpr size_t kPingSize = 27;
    size_t WritePing(uint8_t* out, size_t capacity, const PingPacket& ping);
    bool ReadPing(const uint8_t* in, size_t length, PingPacket& ping);

    struct RelayConnectRequest
    {
        uint32_t relayVersion = kRelayVersion;
        uint64_t networkId = 0;
        uint64_t sourceId = 0;
        uint16_t nodeId = 0;
        uint16_t connectionId = 0;  // 0 when the host registers itself
    };
    inline constexpr size_t kRelayConnectRequestSize = 27;
    size_t WriteRelayConnectRequest(uint8_t* out, size_t capacity, const RelayConnectRequest& request);
    bool ReadRelayConnectRequest(const uint8_t* in, size_t length, RelayConnectRequest& request);

    struct RelayConnectReply
    {
        uint8_t error = 0;
        uint16_t connectionId = 0;
        uint16_t nodeA = 0;
        uint16_t nodeB = 0;
    };
    inline constexpr size_t kRelayConnectReplySize = 10;
    size_t WriteRelayConnectReply(uint8_t* out, size_t capacity, const RelayConnectReply& reply);
    // Exactly 10 bytes.
    bool ReadRelayConnectReply(const uint8_t* in, size_t length, RelayConnectReply& reply);

    inline constexpr size_t kRelayHostPacketSize = 5;
    inline constexpr size_t kRelayDisconnectReplySize = 11;
    // Relay disconnect (type 6) and relay ping (type 7) from a host.
    size_t WriteRelayHostPacket(uint8_t* out, size_t capacity, uint8_t type, uint16_t nodeId);
    bool ReadRelayHostPacket(const uint8_t* in, size_t length, uint8_t& type, uint16_t& nodeId);
    size_t WriteRelayDisconnectReply(uint8_t* out, size_t capacity, uint64_t networkId);
    // Exactly 11 bytes.
    bool ReadRelayDisconnectReply(const uint8_t* in, size_t length, uint64_t& networkId);

    struct DiscoveryPacket
    {
        uint16_t port = 0;
        uint32_t key = 0;
        uint32_t version = 0;
        uint32_t subversion = 0;
        const uint8_t* message = nullptr;
        size_t messageLength = 0;
    };
    inline constexpr size_t kDiscoveryHeaderSize = 49;
    size_t WriteDiscovery(uint8_t* out, size_t capacity, const DiscoveryPacket& packet);
    // Packets of 48 bytes or less are dropped; message points into in.
    bool ReadDiscovery(const uint8_t* in, size_t length, DiscoveryPacket& packet);

    struct UserPacketHeader
    {
        uint16_t connectionId = 0;
        uint16_t packetId = 0;
        uint16_t session = 0;
        uint16_t ackId = 0;
        // The 32-bit mask of ack kind 1 sits in the low half.
        uint64_t ackMask = 0;
    };
    // 6, 12 or 16 bytes for ack kinds 0, 1 and 2; 0 for another kind.
    size_t UserHeaderSize(uint32_t ackKind);
    size_t WriteUserHeader(uint8_t* out, size_t capacity, uint32_t ackKind, const UserPacketHeader& header);
    bool ReadUserHeader(const uint8_t* in, size_t length, uint32_t ackKind, UserPacketHeader& header);

    struct MessageHeader
    {
        uint8_t channel = 0;
        bool combined = false;
        uint16_t length = 0;  // header included
        uint16_t reliableId = 0;
        uint8_t fragmentId = 0;
        uint8_t fragmentIndex = 0;
        uint8_t fragmentCount = 0;
        uint8_t sequence = 0;
    };
    // Header bytes of a message with these QoS flags.
    size_t MessageHeaderSize(uint32_t qosFlags);
    // Header and payload; 0 when it does not fit or is longer than 15 bits.
    size_t WriteMessage(uint8_t* out, size_t capacity, uint32_t qosFlags, const MessageHeader& header,
                        const uint8_t* payload, size_t payloadLength);
    // Only the header, over the first bytes of a message already in place;
    // header.length is the whole message's length.
    size_t WriteMessageHeader(uint8_t* out, uint32_t qosFlags, const MessageHeader& header);
    // The header, and where the payload lies; fails when the length field is
    // below the header or beyond the bytes left.
    bool ReadMessage(const uint8_t* in, size_t length, uint32_t qosFlags, MessageHeader& header,
                     const uint8_t*& payload, size_t& payloadLength);

    struct ByteSpan
    {
        const uint8_t* data;
        size_t length;
    };
    // One length byte per element when maxCombinedSize is below 256, else 2.
    size_t CombinedElementLengthBytes(uint16_t maxCombinedSize);
    // A combined Reliable message; 0 when it does not fit.
    size_t WriteCombinedMessage(uint8_t* out, size_t capacity, uint8_t channel, uint16_t reliableId,
                                const std::vector<ByteSpan>& elements, uint16_t maxCombinedSize);
    // Splits a combined payload; false, with nothing added, when an element
    // runs past the end or more than maxElements are found.
    bool SplitCombinedPayload(const uint8_t* payload, size_t length, uint16_t maxCombinedSize, size_t maxElements,
                              std::vector<ByteSpan>& elements);
}
