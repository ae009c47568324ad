#include "Runtime/Networking/LanvoWireFormat.h"
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Networking/LanvoQos.h"
#include <cstring>

namespace Lanvo
{
    namespace
    {
        void WriteSystemStart(uint8_t* out, uint8_t type)
        {
            out[0] = 0;
            out[1] = 0;
            out[2] = type;
        }

        bool IsSystemPacketOfType(const uint8_t* in, size_t length, uint8_t type)
        {
            return length >= 3 && in[0] == 0 && in[1] == 0 && in[2] == type;
        }
    }

    size_t WriteRelayPrefix(uint8_t* out, size_t capacity, const RelayPrefix& prefix)
    {
        if (capacity < kRelayPrefixSize)
            return 0;
        WriteBE16(out, prefix.peerNodeId);
        WriteBE16(out + 2, prefix.ownNodeId);
        return kRelayPrefixSize;
    }

    size_t WriteSystemHeader(uint8_t* out, size_t capacity, const SystemHeader& header)
    {
        if (capacity < kSystemHeaderSize)
            return 0;
        WriteSystemStart(out, header.type);
        WriteBE16(out + 3, header.packetId);
        WriteBE16(out + 5, header.session);
        WriteBE16(out + 7, header.senderConnectionId);
        WriteBE16(out + 9, header.receiverConnectionId);
        return kSystemHeaderSize;
    }

    bool ReadSystemHeader(const uint8_t* in, size_t length, SystemHeader& header)
    {
        if (length < kSystemHeaderSize || in[0] != 0 || in[1] != 0)
            return false;
        header.type = in[2];
        header.packetId = ReadBE16(in + 3);
        header.session = ReadBE16(in + 5);
        header.senderConnectionId = ReadBE16(in + 7);
        header.receiverConnectionId = ReadBE16(in + 9);
        return true;
    }

    size_t WriteConnectRequest(uint8_t* out, size_t capacity, const ConnectRequest& request)
    {
        bool relayed = request.header.type == kRelayedConnectRequest;
        size_t size = relayed ? kRelayedConnectRequestSize : kConnectRequestSize;
        if (capacity < size || (request.header.type != kConnectRequest && !relayed))
            return 0;
        WriteSystemHeader(out, capacity, request.header);
        // In network order, unlike the disconnect's version bytes.
        WriteBE32(out + 11, request.libVersion);
        WriteBE32(out + 15, request.checksum);
        if (relayed)
        {
            WriteBE16(out + 19, request.peerNodeId);
            WriteBE16(out + 21, request.ownNodeId);
            WriteLE64(out + 23, request.networkId);
        }
        return size;
    }

    bool ReadConnectRequest(const uint8_t* in, size_t length, ConnectRequest& request)
    {
        if (!ReadSystemHeader(in, length, request.header))
            return false;
        bool relayed = request.header.type == kRelayedConnectRequest;
        if (request.header.type != kConnectRequest && !relayed)
            return false;
        if (length != (relayed ? kRelayedConnectRequestSize : kConnectRequestSize))
            return false;
        request.libVersion = ReadBE32(in + 11);
        request.checksum = ReadBE32(in + 15);
        request.peerNodeId = relayed ? ReadBE16(in + 19) : 0;
        request.ownNodeId = relayed ? ReadBE16(in + 21) : 0;
        request.networkId = relayed ? ReadLE64(in + 23) : 0;
        return true;
    }

    size_t WriteDisconnect(uint8_t* out, size_t capacity, const DisconnectPacket& packet)
    {
        if (capacity < kDisconnectSize)
            return 0;
        SystemHeader header = packet.header;
        header.type = kDisconnect;
        WriteSystemHeader(out, capacity, header);
        WriteLE32(out + 11, packet.libVersion);
        out[15] = packet.reason;
        return kDisconnectSize;
    }

    bool ReadDisconnect(const uint8_t* in, size_t length, DisconnectPacket& packet)
    {
        if (length != kDisconnectSize || !ReadSystemHeader(in, length, packet.header) || packet.header.type != kDisconnect)
            return false;
        packet.libVersion = ReadLE32(in + 11);
        packet.reason = in[15];
        return true;
    }

