#include "Runtime/WebRequest/Transports/CurlURLEscaping.h"
#include "Runtime/Utilities/HexDigits.h"

#include <strings.h>

// Named: the loading library builds its units together.
namespace CurlURLEscapingDetail
{
    bool StartsAnEscape(const std::string& url, size_t at)
    {
        return at + 2 < url.size() && HexDigitValue(url[at + 1]) >= 0 && HexDigitValue(url[at + 2]) >= 0;
    }

    // Whether the byte at i goes to libcurl as it is.
    bool KeptAsGiven(const std::string& url, size_t i, bool localFile)
    {
        const unsigned char byte = static_cast<unsigned char>(url[i]);
        if (byte <= 0x20 || byte >= 0x7f)
            return false;
        if (localFile && (byte == '?' || byte == '#'))
            return false;
        return byte != '%' || StartsAnEscape(url, i);
    }

    // Where the part after the host starts: past "<scheme>://" and the host
    // up to the first "/", "?" or "#"; without a scheme libcurl guesses one
    // and reads the text from its start as the host.
    size_t PathStart(const std::string& url)
    {
        const size_t separator = url.find("://");
        const size_t host = separator == std::string::npos ? 0 : separator + 3;
        const size_t path = url.find_first_of("/?#", host);
        return path == std::string::npos ? url.size() : path;
    }
}

namespace CurlURLEscaping
{
    bool IsLocalFile(const std::string& url)
    {
        return strncasecmp(url.c_str(), "file:", 5) == 0;
    }

    std::string EscapeForTransport(const std::string& url)
    {
        const bool localFile = IsLocalFile(url);
        const size_t start = localFile ? 5 : CurlURLEscapingDetail::PathStart(url);
        std::string escaped = url.substr(0, start);
        escaped.reserve(url.size());
        for (size_t i = start; i < url.size(); ++i)
        {
            const unsigned char byte = static_cast<unsigned char>(url[i]);
            if (CurlURLEscapingDetail::KeptAsGiven(url, i, localFile))
            {
                escaped += char(byte);
                continue;
            }
            escaped += '%';
            escaped += "0123456789ABCDEF"[byte >> 4];
            escaped += "0123456789ABCDEF"[byte & 0xF];
        }
        return escaped;
    }
}
