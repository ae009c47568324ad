// Text transforms of the word utilities: trim, split, version numbers,
// newline escapes, hex and the keyed XOR scramble.
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ScratchBuffer.h"

namespace
{
    template<typename FindSeparator>
    void SplitFields(const std::string& str, FindSeparator findSeparator, std::vector<std::string>& out, int maxParts)
    {
        size_t start = 0;
        int remaining = maxParts;
        while (remaining != 1)
        {
            const size_t separator = findSeparator(start);
            if (separator == std::string::npos)
                break;
            if (separator == start)
            {
                ++start;
                continue;
            }
            out.push_back(str.substr(start, separator - start));
            start = separator + 1;
            // A limit of 0 or less never counts down, so it never reaches 1.
            if (remaining > 1)
                --remaining;
        }
        if (start < str.size())
            out.push_back(str.substr(start));
    }

    int ReleaseTypeCode(char letter)
    {
        switch (letter)
        {
            case 'd': case 'D': return 2;
            case 'a': case 'A': return 4;
            case 'b': case 'B': return 6;
            // 'v' marks a release too: this player's own versions read "5.3.1v1".
            case 'f': case 'F': case 'r': case 'R': case 'v': case 'V': return 8;
            case 'p': case 'P': return 10;
            default: return 0;
        }
    }

    // One decimal digit of value placed at the nibble; the arithmetic of
    // negative parts (non-digits in digit positions) wraps rather than traps.
    std::uint32_t Nibble(int value, int shift) { return std::uint32_t(value % 10) << shift; }

    unsigned char HexHigh(unsigned char c) { return (unsigned char)(16 * c + (c >= ':' ? 0x90 : 0)); }
    unsigned char HexLow(unsigned char c)
    {
        if (c <= '9')
            return (unsigned char)(c - 0x30);
        if (c <= 'Z')
            return (unsigned char)(c - 0x37);
        return (unsigned char)(c - 0x57);
    }

    bool IsUsableKey(size_t keyLength)
    {
        if (keyLength != 0)
            return true;
        ErrorString("XOR scrambling needs a key of at least one byte");
        return false;
    }
}

std::string Trim(const std::string& str, const std::string& chars)
{
    const size_t first = str.find_first_not_of(chars);
    if (first == std::string::npos)
        return std::string();
    const size_t last = str.find_last_not_of(chars);
    return str.substr(first, last - first + 1);
}

void Split(const std::string& str, char separator, std::vector<std::string>& out, int maxParts)
{
    SplitFields(str, [&](size_t from) { return str.find(separator, from); }, out, maxParts);
}

void Split(const std::string& str, const char* separators, std::vector<std::string>& out, int maxParts)
{
    if (separators == nullptr)
        separators = "";
    SplitFields(str, [&](size_t from) { return str.find_first_of(separators, from); }, out, maxParts);
}

std::uint32_t GetNumericVersion(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;

    int major = text[0] - '0';
    int i = 1;
    if (text[1] >= '0' && text[1] <= '9')
    {
        major = 10 * major + (text[1] - '0');
        i = 2;
    }
    int minor = 0, fix = 0, build = 0;
    int typeCode = ReleaseTypeCode('r');

    // Each step stops at the terminator, so nothing past it is read.
    do
    {
        if (text[i] == '.')
        {
            if (text[i + 1] == '\0')
                break;
            minor = text[i + 1] - '0';
            i += 2;
        }
        if (text[i] == '\0')
            break;
        if (text[i] == '.')
        {
            if (text[i + 1] == '\0')
                break;
            fix = text[i + 1] - '0';
            i += 2;
        }
        if (text[i] == '\0')
            break;
        typeCode = ReleaseTypeCode(text[i]);
        ++i;
        for (int digits = 0; digits < 3 && text[i] != '\0'; ++digits, ++i)
            build = 10 * build + (text[i] - '0');
    } while (false);

    return Nibble(major / 10, 28) | Nibble(major, 24) | Nibble(minor, 20) | Nibble(fix, 16) |
           (std::uint32_t(typeCode) << 12) | Nibble(build / 100, 8) | Nibble(build / 10, 4) | Nibble(build, 0);
}