    size_t WritePing(uint8_t* out, size_t capacity, const PingPacket& ping)
    {
        if (capacity < kPingSize)
            return 0;
        SystemHeader header = ping.header;
        header.type = kPing;
        WriteSystemHeader(out, capacity, header);
        WriteBE32(out + 11, ping.sentTime);
        WriteBE32(out + 15, ping.echoedTime);
        WriteBE32(out + 19, ping.echoDelay);
        out[23] = ping.overflowDropRate;
        out[24] = ping.networkDropRate;
        WriteLE16(out + 25, ping.echoedSession);
        return kPingSize;
    }

    bool ReadPing(const uint8_t* in, size_t length, PingPacket& ping)
    {
        if (length != kPingSize || !ReadSystemHeader(in, length, ping.header) || ping.header.type != kPing)
            return false;
        ping.sentTime = ReadBE32(in + 11);
        ping.echoedTime = ReadBE32(in + 15);
        ping.echoDelay = ReadBE32(in + 19);
        ping.overflowDropRate = in[23];
        ping.networkDropRate = in[24];
        ping.echoedSession = ReadLE16(in + 25);
        return true;
    }

    size_t WriteRelayConnectRequest(uint8_t* out, size_t capacity, const RelayConnectRequest& request)
    {
        if (capacity < kRelayConnectRequestSize)
            return 0;
        WriteSystemStart(out, kRelayConnect);
        WriteLE32(out + 3, request.relayVersion);
        WriteLE64(out + 7, request.networkId);
        WriteLE64(out + 15, request.sourceId);
        WriteBE16(out + 23, request.nodeId);
        WriteBE16(out + 25, request.connectionId);
        return kRelayConnectRequestSize;
    }

    bool ReadRelayConnectRequest(const uint8_t* in, size_t length, RelayConnectRequest& request)
    {
        if (length != kRelayConnectRequestSize || !IsSystemPacketOfType(in, length, kRelayConnect))
            return false;
        request.relayVersion = ReadLE32(in + 3);
        request.networkId = ReadLE64(in + 7);
        request.sourceId = ReadLE64(in + 15);
        request.nodeId = ReadBE16(in + 23);
        request.connectionId = ReadBE16(in + 25);
        return true;
    }

    size_t WriteRelayConnectReply(uint8_t* out, size_t capacity, const RelayConnectReply& reply)
    {
        if (capacity < kRelayConnectReplySize)
            return 0;
        WriteSystemStart(out, kRelayConnect);
        out[3] = reply.error;
        WriteBE16(out + 4, reply.connectionId);
        WriteBE16(out + 6, reply.nodeA);
        WriteBE16(out + 8, reply.nodeB);
        return kRelayConnectReplySize;
    }

    bool ReadRelayConnectReply(const uint8_t* in, size_t length, RelayConnectReply& reply)
    {
        if (length != kRelayConnectReplySize || !IsSystemPacketOfType(in, length, kRelayConnect))
            return false;
        reply.error = in[3];
        reply.connectionId = ReadBE16(in + 4);
        reply.nodeA = ReadBE16(in + 6);
        reply.nodeB = ReadBE16(in + 8);
        return true;
    }

    size_t WriteRelayHostPacket(uint8_t* out, size_t capacity, uint8_t type, uint16_t nodeId)
    {
        if (capacity < kRelayHostPacketSize || (type != kRelayDisconnect && type != kRelayPing))
            return 0;
        WriteSystemStart(out, type);
        WriteBE16(out + 3, nodeId);
        return kRelayHostPacketSize;
    }

    bool ReadRelayHostPacket(const uint8_t* in, size_t length, uint8_t& type, uint16_t& nodeId)
    {
        if (length != kRelayHostPacketSize || in[0] != 0 || in[1] != 0 || (in[2] != kRelayDisconnect && in[2] != kRelayPing))
            return false;
        type = in[2];
        nodeId = ReadBE16(in + 3);
        return true;
    }

    size_t WriteRelayDisconnectReply(uint8_t* out, size_t capacity, uint64_t networkId)
    {
        if (capacity < kRelayDisconnectReplySize)
            return 0;
        WriteSystemStart(out, kRelayDisconnect);
        WriteLE64(out + 3, networkId);
        return kRelayDisconnectReplySize;
    }

