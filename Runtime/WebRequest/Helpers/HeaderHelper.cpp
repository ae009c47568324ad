#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

const char* const HeaderHelper::kReservedNames[] = {
    "Accept-Charset", "Accept-Encoding", "Access-Control-Request-Headers", "Access-Control-Request-Method",
    "Connection",     "Content-Length",  "Date",                           "DNT",
    "Expect",         "Host",            "Keep-Alive",                     "Origin",
    "Referer",        "TE",              "Trailer",                        "Transfer-Encoding",
    "Upgrade",        "User-Agent",      "Via",                            "X-Norvo-Version",
};
const size_t HeaderHelper::kReservedNameCount = sizeof(kReservedNames) / sizeof(kReservedNames[0]);

namespace
{
    bool IsHeaderSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    bool IsLineEnd(char c)
    {
        return c == '\r' || c == '\n';
    }
}

bool HeaderHelper::NameLess::operator()(const std::string& a, const std::string& b) const
{
    return StrICmp(a.c_str(), b.c_str()) < 0;
}

bool HeaderHelper::IsReservedName(const std::string& name)
{
    for (size_t i = 0; i < kReservedNameCount; ++i)
        if (StrICmp(name.c_str(), kReservedNames[i]) == 0)
            return true;
    return false;
}

const std::string* HeaderHelper::Get(const std::string& name) const
{
    Map::const_iterator found = m_Headers.find(name);
    return found == m_Headers.end() ? nullptr : &found->second;
}

WebError HeaderHelper::Set(const std::string& name, const std::string& value)
{
    if (name.empty() || !HttpHelper::IsHeaderNameValid(name))
        return kWebErrorInvalidHeaderName;
    if (!HttpHelper::IsHeaderValueValid(value, false))
        return kWebErrorInvalidHeaderValue;
    if (IsReservedName(name))
        return kWebErrorSystemHeaderOverride;
    return SetUnvalidated(name, value);
}

WebError HeaderHelper::SetUnvalidated(const std::string& name, const std::string& value)
{
    Map::iterator found = m_Headers.find(name);
    if (found != m_Headers.end())
        found->second = value;
    else
        m_Headers.emplace(name, value);
    return kWebErrorOK;
}

std::string HeaderHelper::GetAllHeaders() const
{
    std::string text;
    for (const Map::value_type& entry : m_Headers)
    {
        text += entry.first;
        text += ": ";
        text += entry.second;
        text += "\r\n";
    }
    return text;
}

WebError HeaderHelper::SetAllHeaders(const char* text)
{
    return SetAllHeaders(text, text != nullptr ? std::strlen(text) : 0);
}

WebError HeaderHelper::SetAllHeaders(const char* data, size_t length)
{
    if (data == nullptr)
        return kWebErrorOK;
    size_t lineStart = 0;
    while (lineStart < length)
    {
        size_t lineEnd = lineStart;
        while (lineEnd < length && !IsLineEnd(data[lineEnd]))
            ++lineEnd;
        const char* colon = static_cast<const char*>(std::memchr(data + lineStart, ':', lineEnd - lineStart));
        if (colon != nullptr)
        {
            // A line without a colon (the status line, blank lines) stores nothing.
            const size_t colonAt = static_cast<size_t>(colon - data);
            size_t valueStart = colonAt + 1;
            while (valueStart < lineEnd && IsHeaderSpace(data[valueStart]))
                ++valueStart;
            SetUnvalidated(std::string(data + lineStart, colonAt - lineStart),
                           std::string(data + valueStart, lineEnd - valueStart));
        }
        lineStart = lineEnd;
        while (lineStart < length && IsLineEnd(data[lineStart]))
            ++lineStart;
    }
    return kWebErrorOK;
}
