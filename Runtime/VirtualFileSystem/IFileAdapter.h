#pragma once
// A handler that serves exactly one open IFile as a FileSystemEntry, so that
// a FileAccessor (and everything reading through one, such as an archive
// reader) can use the file like any other. Opening an entry of the adapter
// hands out the file; the reads, writes, seeks and sizes go to it.
//
// An adapter that owns its file closes and frees it on the first Close of
// an entry; after that every open fails. Adapters made by CreateEntry free
// themselves (and an owned file never closed) once the last entry bound to
// them is gone; the others belong to their creator, who keeps them alive
// for as long as entries bound to them exist.
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/OpenFileHandler.h"
#include <atomic>

class IFile;

class IFileAdapter : public OpenFileHandler
{
public:
    IFileAdapter(IFile* file, MemLabelId label, bool ownsFile);
    // Frees an owned file that was never closed.
    ~IFileAdapter() override;
    IFileAdapter(const IFileAdapter&) = delete;
    IFileAdapter& operator=(const IFileAdapter&) = delete;

    // An entry with an empty path bound to a new adapter (allocated under label).
    static FileSystemEntry CreateEntry(IFile* file, MemLabelId label, bool ownsFile);

    // False once an owned file was closed, or when the file is not open.
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    // Owned: the file's close result, and the file is freed. Borrowed: the
    // file stays open for its owner.
    bool Close(FileEntryData& entry) override;
    // Also for an entry that is not open, while the file exists.
    uint64_t Size(FileEntryData& entry) override;
    // Nothing reaches the adapter through a path.
    bool CanHandle(const char*) override { return false; }
    std::string ToAbsolute(const char* path) override { return path; }
    bool IsAbsoluteFilePath(const char*) override { return false; }
    // Count the entries bound to the adapter.
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData& entry) override;
    const char* Name() override { return "IFileAdapter"; }
    bool IsDir(FileEntryData&) override { return false; }
    bool CreateAsDir(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Enumerate(const char*, dynamic_array<FileEntryInfo>&, bool, void**, FileEnumerationFlag) override { return false; }
    // While the file exists.
    bool Exists(FileEntryData& entry) override;

private:
    // The file, when the entry has it open and it still exists.
    IFile* OpenFile(const FileEntryData& entry) const override;

    IFile* m_File;
    MemLabelId m_Label;
    bool m_OwnsFile;
    bool m_FreeWhenUnbound;
    std::atomic<int> m_BoundEntries;
};
