#include "Runtime/Utilities/FileProblem.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

int OpenWithoutDescriptorLinks(const std::string& path)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    open_how how;
    memset(&how, 0, sizeof(how));
    how.flags = flags;
    how.resolve = RESOLVE_NO_MAGICLINKS;
    const int descriptor = int(syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof(how)));
    // A kernel without the call follows every link.
    if (descriptor >= 0 || errno != ENOSYS)
        return descriptor;
    return open(path.c_str(), flags);
}

std::string DescribeFileProblem(const std::string& path)
{
    const int descriptor = OpenWithoutDescriptorLinks(path);
    if (descriptor < 0)
    {
        const int error = errno;
        if (error == ENOENT)
            return DescribeMissing(path);
        if (error == ELOOP)
        {
            // What a plain open reaches, a loop does not.
            const int through = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (through >= 0)
            {
                close(through);
                return "leads through /proc/self/fd to a file the process was handed (as /dev/stdin does), not to a "
                       "file on the disk";
            }
            return "is a symbolic link that loops (" + std::string(strerror(error)) + ")";
        }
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
