#pragma once
// The legacy network layer's own connection messages: the client's first
// message (131), the server's client-init answer (129), the relay wrapper
// (135) and the timestamped state header. Readers bound every count by the
// bytes left and refuse what does not fit, with a log line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace legacynet { class BitStream; struct SystemAddress; struct Packet; }
class NetworkViewIDAllocator;

enum NetworkMessageIdentifier : unsigned char
{
    kMsgStateDelta = 127,
    kMsgStateInitial = 128,
    kMsgClientInit = 129,
    kMsgRemoveRPCs = 130,
    kMsgNewConnection = 131,
    kMsgProxyClientInit = 132,
    kMsgProxyToServer = 133,
    kMsgProxyToClient = 134,
    kMsgProxyRelayed = 135,
    kMsgProxyServerInit = 136,
    kMsgConnTestRequest = 253,
    kMsgConnTestBlocked = 254,
};

enum { kNetworkProtocolVersion = 1 };

struct ClientInitMessage
{
    int serverPlayer = 0;
    int clientPlayer = 0;
    unsigned batchSize = 0;
    std::vector<unsigned> batches;
};

void WriteNewConnection(legacynet::BitStream& stream);
// The client's request to the relay proxy (132): the server it wants, its
// password and whether it uses punch-through.
void WriteProxyClientInit(legacynet::BitStream& stream, const legacynet::SystemAddress& server, const std::string& password, bool useNat);
// How many batches a new player gets; a minimum below 1 counts as 1.
unsigned InitialBatchCount(int minimumViewIDs, int batchSize);
// Allocates the new player's batches and writes message 129.
void WriteClientInit(legacynet::BitStream& stream, int serverPlayer, int newPlayer, int minimumViewIDs, NetworkViewIDAllocator& allocator);
bool ReadClientInit(const unsigned char* data, size_t length, ClientInitMessage& message);

// Points the stream at the packet's bytes after its identifier; false for an
// empty packet.
bool OpenAfterIdentifier(legacynet::BitStream& stream, const legacynet::Packet& packet);

// The identifier of the client's message inside a relayed one (135), or false
// when the packet is too short to hold it.
bool ReadRelayedIdentifier(const unsigned char* data, size_t length, unsigned char& identifier);

// Reads the identifier of a state message, skipping an optional timestamp
// (27 and a u64 in milliseconds); the timestamp is -1 without one.
bool ReadStateHeader(legacynet::BitStream& stream, unsigned char& identifier, double& timestampSeconds);
