/*
 * Packs and unpacks the messages peers exchange while they connect, and finds the identifier
 * inside relayed and timestamped ones. The connection writers put an identifier byte and the
 * protocol version first, and WriteClientInit also draws view ID batches from the allocator, so
 * writing that message changes the server's state. Readers report failure through their result and
 * leave the caller's identifier or message as it was.
 */
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <string>

void WriteNewConnection(legacynet::BitStream& stream)
{
    stream.Write(uint8_t(kMsgNewConnection));
    stream.Write(int32_t(kNetworkProtocolVersion));
}

void WriteProxyClientInit(legacynet::BitStream& stream, const legacynet::SystemAddress& server, const std::string& password, bool useNat)
{
    stream.Write(uint8_t(kMsgProxyClientInit));
    stream.Write(int32_t(kNetworkProtocolVersion));
    server.Write(stream);
    // One bit says whether a password follows. With an empty one neither a length nor bytes are
    // written, and the NAT bit comes next.
    stream.WriteBit(!password.empty());
    if (!password.empty())
    {
        stream.Write(uint32_t(password.size()));
        stream.WriteBytes(password.data(), password.size());
    }
    stream.WriteBit(useNat);
    stream.Write(int32_t(kNetworkProtocolVersion));
}

// Rounds the division up: with batches of 50, a minimum of 100 gives 99 / 50 + 1 = 2 and 101 gives
// 100 / 50 + 1 = 3. Raising both values to at least 1 keeps the subtraction from wrapping and the
// divisor from being zero.
unsigned InitialBatchCount(int minimumViewIDs, int batchSize)
{
    const unsigned minimum = unsigned(std::max(minimumViewIDs, 1));
    return (minimum - 1) / unsigned(std::max(batchSize, 1)) + 1;
}

// Each call takes new batches and books them to newPlayer, so it should run once per joining
// player. The message carries batch numbers, not IDs: with a size of 50, batch 2 starts at ID 100.
void WriteClientInit(legacynet::BitStream& stream, int serverPlayer, int newPlayer, int minimumViewIDs, NetworkViewIDAllocator& allocator)
{
    const unsigned count = InitialBatchCount(minimumViewIDs, allocator.GetBatchSize());
    stream.Write(uint8_t(kMsgClientInit));
    stream.Write(int32_t(kNetworkProtocolVersion));
    stream.Write(int32_t(serverPlayer));
    stream.Write(int32_t(newPlayer));
    stream.Write(uint32_t(allocator.GetBatchSize()));
    stream.Write(uint32_t(count));
    for (unsigned i = 0; i < count; ++i)
        stream.Write(uint32_t(allocator.AllocateBatch(newPlayer)));
}

bool ReadClientInit(const unsigned char* data, size_t length, ClientInitMessage& message)
{
    legacynet::BitStream stream(data, length);
    uint8_t identifier = 0;
    int32_t version = 0, serverPlayer = 0, clientPlayer = 0;
    uint32_t batchSize = 0, count = 0;
    // The reads stop at the first that fails. The count is then held against what is left: 64
    // unread bits carry two batches, so a claim of three is refused, while a count of zero passes.
    const bool header = stream.Read(identifier) && stream.Read(version) && stream.Read(serverPlayer) && stream.Read(clientPlayer) &&
                        stream.Read(batchSize) && stream.Read(count);
    // Each batch number takes 32 bits: a count beyond what is left is a lie.
    if (!header || identifier != kMsgClientInit || batchSize == 0 || batchSize > 0x7FFFFFFFu ||
        count > stream.GetNumberOfUnreadBits() / 32)
    {
        ErrorString("Dropped a malformed client initialization message of " + std::to_string(length) + " bytes");
        return false;
    }
    // Filled apart from the caller's message, which therefore keeps its old values whenever the
    // function returns false.
    ClientInitMessage parsed;
    parsed.serverPlayer = serverPlayer;
    parsed.clientPlayer = clientPlayer;
    parsed.batchSize = batchSize;
    parsed.batches.resize(count);
    // These reads need no check, because the count was already bounded by the unread bits.
    for (unsigned& batch : parsed.batches)
        stream.Read(batch);
    message = std::move(parsed);
    return true;
}

bool OpenAfterIdentifier(legacynet::BitStream& stream, const legacynet::Packet& packet)
{
    stream.SetData(packet.data.data(), packet.data.size());
    return stream.IgnoreBits(8);
}

// The length is tested before byte 7 is looked at, and a timestamp there raises the needed length
// to 17, so that byte 16 exists.
bool ReadRelayedIdentifier(const unsigned char* data, size_t length, unsigned char& identifier)
{
    // 135, the client's address (4 + 2), then its identifier; a timestamp puts
    // the real one 9 bytes later.
    if (data == nullptr || length < 8 || (data[7] == legacynet::ID_TIMESTAMP && length < 17))
    {
        ErrorString("Dropped a relayed message too short for its header (" + std::to_string(length) + " bytes)");
        return false;
    }
    identifier = data[7] == legacynet::ID_TIMESTAMP ? data[16] : data[7];
    return true;
}

bool ReadStateHeader(legacynet::BitStream& stream, unsigned char& identifier, double& timestampSeconds)
{
    // Set before anything is read, so a failed call also leaves -1 here and not an older time.
    timestampSeconds = -1.0;
    uint8_t first = 0;
    if (!stream.Read(first))
        return false;
    if (first == legacynet::ID_TIMESTAMP)
    {
        uint64_t milliseconds = 0;
        // The byte that held the timestamp marker is reused for the real identifier behind it.
        // Afterwards the stream stands at the message body.
        if (!stream.Read(milliseconds) || !stream.Read(first))
            return false;
        timestampSeconds = double(milliseconds) / 1000.0;
    }
    identifier = first;
    return true;
}
