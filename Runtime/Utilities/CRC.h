#pragma once
// The standard CRC-32 (IEEE 802.3, reflected; as zlib, PNG and Ethernet
// compute it), fed in any number of pieces:
//   CRCDone(CRCFeed(CRCFeed(CRCBegin(), a, n), b, m))
#include <cstddef>
#include <cstdint>

inline uint32_t CRCBegin()
{
    return 0xFFFFFFFFu;
}

// A length of 0 returns crc unchanged.
uint32_t CRCFeed(uint32_t crc, const void* bytes, size_t length);

inline uint32_t CRCDone(uint32_t crc)
{
    return ~crc;
}
