/*
 * Judges a single response header line for an encoding other than identity, and matches one
 * request header name, both without regard to case.
 */
#include "Runtime/WebRequest/Transports/CurlContentEncoding.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}

bool CurlContentEncoding::ParseEncodedLine(const char* line, size_t length, std::string& encoding)
{
    static const char kName[] = "content-encoding:";
    const size_t nameLength = sizeof(kName) - 1;
    if (length < nameLength || StrNICmp(line, kName, nameLength) != 0)
        return false;
    size_t begin = nameLength;
    size_t end = length;
    while (begin < end && IsSpace(line[begin]))
        ++begin;
    while (end > begin && IsSpace(line[end - 1]))
        --end;
    // The value is stored before it is judged: "Content-Encoding: identity" returns false with
    // "identity" in encoding, while a line of another name leaves it untouched.
    encoding.assign(line + begin, end - begin);
    return !encoding.empty() && StrICmp(encoding.c_str(), "identity") != 0;
}

bool CurlContentEncoding::IsAcceptEncodingHeader(const std::string& name)
{
    return StrICmp(name.c_str(), "Accept-Encoding") == 0;
}