    bool ReadRelayDisconnectReply(const uint8_t* in, size_t length, uint64_t& networkId)
    {
        if (length != kRelayDisconnectReplySize || !IsSystemPacketOfType(in, length, kRelayDisconnect))
            return false;
        networkId = ReadLE64(in + 3);
        return true;
    }

    size_t WriteDiscovery(uint8_t* out, size_t capacity, const DiscoveryPacket& packet)
    {
        if (packet.messageLength > capacity || capacity - packet.messageLength < kDiscoveryHeaderSize)
            return 0;
        WriteSystemStart(out, kBroadcastDiscovery);
        WriteBE16(out + 3, packet.port);
        WriteBE32(out + 5, packet.key);
        memset(out + 9, 0, 32);
        WriteBE32(out + 41, packet.version);
        WriteBE32(out + 45, packet.subversion);
        if (packet.messageLength != 0)
            memcpy(out + kDiscoveryHeaderSize, packet.message, packet.messageLength);
        return kDiscoveryHeaderSize + packet.messageLength;
    }

    bool ReadDiscovery(const uint8_t* in, size_t length, DiscoveryPacket& packet)
    {
        if (length < kDiscoveryHeaderSize || !IsSystemPacketOfType(in, length, kBroadcastDiscovery))
            return false;
        packet.port = ReadBE16(in + 3);
        packet.key = ReadBE32(in + 5);
        packet.version = ReadBE32(in + 41);
        packet.subversion = ReadBE32(in + 45);
        packet.message = in + kDiscoveryHeaderSize;
        packet.messageLength = length - kDiscoveryHeaderSize;
        return true;
    }

    size_t UserHeaderSize(uint32_t ackKind)
    {
        switch (ackKind & 0xFF)
        {
            case 0: return 6;
            case 1: return 12;
            case 2: return 16;
            default: return 0;
        }
    }

    size_t WriteUserHeader(uint8_t* out, size_t capacity, uint32_t ackKind, const UserPacketHeader& header)
    {
        size_t size = UserHeaderSize(ackKind);
        if (size == 0 || capacity < size)
            return 0;
        WriteBE16(out, header.connectionId);
        WriteBE16(out + 2, header.packetId);
        WriteBE16(out + 4, header.session);
        if (size >= 12)
            WriteBE16(out + 6, header.ackId);
        if (size == 12)
            WriteBE32(out + 8, uint32_t(header.ackMask));
        else if (size == 16)
            WriteLE64(out + 8, header.ackMask);
        return size;
    }

    bool ReadUserHeader(const uint8_t* in, size_t length, uint32_t ackKind, UserPacketHeader& header)
    {
        size_t size = UserHeaderSize(ackKind);
        if (size == 0 || length < size)
            return false;
        header.connectionId = ReadBE16(in);
        header.packetId = ReadBE16(in + 2);
        header.session = ReadBE16(in + 4);
        header.ackId = size >= 12 ? ReadBE16(in + 6) : 0;
        header.ackMask = size == 12 ? ReadBE32(in + 8) : size == 16 ? ReadLE64(in + 8) : 0;
        return true;
    }

    size_t MessageHeaderSize(uint32_t qosFlags)
    {
        size_t size = 3;
        if (qosFlags & kQosReliable)
            size += 2;
        if (qosFlags & kQosFragmented)
            size += 3;
        if (qosFlags & (kQosSequenced | kQosStateUpdate))
            size += 1;
        return size;
    }

    namespace
    {
        // Writes the header after the length field; returns its size.
        size_t WriteMessageHeaderTail(uint8_t* out, uint32_t qosFlags, const MessageHeader& header)
        {
            size_t at = 3;
            if (qosFlags & kQosReliable)
            {
                WriteBE16(out + at, header.reliableId);
                at += 2;
            }
            if (qosFlags & kQosFragmented)
            {
                out[at++] = header.fragmentId;
                out[at++] = header.fragmentIndex;
                out[at++] = header.fragmentCount;
            }
            if (qosFlags & (kQosSequenced | kQosStateUpdate))
                out[at++] = header.sequence;
            return at;
        }
    }

