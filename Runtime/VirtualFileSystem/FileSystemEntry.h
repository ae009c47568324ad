#pragma once
// A path bound to its handler: every query and change of a file or folder is
// a method of an entry that forwards to the handler. An entry without a
// handler fails every operation quietly (false, 0, zero values). Binding,
// copying and passing entries allocates nothing.
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class FileAccessor;

class FileSystemEntry
{
public:
    FileSystemEntry() {}
    // The handler is chosen for the path as written; the stored path is the
    // same bytes (a backslash is a byte of a name), cut to 1039 characters.
    explicit FileSystemEntry(const char* path);
    explicit FileSystemEntry(const std::string& path) : FileSystemEntry(path.c_str()) {}
    // Bound to the given handler without a choice.
    FileSystemEntry(const char* path, FileSystemHandler& handler);
    explicit FileSystemEntry(const FileEntryData& data) : m_Data(data) {}

    // Binds the entry afresh, as the constructor from a path does.
    void Set(const char* path);

    const char* Path() const { return m_Data.path; }
    // The text after the last '/', or else the path.
    const char* Filename() const;
    FileEntryData& Data() { return m_Data; }
    const FileEntryData& Data() const { return m_Data; }
    FileSystemHandler* Handler() const { return m_Data.handler; }
    int LastError() const { return m_Data.lastError; }

    bool Exists();
    bool IsDir();
    bool FolderExists() { return IsDir() && Exists(); }
    bool isHidden();
    bool IsSymLink();
    bool IsLocked();
    bool Touch();
    bool CreateAsFile();
    bool CreateAsDir();
    bool MoveToTrash();
    DateTime LastModified();
    NorvoGUID GetAssetGUID();
    bool SetFlags(uint32_t bitsToClear, uint32_t bitsToSet);
    bool Target(FileSystemEntry& target);
    bool MakeLocal(bool flag);
    uint64_t Size();
    bool Delete(bool recursive);
    // The containing folder, bound to the handler chosen for its path.
    bool Parent(FileSystemEntry* parent);
    // Whether the path exists on the local disk, whatever handles the entry.
    bool IsLocal();
    // False for a path on the local disk; otherwise the handler's answer.
    bool HasFastHash(Hash128& hash);
    // On success an accessor, when given, reads and writes the locked file
    // but never closes it: the file stays with this entry until kNoLock.
    bool Lock(FileLockMode mode, FileAccessor* accessor = nullptr);

    // A file, or a folder with everything in it. With kReplaceExisting the
    // destination is deleted first.
    bool CopyTo(FileSystemEntry& destination, FileSystemCopyMoveFlags flags);
    // A rename within one handler; otherwise a copy and a delete. With
    // kBackupDestination alone an existing destination is kept aside until
    // the move is done, and put back when it fails.
    bool Move(FileSystemEntry& destination, FileSystemCopyMoveFlags flags);
    // Fails with kFileSystemErrorCrossDevice across handlers.
    bool AtomicMove(FileSystemEntry& destination);
    // The copying half of Move: copy, then delete the source, cleaning up or
    // rolling back when a step fails.
    bool MoveByCopying(FileSystemEntry& destination, FileSystemCopyMoveFlags flags);

    // The same handlers and byte-equal paths.
    friend bool operator==(const FileSystemEntry& a, const FileSystemEntry& b);
    friend bool operator!=(const FileSystemEntry& a, const FileSystemEntry& b) { return !(a == b); }

private:
    bool IsOnSameHandlerAs(const FileSystemEntry& other) const;

    FileEntryData m_Data;
};
