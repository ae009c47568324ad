#pragma once
// What a file URL may name before libcurl opens it: a regular file, or a
// link to one. libcurl's file reader opens whatever the path names, so a
// pipe without a writer would hold the transfer's thread, and the quit that
// waits for it, for good, and a device would be read without end. Shared by
// the web requests and the legacy downloads.
#include <string>

namespace CurlLocalFile
{
    // For a file URL as the transport hands it to libcurl (escaped): empty
    // when its path names a regular file this process may read; otherwise
    // why not, naming the path ("'/a/b' is a folder, not a file").
    std::string Refusal(const std::string& url);
}
