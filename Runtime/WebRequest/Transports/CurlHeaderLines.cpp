#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"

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
}

void CurlHeaderLines::Feed(const char* data, size_t length, std::vector<Field>& complete)
{
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (m_Holding && !line.empty() && IsBlank(line[0]))
    {
        m_Held.line += ' ' + Trimmed(line, 0, line.size());
        m_Held.folded = true;
        return;
    }
    if (m_Holding)
        complete.push_back(m_Held);
    m_Holding = false;
    m_Held = Field();
    if (line.empty() || CurlHeaderField::IsStatusLine(line))
    {
        complete.push_back(Field{line, false});
        return;
    }
    m_Held.line = line;
    m_Holding = true;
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
    if (!ValueOf(line, "Content-Length", text) || text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    value = 0;
    for (size_t at = 0; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    {
        const unsigned digit = unsigned(text[at] - '0');
        if (value > (UINT64_MAX - digit) / 10)
            value = UINT64_MAX; // past any limit all the same
        else
            value = value * 10 + digit;
    }
    return true;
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
