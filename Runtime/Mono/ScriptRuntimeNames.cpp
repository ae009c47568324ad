/*
 * Turns names into forms the script runtime can open. External names are tried against the
 * encodings listed in the environment, in order, and come back unchanged when none fits. Folder
 * paths come back as they are or as an alias under /proc/self/fd; the aliases sit in one map
 * behind a mutex, shared by the calling threads. File paths go through the folder function and
 * keep their last component as it is.
 */
#include "Runtime/Mono/ScriptRuntimeNames.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace
{
    // Longer paths go through a descriptor: the runtime's own path handling
    // is not trusted near the system's limit.
    const size_t kLongestDirectPath = 1000;

    // The whole text in the encoding, or false when it holds a character the
    // encoding has not.
    bool ConvertFromUTF8(const std::string& utf8, const char* encoding, std::string& converted)
    {
        iconv_t conversion = iconv_open(encoding, "UTF-8");
        if (conversion == reinterpret_cast<iconv_t>(-1))
            return false;
        converted.clear();
        char* in = const_cast<char*>(utf8.data());
        size_t inLeft = utf8.size();
        bool whole = true;
        // The last round, without input, ends a stateful encoding's shift.
        for (bool flushed = false; whole && !flushed;)
        {
            char buffer[256];
            char* out = buffer;
            size_t outLeft = sizeof(buffer);
            flushed = inLeft == 0;
            const size_t result =
                flushed ? iconv(conversion, nullptr, nullptr, &out, &outLeft) : iconv(conversion, &in, &inLeft, &out, &outLeft);
            converted.append(buffer, size_t(out - buffer));
            if (result == size_t(-1))
            {
                // E2BIG means only that the 256-byte buffer filled up, so another round follows,
                // and a final flush that ran out of room is repeated. Other errors, such as a
                // character the encoding lacks, end the loop with false.
                whole = errno == E2BIG;
                flushed = false;
            }
        }
        iconv_close(conversion);
        return whole;
    }
}

std::string ScriptRuntimeExternalName(const std::string& utf8)
{
    const char* list = getenv("MONO_EXTERNAL_ENCODINGS");
    if (list == nullptr)
        return utf8;
    const std::string encodings = list;
    for (size_t start = 0; start < encodings.size();)
    {
        size_t colon = encodings.find(':', start);
        if (colon == std::string::npos)
            colon = encodings.size();
        const std::string encoding = encodings.substr(start, colon - start);
        // In "latin1:ISO-8859-15" the colon is at 6, so the next name starts at 7. After the last
        // name start lies past the end and the loop stops.
        start = colon + 1;
        if (encoding.empty())
            continue;
        std::string converted;
        const char* name = encoding == "default_locale" ? nl_langinfo(CODESET) : encoding.c_str();
        if (ConvertFromUTF8(utf8, name, converted))
            return converted;
    }
    return utf8;
}

std::string ScriptRuntimeFolderPath(const std::string& folder)
{
    if (folder.size() <= kLongestDirectPath && IsWellFormedUTF8(folder))
        return folder;
    static std::mutex mutex;
    static std::map<std::string, std::string> aliases;
    std::lock_guard<std::mutex> guard(mutex);
    const auto known = aliases.find(folder);
    if (known != aliases.end())
        return known->second;
    // The descriptor is left open because the alias is valid only while it is. A failed open is
    // not remembered, so a later call tries again.
    const int descriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return folder;
    const std::string alias = "/proc/self/fd/" + std::to_string(descriptor);
    aliases.emplace(folder, alias);
    return alias;
}

std::string ScriptRuntimeFilePath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // Without a slash, or with only the root's, there is no folder part to replace.
    if (slash == std::string::npos || slash == 0)
        return path;
    return ScriptRuntimeFolderPath(path.substr(0, slash)) + path.substr(slash);
}
