/*
 * Turns a web request's result code into its fixed English text through an array indexed by the
 * code itself.
 */
#include "Runtime/WebRequest/WebError.h"

namespace
{
    // The position is the code, so the order must follow the WebError enum: "Malformed URL" stands
    // at index 5, kWebErrorMalformedURL. The two leading nulls are the successes 0 and 1. A text
    // left out would shift the later ones and leave a null at the end without a compile error.
    const char* const kWebErrorTexts[kWebErrorCount] = {
        nullptr,
        nullptr,
        "Unknown Error",
        "Backend Initialization Error",
        "Unsupported Protocol",
        "Malformed URL",
        "Cannot resolve proxy",
        "Cannot resolve destination host",
        "Cannot connect to destination host",
        "Access denied",
        "Generic/unknown HTTP error",
        "Unable to write data",
        "Unable to read data",
        "Out of memory",
        "Request timeout",
        "Error during HTTP POST transmission",
        "Unable to complete SSL connection",
        "Request aborted",
        "Redirect limit exceeded",
        "Received no data in response",
        "Destination host does not support SSL",
        "Failed to transmit data",
        "Failed to receive data",
        "Destination host has an erroneous SSL certificate",
        "Unable to load SSL Cipher for verification",
        "SSL CA certificate error",
        "Unrecognized content-encoding",
        "Login failed",
        "SSL shutdown failed",
        "Redirect limit is invalid",
        "Encountered invalid redirect (missing Location header?)",
        "Cannot modify request at this time",
        "Header name contains invalid characters",
        "Header value contains invalid characters",
        "Cannot override system-specified headers",
        "Request already transmitted",
        "Invalid HTTP Method",
        "Not implemented",
    };
}

const char* GetWebErrorString(int code)
{
    // The parameter is a plain int, so it is checked before indexing: 37 is the last valid code,
    // while -1 and 38 give null.
    if (code < 0 || code >= kWebErrorCount)
        return nullptr;
    return kWebErrorTexts[code];
}