    size_t WriteMessage(uint8_t* out, size_t capacity, uint32_t qosFlags, const MessageHeader& header,
                        const uint8_t* payload, size_t payloadLength)
    {
        size_t headerSize = MessageHeaderSize(qosFlags);
        size_t total = headerSize + payloadLength;
        if (total > kMessageLengthMask || total > capacity)
            return 0;
        out[0] = header.channel;
        WriteBE16(out + 1, uint16_t(total) | (header.combined ? kCombinedFlag : 0));
        WriteMessageHeaderTail(out, qosFlags, header);
        if (payloadLength != 0)
            memcpy(out + headerSize, payload, payloadLength);
        return total;
    }

    size_t WriteMessageHeader(uint8_t* out, uint32_t qosFlags, const MessageHeader& header)
    {
        out[0] = header.channel;
        WriteBE16(out + 1, uint16_t(header.length & kMessageLengthMask) | (header.combined ? kCombinedFlag : 0));
        return WriteMessageHeaderTail(out, qosFlags, header);
    }

    bool ReadMessage(const uint8_t* in, size_t length, uint32_t qosFlags, MessageHeader& header,
                     const uint8_t*& payload, size_t& payloadLength)
    {
        size_t headerSize = MessageHeaderSize(qosFlags);
        if (length < headerSize)
            return false;
        uint16_t field = ReadBE16(in + 1);
        size_t total = field & kMessageLengthMask;
        if (total < headerSize || total > length)
            return false;
        header.channel = in[0];
        header.combined = (field & kCombinedFlag) != 0;
        header.length = uint16_t(total);
        size_t at = 3;
        header.reliableId = 0;
        if (qosFlags & kQosReliable)
        {
            header.reliableId = ReadBE16(in + at);
            at += 2;
        }
        header.fragmentId = header.fragmentIndex = header.fragmentCount = 0;
        if (qosFlags & kQosFragmented)
        {
            header.fragmentId = in[at];
            header.fragmentIndex = in[at + 1];
            header.fragmentCount = in[at + 2];
            at += 3;
        }
        header.sequence = 0;
        if (qosFlags & (kQosSequenced | kQosStateUpdate))
            header.sequence = in[at++];
        payload = in + headerSize;
        payloadLength = total - headerSize;
        return true;
    }

    size_t CombinedElementLengthBytes(uint16_t maxCombinedSize)
    {
        return maxCombinedSize < 256 ? 1 : 2;
    }

    size_t WriteCombinedMessage(uint8_t* out, size_t capacity, uint8_t channel, uint16_t reliableId,
                                const std::vector<ByteSpan>& elements, uint16_t maxCombinedSize)
    {
        size_t lengthBytes = CombinedElementLengthBytes(maxCombinedSize);
        size_t headerSize = MessageHeaderSize(kQosReliable);
        size_t total = headerSize;
        for (const ByteSpan& element : elements)
        {
            if (element.length > (lengthBytes == 1 ? 0xFFu : 0xFFFFu))
                return 0;
            total += lengthBytes + element.length;
        }
        if (total > kMessageLengthMask || total > capacity)
            return 0;
        MessageHeader header;
        header.channel = channel;
        header.reliableId = reliableId;
        out[0] = channel;
        WriteBE16(out + 1, uint16_t(total) | kCombinedFlag);
        size_t at = WriteMessageHeaderTail(out, kQosReliable, header);
        for (const ByteSpan& element : elements)
        {
            if (lengthBytes == 1)
                out[at] = uint8_t(element.length);
            else
                WriteBE16(out + at, uint16_t(element.length));
            at += lengthBytes;
            if (element.length != 0)
                memcpy(out + at, element.data, element.length);
            at += element.length;
        }
        return total;
    }

    bool SplitCombinedPayload(const uint8_t* payload, size_t length, uint16_t maxCombinedSize, size_t maxElements,
                              std::vector<ByteSpan>& elements)
    {
        size_t lengthBytes = CombinedElementLengthBytes(maxCombinedSize);
        std::vector<ByteSpan> found;
        size_t at = 0;
        while (at < length)
        {
            if (length - at < lengthBytes || found.size() >= maxElements)
                return false;
            size_t elementLength = lengthBytes == 1 ? payload[at] : ReadBE16(payload + at);
            at += lengthBytes;
            if (elementLength > length - at)
                return false;
            found.push_back(ByteSpan{payload + at, elementLength});
            at += elementLength;
        }
        elements.insert(elements.end(), found.begin(), found.end());
        return true;
    }
}
