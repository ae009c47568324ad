/*
 * Packs a named call and its parameters into one message and unpacks it again. WriteInternalCall
 * and ReadInternalCall must handle the same fields in the same order, so a change to one needs its
 * match in the other. Parameters pass through as uninterpreted bits, which OpenParameters then
 * hands to the call's handler as a stream.
 */
#include "Runtime/Network/NetworkInternalCall.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include <algorithm>
#include <cstring>

using legacynet::BitStream;

const char* const kRPCNetworkInstantiate = "__RPCNetworkInstantiate";
const char* const kRPCRequestViewIDBatch = "__RPCRequestViewIDBatch";
const char* const kRPCReceiveViewIDBatch = "__RPCReceiveViewIDBatch";
const char* const kRPCNetworkDestroy = "__RPCNetworkDestroy";

void WriteInternalCall(BitStream& out, const char* name, const BitStream& parameters, const uint64_t* timestampMs)
{
    if (timestampMs != nullptr)
    {
        out.Write<unsigned char>(legacynet::ID_TIMESTAMP);
        out.Write(*timestampMs);
    }
    out.Write<unsigned char>(kMsgInternalCall);
    // A longer name is cut to 63 bytes, so the length fits its one byte and passes the reader's
    // limit.
    const size_t nameLength = std::min<size_t>(std::strlen(name), kMaxInternalCallNameLength);
    out.Write<unsigned char>(uint8_t(nameLength));
    out.WriteBytes(name, nameLength);
    out.Write(uint32_t(parameters.GetNumberOfBitsUsed()));
    out.WriteBytes(parameters.GetData(), parameters.GetNumberOfBytesUsed());
}

bool ReadInternalCall(const unsigned char* data, size_t length, InternalCallMessage& message, std::string& error)
{
    BitStream in(data, length);
    unsigned char identifier = 0;
    if (!in.Read(identifier))
    {
        error = "empty message";
        return false;
    }
    message.timestampMs = -1;
    if (identifier == legacynet::ID_TIMESTAMP)
    {
        uint64_t stamp = 0;
        if (!in.Read(stamp) || !in.Read(identifier))
        {
            error = "truncated timestamp";
            return false;
        }
        // Clearing the top bit keeps the value non-negative, so no stamp can be mistaken for -1,
        // which means no timestamp.
        message.timestampMs = int64_t(stamp & 0x7FFFFFFFFFFFFFFFull);
    }
    if (identifier != kMsgInternalCall)
    {
        error = "not an internal call";
        return false;
    }
    unsigned char nameLength = 0;
    // Checked before the name is allocated: a length of 5 needs 40 unread bits.
    if (!in.Read(nameLength) || nameLength == 0 || nameLength > kMaxInternalCallNameLength || in.GetNumberOfUnreadBits() < nameLength * 8u)
    {
        error = "bad call name";
        return false;
    }
    message.name.assign(nameLength, '\0');
    in.ReadBytes(&message.name[0], nameLength);
    uint32_t bits = 0;
    if (!in.Read(bits) || bits > in.GetNumberOfUnreadBits())
    {
        error = "parameters claim more bits than the message holds";
        return false;
    }
    message.parameterBits = bits;
    // Rounds up to whole bytes: 13 bits take (13 + 7) / 8 = 2 bytes.
    message.parameters.assign((bits + 7u) / 8u, 0);
    if (!message.parameters.empty())
        in.ReadBytes(message.parameters.data(), message.parameters.size());
    return true;
}

void OpenParameters(const InternalCallMessage& message, BitStream& stream)
{
    // Whole bytes: the pad bits of the last one read as zeros.
    stream.SetData(message.parameters.data(), message.parameters.size());
}
