#pragma once
// What a native plug-in sees of the engine: a table through which it asks for
// services by a 128-bit identifier and publishes its own. Plug-ins are built
// apart from the player, so layouts and slot orders here never change.
#include <cstdint>

// Two unsigned 64-bit halves, the first in bytes 0 to 7; ordered by the first
// half, then the second.
struct NorvoInterfaceGUID
{
    constexpr NorvoInterfaceGUID(uint64_t high, uint64_t low) : m_GUIDHigh(high), m_GUIDLow(low) {}
    // User-provided on purpose: it makes the C++ ABI pass the caller's copy by
    // address, which is how plug-ins written in C pass the identifier.
    constexpr NorvoInterfaceGUID(const NorvoInterfaceGUID& other)
        : m_GUIDHigh(other.m_GUIDHigh), m_GUIDLow(other.m_GUIDLow) {}
    NorvoInterfaceGUID& operator=(const NorvoInterfaceGUID& other) = default;

    uint64_t m_GUIDHigh;
    uint64_t m_GUIDLow;
};

constexpr bool operator==(const NorvoInterfaceGUID& a, const NorvoInterfaceGUID& b)
{
    return a.m_GUIDHigh == b.m_GUIDHigh && a.m_GUIDLow == b.m_GUIDLow;
}

constexpr bool operator<(const NorvoInterfaceGUID& a, const NorvoInterfaceGUID& b)
{
    return a.m_GUIDHigh != b.m_GUIDHigh ? a.m_GUIDHigh < b.m_GUIDHigh : a.m_GUIDLow < b.m_GUIDLow;
}

static_assert(sizeof(NorvoInterfaceGUID) == 16, "plug-ins see 16 bytes");

// Opaque base of every published interface; the registry never looks inside.
struct INorvoInterface
{
};

struct INorvoInterfaces
{
    // Null when nothing is registered under the identifier.
    INorvoInterface* (*GetInterface)(NorvoInterfaceGUID guid);
    // The first interface registered under an identifier stays.
    void (*RegisterInterface)(NorvoInterfaceGUID guid, INorvoInterface* ptr);
};
