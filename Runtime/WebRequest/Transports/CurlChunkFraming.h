#pragma once
// Follows the framing of a chunked body as it comes off the wire, before
// libcurl decodes it, only to say what is wrong with it: libcurl reads a
// size line's leading hex digits and skips the rest as an extension, and
// refuses a trailer line its header store cannot keep, both without naming
// the line. Decoding stays libcurl's; this keeps no body byte, only the line
// at hand (cut for quoting) and the first fault found.
#include <cstddef>
#include <cstdint>
#include <string>

class CurlChunkFraming
{
public:
    void Feed(const char* data, size_t length);
    // The first fault, as a clause; empty while the framing is sound.
    const std::string& Fault() const { return m_Fault; }

private:
    enum State
    {
        kSizeLine,
        kData,
        kDataEnd,
        kTrailerLine,
        kDone
    };

    void EndLine();
    void JudgeSizeLine();
    void JudgeTrailerLine();
    void Note(const std::string& fault);

    State m_State = kSizeLine;
    std::uint64_t m_DataLeft = 0;
    // The line at hand, its line end dropped, cut at kKeptLine bytes.
    std::string m_Line;
    size_t m_LineLength = 0;
    // Over the whole line, past the cut too.
    bool m_LineHasNul = false;
    bool m_LineHasColon = false;
    std::string m_Fault;
};
