#include "Runtime/Utilities/FileUtilities.h"
#include <cerrno>
#include <sys/stat.h>

namespace
{
    bool IsDirectory(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
}

bool CreateDirectoryRecursive(const std::string& pathName)
{
    if (pathName.empty())
        return false;
    for (size_t end = pathName.find('/', 1); ; end = pathName.find('/', end + 1))
    {
        std::string partial = pathName.substr(0, end);
        if (!partial.empty() && partial.back() != '/' && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    return IsDirectory(pathName);
}
