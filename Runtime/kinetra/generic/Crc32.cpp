/*
 * Hashes bytes in one begin, feed, done pass; null text is hashed as zero bytes, like "".
 */
#include "Runtime/kinetra/generic/Crc32.h"

#include "Runtime/Utilities/CRC.h"

#include <cstring>

namespace kinetra
{
std::uint32_t processCRC32(const void* data, std::size_t size)
{
    return CRCDone(CRCFeed(CRCBegin(), data, size));
}

std::uint32_t processCRC32(const char* text)
{
    return processCRC32(text, text != nullptr ? std::strlen(text) : 0);
}
} // namespace kinetra
