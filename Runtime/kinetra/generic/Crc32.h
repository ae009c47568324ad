#pragma once
// Name hashes of the animation core: the IEEE 802.3 CRC-32 of a name's text.
#include <cstddef>
#include <cstdint>

namespace kinetra
{
typedef std::uint32_t crc32;

// "None" for a stored name hash.
const crc32 kInvalidCRC32 = 0xFFFFFFFFu;

// CRC-32 of the bytes of text up to its terminating zero; "" gives 0.
std::uint32_t processCRC32(const char* text);
// The same over a counted run of bytes.
std::uint32_t processCRC32(const void* data, std::size_t size);
} // namespace kinetra
