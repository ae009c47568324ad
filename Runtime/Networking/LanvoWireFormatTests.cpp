#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoQos.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include <cstring>
#include <vector>

using namespace Lanvo;

namespace
{
    typedef std::vector<uint8_t> Bytes;

    bool SameBytes(const Bytes& expected, const uint8_t* actual, size_t length)
    {
        return expected.size() == length && memcmp(expected.data(), actual, length) == 0;
    }

    SystemHeader Header(uint8_t type)
    {
        SystemHeader header;
        header.type = type;
        header.packetId = 0x1234;
        header.session = 0xABCD;
        header.senderConnectionId = 0x0102;
        header.receiverConnectionId = 0x0304;
        return header;
    }

    // Every length shorter than a packet, and one byte more, must fail to parse.
    template<class Read>
    void CheckEveryWrongLengthFails(const uint8_t* packet, size_t size, Read read, bool longerFails = true)
    {
        uint8_t padded[128] = {};
        memcpy(padded, packet, size);
        for (size_t length = 0; length < size; ++length)
            CHECK(!read(padded, length));
        if (longerFails)
            CHECK(!read(padded, size + 1));
    }
}

SUITE(LanvoWireFormatTests)
{
    TEST(SystemHeader_Layout)
    {
        uint8_t out[16];
        CHECK_EQUAL(11u, WriteSystemHeader(out, sizeof(out), Header(4)));
        CHECK(SameBytes({0, 0, 4, 0x12, 0x34, 0xAB, 0xCD, 1, 2, 3, 4}, out, 11));
        CHECK_EQUAL(0u, WriteSystemHeader(out, 10, Header(4)));
        SystemHeader read;
        CHECK(ReadSystemHeader(out, 11, read));
        CHECK_EQUAL(0x0304, int(read.receiverConnectionId));
        CHECK(!ReadSystemHeader(out, 10, read));
        out[1] = 1;
        CHECK(!ReadSystemHeader(out, 11, read));
    }

    TEST(ConnectRequest_PlainAndRelayed)
    {
        const Bytes plain = {0, 0, 1, 0x12, 0x34, 0xAB, 0xCD, 1, 2, 3, 4, 0x00, 0x01, 0x00, 0x01, 0x7D, 0xDB, 0x4A, 0x94};
        Bytes relayed = plain;
        relayed[2] = 2;
        for (uint8_t b : Bytes{0x00, 0x07, 0x00, 0x09, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01})
            relayed.push_back(b);
        struct Case { uint8_t type; const Bytes* expected; };
        for (const Case& c : {Case{kConnectRequest, &plain}, Case{kRelayedConnectRequest, &relayed}})
        {
            ConnectRequest request;
            request.header = Header(c.type);
            request.checksum = 0x7DDB4A94;
            request.peerNodeId = 7;
            request.ownNodeId = 9;
            request.networkId = 0x0102030405060708ull;
            uint8_t out[40];
            size_t size = WriteConnectRequest(out, sizeof(out), request);
            CHECK(SameBytes(*c.expected, out, size));
            ConnectRequest read;
            CHECK(ReadConnectRequest(out, size, read));
            CHECK_EQUAL(kLibVersion, read.libVersion);
            CHECK_EQUAL(0x7DDB4A94u, read.checksum);
            CHECK_EQUAL(c.type == kRelayedConnectRequest ? 0x0102030405060708ull : 0ull, read.networkId);
            CheckEveryWrongLengthFails(out, size, [](const uint8_t* p, size_t n) { ConnectRequest r; return ReadConnectRequest(p, n, r); });
            CHECK_EQUAL(0u, WriteConnectRequest(out, size - 1, request));
        }
    }

    TEST(Disconnect_VersionBytesAndReason)
    {
        DisconnectPacket packet;
        packet.header = Header(kDisconnect);
        packet.header.packetId = 0;
        packet.reason = kDisconnectConfigMismatch;
        uint8_t out[20];
        CHECK_EQUAL(16u, WriteDisconnect(out, sizeof(out), packet));
        CHECK(SameBytes({0, 0, 3, 0, 0, 0xAB, 0xCD, 1, 2, 3, 4, 0x01, 0x00, 0x01, 0x00, 10}, out, 16));
        DisconnectPacket read;
        CHECK(ReadDisconnect(out, 16, read));
        CHECK_EQUAL(10, int(read.reason));
        CHECK_EQUAL(kLibVersion, read.libVersion);
        CheckEveryWrongLengthFails(out, 16, [](const uint8_t* p, size_t n) { DisconnectPacket r; return ReadDisconnect(p, n, r); });
    }

    TEST(Ping_EchoedSessionIsLittleEndian)
    {
        PingPacket ping;
        ping.header = Header(kPing);
        ping.sentTime = 0x11223344;
        ping.echoedTime = 0x55667788;
        ping.echoDelay = 12;
        ping.overflowDropRate = 5;
        ping.networkDropRate = 9;
        ping.echoedSession = 0xBEEF;
        uint8_t out[32];
        CHECK_EQUAL(27u, WritePing(out, sizeof(out), ping));
        CHECK(SameBytes({0, 0, 4, 0x12, 0x34, 0xAB, 0xCD, 1, 2, 3, 4, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                         0, 0, 0, 12, 5, 9, 0xEF, 0xBE}, out, 27));
        PingPacket read;
        CHECK(ReadPing(out, 27, read));
        CHECK_EQUAL(0xBEEF, int(read.echoedSession));
        CHECK_EQUAL(0x55667788u, read.echoedTime);
        CheckEveryWrongLengthFails(out, 27, [](const uint8_t* p, size_t n) { PingPacket r; return ReadPing(p, n, r); });
    }

    TEST(RelayPackets_Layouts)
    {
        uint8_t out[40];
        RelayConnectRequest request;
        request.networkId = 0x0102030405060708ull;
        request.sourceId = 0x1112131415161718ull;
        request.nodeId = 0x2122;
        request.connectionId = 0x3132;
        CHECK_EQUAL(27u, WriteRelayConnectRequest(out, sizeof(out), request));
        CHECK(SameBytes({0, 0, 5, 0x00, 0x01, 0x01, 0x00, 8, 7, 6, 5, 4, 3, 2, 1, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13,
                         0x12, 0x11, 0x21, 0x22, 0x31, 0x32}, out, 27));
        RelayConnectRequest readRequest;
        CHECK(ReadRelayConnectRequest(out, 27, readRequest));
        CHECK_EQUAL(0x1112131415161718ull, readRequest.sourceId);
        CheckEveryWrongLengthFails(out, 27, [](const uint8_t* p, size_t n) { RelayConnectRequest r; return ReadRelayConnectRequest(p, n, r); });

        RelayConnectReply reply{3, 0x0405, 0x0607, 0x0809};
        CHECK_EQUAL(10u, WriteRelayConnectReply(out, sizeof(out), reply));
        CHECK(SameBytes({0, 0, 5, 3, 4, 5, 6, 7, 8, 9}, out, 10));
        RelayConnectReply readReply;
        CHECK(ReadRelayConnectReply(out, 10, readReply));
        CHECK_EQUAL(0x0809, int(readReply.nodeB));
        CheckEveryWrongLengthFails(out, 10, [](const uint8_t* p, size_t n) { RelayConnectReply r; return ReadRelayConnectReply(p, n, r); });

        struct HostCase { uint8_t type; };
        for (HostCase c : {HostCase{kRelayDisconnect}, HostCase{kRelayPing}})
        {
            CHECK_EQUAL(5u, WriteRelayHostPacket(out, sizeof(out), c.type, 0xA1B2));
            CHECK(SameBytes({0, 0, c.type, 0xA1, 0xB2}, out, 5));
            uint8_t type = 0;
            uint16_t node = 0;
            CHECK(ReadRelayHostPacket(out, 5, type, node));
            CHECK_EQUAL(int(c.type), int(type));
            CHECK_EQUAL(0xA1B2, int(node));
        }
        CHECK_EQUAL(0u, WriteRelayHostPacket(out, sizeof(out), kPing, 1));

        CHECK_EQUAL(11u, WriteRelayDisconnectReply(out, sizeof(out), 0x0102030405060708ull));
        CHECK(SameBytes({0, 0, 6, 8, 7, 6, 5, 4, 3, 2, 1}, out, 11));
        uint64_t networkId = 0;
        CHECK(ReadRelayDisconnectReply(out, 11, networkId));
        CHECK_EQUAL(0x0102030405060708ull, networkId);
        CheckEveryWrongLengthFails(out, 11, [](const uint8_t* p, size_t n) { uint64_t id; return ReadRelayDisconnectReply(p, n, id); });
    }

    TEST(Discovery_HeaderAndMessage)
    {
        const uint8_t message[] = {'h', 'i', '!'};
        DiscoveryPacket packet;
        packet.port = 8888;
        packet.key = 0x01020304;
        packet.version = 5;
        packet.subversion = 6;
        packet.message = message;
        packet.messageLength = sizeof(message);
        uint8_t out[64];
        CHECK_EQUAL(52u, WriteDiscovery(out, sizeof(out), packet));
        Bytes expected = {0, 0, 9, 0x22, 0xB8, 1, 2, 3, 4};
        expected.resize(41, 0);
        for (uint8_t b : Bytes{0, 0, 0, 5, 0, 0, 0, 6, 'h', 'i', '!'})
            expected.push_back(b);
        CHECK(SameBytes(expected, out, 52));
        DiscoveryPacket read;
        CHECK(ReadDiscovery(out, 52, read));
        CHECK_EQUAL(3u, read.messageLength);
        CHECK_EQUAL(0, memcmp(read.message, message, 3));
        CHECK(ReadDiscovery(out, 49, read));
        CHECK_EQUAL(0u, read.messageLength);
        CHECK(!ReadDiscovery(out, 48, read));
        CHECK_EQUAL(0u, WriteDiscovery(out, 51, packet));
    }

    TEST(UserHeader_SizesAndMasks)
    {
        struct Case { uint32_t ackKind; uint64_t mask; Bytes expected; };
        const Case cases[] = {
            {0, 0, {0, 5, 0x12, 0x34, 0xAB, 0xCD}},
            {1, 0x5, {0, 5, 0x12, 0x34, 0xAB, 0xCD, 0x01, 0xF4, 0, 0, 0, 5}},
            {2, 1ull << 32, {0, 5, 0x12, 0x34, 0xAB, 0xCD, 0x01, 0xF4, 0, 0, 0, 0, 1, 0, 0, 0}},
        };
        for (const Case& c : cases)
        {
            UserPacketHeader header;
            header.connectionId = 5;
            header.packetId = 0x1234;
            header.session = 0xABCD;
            header.ackId = 500;
            header.ackMask = c.mask;
            uint8_t out[16];
            size_t size = WriteUserHeader(out, sizeof(out), c.ackKind, header);
            CHECK_EQUAL(UserHeaderSize(c.ackKind), size);
            CHECK(SameBytes(c.expected, out, size));
            UserPacketHeader read;
            CHECK(ReadUserHeader(out, size, c.ackKind, read));
            CHECK_EQUAL(c.mask, read.ackMask);
            CHECK(!ReadUserHeader(out, size - 1, c.ackKind, read));
        }
        uint8_t out[16];
        CHECK_EQUAL(0u, WriteUserHeader(out, sizeof(out), 3, UserPacketHeader()));
    }

    TEST(Message_HeaderPerKindAndLengthField)
    {
        const uint8_t payload[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (uint32_t kind = 0; kind < uint32_t(kQosKindCount); ++kind)
        {
            const QosRow& row = convert_qos(kind);
            CHECK_EQUAL(size_t(row.headerBytes), MessageHeaderSize(row.flags));
            MessageHeader header;
            header.channel = 2;
            header.reliableId = 0x0A0B;
            header.fragmentId = 7;
            header.fragmentIndex = 1;
            header.fragmentCount = 3;
            header.sequence = 200;
            uint8_t out[32];
            size_t size = WriteMessage(out, sizeof(out), row.flags, header, payload, sizeof(payload));
            CHECK_EQUAL(row.headerBytes + 10, size);
            CHECK_EQUAL(size, size_t((out[1] << 8) | out[2]));
            MessageHeader read;
            const uint8_t* readPayload = nullptr;
            size_t readLength = 0;
            CHECK(ReadMessage(out, size, row.flags, read, readPayload, readLength));
            CHECK_EQUAL(10u, readLength);
            CHECK_EQUAL(0, memcmp(readPayload, payload, 10));
            CHECK_EQUAL((row.flags & kQosReliable) ? 0x0A0B : 0, int(read.reliableId));
            CHECK_EQUAL((row.flags & kQosFragmented) ? 3 : 0, int(read.fragmentCount));
            CHECK_EQUAL((row.flags & (kQosSequenced | kQosStateUpdate)) ? 200 : 0, int(read.sequence));
            // A length field beyond the bytes at hand or below the header is malformed.
            CHECK(!ReadMessage(out, size - 1, row.flags, read, readPayload, readLength));
            out[1] = 0;
            out[2] = uint8_t(row.headerBytes - 1);
            CHECK(!ReadMessage(out, size, row.flags, read, readPayload, readLength));
        }
        uint8_t out[32];
        CHECK_EQUAL(15u, WriteMessage(out, sizeof(out), kQosReliable, MessageHeader(), payload, 10));
        CHECK_EQUAL(0, int(out[1]));
        CHECK_EQUAL(15, int(out[2]));
        CHECK_EQUAL(0u, WriteMessage(out, 14, kQosReliable, MessageHeader(), payload, 10));
    }

    TEST(CombinedMessage_LengthFieldAndSplit)
    {
        const uint8_t a[4] = {1, 2, 3, 4};
        const uint8_t b[6] = {5, 6, 7, 8, 9, 10};
        std::vector<ByteSpan> elements = {{a, 4}, {b, 6}};
        uint8_t out[64];
        size_t size = WriteCombinedMessage(out, sizeof(out), 1, 42, elements, 100);
        CHECK_EQUAL(17u, size);
        CHECK_EQUAL(0x8000 | 17, (out[1] << 8) | out[2]);
        MessageHeader header;
        const uint8_t* payload = nullptr;
        size_t payloadLength = 0;
        CHECK(ReadMessage(out, size, kQosReliable, header, payload, payloadLength));
        CHECK(header.combined);
        CHECK_EQUAL(42, int(header.reliableId));
        std::vector<ByteSpan> split;
        CHECK(SplitCombinedPayload(payload, payloadLength, 100, 10, split));
        CHECK_EQUAL(2u, split.size());
        CHECK_EQUAL(6u, split[1].length);
        CHECK_EQUAL(0, memcmp(split[1].data, b, 6));

        // Two length bytes once the combined limit reaches 256.
        CHECK_EQUAL(19u, WriteCombinedMessage(out, sizeof(out), 1, 42, elements, 256));

        struct Bad { Bytes payload; size_t maxElements; };
        const Bad bad[] = {{{5, 1, 2}, 10}, {{1, 9, 1}, 10}, {{1, 9, 1, 8}, 1}};
        for (const Bad& c : bad)
        {
            std::vector<ByteSpan> none;
            CHECK(!SplitCombinedPayload(c.payload.data(), c.payload.size(), 100, c.maxElements, none));
            CHECK(none.empty());
        }
    }
}
