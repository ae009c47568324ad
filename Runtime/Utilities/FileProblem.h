#pragma once
// Why a file on disk cannot be read, in the system's own terms, worded to
// follow "The file '<path>' ...": "is missing", "is a folder", "is a symbolic
// link that loops", "is a symbolic link to '<target>', which is missing",
// "is not a regular file", "leads through /proc/self/fd ..." and the other
// links the process holds (DescribeHeldLink), "cannot be read: <the
// system's reason>". Empty when the file opens for reading as
// OpenWithoutDescriptorLinks opens it. It looks at the disk only: a file of a
// mounted archive is the archive's business.
#include <string>

std::string DescribeFileProblem(const std::string& path);

// The same wording for an open of the path that failed with the error
// (errno), as the open met it: a later look may find the file fine.
std::string DescribeOpenFailure(const std::string& path, int error);

// Opens a file for reading without blocking (a pipe with no writer never
// holds the caller), following links but not a link to a file a process
// holds open (/proc/self/fd/N, /dev/stdin and the like): that leads to
// whatever the process was handed, not to a place on the disk; nor through
// the other links it holds (/proc/self/root, /proc/self/cwd). The kernel
// refuses those where it has openat2, a walk of the links where it has not
// (or a filter refuses the call). -1 with errno set, ELOOP for such a link
// as for a loop.
int OpenWithoutDescriptorLinks(const std::string& path);
