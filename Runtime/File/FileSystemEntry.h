#pragma once
// A path bound to the file system that serves it. Every operation fails
// quietly when no file system serves the path.
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/DateTime.h"
#include <cstdint>
#include <string>

class FileSystemEntry
{
public:
    FileSystemEntry() : m_FileSystem(nullptr) {}
    // Backslashes become '/'.
    explicit FileSystemEntry(const char* path);
    explicit FileSystemEntry(const std::string& path) : FileSystemEntry(path.c_str()) {}

    const char* Path() const { return m_Path.c_str(); }
    FileSystem* GetFileSystem() const { return m_FileSystem; }

    bool Exists() const;
    bool IsDir() const;
    bool FolderExists() const { return IsDir() && Exists(); }
    bool IsSymLink() const;
    bool CreateAsDir() const;
    bool CreateAsFile() const;
    bool Delete(bool recursive) const;
    bool Move(const FileSystemEntry& destination, int copyMoveFlags) const;
    // The epoch when no file system serves the path or it cannot be read.
    DateTime LastModified() const;
    bool Touch() const;
    // Binds entry to the target of this link (or to this path when it is none).
    bool Target(FileSystemEntry& entry) const;

private:
    std::string m_Path;
    FileSystem* m_FileSystem;
};
