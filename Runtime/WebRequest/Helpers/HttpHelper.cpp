#include "Runtime/WebRequest/Helpers/HttpHelper.h"

#include "Runtime/Utilities/Word.h"
#include "Runtime/WebRequest/Transports/CurlURLEscaping.h"

#include <curl/curl.h>

#include <cstring>

const char HttpHelper::kSeparatorChars[] = "()<>@,;:\\\"/[]?={}";
const char* const HttpHelper::kResponseHeadersWithComments[] = {"User-Agent"};
const size_t HttpHelper::kResponseHeadersWithCommentsLen =
    sizeof(HttpHelper::kResponseHeadersWithComments) / sizeof(HttpHelper::kResponseHeadersWithComments[0]);

bool HttpHelper::IsHeaderNameValid(const std::string& name)
{
    for (char ch : name)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c > 0x7E || std::strchr(kSeparatorChars, c) != nullptr)
            return false;
    }
    return true;
}

bool HttpHelper::IsHeaderValueValid(const std::string& value, bool allowComments)
{
    bool quoted = false;
    int commentDepth = 0;
    const size_t length = value.size();
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '\\')
        {
            if (!quoted)
                return false;
            ++i;  // the escaped byte is taken as it is
            continue;
        }
        if (c == '"')
        {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == '(' || c == ')'))
        {
            if (!allowComments)
                return false;
            if (c == '(')
                ++commentDepth;
            else if (commentDepth == 0)
                return false;
            else
                --commentDepth;
            continue;
        }
        if (c == '\r')
        {
            // Only a folded line: CR LF then a space or a tab.
            if (i + 2 >= length || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
            continue;
        }
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return !quoted && commentDepth == 0;
}

bool HttpHelper::IsCommentAllowedInHeader(const std::string& name)
{
    for (size_t i = 0; i < kResponseHeadersWithCommentsLen; ++i)
        if (StrICmp(name.c_str(), kResponseHeadersWithComments[i]) == 0)
            return true;
    return false;
}

bool HttpHelper::IsRedirectCode(long code)
{
    return (code >= kFirstRedirectCode && code <= kLastRedirectCode && code != 304 && code != 306) ||
           code == kPermanentRedirectCode;
}

std::string HttpHelper::ResolveLocation(const std::string& requestUrl, const std::string& location)
{
    CURLU* url = curl_url();
    if (url == nullptr)
        return location;
    // Both as the transport hands them to libcurl, which refuses a raw space.
    const std::string base = CurlURLEscaping::EscapeForTransport(requestUrl);
    std::string resolved = CurlURLEscaping::EscapeForTransport(location);
    // Setting a relative URL over a full one resolves it against that one.
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, resolved.c_str(), 0) == CURLUE_OK)
    {
        char* text = nullptr;
        if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr)
            resolved = text;
        curl_free(text);
    }
    curl_url_cleanup(url);
    return resolved;
}
