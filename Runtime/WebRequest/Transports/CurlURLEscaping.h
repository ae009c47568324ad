#pragma once
// The URL a script gives, made fit for libcurl before either transport sees
// it. libcurl refuses a raw space or control byte ("URL using bad/illegal
// format"), and games build local URLs as "file://" + path, where the path
// (persistentDataPath's "Application Support" among them) may hold any byte.
#include <string>

namespace CurlURLEscaping
{
    // The URL with each byte libcurl refuses, or a server or libcurl's file
    // reader would take for something else, written as "%XX": bytes up to
    // the space, 127 and every byte above it, and a "%" that starts no
    // escape of two hex digits. A file URL's "?" and "#" are a path's too;
    // in any other URL they keep their meaning (query, fragment), and the
    // host part is left as given. Valid escapes are kept, so a URL that
    // needs nothing comes back byte for byte.
    std::string EscapeForTransport(const std::string& url);

    // Whether the URL starts with "file:" (any letter case).
    bool IsLocalFile(const std::string& url);
}
