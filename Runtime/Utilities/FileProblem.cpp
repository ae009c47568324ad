#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/ResolvingOpen.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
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

int OpenWithoutDescriptorLinks(const std::string& path)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int descriptor = OpenWithResolveRules(AT_FDCWD, path.c_str(), flags, RESOLVE_NO_MAGICLINKS);
    if (descriptor >= 0 || errno != ENOSYS)
        return descriptor;
    // Without the call the walk refuses what the kernel would, and the
    // place it reached is opened, no link left in its last step.
    const LinkWalk walk = WalkWithoutHeldLinks(path);
    if (walk.error != 0)
    {
        errno = walk.error;
        return -1;
    }
    return open(walk.place.c_str(), flags | O_NOFOLLOW);
}

std::string DescribeOpenFailure(const std::string& path, int error)
{
    if (error == ENOENT)
        return DescribeMissing(path);
    if (error == ELOOP)
    {
        // A held link on the way is the cause, whatever lies behind it.
        const LinkWalk walk = WalkWithoutHeldLinks(path);
        if (!walk.heldLink.empty())
            return DescribeHeldLink(walk.heldLink);
        return "is a symbolic link that loops (" + std::string(strerror(error)) + ")";
    }
    if (error == EISDIR)
        return "is a folder";
    return "cannot be read: " + std::string(strerror(error));
}

std::string DescribeFileProblem(const std::string& path)
{
    const int descriptor = OpenWithoutDescriptorLinks(path);
    if (descriptor < 0)
        return DescribeOpenFailure(path, errno);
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
