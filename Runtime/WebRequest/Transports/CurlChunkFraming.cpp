#include "Runtime/WebRequest/Transports/CurlChunkFraming.h"
#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"

namespace
{
    // Enough of a line to judge and quote it.
    const size_t kKeptLine = 256;
    // libcurl takes no longer size.
    const size_t kMostHexDigits = 16;
}

void CurlChunkFraming::Note(const std::string& fault)
{
    if (m_Fault.empty())
        m_Fault = fault;
}

void CurlChunkFraming::Feed(const char* data, size_t length)
{
    size_t at = 0;
    while (at < length && m_State != kDone)
    {
        if (m_State == kData)
        {
            const std::uint64_t taken = std::uint64_t(length - at) < m_DataLeft ? length - at : m_DataLeft;
            at += size_t(taken);
            m_DataLeft -= taken;
            if (m_DataLeft == 0)
                m_State = kDataEnd;
            continue;
        }
        const char c = data[at++];
        if (c == '\n')
        {
            EndLine();
            continue;
        }
        if (m_State == kDataEnd)
            continue;
        if (m_Line.size() < kKeptLine)
            m_Line += c;
        ++m_LineLength;
        m_LineHasNul = m_LineHasNul || c == '\0';
        m_LineHasColon = m_LineHasColon || c == ':';
    }
}

void CurlChunkFraming::EndLine()
{
    if (!m_Line.empty() && m_Line.back() == '\r' && m_LineLength <= kKeptLine)
        m_Line.pop_back();
    if (m_State == kSizeLine)
        JudgeSizeLine();
    else if (m_State == kTrailerLine)
        JudgeTrailerLine();
    else
        m_State = kSizeLine;
    m_Line.clear();
    m_LineLength = 0;
    m_LineHasNul = false;
    m_LineHasColon = false;
}

void CurlChunkFraming::JudgeSizeLine()
{
    std::uint64_t size = 0;
    size_t digits = 0;
    while (digits < m_Line.size() && HexDigitValue(m_Line[digits]) >= 0)
    {
        if (digits < kMostHexDigits)
            size = size * 16 + std::uint64_t(HexDigitValue(m_Line[digits]));
        ++digits;
    }
    // libcurl refuses a line without digits or with too many itself.
    if (digits == 0 || digits > kMostHexDigits)
    {
        m_State = kDone;
        return;
    }
    size_t rest = digits;
    while (rest < m_Line.size() && (m_Line[rest] == ' ' || m_Line[rest] == '\t'))
        ++rest;
    if (rest < m_Line.size() && m_Line[rest] != ';')
        Note("the reply's chunked body has a malformed chunk size " + CurlHeaderField::Quoted(m_Line) +
             " (libcurl reads it as " + std::to_string(size) + ")");
    m_DataLeft = size;
    m_State = size == 0 ? kTrailerLine : kData;
}

void CurlChunkFraming::JudgeTrailerLine()
{
    if (m_Line.empty())
    {
        m_State = kDone;
        return;
    }
    if (m_LineHasNul)
        Note("the reply's trailer line " + CurlHeaderField::Quoted(m_Line) + " holds a NUL byte");
    // A line that starts with a blank continues the field before it.
    else if (m_Line[0] != ' ' && m_Line[0] != '\t' && !m_LineHasColon)
        Note("the reply's trailer line " + CurlHeaderField::Quoted(m_Line) + " has no field name");
}
