#pragma once
// Word utilities: prefix and suffix tests, ASCII case-insensitive comparison,
// number text, printf-style and positional formatting, byte sizes; and the
// text transforms: trim, split, packed version numbers, newline escapes, hex
// and the keyed XOR scramble (WordTransforms.cpp).
// Characters are bytes; case folding touches 'A'..'Z' / 'a'..'z' only,
// whatever the locale.
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

inline char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }
inline char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }

bool BeginsWith(const char* str, const char* prefix);
bool BeginsWithCaseInsensitive(const char* str, const char* prefix);
// Both lengths must be the texts' own: the compare runs to the terminators.
bool EndsWith(const char* str, size_t strLength, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* str, size_t strLength, const char* suffix, size_t suffixLength);

inline bool EndsWith(const char* str, const char* suffix)
{
    return EndsWith(str, strlen(str), suffix, strlen(suffix));
}
inline bool EndsWithCaseInsensitive(const char* str, const char* suffix)
{
    return EndsWithCaseInsensitive(str, strlen(str), suffix, strlen(suffix));
}
inline bool BeginsWith(const std::string& str, const std::string& prefix) { return BeginsWith(str.c_str(), prefix.c_str()); }
inline bool BeginsWithCaseInsensitive(const std::string& str, const std::string& prefix)
{
    return BeginsWithCaseInsensitive(str.c_str(), prefix.c_str());
}
inline bool EndsWith(const std::string& str, const std::string& suffix)
{
    return EndsWith(str.c_str(), str.size(), suffix.c_str(), suffix.size());
}
inline bool EndsWithCaseInsensitive(const std::string& str, const std::string& suffix)
{
    return EndsWithCaseInsensitive(str.c_str(), str.size(), suffix.c_str(), suffix.size());
}

// Difference of the first differing bytes, taken as unsigned (a's minus b's); 0 when equal.
int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
// At most n bytes are looked at.
int StrNICmp(const char* a, const char* b, size_t n);

// Digits with at most one leading sign and one decimal separator ('.' or ',').
bool IsStringNumber(const char* text);
inline bool IsStringNumber(const std::string& text) { return IsStringNumber(text.c_str()); }

int StringToInt(const char* text);
inline int StringToInt(const std::string& text) { return StringToInt(text.c_str()); }
// The strict form for values a person types (command-line options): true
// only when the whole text is one optional sign and decimal digits within
// int's range, so "600.5", "12px", " 7" and "" are refused.
bool ParseWholeNumber(const std::string& text, int& value);
std::uint64_t StringToUInt64(const char* text);
inline std::uint64_t StringToUInt64(const std::string& text) { return StringToUInt64(text.c_str()); }
// Sign, digits, optional '.' and digits; no exponent, no blanks, no inf/nan.
// consumed (may be null) receives the number of characters used.
float SimpleStringToFloat(const char* text, int* consumed = nullptr);

std::string IntToString(int value);
std::string UnsignedIntToString(unsigned int value);
std::string Int64ToString(long long value);
std::string UnsignedInt64ToString(unsigned long long value);
std::string DoubleToString(double value);
// "NaN", "-Infinity" and "Infinity" for the special values; else printed with format.
std::string FloatToString(float value, const char* format = "%f");
std::string SHA1ToString(const unsigned char digest[20]);
std::string MD5ToString(const unsigned char digest[16]);

