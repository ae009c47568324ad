/*
 * Converts text between UTF-8, UTF-16 and UTF-32 and tests or repairs UTF-8. The core converters
 * work on a pair of cursors: they read one character, check it, write it, and stop at the first
 * one they cannot take, leaving the cursors there. The convenience forms wrap them by sizing the
 * output for the worst case, running one lenient pass and cutting the output to what was written.
 * Both UTF-8 decoders share one template, and both encoders share one routine. The validity tests
 * and the repair function walk the bytes by themselves and do not go through the converters. No
 * state is kept between calls.
 */
#include "Runtime/Misc/UTF8.h"

namespace
{
    // The same character in two forms: the number is for code that still has to encode or store
    // it, the bytes are for appending directly to UTF-8 text.
    const UTF32 kReplacementCharacter = 0xFFFD;
    const char kReplacementBytes[] = "\xEF\xBF\xBD";

    // The length of the well-formed sequence at `at`, 0 for none.
    size_t SequenceLength(const std::string& bytes, size_t at)
    {
        const unsigned char lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80)
            return 1;
        size_t length = 0;
        unsigned long value = 0;
        // The lowest value that needs this many bytes. A smaller decoded value is an over-long
        // form: E0 80 AF decodes to 0x2F, below 0x800, and is refused.
        unsigned long smallest = 0;
        if ((lead & 0xE0) == 0xC0)
            length = 2, value = lead & 0x1F, smallest = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, value = lead & 0x0F, smallest = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, value = lead & 0x07, smallest = 0x10000;
        else
            return 0;
        // Must come before the loop, which reads up to length - 1 bytes past the lead.
        if (at + length > bytes.size())
            return 0;
        for (size_t i = 1; i < length; ++i)
        {
            const unsigned char next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80)
                return 0;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return 0;
        return length;
    }

    // Goes by the lead byte alone and does not judge it. A stray 0x80 to 0xBF gives 0, and 0xF8
    // and up give 4 or 5, so that IsWellFormedSequence can refuse them afterwards.
    int TrailingBytesFor(UTF8 lead)
    {
        if (lead < 0xC0)
            return 0;
        if (lead < 0xE0)
            return 1;
        if (lead < 0xF0)
            return 2;
        if (lead < 0xF8)
            return 3;
        if (lead < 0xFC)
            return 4;
        return 5;
    }

    // The Unicode Standard's table of well-formed sequences: no over-long
    // forms, no surrogates, nothing above U+10FFFF.
    bool IsWellFormedSequence(const UTF8* sequence, int trailing)
    {
        if (trailing > 3)
            return false;
        for (int i = 1; i <= trailing; ++i)
            if (sequence[i] < 0x80 || sequence[i] > 0xBF)
                return false;
        const UTF8 lead = sequence[0];
        if (trailing > 0)
        {
            const UTF8 first = sequence[1];
            // After these four leads the second byte has a narrower range. Below A0 after E0 and
            // below 90 after F0 are over-long forms, above 9F after ED are surrogates, and above
            // 8F after F4 lies past U+10FFFF.
            if ((lead == 0xE0 && first < 0xA0) || (lead == 0xED && first > 0x9F) || (lead == 0xF0 && first < 0x90) ||
                (lead == 0xF4 && first > 0x8F))
                return false;
        }
        // Refuses stray trailing bytes (0x80 to 0xBF), C0 and C1, which could only start over-long
        // forms, and F5 and up, which start beyond U+10FFFF.
        return lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
    }

    UTF32 DecodeSequence(const UTF8* sequence, int trailing)
    {
        // The mask keeps the payload bits and the zero bit that ends the length prefix, which does
        // no harm. For C3 A9 the lead gives 0x03, and (0x03 << 6) | 0x29 is 0xE9. It holds for at
        // most three trailing bytes.
        UTF32 codePoint = sequence[0] & (0x7Fu >> trailing);
        for (int i = 1; i <= trailing; ++i)
            codePoint = (codePoint << 6) | (sequence[i] & 0x3Fu);
        return codePoint;
    }

    // The shared loop of both UTF-8 decoders; narrow turns a code point into the one output unit
    // written for it. The cursors are worked on as local copies and stored back on success and on
    // an early stop alike.
    template<typename Unit, typename Narrow>
    ConversionResult DecodeUTF8(const UTF8** sourceStart, const UTF8* sourceEnd, Unit** targetStart, Unit* targetEnd,
                                Narrow narrow)
    {
        ConversionResult result = kConversionOK;
        const UTF8* source = *sourceStart;
        Unit* target = *targetStart;
        while (source < sourceEnd)
        {
            const int trailing = TrailingBytesFor(*source);
            // The announced length is tested first, so the form test never reads past sourceEnd.
            // As a result FC 80 at the end of the input is reported as exhausted, not illegal.
            if (trailing >= sourceEnd - source)
            {
                result = kSourceExhausted;
                break;
            }
            if (!IsWellFormedSequence(source, trailing))
            {
                result = kSourceIllegal;
                break;
            }
            // Room is tested last, so an illegal sequence is reported as illegal even when the
            // target is already full.
            if (target >= targetEnd)
            {
                result = kTargetExhausted;
                break;
            }
            *target++ = narrow(DecodeSequence(source, trailing));
            source += trailing + 1;
        }
        *sourceStart = source;
        *targetStart = target;
        return result;
    }

    // Writes one code point; false (nothing written) when it does not fit.
    bool EncodeUTF8(UTF32 codePoint, UTF8*& target, UTF8* targetEnd)
    {
        // Indexed by the byte count: the prefix bits of a lead byte for sequences of 1 to 4 bytes.
        // Index 0 is not used.
        static const UTF8 kLeadMarks[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        std::ptrdiff_t count;
        if (codePoint < 0x80)
            count = 1;
        else if (codePoint < 0x800)
            count = 2;
        else if (codePoint < 0x10000)
            count = 3;
        else if (codePoint < 0x200000)
            count = 4;
        else
        {
            codePoint = kReplacementCharacter;
            count = 3;
        }
        // Tested before the first write, so a character is never left half written and target
        // stays where it was.
        if (targetEnd - target < count)
            return false;
        // Fills from the last byte back, taking six bits at a time, and what remains goes into the
        // lead. 0x20AC gives AC, then 82, then 0x2 | 0xE0 = E2.
        for (int i = count - 1; i > 0; --i)
        {
            target[i] = UTF8(0x80 | (codePoint & 0x3F));
            codePoint >>= 6;
        }
        target[0] = UTF8(codePoint | kLeadMarks[count]);
        target += count;
        return true;
    }

    bool IsHighSurrogate(UTF32 unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
    bool IsLowSurrogate(UTF32 unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

    // Without this a negative length would put the end pointer before the start of the buffer;
    // with it the range is empty.
    std::ptrdiff_t ClampLength(std::ptrdiff_t length) { return length > 0 ? length : 0; }
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart, UTF16* targetEnd,
                                    ConversionFlags)
{
    // Both modes agree: the well-formedness test already refuses surrogates
    // and values above U+10FFFF.
    return DecodeUTF8(sourceStart, sourceEnd, targetStart, targetEnd,
                      [](UTF32 codePoint) { return UTF16(codePoint > 0xFFFF ? kReplacementCharacter : codePoint); });
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart, UTF32* targetEnd,
                                    ConversionFlags)
{
    return DecodeUTF8(sourceStart, sourceEnd, targetStart, targetEnd, [](UTF32 codePoint) { return codePoint; });
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart, UTF8* targetEnd,
                                    ConversionFlags flags)
{
    ConversionResult result = kConversionOK;
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd)
    {
        // Kept because reading a pair moves source by two units; an early stop has to go back to
        // the first of them.
        const UTF16* characterStart = source;
        UTF32 codePoint = *source++;
        // A low surrogate met here has no high one before it, since a proper pair is consumed as a
        // whole below.
        bool lone = IsLowSurrogate(codePoint);
        if (IsHighSurrogate(codePoint) && source < sourceEnd)
        {
            if (IsLowSurrogate(*source))
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (UTF32(*source++) - 0xDC00);
            else
                lone = true;
        }
        if (lone && flags == kStrictConversion)
        {
            source = characterStart;
            result = kSourceIllegal;
            break;
        }
        if (!EncodeUTF8(codePoint, target, targetEnd))
        {
            source = characterStart;
            result = kTargetExhausted;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd, UTF8** targetStart, UTF8* targetEnd,
                                    ConversionFlags)
{
    ConversionResult result = kConversionOK;
    const UTF32* source = *sourceStart;
    UTF8* target = *targetStart;
    // source moves on only after a successful write, so when room runs out it already points at
    // the unit that did not fit.
    for (; source < sourceEnd; ++source)
    {
        if (!EncodeUTF8(*source, target, targetEnd))
        {
            result = kTargetExhausted;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool ConvertUTF8toUTF16(const char* bytes, std::ptrdiff_t length, UTF16* units, std::ptrdiff_t& outLength)
{
    const UTF8* source = reinterpret_cast<const UTF8*>(bytes);
    UTF16* target = units;
    // A sequence takes at least one byte and yields one unit, so length units are enough and
    // kTargetExhausted cannot occur. kSourceExhausted still counts as success, which is how a
    // cut-off ending gets dropped.
    const ConversionResult result =
        ConvertUTF8toUTF16(&source, source + ClampLength(length), &target, units + ClampLength(length), kLenientConversion);
    // Units decoded before the illegal byte may already be in the buffer; a length of 0 tells the
    // caller to disregard them.
    outLength = result == kSourceIllegal ? 0 : target - units;
    return result != kSourceIllegal;
}

bool ConvertUTF8toUTF16(const char* bytes, std::ptrdiff_t length, dynamic_array<UTF16>& units)
{
    // Sized for one unit per byte, then cut to the written count. On illegal input that count is
    // 0, so the array ends up empty and its former contents are gone.
    units.resize_uninitialized(size_t(ClampLength(length)));
    std::ptrdiff_t written = 0;
    const bool converted = ConvertUTF8toUTF16(bytes, length, units.data(), written);
    units.resize_uninitialized(size_t(written));
    return converted;
}

bool ConvertUTF8toUTF16(const std::string& text, dynamic_array<UTF16>& units)
{
    return ConvertUTF8toUTF16(text.data(), std::ptrdiff_t(text.size()), units);
}

bool ConvertUTF8toUTF32(const char* bytes, std::ptrdiff_t length, UTF32* units, std::ptrdiff_t& outLength)
{
    const UTF8* source = reinterpret_cast<const UTF8*>(bytes);
    UTF32* target = units;
    const ConversionResult result =
        ConvertUTF8toUTF32(&source, source + ClampLength(length), &target, units + ClampLength(length), kLenientConversion);
    outLength = result == kSourceIllegal ? 0 : target - units;
    return result != kSourceIllegal;
}

bool ConvertUTF8toUTF32(const std::string& text, dynamic_array<UTF32>& units)
{
    units.resize_uninitialized(text.size());
    std::ptrdiff_t written = 0;
    const bool converted = ConvertUTF8toUTF32(text.data(), std::ptrdiff_t(text.size()), units.data(), written);
    units.resize_uninitialized(size_t(written));
    return converted;
}

bool ConvertUTF16toUTF8(const UTF16* units, std::ptrdiff_t count, char* bytes, std::ptrdiff_t& outLength)
{
    const UTF16* source = units;
    UTF8* target = reinterpret_cast<UTF8*>(bytes);
    // Four bytes per unit is ample: a single unit needs at most three, and a pair needs four for
    // two units. Lenient mode does not refuse surrogates either, so the conversion runs to the end
    // and its result carries no news.
    ConvertUTF16toUTF8(&source, units + ClampLength(count), &target, target + 4 * size_t(ClampLength(count)),
                       kLenientConversion);
    outLength = target - reinterpret_cast<UTF8*>(bytes);
    return true;
}

bool ConvertUTF16toUTF8(const UTF16* units, std::ptrdiff_t count, std::string& text)
{
    text.resize(4 * size_t(ClampLength(count)));
    std::ptrdiff_t written = 0;
    ConvertUTF16toUTF8(units, count, text.data(), written);
    text.resize(size_t(written));
    return true;
}

bool ConvertUTF16toUTF8(const dynamic_array<UTF16>& units, std::string& text)
{
    return ConvertUTF16toUTF8(units.data(), std::ptrdiff_t(units.size()), text);
}

bool ConvertUTF32toUTF8(const UTF32* units, std::ptrdiff_t count, char* bytes, std::ptrdiff_t& outLength)
{
    const UTF32* source = units;
    UTF8* target = reinterpret_cast<UTF8*>(bytes);
    // The longest encoding is four bytes, so the room always suffices and the result can be
    // ignored.
    ConvertUTF32toUTF8(&source, units + ClampLength(count), &target, target + 4 * size_t(ClampLength(count)),
                       kLenientConversion);
    outLength = target - reinterpret_cast<UTF8*>(bytes);
    return true;
}

bool ConvertUTF32toUTF8(const dynamic_array<UTF32>& units, std::string& text)
{
    text.resize(4 * units.size());
    std::ptrdiff_t written = 0;
    ConvertUTF32toUTF8(units.data(), std::ptrdiff_t(units.size()), text.data(), written);
    text.resize(size_t(written));
    return true;
}

bool IsStringValidUTF8(const char* bytes, std::ptrdiff_t length)
{
    const UTF8* text = reinterpret_cast<const UTF8*>(bytes);
    for (std::ptrdiff_t i = 0; i < length;)
    {
        const UTF8 lead = text[i];
        int count;
        UTF32 smallest;
        if (lead < 0x80)
            count = 1, smallest = 0;
        else if ((lead & 0xE0) == 0xC0)
            count = 2, smallest = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            count = 3, smallest = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            count = 4, smallest = 0x10000;
        else
            return false;
        // Compared with the bytes left, not by adding to i, and placed before the trailing bytes
        // are read. A cut-off last sequence is invalid here, although the converters accept and
        // drop it.
        if (count > length - i)
            return false;
        for (int k = 1; k < count; ++k)
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
        // Only the over-long test is made on the value: C0 80 decodes to 0, below 0x80, and fails,
        // while ED A0 80 decodes to 0xD800 and passes.
        if (DecodeSequence(text + i, count - 1) < smallest)
            return false;
        i += count;
    }
    return true;
}

bool IsWellFormedUTF8(const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();)
    {
        const size_t length = SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string ReplaceMalformedUTF8(const std::string& bytes)
{
    std::string text;
    // A starting size only: a malformed byte grows into three, so the result can be longer than
    // the input.
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();)
    {
        const size_t length = SequenceLength(bytes, at);
        if (length == 0)
        {
            text += kReplacementBytes;
            // Steps a single byte, not the announced length, so a valid character after a broken
            // lead survives: F0 9F 8E followed by "-x" becomes three replacements and then "-x".
            ++at;
            continue;
        }
        text.append(bytes, at, length);
        at += length;
    }
    return text;
}
