#pragma once
// Syntax rules for request header names and values, the status ranges of
// HTTP and the resolution of redirect targets.
#include <cstddef>
#include <string>

class HttpHelper
{
public:
    // The token separators a header name may not hold.
    static const char kSeparatorChars[];
    // Headers whose values may carry parenthesised comments.
    static const char* const kResponseHeadersWithComments[];
    static const size_t kResponseHeadersWithCommentsLen;

    static constexpr int kFirstCode = 100;
    static constexpr int kLastCode = 505;
    static constexpr int kFirstRedirectCode = 300;
    static constexpr int kLastRedirectCode = 307;
    static constexpr int kPermanentRedirectCode = 308;
    static constexpr int kFirstErrorCode = 400;
    static constexpr int kLastErrorCode = 505;

    // Every byte printable ASCII and no separator; the empty name passes.
    static bool IsHeaderNameValid(const std::string& name);
    static bool IsHeaderValueValid(const std::string& value, bool allowComments);
    static bool IsCommentAllowedInHeader(const std::string& name);
    // True for 300 to 307 but 304 (not modified) and 306 (unused), and for
    // 308, which servers send for a permanent move that keeps the method.
    static bool IsRedirectCode(long code);
    // A Location against the URL it answered: absolute ones stay as they
    // are, relative ones resolve by RFC 3986, both escaped as the transport
    // escapes them (CurlURLEscaping.h). The escaped location itself when the
    // two do not form a URL.
    static std::string ResolveLocation(const std::string& requestUrl, const std::string& location);
};
