#pragma once
// Quality-of-service kinds of a channel and the flag bits and header bytes
// each kind puts on the wire.
#include <cstdint>

enum class LanvoQosType : uint32_t
{
    Unreliable = 0,
    UnreliableFragmented = 1,
    UnreliableSequenced = 2,
    Reliable = 3,
    ReliableFragmented = 4,
    ReliableSequenced = 5,
    StateUpdate = 6,
    ReliableStateUpdate = 7,
    AllCostDelivery = 8,
};

namespace Lanvo
{
    enum QosFlags : uint32_t
    {
        kQosReliable = 0x01,
        kQosFragmented = 0x02,
        kQosStateUpdate = 0x04,
        kQosSequenced = 0x08,
        kQosAllCost = 0x10,
    };

    struct QosRow
    {
        uint32_t flags;
        uint32_t headerBytes;
    };

    inline constexpr int kQosKindCount = 9;

    // An unknown kind logs and answers the Unreliable row.
    const QosRow& convert_qos(uint32_t kind);

    inline bool IsReliableKind(uint32_t kind) { return (convert_qos(kind).flags & kQosReliable) != 0; }
}
