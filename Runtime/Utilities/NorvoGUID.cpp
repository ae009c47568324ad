/*
 * Creates random GUIDs and converts them to and from 32 hex digits. The value is held as four
 * 32-bit words, and each word is written lowest nibble first, so the text is not the usual
 * hexadecimal reading of the words. Parsing reverses that same order, and both the hyphenated form
 * and the text comparison are built on the plain text form. Failures give a default GUID.
 */
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace
{
    // False only when the kernel cannot give random bytes at all.
    bool FillRandom(uint8_t* bytes, size_t count)
    {
        size_t filled = 0;
        while (filled < count)
        {
            // getrandom may return fewer bytes than asked for, so each call continues where the
            // last one ended.
            ssize_t got = getrandom(bytes + filled, count - filled, 0);
            if (got < 0)
            {
                // A signal interrupted the call before it gave any bytes; trying again is enough.
                if (errno == EINTR)
                    continue;
                return false;
            }
            filled += size_t(got);
        }
        return true;
    }
}

void NorvoGUID::Init()
{
    uint8_t bytes[16];
    if (!FillRandom(bytes, sizeof(bytes)))
    {
        ErrorString(Format("Could not create a GUID: getrandom failed: %s", strerror(errno)));
        *this = NorvoGUID();
        return;
    }
    // RFC 4122: version 4 (random) in the high nibble of byte 6, variant 10
    // in the top bits of byte 8.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    // For example, 0xFF becomes 0x3F and then 0xBF.
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    std::memcpy(data, bytes, sizeof(bytes));
}

// Writes exactly 32 characters and no terminating zero, so callers must pass the length along with
// the buffer.
void GUIDToString(const NorvoGUID& guid, char* out)
{
    // A first word of 0x1 gives "10000000", and 0x10 gives "01000000".
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 8; ++j)
            out[8 * k + j] = LowercaseHexDigit(guid.data[k] >> (4 * j));
}

core::string GUIDToString(const NorvoGUID& guid)
{
    char text[kGUIDStringLength];
    GUIDToString(guid, text);
    return core::string(text, kGUIDStringLength);
}

core::string GUIDToStringWithHyphens(const NorvoGUID& guid)
{
    char text[kGUIDStringLength];
    GUIDToString(guid, text);
    char hyphenated[kGUIDStringLength + 4];
    // End positions in the plain text, giving groups of 8, 4, 4, 4 and 12 digits.
    const int groupEnds[] = {8, 12, 16, 20, 32};
    size_t out = 0;
    size_t in = 0;
    for (int group = 0; group < 5; ++group)
    {
        if (group > 0)
            hyphenated[out++] = '-';
        while (in < size_t(groupEnds[group]))
            hyphenated[out++] = text[in++];
    }
    return core::string(hyphenated, sizeof(hyphenated));
}

NorvoGUID StringToGUID(const char* text, size_t length)
{
    if (text == nullptr || length != kGUIDStringLength)
        return NorvoGUID();
    NorvoGUID guid;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 8; ++j)
        {
            int value = HexDigitValue(text[8 * k + j]);
            // One bad digit discards the words already filled in.
            if (value < 0)
                return NorvoGUID();
            guid.data[k] |= uint32_t(value) << (4 * j);
        }
    return guid;
}

NorvoGUID StringToGUID(const core::string& text)
{
    return StringToGUID(text.c_str(), text.size());
}

// The order differs from comparing the words: 0x10 sorts before 0x1, because "01000000" comes
// before "10000000".
bool CompareGUIDStringLess(const NorvoGUID& a, const NorvoGUID& b)
{
    char textA[kGUIDStringLength];
    char textB[kGUIDStringLength];
    GUIDToString(a, textA);
    GUIDToString(b, textB);
    return std::memcmp(textA, textB, kGUIDStringLength) < 0;
}
