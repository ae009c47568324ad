#pragma once
// Test double: a second handler to put beside the disk. It holds a tree of
// files and folders in memory under a prefix (every path containing the
// prefix is its own) and records what is done to it, and can be told to
// misbehave. Thread-safe, so the asynchronous reader may use it.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include <atomic>
#include <map>
#include <string>
#include <vector>

class TestMemoryHandler : public FileSystemHandler
{
public:
    explicit TestMemoryHandler(const char* prefix);

    // Events in order: "open <key>" (successful opens only), "read <key>",
    // "close <key>"; keys are paths without the prefix.
    std::vector<std::string> Events();
    void ClearEvents();
    std::string Contents(const char* path);
    // Makes the folders above it too.
    void SetContents(const char* path, const std::string& bytes);

    // Sizes asked of every read, in order.
    std::vector<uint64_t> ReadSizes();
    // Reads then succeed without giving a byte.
    std::atomic<bool> readsGiveNothing{false};
    // When set, every read waits for one signal first.
    Semaphore* readGate = nullptr;
    // Opens of this key always fail.
    std::string refusedKey;
    // Every open asked for, failed ones too.
    std::atomic<int> openAttempts{0};

    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override;
    bool Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten) override;
    // False when nothing is open, as the memory handlers answer.
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t length) override;
    uint64_t Size(FileEntryData& entry) override;
    bool CanHandle(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool IsAbsoluteFilePath(const char* path) override;
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData& entry) override;
    const char* Name() override;
    bool IsDir(FileEntryData& entry) override;
    bool CreateAsFile(FileEntryData& entry) override;
    bool CreateAsDir(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void** context,
                   FileEnumerationFlag flags) override;
    bool Exists(FileEntryData& entry) override;

private:
    struct Node
    {
        bool isDirectory;
        std::string bytes;
    };
    struct OpenFile
    {
        std::string key;
        uint64_t position;
    };

    std::string Key(const char* path) const;
    bool ParentIsFolder(const std::string& key) const;
    bool ReadAt(FileEntryData& entry, OpenFile& file, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool WriteAt(OpenFile& file, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten);

    std::string m_Prefix;
    Mutex m_Mutex;
    std::map<std::string, Node> m_Nodes;
    std::vector<std::string> m_Events;
    std::vector<uint64_t> m_ReadSizes;
};
