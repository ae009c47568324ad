#include "Runtime/Utilities/CRC.h"
#include <zlib.h>

uint32_t CRCFeed(uint32_t crc, const void* bytes, size_t length)
{
    if (length == 0)
        return crc;
    // zlib keeps the register complemented between calls; ours is raw.
    return ~uint32_t(crc32_z(~crc, static_cast<const Bytef*>(bytes), length));
}
