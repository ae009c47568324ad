/*
 * Builds messages that carry a function name and its parameter bits, and turns received ones back
 * into handler calls. WriteRPCMessage lays out the header and parameters. SendRPC and
 * SendProxiedRPC pass the result to a peer, the proxied form with the proxy type and target
 * address in front. HandleRPCPacket reads the same fields in the same order, looks the name up
 * with Find and runs the handler before it returns, so writer and reader must be changed together.
 */
#include "Platform/LegacyNetKit/KitRPC.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"

namespace legacynet
{
bool RPCRegistry::RegisterAsRemoteProcedureCall(const std::string& name, RPCHandler handler)
{
    // With null handlers refused here, a null from Find can only mean that the name is not
    // registered.
    if (name.empty() || name.size() > kMaxRPCNameLength || handler == nullptr)
        return false;
    m_Handlers[name] = handler;
    return true;
}

RPCHandler RPCRegistry::Find(const std::string& name) const
{
    const auto found = m_Handlers.find(name);
    return found != m_Handlers.end() ? found->second : nullptr;
}

bool RPCRegistry::HandleRPCPacket(const unsigned char* data, size_t length, const SystemAddress& sender, void* recipient,
                                  std::string& error) const
{
    BitStream stream(data, length);
    unsigned char identifier = 0;
    unsigned char flags = 0;
    if (!stream.Read(identifier) || identifier != ID_RPC || !stream.Read(flags))
    {
        error = "Dropped an RPC message of " + std::to_string(length) + " bytes from " + sender.ToString(true) + ": no RPC header";
        return false;
    }
    RPCParameters parameters;
    parameters.sender = sender;
    parameters.recipient = recipient;
    parameters.hasTimestamp = (flags & 1u) != 0;
    unsigned char nameLength = 0;
    // The timestamp is read only when its flag is set; otherwise remoteTimestamp stays 0 and the
    // name length comes straight after the flags.
    if ((parameters.hasTimestamp && !stream.Read(parameters.remoteTimestamp)) || !stream.Read(nameLength) || nameLength == 0)
    {
        error = "Dropped an RPC message of " + std::to_string(length) + " bytes from " + sender.ToString(true) + ": no function name";
        return false;
    }
    std::string name(nameLength, '\0');
    uint32_t bitCount = 0;
    if (!stream.ReadBytes(name.data(), nameLength) || !stream.Read(bitCount))
    {
        error = "Dropped an RPC message of " + std::to_string(length) + " bytes from " + sender.ToString(true) + ": truncated header";
        return false;
    }
    // The count is the sender's word: it may claim no more than arrived.
    const size_t offset = stream.GetReadOffset() / 8;
    // The header is whole bytes, so the division above is exact. "Hit" without a timestamp takes
    // 1+1+1+3+4 = 10 bytes; in a 12-byte message 16 bits remain, so a count of 11 passes and 17 is
    // refused.
    if (bitCount > (length - offset) * 8)
    {
        error = "Dropped the RPC '" + name + "' from " + sender.ToString(true) + ": it claims " + std::to_string(bitCount) +
                " parameter bits but carries " + std::to_string((length - offset) * 8);
        return false;
    }
    const RPCHandler handler = Find(name);
    if (handler == nullptr)
    {
        error = "Dropped the RPC '" + name + "' from " + sender.ToString(true) + ": no function of that name is registered";
        return false;
    }
    // The input points into the caller's buffer and functionName into the local string, so a
    // handler must copy whatever it keeps after returning.
    parameters.input = data + offset;
    parameters.numberOfBitsOfData = bitCount;
    parameters.functionName = name.c_str();
    handler(parameters);
    return true;
}

bool WriteRPCMessage(BitStream& out, const std::string& name, const BitStream& parameters, const uint64_t* timestamp)
{
    // The limits match the u8 name length and the u32 bit count, and they are tested before the
    // first write so that a refusal leaves the stream as it was.
    if (name.empty() || name.size() > kMaxRPCNameLength || parameters.GetNumberOfBitsUsed() > UINT32_MAX)
        return false;
    out.Write<unsigned char>(ID_RPC);
    out.Write<unsigned char>(timestamp != nullptr ? 1 : 0);
    if (timestamp != nullptr)
        out.Write(*timestamp);
    out.Write<unsigned char>((unsigned char)name.size());
    out.WriteBytes(name.data(), name.size());
    out.Write(uint32_t(parameters.GetNumberOfBitsUsed()));
    // Whole bytes go out: 11 parameter bits travel as 2 bytes, and the count just written tells
    // the receiver where they end.
    out.WriteBytes(parameters.GetData(), parameters.GetNumberOfBytesUsed());
    return true;
}

bool SendRPC(KitPeer& peer, const std::string& name, const BitStream& parameters, const SystemAddress& target,
             const uint64_t* timestamp)
{
    BitStream out;
    return WriteRPCMessage(out, name, parameters, timestamp) &&
           peer.Send(out.GetData(), out.GetNumberOfBytesUsed(), RELIABLE_ORDERED, target, false);
}

bool SendProxiedRPC(KitPeer& peer, const std::string& name, const BitStream& parameters, unsigned char proxyType,
                    const SystemAddress& target, const SystemAddress& proxy, const uint64_t* timestamp)
{
    BitStream out;
    out.Write(proxyType);
    target.Write(out);
    // If the name is refused, the prefix already written is dropped with the local stream and
    // nothing is sent.
    return WriteRPCMessage(out, name, parameters, timestamp) &&
           peer.Send(out.GetData(), out.GetNumberOfBytesUsed(), RELIABLE_ORDERED, proxy, false);
}
}
