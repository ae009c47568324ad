#pragma once
// Whole jobs on one path through the installed file system. "Made absolute"
// means joined to the current directory unless already absolute.
#include <string>

std::string PathToAbsolutePath(const std::string& path);

// Creates one folder (the parent must exist). True when a folder is there
// afterwards; false when a file is. A failure other than an existing file
// prints "CreateDirectory '<path>' failed: <reason>" to the console.
bool CreateDirectory(const std::string& path);
bool IsDirectoryCreated(const std::string& path);
// A file that is not a folder.
bool IsFileCreated(const std::string& path);

class File
{
public:
    static std::string GetCurrentDirectory();
};
