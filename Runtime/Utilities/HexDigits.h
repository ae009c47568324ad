#pragma once
// Hex digit helpers shared by the text forms of hashes, GUIDs, bytes and paths.
#include <cstdint>

inline char LowercaseHexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xF];
}

// 0 to 15 for '0'..'9', 'a'..'f', 'A'..'F'; -1 for every other byte.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
