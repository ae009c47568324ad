// A reply's header blocks and trailers as both libcurl transports read them:
// the input split after each line feed into the physical lines libcurl hands
// over (a blank line after a final status turns the lines after it into
// trailers), joined into whole fields under the one budget, every field
// through the readers of its value, and the whole input as the raw chunked
// body the framing follower reads.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/WebRequest/Transports/CurlContentEncoding.h"
#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    CurlHeaderLines lines;
    std::vector<CurlHeaderLines::Field> fields;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    bool refused = false;
    for (size_t i = 0; i < size && !refused; ++i)
        if (data[i] == '\n' || i + 1 == size)
        {
            refused = !lines.Feed(text + start, i + 1 - start, fields);
            start = i + 1;
        }
    // A refusal sticks and says why.
    if (refused && (lines.Refusal().empty() || lines.Feed("x: y\r\n", 6, fields)))
        __builtin_trap();
    // The same bytes as a raw chunked body, as the debug hook hands it over.
    lines.FeedRawBody(text, size);
    lines.ExplainTransferFailure(43, "Failed reading the chunked-encoded stream");
    lines.ExplainTransferFailure(56, "Out of memory in chunked-encoding");
    lines.ExplainTransferFailure(27, "");
    for (const CurlHeaderLines::Field& field : fields)
    {
        std::string value;
        std::uint64_t length = 0;
        CurlHeaderField::IsStatusLine(field.line);
        CurlHeaderField::ValueOf(field.line, "Content-Type", value);
        CurlHeaderField::ContentLength(field.line, length);
        CurlHeaderField::UnaskedTransferCoding(field.line, value);
        CurlContentEncoding::ParseEncodedLine(field.line.data(), field.line.size(), value);
    }
    return 0;
}
