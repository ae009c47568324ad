/*
 * Stores and loads integers one byte at a time with shifts, so the result depends neither on the
 * machine's byte order nor on the alignment of the pointer. No function checks a length: the
 * caller must provide as many bytes as the value is wide.
 */
#pragma once
// Explicit byte order for every multi-byte wire field: records are never
// copied onto the wire as they lie in memory.
#include <cstdint>

namespace Lanvo
{
    // The high byte goes first: 0x1234 becomes 12 34, where WriteLE16 gives 34 12.
    inline void WriteBE16(uint8_t* p, uint16_t v)
    {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    }
    inline void WriteBE32(uint8_t* p, uint32_t v)
    {
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    }
    inline void WriteLE16(uint8_t* p, uint16_t v)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
    inline void WriteLE32(uint8_t* p, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(v >> (8 * i));
    }
    inline void WriteLE64(uint8_t* p, uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            p[i] = uint8_t(v >> (8 * i));
    }
    inline uint16_t ReadBE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
    inline uint32_t ReadBE32(const uint8_t* p)
    {
        // Each byte is widened before its shift, because a plain byte promotes to int and 0x80 <<
        // 24 does not fit there.
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }
    inline uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
    inline uint32_t ReadLE32(const uint8_t* p)
    {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    inline uint64_t ReadLE64(const uint8_t* p)
    {
        uint64_t v = 0;
        // Starts at the last byte, the most significant one, so that p[0] ends up lowest.
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }
}
