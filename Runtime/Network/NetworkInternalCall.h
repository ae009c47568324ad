#pragma once
// The manager's own calls between peers (view-ID batches, network
// instantiation and destruction) travel as message 137: an optional
// timestamp (27 and a u64 in milliseconds), the identifier, the call's name
// (u8 length, 1 to 63 bytes), the parameters' bit count (u32) and their
// bytes. The reader bounds every length by the bytes left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace legacynet { class BitStream; }

enum { kMsgInternalCall = 137, kMaxInternalCallNameLength = 63 };

extern const char* const kRPCNetworkInstantiate;
extern const char* const kRPCRequestViewIDBatch;
extern const char* const kRPCReceiveViewIDBatch;
extern const char* const kRPCNetworkDestroy;

struct InternalCallMessage
{
    std::string name;
    // Milliseconds of the sender's kit clock; -1 without a timestamp.
    int64_t timestampMs = -1;
    std::vector<unsigned char> parameters;
    size_t parameterBits = 0;
};

// Null timestamp: none is written.
void WriteInternalCall(legacynet::BitStream& out, const char* name, const legacynet::BitStream& parameters,
                       const uint64_t* timestampMs);
// False, with the reason in `error`, for a message that does not hold what it claims.
bool ReadInternalCall(const unsigned char* data, size_t length, InternalCallMessage& message, std::string& error);
// The parameters as a stream to read from the start.
void OpenParameters(const InternalCallMessage& message, legacynet::BitStream& stream);
