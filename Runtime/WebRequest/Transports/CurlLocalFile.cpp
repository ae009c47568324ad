#include "Runtime/WebRequest/Transports/CurlLocalFile.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Named: the loading library builds its units together.
namespace CurlLocalFileDetail
{
    // The path libcurl's file reader opens: the URL's path part, unescaped
    // (control bytes too, which libcurl's own decoding for a URL's parts
    // refuses); false for one it would not open, such as one holding a 0.
    bool DecodedPath(const std::string& url, std::string& path)
    {
        CURLU* parsed = curl_url();
        if (parsed == nullptr)
            return false;
        char* escaped = nullptr;
        char* decoded = nullptr;
        int length = 0;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PATH, &escaped, 0) == CURLUE_OK && escaped != nullptr)
            decoded = curl_easy_unescape(nullptr, escaped, 0, &length);
        const bool opened = decoded != nullptr && std::strlen(decoded) == size_t(length);
        if (opened)
            path.assign(decoded, size_t(length));
        curl_free(decoded);
        curl_free(escaped);
        curl_url_cleanup(parsed);
        return opened;
    }

    std::string Quoted(const std::string& path)
    {
        return "'" + path + "'";
    }
}

namespace CurlLocalFile
{
    std::string Refusal(const std::string& url)
    {
        std::string path;
        // A URL libcurl cannot read is refused by libcurl itself, by name.
        if (!CurlLocalFileDetail::DecodedPath(url, path))
            return std::string();
        struct stat status = {};
        if (stat(path.c_str(), &status) != 0)
            return CurlLocalFileDetail::Quoted(path) + ": " + std::strerror(errno);
        if (S_ISDIR(status.st_mode))
            return CurlLocalFileDetail::Quoted(path) + " is a folder, not a file";
        if (!S_ISREG(status.st_mode))
            return CurlLocalFileDetail::Quoted(path) + " is a pipe, socket or device, not a file";
        if (access(path.c_str(), R_OK) != 0)
            return CurlLocalFileDetail::Quoted(path) + ": " + std::strerror(errno);
        return std::string();
    }
}
