#pragma once
// The real directories a walk of the disk has entered, by device and inode,
// so that links leading back into them are not followed again: a link to an
// ancestor would otherwise be walked until the stack overflows.
#include "Runtime/Utilities/vector_set.h"
#include <sys/stat.h>
#include <utility>

struct VisitedFolders
{
    // False when the folder was entered before.
    bool Enter(const struct stat& info) { return folders.insert(std::make_pair(info.st_dev, info.st_ino)).second; }
    // False when it was entered before or cannot be examined.
    bool Enter(const char* nativePath)
    {
        struct stat info;
        return stat(nativePath, &info) == 0 && Enter(info);
    }

    vector_set<std::pair<dev_t, ino_t>> folders;
};
