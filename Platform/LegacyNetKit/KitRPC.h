#pragma once
// The kit's remote procedure calls: a function name and a parameter bit
// stream carried reliably and in order, dispatched by name on receipt.
//
// Wire format of one call (ID_RPC, big-endian):
//   u8 11, u8 flags (bit 0: a timestamp follows), u64 sender time in ms,
//   u8 name length (1 to kMaxRPCNameLength), the name bytes,
//   u32 parameter bit count, the parameter bits rounded up to whole bytes.
// A proxied call goes to the relay proxy as u8 proxy type (133 or 134), the
// target's address, then the call as above.
#include "Platform/LegacyNetKit/SystemAddress.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace legacynet
{
class BitStream;
class KitPeer;

inline constexpr size_t kMaxRPCNameLength = 255;

// What a handler is told about an arriving call. `recipient` is whatever
// the receiver passed to HandleRPCPacket.
struct RPCParameters
{
    const unsigned char* input = nullptr;
    size_t numberOfBitsOfData = 0;
    SystemAddress sender;
    bool hasTimestamp = false;
    uint64_t remoteTimestamp = 0;
    const char* functionName = "";
    void* recipient = nullptr;
};

using RPCHandler = void (*)(const RPCParameters& parameters);

class RPCRegistry
{
public:
    // A second registration of a name replaces the first.
    bool RegisterAsRemoteProcedureCall(const std::string& name, RPCHandler handler);
    void UnregisterAsRemoteProcedureCall(const std::string& name) { m_Handlers.erase(name); }
    RPCHandler Find(const std::string& name) const;

    // Runs the call whose message starts at `data`; false with the reason in
    // `error` when it is malformed or names no registered function.
    bool HandleRPCPacket(const unsigned char* data, size_t length, const SystemAddress& sender, void* recipient,
                         std::string& error) const;

private:
    std::map<std::string, RPCHandler> m_Handlers;
};

// The call's message; `timestamp` may be null. False (nothing written) for a
// name that is empty or too long.
bool WriteRPCMessage(BitStream& out, const std::string& name, const BitStream& parameters, const uint64_t* timestamp);

// Reliable and ordered, to one address.
bool SendRPC(KitPeer& peer, const std::string& name, const BitStream& parameters, const SystemAddress& target,
             const uint64_t* timestamp);
// Through the relay proxy, which passes the call on to `target`.
bool SendProxiedRPC(KitPeer& peer, const std::string& name, const BitStream& parameters, unsigned char proxyType,
                    const SystemAddress& target, const SystemAddress& proxy, const uint64_t* timestamp);
}
