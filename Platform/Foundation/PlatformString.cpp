/*
 * Checks UTF-8 and wraps what passes in a PlatformString. Both FromUTF8 forms go through
 * IsValidUTF8, and Length relies on that: it counts units from the lead bytes alone, without
 * decoding.
 */
#include "Platform/Foundation/PlatformString.h"
#include <cstring>

bool IsValidUTF8(const char* bytes, size_t length)
{
    const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = text[i];
        size_t extra;
        unsigned value;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // C0 and C1 could begin only overlong forms, and 80 to BF are continuation bytes, so none
        // of them may lead.
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1, value = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, value = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3, value = lead & 0x07;
        else
            return false;
        // i is below length here, so the subtraction cannot wrap. With E2 82 at the end, 2 <= 2
        // rejects the cut sequence before a byte past the end is read.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (text[i + k] & 0x3F);
        }
        const unsigned minimum = extra == 2 ? 0x800 : extra == 3 ? 0x10000 : 0x80;
        // E0 80 AF passes the checks above but decodes to 0x2F, below the 0x800 that three bytes
        // must reach.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

PlatformString PlatformString::FromUTF8(const char* bytes, size_t length)
{
    PlatformString result;
    if (bytes != nullptr && IsValidUTF8(bytes, length))
        result.m_Text.assign(bytes, length);
    return result;
}

PlatformString PlatformString::FromUTF8(const char* text)
{
    return text != nullptr ? FromUTF8(text, strlen(text)) : PlatformString();
}

size_t PlatformString::Length() const
{
    size_t units = 0;
    for (unsigned char c : m_Text)
    {
        if ((c & 0xC0) != 0x80)
            ++units;
        // A four-byte sequence is a surrogate pair.
        if (c >= 0xF0)
            ++units;
    }
    return units;
}
