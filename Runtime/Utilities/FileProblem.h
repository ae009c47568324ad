#pragma once
// Why a file on disk cannot be read, in the system's own terms, worded to
// follow "The file '<path>' ...": "is missing", "is a folder", "is a symbolic
// link that loops", "is a symbolic link to '<target>', which is missing",
// "is not a regular file", "cannot be read: <the system's reason>". Empty when
// the file opens for reading. It looks at the disk only: a file of a mounted
// archive is the archive's business.
#include <string>

std::string DescribeFileProblem(const std::string& path);
