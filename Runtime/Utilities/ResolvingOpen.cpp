#include "Runtime/Utilities/ResolvingOpen.h"
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace
{
    // Set once the call is found refused whatever it opens: a filter stays
    // for the life of the process, and a kernel keeps its calls.
    std::atomic<bool> gCallRefused{false};

    int CallOpenat2(int folder, const char* path, int flags, uint64_t resolve)
    {
        open_how how;
        memset(&how, 0, sizeof(how));
        how.flags = uint64_t(flags);
        how.resolve = resolve;
        return int(syscall(SYS_openat2, folder, path, &how, sizeof(how)));
    }

    // Answers a filter may give for the call, or an older kernel for flags
    // it does not know; each is also some path's own answer.
    bool MayRefuseTheCall(int error)
    {
        return error == EPERM || error == EACCES || error == EINVAL || error == E2BIG;
    }

    // Whether the call fails so for the root folder too, opened beneath
    // itself as a bare place: no rule, permission or link refuses that one.
    bool RefusedWhateverItOpens(int error, uint64_t resolve)
    {
        const int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0)
            return false;
        const int probe = CallOpenat2(root, ".", O_PATH | O_DIRECTORY | O_CLOEXEC, resolve);
        const int probeError = errno;
        if (probe >= 0)
            close(probe);
        close(root);
        return probe < 0 && probeError == error;
    }

    // The kernel's own bound on links in one walk.
    const int kMostLinks = 40;

    // The components of a path in order; a trailing "/" leaves an empty
    // last one (a folder asked for).
    std::vector<std::string> Components(const std::string& path)
    {
        std::vector<std::string> components;
        size_t start = path[0] == '/' ? 1 : 0;
        while (start <= path.size())
        {
            size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            components.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        return components;
    }

    // Onto the stack of components still to walk, the first on top.
    void PushComponents(const std::string& path, std::vector<std::string>& pending)
    {
        const std::vector<std::string> components = Components(path);
        pending.insert(pending.end(), components.rbegin(), components.rend());
    }

    std::string Joined(const std::vector<std::string>& components)
    {
        std::string joined;
        for (const std::string& component : components)
            joined += "/" + component;
        return joined.empty() ? "/" : joined;
    }

    // procfs names its own folders by relative names (/proc/self,
    // /proc/mounts); a link the process holds names what it holds: an
    // absolute path, or "<kind>:[<inode>]" for a pipe, socket or namespace.
    bool IsHeldLink(const std::string& folder, const std::string& target)
    {
        struct statfs info;
        if (statfs(folder.c_str(), &info) != 0 || info.f_type != PROC_SUPER_MAGIC)
            return false;
        return target.empty() || target[0] == '/' || target.find(':') != std::string::npos;
    }

    LinkWalk Failed(int error, const std::string& heldLink = std::string())
    {
        LinkWalk walk;
        walk.error = error;
        walk.heldLink = heldLink;
        return walk;
    }
}

int OpenWithResolveRules(int folder, const char* path, int flags, uint64_t resolve)
{
    if (gCallRefused.load(std::memory_order_relaxed))
    {
        errno = ENOSYS;
        return -1;
    }
    const int descriptor = CallOpenat2(folder, path, flags, resolve);
    if (descriptor >= 0)
        return descriptor;
    const int error = errno;
    if (error == ENOSYS || (MayRefuseTheCall(error) && RefusedWhateverItOpens(error, resolve)))
    {
        // Flags one kernel lacks are a matter of those flags, not the call.
        if (error != EINVAL && error != E2BIG)
            gCallRefused.store(true, std::memory_order_relaxed);
        errno = ENOSYS;
        return -1;
    }
    errno = error;
    return -1;
}

LinkWalk WalkWithoutHeldLinks(const std::string& path)
{
    if (path.empty())
        return Failed(ENOENT);
    if (path.size() >= PATH_MAX)
        return Failed(ENAMETOOLONG);
    std::vector<std::string> reached, pending;
    if (path[0] != '/')
    {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof(folder)) == nullptr)
            return Failed(errno);
        for (const std::string& component : Components(folder))
            if (!component.empty())
                reached.push_back(component);
    }
    PushComponents(path, pending);
    int links = 0;
    while (!pending.empty())
    {
        const std::string name = pending.back();
        pending.pop_back();
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
        {
            if (!reached.empty())
                reached.pop_back();
            continue;
        }
        const std::string folder = Joined(reached);
        const std::string candidate = (reached.empty() ? std::string() : folder) + "/" + name;
        struct stat info;
        if (lstat(candidate.c_str(), &info) != 0)
            return Failed(errno);
        if (!S_ISLNK(info.st_mode))
        {
            // The kernel walks on only through folders, even for "." or "/".
            if (!S_ISDIR(info.st_mode) && !pending.empty())
                return Failed(ENOTDIR);
            reached.push_back(name);
            continue;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(candidate.c_str(), target, sizeof(target));
        if (length < 0)
            return Failed(errno);
        if (size_t(length) >= sizeof(target))
            return Failed(ENAMETOOLONG);
        const std::string leadsTo(target, size_t(length));
        if (IsHeldLink(folder, leadsTo))
            return Failed(ELOOP, candidate);
        if (++links > kMostLinks || leadsTo.empty())
            return Failed(leadsTo.empty() ? ENOENT : ELOOP);
        if (leadsTo[0] == '/')
            reached.clear();
        PushComponents(leadsTo, pending);
    }
    LinkWalk walk;
    walk.place = Joined(reached);
    return walk;
}

std::string DescribeHeldLink(const std::string& heldLink)
{
    // This process's own links read as /proc/self, as a user links them.
    std::string shown = heldLink;
    const std::string own = "/proc/" + std::to_string(getpid()) + "/";
    if (shown.compare(0, own.size(), own) == 0)
        shown = "/proc/self/" + shown.substr(own.size());
    const size_t slash = shown.rfind('/');
    const std::string holder = shown.substr(0, slash), name = shown.substr(slash + 1);
    if (holder.size() >= 3 && holder.compare(holder.size() - 3, 3, "/fd") == 0)
        return "leads through " + holder +
               " to a file the process was handed (as /dev/stdin does), not to a file on the disk";
    if (name == "root")
        return "leads through " + shown + ", the process's own view of its root folder, not to a file on the disk";
    if (name == "cwd")
        return "leads through " + shown + ", the process's own working folder, not to a file on the disk";
    if (name == "exe")
        return "leads through " + shown + ", the process's own executable, not to a file on the disk";
    return "leads through " + shown + ", a link the process holds, not to a file on the disk";
}
