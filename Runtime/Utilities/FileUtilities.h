#pragma once
#include "Runtime/Utilities/DateTime.h"
// Convenience operations on files and folders over the installed file
// system: create-if-missing, delete-if-present, moves, recursive folder
// creation, unique temporary names, well-known folders, paths relative to the
// working folder, modification times, links and the names folder scans skip.
// Paths use '/' separators.
#include <cstddef>
#include <string>

// If something exists there, whether it is a folder; otherwise whether
// creating the folder worked.
bool CreateAsDirectoryIfNotExists(const std::string& path);
// If something exists there, whether it is not a folder; otherwise whether
// creating an empty file worked. An existing file is left as it is.
bool CreateAsFileIfNotExists(const std::string& path);
// False when nothing exists there.
bool DeleteFileOrDirectoryIfExists(const std::string& path, bool recursive);
// Replaces an existing file at to. Fails when the parent of to is missing, and
// when to is an existing folder, unless the two paths differ only in letter
// case (a rename on a case-blind disk).
bool MoveFileOrDirectory(const std::string& from, const std::string& to);
// Creates the folder and its missing parents. True when the folder exists
// afterwards; false when a file is in the way.
bool CreateDirectoryRecursive(const std::string& path);

// prefix followed by 32 random hex digits, naming no existing file.
std::string GetUniqueTempPath(const std::string& prefix);
std::string GetUniqueTempPathInProject();
// A new folder named like GetUniqueTempPath; empty after attempts failures.
std::string CreateUniqueTempDirectory(const std::string& prefix, int attempts);
bool IsDirectoryWritable(const std::string& folder);

std::string GetUserAppDataFolder();
std::string GetUserAppCacheFolder();
std::string GetUserConfigFolder();
std::string GetApplicationManagedPath();
std::string GetApplicationPath();
std::string GetApplicationFolder();
std::string GetApplicationContentsPath();
void SetApplicationPath(const std::string& path);

// The part of path below the working folder (letter case ignored when
// comparing), without a leading '/'; empty when path is not below it.
std::string GetProjectRelativePath(const std::string& path);

// Seconds since the Unix epoch; false when the time cannot be read.
DateTime GetContentModificationDate(const std::string& path);
bool SetContentModificationDateToCurrentTime(const std::string& path);

// Where the link at path points, as stored in the link; path itself when it
// is empty, no link, or the link cannot be read.
std::string ResolveSymlinks(const std::string& path);
bool IsSymlink(const std::string& path);

// Names a folder scan skips: empty, hidden (leading '.'), "cvs" in any case,
// backups ending in '~' and temporaries ending in ".tmp" in any case.
bool ShouldIgnoreFile(const char* name, size_t length);
