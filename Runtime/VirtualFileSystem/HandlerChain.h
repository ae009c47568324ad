#pragma once
// A handler made of other handlers: each operation is offered to them in
// turn, the last appended first, and the first useful answer wins. Queries
// about an entry go to the first handler that has it; an open file is bound
// to the handler that opened it, so its I/O never passes through the chain.
// The chain owns none of its handlers.
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/OpenFileHandler.h"

class HandlerChain : public OpenFileHandler
{
public:
    HandlerChain() : m_Links(kMemFile) {}

    void PushHandler(FileSystemHandler* handler);
    // Removes every occurrence.
    void PopHandler(FileSystemHandler* handler);
    void ClearHandlers() { m_Links.clear(); }
    const dynamic_array<FileSystemHandler*>& Links() const { return m_Links; }
    // First(a).Then(b) asks b first and a second.
    HandlerChain& First(FileSystemHandler* handler);
    HandlerChain& Then(FileSystemHandler* handler);

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    // Always succeeds: the chain holds no file.
    bool Close(FileEntryData& entry) override;
    uint64_t Size(FileEntryData& entry) override;
    bool CanHandle(const char* path) override;
    // The first answer that differs from the path.
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData& entry) override;
    const char* Name() override;
    bool Parent(FileEntryData& entry, std::string& parentPath) override;
    const char* Filename(FileEntryData& entry) override;
    bool IsDir(FileEntryData& entry) override;
    bool IsHidden(FileEntryData& entry) override;
    bool IsSymLink(FileEntryData& entry) override;
    DateTime LastModified(FileEntryData& entry) override;
    bool IsLocked(FileEntryData& entry) override;
    bool HasFastHash(FileEntryData& entry, Hash128& hash) override;
    bool SetFlags(FileEntryData& entry, uint32_t bitsToClear, uint32_t bitsToSet) override;
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    // The chain's own recursive Delete.
    bool MoveToTrash(FileEntryData& entry) override;
    bool Target(FileEntryData& entry, FileSystemEntry& target) override;
    bool Lock(FileEntryData& entry, FileLockMode mode) override;
    bool Copy(FileEntryData& from, FileEntryData& to) override;
    bool AtomicMove(FileEntryData& from, FileEntryData& to) override;
    NorvoGUID GetAssetGUID(FileEntryData& entry) override;
    bool MakeLocal(FileEntryData& entry, bool flag) override;
    // Every handler appends, in turn; true when any succeeded.
    bool Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void** context,
                   FileEnumerationFlag flags) override;
    // Always fails.
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;

private:
    // File I/O never reaches the chain: an opened entry is bound to its
    // opener. So the chain has no open file and its reads, writes and seeks fail.
    IFile* OpenFile(const FileEntryData&) const override { return nullptr; }
    // The first handler, in turn, that has the entry; null when none does.
    FileSystemHandler* FirstHolding(FileEntryData& entry);
    template<class Operation>
    bool AnySucceeds(Operation operation);

    dynamic_array<FileSystemHandler*> m_Links;
};
