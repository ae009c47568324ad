#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/ScratchBuffer.h"
#include <cmath>
#include <cstdlib>

namespace
{
    inline int Unsigned(char c) { return (unsigned char)c; }

    enum { kNumberBufferSize = 255 };

    template<typename Value>
    std::string PrintNumber(const char* format, Value value)
    {
        char buffer[kNumberBufferSize];
        snprintf(buffer, sizeof(buffer), format, value);
        return std::string(buffer);
    }
}

bool BeginsWith(const char* str, const char* prefix)
{
    for (; *prefix != '\0'; ++str, ++prefix)
        if (*str != *prefix)
            return false;
    return true;
}

bool BeginsWithCaseInsensitive(const char* str, const char* prefix)
{
    for (; *prefix != '\0'; ++str, ++prefix)
        if (ToLower(*str) != ToLower(*prefix))
            return false;
    return true;
}

bool EndsWith(const char* str, size_t strLength, const char* suffix, size_t suffixLength)
{
    if (strLength < suffixLength)
        return false;
    return StrCmp(str + strLength - suffixLength, suffix) == 0;
}

bool EndsWithCaseInsensitive(const char* str, size_t strLength, const char* suffix, size_t suffixLength)
{
    if (strLength < suffixLength)
        return false;
    return StrICmp(str + strLength - suffixLength, suffix) == 0;
}

int StrCmp(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
        ++a, ++b;
    return Unsigned(*a) - Unsigned(*b);
}

int StrICmp(const char* a, const char* b)
{
    while (*a != '\0' && ToLower(*a) == ToLower(*b))
        ++a, ++b;
    return Unsigned(ToLower(*a)) - Unsigned(ToLower(*b));
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const char ca = ToLower(a[i]);
        const char cb = ToLower(b[i]);
        if (ca != cb)
            return Unsigned(ca) - Unsigned(cb);
        if (ca == '\0')
            return 0;
    }
    return 0;
}

bool IsStringNumber(const char* text)
{
    bool hasDigit = false;
    bool hasSeparator = false;
    for (size_t i = 0; text[i] != '\0'; ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            hasDigit = true;
        else if (c == '+' || c == '-')
        {
            if (i != 0)
                return false;
        }
        else if (c == '.' || c == ',')
        {
            if (hasSeparator)
                return false;
            hasSeparator = true;
        }
        else
            return false;
    }
    return hasDigit;
}

int StringToInt(const char* text)
{
    return (int)atol(text);
}

bool ParseWholeNumber(const std::string& text, int& value)
{
    size_t digits = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (digits == text.size())
        return false;
    long long number = 0;
    for (size_t i = digits; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
        if (number > 2147483648ll)
            return false;
    }
    if (text[0] == '-')
        number = -number;
    if (number > 2147483647ll)
        return false;
    value = int(number);
    return true;
}

std::uint64_t StringToUInt64(const char* text)
{
    return strtoull(text, nullptr, 10);
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    int i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-')
    {
        negative = text[0] == '-';
        i = 1;
    }
    const int signLength = i;

    bool hasDigit = false;
    double value = 0.0;
    for (; text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10.0 + (text[i] - '0');
        hasDigit = true;
    }
    if (text[i] == '.')
    {
        ++i;
        double weight = 0.1;
        for (; text[i] >= '0' && text[i] <= '9'; ++i)
        {
            value += (text[i] - '0') * weight;
            weight *= 0.1;
            hasDigit = true;
        }
    }
    if (consumed != nullptr)
        *consumed = hasDigit ? i : signLength;
    return (float)(negative ? -value : value);
}

std::string IntToString(int value) { return PrintNumber("%i", value); }
std::string UnsignedIntToString(unsigned int value) { return PrintNumber("%u", value); }
std::string Int64ToString(long long value) { return PrintNumber("%lli", value); }
std::string UnsignedInt64ToString(unsigned long long value) { return PrintNumber("%llu", value); }
std::string DoubleToString(double value) { return PrintNumber("%f", value); }

std::string FloatToString(float value, const char* format)
{
    if (std::isnan(value))
        return "NaN";
    if (value <= -INFINITY)
        return "-Infinity";
    if (value >= INFINITY)
        return "Infinity";
    char buffer[kNumberBufferSize];
    snprintf(buffer, sizeof(buffer), format, (double)value);
    return std::string(buffer);
}

