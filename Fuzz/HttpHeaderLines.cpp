// A reply's header block as both libcurl transports read it: the input split
// after each line feed into the physical lines libcurl hands over, joined
// into whole fields, and every field through the readers of its value.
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
    for (size_t i = 0; i < size; ++i)
        if (data[i] == '\n' || i + 1 == size)
        {
            lines.Feed(text + start, i + 1 - start, fields);
            start = i + 1;
        }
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
