/*
 * Finds the running executable through /proc/self/exe and derives the application path from it.
 * Both results sit in function statics: the bundle keeps the path known when Get() is first
 * called, whatever SetExecutablePath gives later.
 */
#include "Platform/Foundation/MainBundle.h"
#include <climits>
#include <unistd.h>

namespace MainBundle
{
    std::string ApplicationPathForExecutable(const std::string& executablePath)
    {
        const std::string marker = "/Contents/MacOS/";
        const size_t slash = executablePath.rfind('/');
        // A shorter prefix cannot hold the marker, and the subtraction below would wrap around.
        if (slash == std::string::npos || slash + 1 < marker.size())
            return executablePath;
        const size_t start = slash + 1 - marker.size();
        // For "/opt/App/Contents/MacOS/run" the last slash is at 23 and start is 8, giving
        // "/opt/App". A start of 0 would leave an empty path.
        if (start > 0 && executablePath.compare(start, marker.size(), marker) == 0)
            return executablePath.substr(0, start);
        return executablePath;
    }

    namespace
    {
        std::string& ExecutablePath()
        {
            static std::string path = [] {
                char text[PATH_MAX];
                // readlink writes no terminator, so length marks the end.
                const ssize_t length = readlink("/proc/self/exe", text, sizeof(text) - 1);
                return length > 0 ? std::string(text, size_t(length)) : std::string();
            }();
            return path;
        }
    }

    const std::string& GetExecutablePath() { return ExecutablePath(); }

    void SetExecutablePath(const std::string& path) { ExecutablePath() = path; }

    const Bundle& Get()
    {
        static const Bundle bundle(ApplicationPathForExecutable(GetExecutablePath()));
        return bundle;
    }
}
