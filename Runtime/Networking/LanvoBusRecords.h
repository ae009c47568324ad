#pragma once
// The two records that travel on the inter-thread buses: packet buffers and
// message events. Neither is ever stored or sent as it lies in memory.
#include <atomic>
#include <cstdint>
#include <sys/socket.h>

struct LanvoMemoryBuffer
{
    // Links for the network half's lists.
    LanvoMemoryBuffer* next;
    LanvoMemoryBuffer* previous;
    sockaddr_storage address;
    uint32_t addressLength;
    // Events and owners still holding the buffer; the last release returns it.
    std::atomic<int32_t> refCount;
    // Bytes of data the buffer holds.
    uint32_t capacity;
    uint16_t length;

    // The data bytes follow the record in its pool block.
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this) + sizeof(LanvoMemoryBuffer); }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(this) + sizeof(LanvoMemoryBuffer); }
};
static_assert(sizeof(sockaddr_storage) == 128, "socket-address storage is 128 bytes");

namespace Lanvo
{
    inline constexpr uint8_t kConnectionStateChannel = 255;

    struct UserMessageEvent
    {
        // Links for the network half's ack and resend lists.
        UserMessageEvent* next;
        UserMessageEvent* previous;
        // Null for an event without payload (connect, disconnect).
        LanvoMemoryBuffer* buffer;
        uint8_t* data;
        uint32_t hostStamp;
        uint16_t length;
        uint8_t fragmentId;
        uint8_t fragmentCount;
        uint8_t fragmentIndex;
        uint8_t combined;
        int32_t hostId;
        // 0 for a broadcast-discovery event.
        uint16_t connectionId;
        // kConnectionStateChannel for connect and disconnect events.
        uint8_t channelId;
    };
}
