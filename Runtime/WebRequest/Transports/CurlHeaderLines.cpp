/*
 * Turns the physical lines of a reply into whole, judged fields, and puts a failed transfer into
 * words. Feed keeps a field in m_Held until the next line shows whether it is folded; only then
 * does Complete judge its value and pass it on. The status lines seen on the way decide when the
 * final header block has ended, after which fields count as trailers and raw bytes of a chunked
 * body go to m_Framing. ExplainTransferFailure reads the state all this leaves behind, so it is of
 * use once the transfer has ended.
 */
#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"
#include "Runtime/Utilities/Word.h"

#include <curl/curl.h>
#include <cstdio>
#include <cstring>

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

    using CurlHeaderField::Quoted;

    int RawBodyHook(CURL*, curl_infotype type, char* data, size_t size, void* lines)
    {
        // The debug hook is also called for headers, sent data and libcurl's own messages, none of
        // which belong to the body's framing.
        if (type == CURLINFO_DATA_IN)
            static_cast<CurlHeaderLines*>(lines)->FeedRawBody(data, size);
        return 0;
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
            // Tested before the multiplication, so value cannot wrap. At 1844674407370955161 a
            // digit 5 still fits and gives UINT64_MAX; for a 6 the bound drops to
            // 1844674407370955160 and the text is refused.
            if (value > (UINT64_MAX - digit) / 10)
                return false;
            value = value * 10 + digit;
        }
        return true;
    }
}

// The line and byte counts and the refusal are left alone, since they cover the whole transfer.
// m_Length needs no reset because it is read only while m_HasLength is set.
void CurlHeaderLines::StartAnswer()
{
    m_Status = 0;
    m_HeadersDone = false;
    m_HasLength = false;
    m_Chunked = false;
    m_Framing = CurlChunkFraming();
}

// The first reason is kept. Returning false lets a caller refuse and leave in one statement.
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
    // "Foo: a" followed by "  b" becomes "Foo: a b". With no field held, a line that begins with a
    // blank goes on to JudgeName, which refuses it.
    if (m_Holding && !line.empty() && IsBlank(line[0]))
    {
        m_Held.line += ' ' + Trimmed(line, 0, line.size());
        m_Held.folded = true;
        return true;
    }
    if (m_Holding)
    {
        // A line that is no fold ends the held field, which must reach `complete` before the new
        // line does, so that the order of the reply is kept.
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
            StartAnswer();
            // "HTTP/1.1 200 OK" gives 200: the first word is skipped. A line without a number
            // there leaves the 0 that StartAnswer set.
            std::sscanf(line.c_str(), "%*s %ld", &m_Status);
        }
        complete.push_back(Field{line, false, m_HeadersDone});
        // Set only after the blank line is appended, so that line is not itself marked as a
        // trailer. The blank line after a 100 leaves the flag false; the one after a 302 sets it,
        // and the next status line clears it again.
        if (line.empty() && m_Status >= 200)
            m_HeadersDone = true;
        m_AfterStatusLine = !line.empty();
        return true;
    }
    m_AfterStatusLine = false;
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
        // "Content-Length : 5" stops at index 14, the blank before the colon, and gets the first
        // wording; "Na(me: x" gets the second.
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
    // The colon is there: JudgeName let the first line through before it was held, and folds only
    // add to its end. A length folded as "1" and "2" arrives here as "1 2" and is refused for its
    // blank.
    const std::string name = field.line.substr(0, colon);
    std::uint64_t length = 0;
    if (!field.trailer && StrICmp(name.c_str(), "Content-Length") == 0 &&
        !CurlHeaderField::ContentLength(field.line, length))
        return Refuse("the reply's header field " + Quoted(name) + " is not a length of digits alone within 64 bits: " +
                      Quoted(Trimmed(field.line, colon + 1, field.line.size())));
    // By now length holds the parsed value. The same length given twice is accepted; 5 and then 7
    // is refused.
    if (!field.trailer && StrICmp(name.c_str(), "Content-Length") == 0)
    {
        // Either length could be the one meant: the body cannot be framed.
        if (m_HasLength && length != m_Length)
            return Refuse("the reply's header fields \"Content-Length\" give two unequal lengths: " +
                          std::to_string(m_Length) + " and " + std::to_string(length));
        m_HasLength = true;
        m_Length = length;
    }
    if (!field.trailer && CurlHeaderField::IsChunked(field.line))
        m_Chunked = true;
    complete.push_back(field);
    return true;
}

// The blank line that sets m_HeadersDone first completes a held "Transfer-Encoding" field, so
// m_Chunked is settled by the time bytes are let through.
void CurlHeaderLines::FeedRawBody(const char* data, size_t length)
{
    if (m_HeadersDone && m_Chunked)
        m_Framing.Feed(data, length);
}

