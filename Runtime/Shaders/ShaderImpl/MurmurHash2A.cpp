/*
 * Hashes a byte range into 32 bits: whole 4-byte blocks first, then the remaining bytes, then the
 * length, followed by a final scramble.
 */
#include "Runtime/Shaders/ShaderImpl/MurmurHash2A.h"

#include <cstring>

namespace
{
    const uint32_t kM = 0x5bd1e995u;
    const int kR = 24;

    inline void Mix(uint32_t& h, uint32_t k)
    {
        k *= kM;
        k ^= k >> kR;
        k *= kM;
        h *= kM;
        h ^= k;
    }
}

namespace Prismal
{
    uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        uint32_t h = seed;
        size_t left = length;
        while (left >= 4)
        {
            uint32_t k;
            // memcpy allows input at any alignment; blocks are read in the machine's byte order.
            memcpy(&k, bytes, 4);
            Mix(h, k);
            bytes += 4;
            left -= 4;
        }
        // Leftover bytes 61 62 63 (hex) give 0x636261. With none left, a zero is still mixed in.
        uint32_t tail = 0;
        switch (left)
        {
            case 3: tail ^= uint32_t(bytes[2]) << 16; [[fallthrough]];
            case 2: tail ^= uint32_t(bytes[1]) << 8; [[fallthrough]];
            case 1: tail ^= uint32_t(bytes[0]); break;
            default: break;
        }
        Mix(h, tail);
        Mix(h, (uint32_t)length);
        h ^= h >> 13;
        h *= kM;
        h ^= h >> 15;
        return h;
    }
}
