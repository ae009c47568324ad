#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"

#include <curl/curl.h>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t';
    }

    std::string Trimmed(const std::string& text, size_t begin, size_t end)
    {
        while (begin < end && IsBlank(text[begin]))
            ++begin;
        while (end > begin && IsBlank(text[end - 1]))
            --end;
        return text.substr(begin, end - begin);
    }

    // The characters a field name may hold.
    bool IsTokenChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    }

    // Outside text as a message quotes it: bounded, control bytes escaped.
    std::string Quoted(const std::string& text)
    {
        const size_t kShown = 64;
        std::string quoted = "\"";
        for (size_t i = 0; i < text.size() && i < kShown; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
                quoted += char(c);
            else
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
                quoted += escaped;
            }
        }
        if (text.size() > kShown)
            quoted += "...";
        return quoted + "\"";
    }

    // Digits alone, within 64 bits.
    bool ParseLength(const std::string& text, std::uint64_t& value)
    {
        if (text.empty())
            return false;
        value = 0;
        for (const char c : text)
        {
            if (c < '0' || c > '9')
                return false;
            const unsigned digit = unsigned(c - '0');
            if (value > (UINT64_MAX - digit) / 10)
                return false;
            value = value * 10 + digit;
        }
        return true;
    }
}

bool CurlHeaderLines::Refuse(const std::string& why)
{
    if (m_Refusal.empty())
        m_Refusal = why;
    return false;
}

bool CurlHeaderLines::Feed(const char* data, size_t length, std::vector<Field>& complete)
{
    if (!m_Refusal.empty())
        return false;
    m_Bytes += length;
    if (++m_Lines > kMaxLines || m_Bytes > kMaxBytes)
        return Refuse("the reply's header and trailer lines pass the limit of " + std::to_string(kMaxLines) +
                      " lines and " + std::to_string(kMaxBytes) + " bytes together (at " + std::to_string(m_Lines) +
                      " lines, " + std::to_string(m_Bytes) + " bytes)");
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (m_Holding && !line.empty() && IsBlank(line[0]))
    {
        m_Held.line += ' ' + Trimmed(line, 0, line.size());
        m_Held.folded = true;
        return true;
    }
    if (m_Holding)
    {
        m_Holding = false;
        if (!Complete(m_Held, complete))
            return false;
    }
    m_Held = Field();
    if (CurlHeaderField::IsStatusLine(line))
    {
        if (!line.empty())
        {
            // Another answer follows: an interim one's or a redirect's.
            m_Status = 0;
            std::sscanf(line.c_str(), "%*s %ld", &m_Status);
            m_HeadersDone = false;
        }
        complete.push_back(Field{line, false, m_HeadersDone});
        if (line.empty() && m_Status >= 200)
            m_HeadersDone = true;
        return true;
    }
    // A name is judged as its line comes: libcurl hands over no line after
    // the last trailer, which would complete it.
    if (!JudgeName(line))
        return false;
    m_Held.line = line;
    m_Held.trailer = m_HeadersDone;
    m_Holding = true;
    return true;
}

bool CurlHeaderLines::JudgeName(const std::string& line)
{
    const char* kind = m_HeadersDone ? "trailer" : "header";
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return Refuse(std::string("the reply's ") + kind + " line " + Quoted(line) + " has no field name");
    if (colon == 0)
        return Refuse(std::string("the reply's ") + kind + " line " + Quoted(line) + " has an empty field name");
    for (size_t i = 0; i < colon; ++i)
    {
        if (IsTokenChar(line[i]))
            continue;
        return Refuse(std::string("the reply's ") + kind + " field " + Quoted(line.substr(0, colon)) +
                      (IsBlank(line[i]) ? " has a blank in its name or before its colon"
                                        : " has a character no field name holds"));
    }
    return true;
}

bool CurlHeaderLines::Complete(const Field& field, std::vector<Field>& complete)
{
    // Folds may add to a value: it is judged whole.
    const size_t colon = field.line.find(':');
    const std::string name = field.line.substr(0, colon);
    std::uint64_t length = 0;
    if (!field.trailer && strcasecmp(name.c_str(), "Content-Length") == 0 &&
        !CurlHeaderField::ContentLength(field.line, length))
        return Refuse("the reply's header field " + Quoted(name) + " is not a length of digits alone within 64 bits: " +
                      Quoted(Trimmed(field.line, colon + 1, field.line.size())));
    complete.push_back(field);
    return true;
}

std::string CurlHeaderLines::ExplainTransferFailure(int curlCode, const char* curlText) const
{
    const std::string said = curlText != nullptr ? curlText : "";
    const std::string longest = std::to_string(CURL_MAX_HTTP_HEADER);
    if (curlCode == CURLE_OUT_OF_MEMORY && !m_HeadersDone)
        return "a header line of the reply is longer than the " + longest + " bytes libcurl takes";
    if (curlCode != CURLE_RECV_ERROR || said.find("chunked-encoding") == std::string::npos)
        return std::string();
    // libcurl reads the trailers with the chunk framing.
    if (said.compare(0, 13, "Out of memory") == 0)
        return "a trailer line of the reply is longer than the " + longest + " bytes libcurl takes";
    if (said.find("hexadecimal") != std::string::npos)
        return "the reply's chunked body has a malformed chunk size (" + said + ")";
    return "the reply's chunked body is malformed (" + said + ")";
}

bool CurlHeaderField::IsStatusLine(const std::string& line)
{
    return line.empty() || strncasecmp(line.c_str(), "HTTP/", 5) == 0;
}

bool CurlHeaderField::ValueOf(const std::string& line, const char* name, std::string& value)
{
    const size_t nameLength = std::char_traits<char>::length(name);
    if (line.size() <= nameLength || line[nameLength] != ':' || strncasecmp(line.c_str(), name, nameLength) != 0)
        return false;
    value = Trimmed(line, nameLength + 1, line.size());
    return true;
}

bool CurlHeaderField::ContentLength(const std::string& line, std::uint64_t& value)
{
    std::string text;
    return ValueOf(line, "Content-Length", text) && ParseLength(text, value);
}

bool CurlHeaderField::UnaskedTransferCoding(const std::string& line, std::string& coding)
{
    std::string value;
    if (!ValueOf(line, "Transfer-Encoding", value))
        return false;
    size_t begin = 0;
    while (begin <= value.size())
    {
        size_t end = value.find(',', begin);
        if (end == std::string::npos)
            end = value.size();
        // A coding's parameters follow a ';'.
        const size_t parameters = value.find(';', begin);
        const std::string name = Trimmed(value, begin, parameters < end ? parameters : end);
        if (!name.empty() && strcasecmp(name.c_str(), "chunked") != 0)
        {
            coding = name;
            return true;
        }
        begin = end + 1;
    }
    return false;
}
