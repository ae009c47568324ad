#pragma once
// The header and trailer lines of a reply as both libcurl transports read
// them: one parser for every field of a transfer. libcurl hands them over
// one physical line a call; a field folded onto the next line (one that
// begins with a blank or a tab) is joined here, so that every field is read
// whole, and header names compare without case.
//
// Every line counts against one budget of lines and bytes, headers of every
// answer (an interim 100, a redirect) and the trailers after a chunked body
// together, so a reply cannot grow either without end. A field name holds
// token characters only (no blank before its colon) and a length holds
// digits only, and an answer's lengths agree; anything else refuses the
// reply with a line naming the field.
#include "Runtime/WebRequest/Transports/CurlChunkFraming.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CurlHeaderLines
{
public:
    static const size_t kMaxLines = 1000;
    static const size_t kMaxBytes = 256 * 1024;

    struct Field
    {
        // The whole line, its line end dropped; a fold joined by one blank.
        std::string line;
        bool folded = false;
        // Sent after the final answer's header block: a trailer, which
        // describes nothing the transfer acts on.
        bool trailer = false;
    };

    // One physical line; appends to `complete` what it completes: the held
    // field, when the line starts another or ends the block, and the status
    // line or the blank line that ends the block themselves. False once the
    // reply is refused (Refusal says why); it then stays refused.
    bool Feed(const char* data, size_t length, std::vector<Field>& complete);
    const std::string& Refusal() const { return m_Refusal; }
    // Whether the final answer's header block has ended.
    bool HeadersDone() const { return m_HeadersDone; }
    // Lets the handle hand over the raw bytes of a chunked body too (its
    // debug hook), so that a fault in their framing is named.
    void WatchRawBody(void* curlHandle);
    // The hook's way in: bytes as they came off the wire.
    void FeedRawBody(const char* data, size_t length);
    // What libcurl's failure means when it comes from a line it reads for
    // this parser or from the chunk framing around them: a header or trailer
    // line longer than libcurl takes, a malformed chunk size, a line
    // libcurl's header store refuses. For a transfer libcurl ended well, a
    // fault in the chunk framing it read past. Empty otherwise.
    std::string ExplainTransferFailure(int curlCode, const char* curlText) const;

    // The longest lines libcurl 7.88 takes, line end included: a header
    // line's buffer is CURL_MAX_HTTP_HEADER bytes and a trailer's 4096, each
    // with room for a terminator.
    static const size_t kLongestHeaderLine = 102399;
    static const size_t kLongestTrailerLine = 4095;

private:
    bool Refuse(const std::string& why);
    // The name of a field's first line: token characters up to the colon.
    bool JudgeName(const std::string& line);
    // Judges a whole field's value and appends it; false when it is refused.
    bool Complete(const Field& field, std::vector<Field>& complete);
    // An answer begins: what was read of the one before no longer counts.
    void StartAnswer();

    Field m_Held;
    bool m_Holding = false;
    size_t m_Lines = 0;
    size_t m_Bytes = 0;
    long m_Status = 0;
    bool m_HeadersDone = false;
    // The last line was a status line.
    bool m_AfterStatusLine = false;
    // The answer's first length, to which any other must be equal.
    bool m_HasLength = false;
    std::uint64_t m_Length = 0;
    bool m_Chunked = false;
    CurlChunkFraming m_Framing;
    std::string m_Refusal;
};

namespace CurlHeaderField
{
    // The value of a field line whose name is `name` (any case), trimmed;
    // false for a field of another name.
    bool ValueOf(const std::string& line, const char* name, std::string& value);
    // A "Content-Length" field whose value is digits alone that fit 64 bits.
    bool ContentLength(const std::string& line, std::uint64_t& value);
    // For a "Transfer-Encoding" field: true, with the first coding other
    // than "chunked" in coding, when it names one. Neither transport asks for
    // a transfer coding, so such a body is refused rather than decoded.
    bool UnaskedTransferCoding(const std::string& line, std::string& coding);
    // Whether the line is a status line or the blank line ending the block.
    bool IsStatusLine(const std::string& line);
    // A "Transfer-Encoding" field that names the chunked coding.
    bool IsChunked(const std::string& line);
    // Outside text as a message quotes it: bounded, control bytes escaped.
    std::string Quoted(const std::string& text);
}
