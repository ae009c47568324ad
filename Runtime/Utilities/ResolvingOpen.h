#pragma once
// Opening a file with the kernel's openat2, which holds the walk to rules of
// its own (RESOLVE_BENEATH, RESOLVE_NO_MAGICLINKS), and the walk that keeps
// the rule against links the process holds where the call is not there.
#include <cstdint>
#include <string>

// openat2(folder, path, {flags, 0, resolve}): the descriptor, or -1 with errno
// set. Where the kernel has no such call (before 5.6) or refuses the call
// itself, whatever it would open (a sandbox's filter answering EPERM or
// EACCES, EINVAL or E2BIG for what an older kernel does not know), errno is
// ENOSYS: callers take that one answer for "no such call here". Any other
// errno is the path's own answer.
int OpenWithResolveRules(int folder, const char* path, int flags, uint64_t resolve);

// A path walked as the kernel walks it, link by link, except a link the
// process holds: /proc/<pid>/fd/<n> (what /dev/stdin and /dev/fd/<n> lead
// to), /proc/<pid>/root, /proc/<pid>/cwd, /proc/<pid>/exe and their kin,
// which name whatever the process holds rather than a place on the disk.
struct LinkWalk
{
    // 0, or the errno of the step that failed: ELOOP for a loop and for a
    // held link, as openat2 with RESOLVE_NO_MAGICLINKS refuses one.
    int error = 0;
    // The path with every link resolved, when error is 0.
    std::string place;
    // The held link the walk stopped at ("/proc/<pid>/fd/0"), else empty.
    std::string heldLink;
};
LinkWalk WalkWithoutHeldLinks(const std::string& path);

// The walk's first words on a held link, worded to follow "The file '<path>'
// ...": "leads through /proc/self/fd to a file the process was handed (as
// /dev/stdin does), not to a file on the disk" and its kin for the root, the
// working folder, the executable and the other held links.
std::string DescribeHeldLink(const std::string& heldLink);
