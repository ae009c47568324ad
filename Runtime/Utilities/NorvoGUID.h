#pragma once
// 128-bit identifier of assets, scenes and temporary names. All zero means
// "no GUID".
#include "Runtime/Core/Containers/String.h"
#include <cstddef>
#include <cstdint>

struct NorvoGUID
{
    uint32_t data[4];

    NorvoGUID() : data{0, 0, 0, 0} {}
    NorvoGUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d) : data{a, b, c, d} {}

    // A fresh random (version 4) identifier from the system's random source.
    void Init();
    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }

    friend bool operator==(const NorvoGUID& a, const NorvoGUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
    // Word by word; for the order of the text forms see CompareGUIDStringLess.
    friend bool operator<(const NorvoGUID& a, const NorvoGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};
static_assert(sizeof(NorvoGUID) == 16, "NorvoGUID is serialized as four 32-bit words");

const size_t kGUIDStringLength = 32;

// Word k gives characters 8k to 8k + 7, its nibbles from the lowest up
// (word 0x12345678 starts "87654321"). Writes 32 characters, no terminator.
void GUIDToString(const NorvoGUID& guid, char* out);
core::string GUIDToString(const NorvoGUID& guid);
// The 32 characters split 8-4-4-4-12 by '-'.
core::string GUIDToStringWithHyphens(const NorvoGUID& guid);

// The inverse of GUIDToString; any text that is not exactly 32 hex digits
// (either case) gives the zero GUID.
NorvoGUID StringToGUID(const char* text, size_t length);
NorvoGUID StringToGUID(const core::string& text);

// Whether a's text form sorts before b's.
bool CompareGUIDStringLess(const NorvoGUID& a, const NorvoGUID& b);
