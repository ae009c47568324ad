#pragma once
// The header lines of a reply as both libcurl transports read them. libcurl
// hands them over one physical line a call; a field folded onto the next
// line (one that begins with a blank or a tab) is joined here, so that every
// field is read whole, and header names compare without case.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CurlHeaderLines
{
public:
    struct Field
    {
        // The whole line, its line end dropped; a fold joined by one blank.
        std::string line;
        bool folded = false;
    };

    // One physical line; appends to `complete` what it completes: the held
    // field, when the line starts another or ends the block, and the status
    // line or the blank line that ends the block themselves.
    void Feed(const char* data, size_t length, std::vector<Field>& complete);

private:
    Field m_Held;
    bool m_Holding = false;
};

namespace CurlHeaderField
{
    // The value of a field line whose name is `name` (any case), trimmed;
    // false for a field of another name.
    bool ValueOf(const std::string& line, const char* name, std::string& value);
    // A "Content-Length" field with a plain decimal value (saturating).
    bool ContentLength(const std::string& line, std::uint64_t& value);
    // For a "Transfer-Encoding" field: true, with the first coding other
    // than "chunked" in coding, when it names one. Neither transport asks for
    // a transfer coding, so such a body is refused rather than decoded.
    bool UnaskedTransferCoding(const std::string& line, std::string& coding);
    // Whether the line is a status line or the blank line ending the block.
    bool IsStatusLine(const std::string& line);
}
