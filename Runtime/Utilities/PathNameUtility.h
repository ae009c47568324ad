#pragma once
// Path names as text: joining, splitting, extensions, mount points and
// flattening. The engine's separator is '/', and so is this platform's, so
// the Platform* forms behave like the plain ones. Nothing here touches the
// file system.
#include <cstddef>
#include <string>
#include <vector>

// base and name with exactly one '/' at the seam; an empty side gives the other.
std::string AppendPathName(const std::string& base, const std::string& name);
inline std::string PlatformAppendPathName(const std::string& base, const std::string& name) { return AppendPathName(base, name); }
// path + "." + extension; path alone when the extension is empty.
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);

// The text after the last '.' of the last component; empty when it has none.
std::string GetPathNameExtension(const std::string& path);
const char* GetPathNameExtension(const char* text, size_t length);
std::string DeletePathNameExtension(const std::string& path);

// The non-empty pieces between separators, in order.
std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator);

// The parent: trailing separators of both the last component and the parent
// are dropped; "/" for a component right under the root; empty when the path
// is empty, all separators, or a single component.
std::string DeleteLastPathNameComponent(const std::string& path);
inline std::string PlatformDeleteLastPathNameComponent(const std::string& path) { return DeleteLastPathNameComponent(path); }
std::string DeleteLastPathNameComponentWithAnySlash(const std::string& path);

// The text after the last '/'; the whole path when there is none.
std::string GetLastPathNameComponent(const std::string& path);
const char* GetLastPathNameComponent(const char* text, size_t length);
inline std::string PlatformGetLastPathNameComponent(const std::string& path) { return GetLastPathNameComponent(path); }
// The text after the first '/'; empty when there is none.
std::string DeleteFirstPathNameComponent(const std::string& path);

// Drops one leading '/', but keeps "/" and paths that begin with "//".
std::string StandardizePathName(const std::string& path);
// False for the empty path and when any component begins with '.'.
bool IsPathNameVisible(const std::string& path);

// In place: every backslash becomes '/'.
void ConvertSeparatorsToNorvo(char* text);
void ConvertSeparatorsToNorvo(std::string& path);
// In place; this platform already uses '/'.
inline void ConvertSeparatorsToPlatform(char*) {}
inline void ConvertSeparatorsToPlatform(std::string&) {}

// Backslashes become '/', then a drive ("X:"), scheme ("mem:"), network share
// ("//server/share"), device ("//./X") or extended-length ("//?/...") prefix
// is removed.
std::string RemoveMountpoint(const std::string& path);
// The mount point removed and "." and ".." resolved. With dropLeadingParents
// the result is always relative: no leading '/' and no leading "..".
std::string FlattenRelativePathAndRemoveMountpoint(const std::string& path, bool dropLeadingParents);

// The rest of path after prefix (at its start only, or its first occurrence
// anywhere) and the '/' that follow it; without a match path minus leading '/'.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool onlyAtStart);
// Whether prefix names path or a folder containing it (ASCII case ignored).
bool StartsWithPath(const std::string& path, const std::string& prefix);

// A file-name-safe form of a path or URL: letters (lower-cased), digits and
// blanks stay, runs of '/' become '-', a '?' ends it, every other byte is
// "_xx" in hex; "%xx" escapes are decoded first.
std::string EncodePath(const std::string& path);
// Undoes the "_xx" escapes; '-' stays '-'.
std::string DecodePath(const std::string& text);