void EncodeStringWithNewlines(std::string& str)
{
    const size_t textLength = strlen(str.c_str());
    if (str.find_first_of("\\\r\n", 0) >= textLength)
        return;

    std::string encoded;
    encoded.reserve(str.size() + str.size() / 16);
    for (size_t i = 0; i < textLength; ++i)
    {
        switch (str[i])
        {
            case '\\': encoded += "\\\\"; break;
            case '\r': encoded += "\\r"; break;
            case '\n': encoded += "\\n"; break;
            default: encoded += str[i]; break;
        }
    }
    // What follows an embedded zero byte is kept as it is.
    encoded.append(str, textLength, std::string::npos);
    str.swap(encoded);
}

void DecodeStringWithNewlines(std::string& str)
{
    if (str.find('\\') == std::string::npos)
        return;

    std::string decoded;
    decoded.reserve(str.size());
    size_t position = 0;
    for (size_t backslash = str.find('\\'); backslash != std::string::npos; backslash = str.find('\\', position))
    {
        decoded.append(str, position, backslash - position);
        if (backslash + 1 == str.size())
        {
            decoded += '\\';
            position = str.size();
            break;
        }
        switch (str[backslash + 1])
        {
            case '\\': decoded += '\\'; position = backslash + 2; break;
            case 'n': decoded += '\n'; position = backslash + 2; break;
            case 'r': decoded += '\r'; position = backslash + 2; break;
            case '\0': decoded += '\\'; position = backslash + 1; break;
            // Any other escape drops the backslash; its character goes with the text after it.
            default: position = backslash + 1; break;
        }
    }
    if (decoded.empty())
        return;
    decoded.append(str, position, std::string::npos);
    // An unchanged length means nothing was decoded.
    if (decoded.size() != str.size())
        str.swap(decoded);
}

void HexStringToBytes(const char* hex, size_t byteCount, void* out)
{
    const unsigned char* digits = reinterpret_cast<const unsigned char*>(hex);
    unsigned char* bytes = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = (unsigned char)(HexHigh(digits[2 * i]) | HexLow(digits[2 * i + 1]));
}

void BytesToHexString(const void* bytes, size_t count, char* outChars)
{
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        outChars[2 * i] = LowercaseHexDigit(data[i] >> 4);
        outChars[2 * i + 1] = LowercaseHexDigit(data[i]);
    }
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    std::string text(2 * count, '0');
    BytesToHexString(bytes, count, text.data());
    return text;
}

void XORCrypt(const void* key, size_t keyLength, const void* data, size_t dataLength, void* out)
{
    if (!IsUsableKey(keyLength))
        return;
    const unsigned char* keyBytes = static_cast<const unsigned char*>(key);
    const unsigned char* in = static_cast<const unsigned char*>(data);
    unsigned char* result = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < dataLength; ++i)
        result[i] = (unsigned char)(in[i] ^ (unsigned char)(keyBytes[i % keyLength] + i));
}

void XOREncryptToHexString(const std::string& key, const std::string& plain, std::string& out)
{
    out.clear();
    if (!IsUsableKey(key.size()))
        return;
    ScratchBuffer scrambled(plain.size());
    XORCrypt(key.data(), key.size(), plain.data(), plain.size(), scrambled.Get());
    out.resize(2 * plain.size());
    BytesToHexString(scrambled.Get(), plain.size(), out.data());
}

void XORDecryptFromHexString(const std::string& key, const std::string& hex, std::string& out)
{
    out.clear();
    if (!IsUsableKey(key.size()))
        return;
    const size_t count = hex.size() / 2;
    ScratchBuffer bytes(count);
    HexStringToBytes(hex.data(), count, bytes.Get());
    out.resize(count);
    XORCrypt(key.data(), key.size(), bytes.Get(), count, out.data());
}
