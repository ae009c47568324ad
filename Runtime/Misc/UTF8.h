#pragma once
// Conversion between UTF-8, UTF-16 and UTF-32. UTF-16 written here holds code
// points up to U+FFFF only: anything above becomes U+FFFD, never a surrogate
// pair. UTF-16 read here may hold surrogate pairs, which are combined.
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>
#include <string>

typedef unsigned char UTF8;
typedef std::uint16_t UTF16;
typedef std::uint32_t UTF32;

enum ConversionResult
{
    kConversionOK = 0,
    kSourceExhausted = 1,  // an incomplete sequence ends the input
    kTargetExhausted = 2,
    kSourceIllegal = 3
};

// 0 is strict; any other value lenient.
typedef int ConversionFlags;
enum { kStrictConversion = 0, kLenientConversion = 1 };

// Each converter advances both cursors to where it stopped; when it stops
// early the source cursor is on the first unit of the character it could not
// take.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart, UTF16* targetEnd,
                                    ConversionFlags flags);
// Flags make no difference here.
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart, UTF32* targetEnd,
                                    ConversionFlags flags);
// Lone surrogates: strict conversion stops with kSourceIllegal, lenient
// writes them as 3-byte sequences. A high surrogate ending the input is
// written by itself in both modes.
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart, UTF8* targetEnd,
                                    ConversionFlags flags);
// Values up to 0x1FFFFF are written as they are; larger ones as U+FFFD.
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd, UTF8** targetStart, UTF8* targetEnd,
                                    ConversionFlags flags);

// Lenient conversions that size their output for the worst case once. From
// UTF-8: illegal input gives false and no units; an incomplete last sequence
// is dropped. units must have room for length units. Lengths and counts are
// pointer-wide so that a text over 2 GB is never cut; 0 or less is empty.
bool ConvertUTF8toUTF16(const char* bytes, std::ptrdiff_t length, UTF16* units, std::ptrdiff_t& outLength);
bool ConvertUTF8toUTF16(const char* bytes, std::ptrdiff_t length, dynamic_array<UTF16>& units);
bool ConvertUTF8toUTF16(const std::string& text, dynamic_array<UTF16>& units);
bool ConvertUTF8toUTF32(const char* bytes, std::ptrdiff_t length, UTF32* units, std::ptrdiff_t& outLength);
bool ConvertUTF8toUTF32(const std::string& text, dynamic_array<UTF32>& units);
// To UTF-8: bytes must have room for 4 * count bytes. Always true.
bool ConvertUTF16toUTF8(const UTF16* units, std::ptrdiff_t count, char* bytes, std::ptrdiff_t& outLength);
bool ConvertUTF16toUTF8(const UTF16* units, std::ptrdiff_t count, std::string& text);
bool ConvertUTF16toUTF8(const dynamic_array<UTF16>& units, std::string& text);
bool ConvertUTF32toUTF8(const UTF32* units, std::ptrdiff_t count, char* bytes, std::ptrdiff_t& outLength);
bool ConvertUTF32toUTF8(const dynamic_array<UTF32>& units, std::string& text);

// Lead and trailing bytes well formed and no over-long form; surrogates and
// values above U+10FFFF pass. A length of 0 or less is valid.
bool IsStringValidUTF8(const char* bytes, std::ptrdiff_t length);

// Well formed: no stray or over-long forms, surrogates or values past U+10FFFF.
bool IsWellFormedUTF8(const std::string& bytes);
// The text with each byte that is not part of a well-formed sequence read as
// U+FFFD, as the script runtime's own strings read them: what a message shows
// of bytes from outside (a command-line argument it names), while the bytes
// themselves are kept for use (a path opens with its own).
std::string ReplaceMalformedUTF8(const std::string& bytes);