// printf-style; output past 10,239 characters is cut off.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list arguments);
int VFormatBuffer(char* buffer, size_t size, const char* format, va_list arguments);
// Bounded printf into a fixed buffer, always terminated; a size of 0 or less
// writes nothing. Returns what vsnprintf returns.
int FormatBuffer(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The length the output would have; -1 on a formatting error.
int VFormatLength(const char* format, va_list arguments);

enum { kFormatBufferSize = 10240 };

// Format for another string type (core::string, TempString, ...).
template<typename StringType>
StringType FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

template<typename StringType>
StringType FormatString(const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (length < 0)
        length = 0;
    else if (length >= (int)sizeof(buffer))
        length = (int)sizeof(buffer) - 1;
    // Copied with its length: the buffer dies with this call.
    return StringType(static_cast<const char*>(buffer), size_t(length));
}

// Positional formatting: "{0}".."{9}" name up to ten text arguments, which
// end at the first null pointer. "{{" and "}}" write single braces.
std::string FormatOrdered(const char* format, ...);

// "511 B", "0.5 KB", "1.5 MB", "2.00 GB"; "Unknown" for a negative count.
TempString FormatBytes(std::int64_t bytes);

std::string Append(const char* a, const std::string& b);
std::string Append(const char* a, const char* b);
std::string Append(const std::string& a, const char* b);
// The separator goes between a and b only when both are non-empty.
TempString ConcatWithSeparator(const TempString& a, char separator, const TempString& b);

// Text transforms ------------------------------------------------------------

// str without the leading and trailing characters that occur in chars.
std::string Trim(const std::string& str, const std::string& chars = " \t");
inline std::string TrimChars(const std::string& str, const std::string& chars) { return Trim(str, chars); }

// Appends the non-empty fields of str between separators to out (never
// cleared). maxParts n >= 1 stops after n - 1 fields and appends the rest of
// the text, separators and all, as the last one; 0 (or less) splits fully.
void Split(const std::string& str, char separator, std::vector<std::string>& out, int maxParts = 0);
// Any character of the zero-terminated separators text separates.
void Split(const std::string& str, const char* separators, std::vector<std::string>& out, int maxParts = 0);

// An engine version text ("5.3.1v1") packed one decimal digit per nibble so
// that versions compare as numbers: major (two digits), minor, fix, release
// type, build (three digits). Characters are read at fixed positions and not
// checked. Type codes: d 2, a 4, b 6, f/r/v or none 8, p 10, others 0.
std::uint32_t GetNumericVersion(const char* text);
inline std::uint32_t GetNumericVersion(const std::string& text) { return GetNumericVersion(text.c_str()); }

// In place: backslash, carriage return and line feed become the two-character
// escapes \\, \r and \n (a backslash followed by '\\', 'r' or 'n').
void EncodeStringWithNewlines(std::string& str);
// In place: the reverse. Unknown escapes lose their backslash; a final lone
// backslash stays.
void DecodeStringWithNewlines(std::string& str);

// Reads 2 * byteCount characters into byteCount bytes; either letter case.
// Characters are not validated: anything else gives arbitrary bytes.
void HexStringToBytes(const char* hex, size_t byteCount, void* out);
// 2 * count lowercase digits, high nibble first; writes no terminator.
void BytesToHexString(const void* bytes, size_t count, char* outChars);
std::string BytesToHexString(const void* bytes, size_t count);

// out[i] = data[i] ^ (key[i % keyLength] + i); applying it twice restores the
// data, and out may be data. An empty key is refused with an error and out is
// left alone.
void XORCrypt(const void* key, size_t keyLength, const void* data, size_t dataLength, void* out);
// out = lowercase hex of the scrambled plain text; empty for an empty key.
void XOREncryptToHexString(const std::string& key, const std::string& plain, std::string& out);
// out = the unscrambled bytes that hex encodes (a final odd digit is ignored);
// empty for an empty key.
void XORDecryptFromHexString(const std::string& key, const std::string& hex, std::string& out);

// Replaces every occurrence of search in target at or after start, left to
// right; inserted text is not searched again. An empty (or null) search
// changes nothing.
template<typename StringType>
void replace_string(StringType& target, const char* search, const char* replacement, size_t start = 0)
{
    if (search == nullptr)
        return;
    const StringType searchText(search);
    const StringType replacementText(replacement != nullptr ? replacement : "");
    if (searchText.empty())
        return;
    for (size_t found = target.find(searchText, start); found != StringType::npos;
         found = target.find(searchText, found + replacementText.size()))
        target.replace(found, searchText.size(), replacementText);
}