void CurlHeaderLines::WatchRawBody(void* curlHandle)
{
    // The debug hook is called only while verbose; it prints nothing itself.
    curl_easy_setopt(curlHandle, CURLOPT_DEBUGFUNCTION, &RawBodyHook);
    // libcurl keeps the bare pointer, so this object must outlive the handle's transfers and stay
    // at its address.
    curl_easy_setopt(curlHandle, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curlHandle, CURLOPT_VERBOSE, 1L);
}

std::string CurlHeaderLines::ExplainTransferFailure(int curlCode, const char* curlText) const
{
    const std::string said = curlText != nullptr ? curlText : "";
    // libcurl read the body to its end by a size line it only half read.
    if (curlCode == CURLE_OK)
        return m_Framing.Fault();
    if (curlCode == CURLE_OUT_OF_MEMORY && !m_HeadersDone)
        return "a header line of the reply is longer than the " + std::to_string(kLongestHeaderLine) +
               " bytes libcurl takes, its line end included";
    // libcurl's header store refuses a field it cannot split before the
    // header hook sees it: here a folded line with no field before it.
    if (curlCode == CURLE_BAD_FUNCTION_ARGUMENT && !m_HeadersDone)
        return m_AfterStatusLine ? "the reply's first header line after its status line is folded (begins with a "
                                   "blank), so it continues no field"
                                 : "libcurl could not store a header line of the reply";
    // The error code alone does not tell a framing fault from other receive errors, so libcurl's
    // message decides. These checks depend on its wording.
    const bool inChunks = said.find("chunked-encoding") != std::string::npos ||
                          said.find("chunked-encoded") != std::string::npos;
    if (!inChunks || (curlCode != CURLE_RECV_ERROR && curlCode != CURLE_BAD_FUNCTION_ARGUMENT))
        return std::string();
    // libcurl reads the trailers with the chunk framing.
    if (!m_Framing.Fault().empty())
        return m_Framing.Fault();
    if (curlCode == CURLE_BAD_FUNCTION_ARGUMENT)
        return "libcurl could not store a trailer line of the reply (" + said + ")";
    if (said.compare(0, 13, "Out of memory") == 0)
        return "a trailer line of the reply is longer than the " + std::to_string(kLongestTrailerLine) +
               " bytes libcurl takes, its line end included";
    if (said.find("hexadecimal") != std::string::npos)
        return "the reply's chunked body has a malformed chunk size (" + said + ")";
    return "the reply's chunked body is malformed (" + said + ")";
}

bool CurlHeaderField::IsStatusLine(const std::string& line)
{
    // Feed asks this before JudgeName, so a line that starts with "HTTP/" is never read as a
    // field.
    return line.empty() || StrNICmp(line.c_str(), "HTTP/", 5) == 0;
}

bool CurlHeaderField::IsChunked(const std::string& line)
{
    std::string value;
    if (!ValueOf(line, "Transfer-Encoding", value))
        return false;
    // Found anywhere in the value, so "gzip, chunked" counts.
    return strcasestr(value.c_str(), "chunked") != nullptr;
}

std::string CurlHeaderField::Quoted(const std::string& text)
{
    const size_t kShown = 64;
    std::string quoted = "\"";
    // The bound counts bytes of the input. Each may grow to four characters, so with quotes and
    // dots the result has at most 64 * 4 + 5 = 261.
    for (size_t i = 0; i < text.size() && i < kShown; ++i)
    {
        // Without the cast a byte above 0x7F could be negative and print as more than two hex
        // digits.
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

bool CurlHeaderField::ValueOf(const std::string& line, const char* name, std::string& value)
{
    const size_t nameLength = std::char_traits<char>::length(name);
    // The size test comes first and keeps the index in range. The colon must follow the name at
    // once, so "Content-Length2: 5" does not match. "Content-Length:" does, with an empty value.
    if (line.size() <= nameLength || line[nameLength] != ':' || StrNICmp(line.c_str(), name, nameLength) != 0)
        return false;
    value = Trimmed(line, nameLength + 1, line.size());
    return true;
}

bool CurlHeaderField::ContentLength(const std::string& line, std::uint64_t& value)
{
    std::string text;
    // value counts only when this returns true: "12x" fails but leaves 12 in it.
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
        // In "chunked, gzip;q=1" the first ';' lies beyond the first comma, so the comma ends
        // "chunked"; in the next round the ';' ends "gzip", which is returned. Without a ';'
        // parameters is npos, larger than any end.
        const std::string name = Trimmed(value, begin, parameters < end ? parameters : end);
        if (!name.empty() && StrICmp(name.c_str(), "chunked") != 0)
        {
            coding = name;
            return true;
        }
        // After the last coding this is one past the size, which ends the loop.
        begin = end + 1;
    }
    return false;
}
