#include "Runtime/Utilities/FileProblem.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // A link whose target is gone reads as missing; its target says more.
    std::string DescribeMissing(const std::string& path)
    {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return "is missing";
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
        if (length <= 0)
            return "is missing";
        return "is a symbolic link to '" + std::string(target, size_t(length)) + "', which is missing";
    }
}

std::string DescribeFileProblem(const std::string& path)
{
    // Non-blocking: a FIFO in the file's place must not stall the caller.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
    {
        const int error = errno;
        if (error == ENOENT)
            return DescribeMissing(path);
        if (error == ELOOP)
            return "is a symbolic link that loops (" + std::string(strerror(error)) + ")";
        if (error == EISDIR)
            return "is a folder";
        return "cannot be read: " + std::string(strerror(error));
    }
    struct stat info;
    std::string problem;
    if (fstat(descriptor, &info) != 0)
        problem = "cannot be read: " + std::string(strerror(errno));
    else if (S_ISDIR(info.st_mode))
        problem = "is a folder";
    else if (!S_ISREG(info.st_mode))
        problem = "is not a regular file";
    close(descriptor);
    return problem;
}
