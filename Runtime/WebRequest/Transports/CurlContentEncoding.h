#pragma once
// The content encoding a response declares. Both libcurl transports ask
// servers for the identity encoding only; a body in another encoding that
// the request did not ask for is refused rather than decoded, so what a
// download holds is what the server sent.
#include <cstddef>
#include <string>

namespace CurlContentEncoding
{
    // For a "Content-Encoding" header line with a value other than
    // "identity": true, with the value in encoding. False for other lines.
    bool ParseEncodedLine(const char* line, size_t length, std::string& encoding);
    // Whether a request header of that name asks for encodings itself.
    bool IsAcceptEncodingHeader(const std::string& name);
}