std::string SHA1ToString(const unsigned char digest[20]) { return BytesToHexString(digest, 20); }
std::string MD5ToString(const unsigned char digest[16]) { return BytesToHexString(digest, 16); }

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = VFormat(format, arguments);
    va_end(arguments);
    return text;
}

std::string VFormat(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    int length = vsnprintf(buffer, sizeof(buffer), format, arguments);
    if (length < 0)
        return std::string();
    if (length >= (int)sizeof(buffer))
        length = (int)sizeof(buffer) - 1;
    return std::string(buffer, size_t(length));
}

int VFormatBuffer(char* buffer, size_t size, const char* format, va_list arguments)
{
    return vsnprintf(buffer, size, format, arguments);
}

int FormatBuffer(char* buffer, int size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = VFormatBuffer(buffer, size > 0 ? size_t(size) : 0, format, arguments);
    va_end(arguments);
    return length;
}

int VFormatLength(const char* format, va_list arguments)
{
    const int length = vsnprintf(nullptr, 0, format, arguments);
    return length < -1 ? -1 : length;
}

namespace
{
    enum { kMaxOrderedArguments = 10 };

    // Walks the format once; with a null output it only counts.
    size_t ExpandOrdered(const char* format, const char* const* arguments, const size_t* lengths, int count, char* output)
    {
        size_t written = 0;
        auto put = [&](const char* text, size_t length) {
            if (output != nullptr)
                memcpy(output + written, text, length);
            written += length;
        };
        for (const char* p = format; *p != '\0';)
        {
            if (*p == '{' && p[1] == '{')
            {
                put("{", 1);
                p += 2;
            }
            else if (*p == '}')
            {
                put("}", 1);
                p += p[1] == '}' ? 2 : 1;
            }
            else if (*p == '{')
            {
                const int index = p[1] - '0';
                if (index >= 0 && index <= 9 && index < count)
                    put(arguments[index], lengths[index]);
                // Only the digit counts; the rest of the placeholder is dropped.
                const char* close = strchr(p + 1, '}');
                if (close == nullptr)
                    break;
                p = close + 1;
            }
            else
            {
                put(p, 1);
                ++p;
            }
        }
        return written;
    }
}

std::string FormatOrdered(const char* format, ...)
{
    const char* arguments[kMaxOrderedArguments];
    size_t lengths[kMaxOrderedArguments];
    int count = 0;
    va_list list;
    va_start(list, format);
    while (count < kMaxOrderedArguments)
    {
        const char* argument = va_arg(list, const char*);
        if (argument == nullptr)
            break;
        arguments[count] = argument;
        lengths[count] = strlen(argument);
        ++count;
    }
    va_end(list);

    if (count == 0)
        return format;

    const size_t length = ExpandOrdered(format, arguments, lengths, count, nullptr);
    ScratchBuffer buffer(length + 1);
    char* text = buffer.As<char>();
    ExpandOrdered(format, arguments, lengths, count, text);
    return std::string(text, length);
}

TempString FormatBytes(std::int64_t bytes)
{
    if (bytes < 0)
        return TempString("Unknown");
    if (bytes < 512)
        return FormatString<TempString>("%lld B", (long long)bytes);
    if (bytes < 512 * 1024)
        return FormatString<TempString>("%01.1f KB", (double)bytes / 1024.0);
    if (bytes < 512 * 1024 * 1024)
        return FormatString<TempString>("%01.1f MB", (double)(bytes / 1024) / 1024.0);
    return FormatString<TempString>("%01.2f GB", (double)(bytes / (1024 * 1024)) / 1024.0);
}

std::string Append(const char* a, const std::string& b)
{
    const size_t aLength = strlen(a);
    std::string result;
    result.reserve(aLength + b.size());
    result.append(a, aLength);
    result.append(b);
    return result;
}

std::string Append(const char* a, const char* b)
{
    const size_t aLength = strlen(a);
    const size_t bLength = strlen(b);
    std::string result;
    result.reserve(aLength + bLength);
    result.append(a, aLength);
    result.append(b, bLength);
    return result;
}

std::string Append(const std::string& a, const char* b)
{
    const size_t bLength = strlen(b);
    std::string result;
    result.reserve(a.size() + bLength);
    result.append(a);
    result.append(b, bLength);
    return result;
}

TempString ConcatWithSeparator(const TempString& a, char separator, const TempString& b)
{
    TempString result(a);
    result.reserve(a.size() + 1 + b.size());
    if (!a.empty() && !b.empty())
        result += separator;
    result += b;
    return result;
}
