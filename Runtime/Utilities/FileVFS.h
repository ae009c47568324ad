#pragma once
// Whole jobs on one path, and a small file object, over the virtual file
// system: every path may lie on any handler. "Made absolute" means through
// FileSystem::ToAbsolute first.
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include <cstdint>
#include <set>
#include <string>

class FileAccessor;

// One file opened through the file system, with the position after its last
// read or write. Failed opens leave it closed.
class File
{
public:
    typedef FilePermission Permission;
    typedef FileLockMode LockMode;
    // Bits of the open behaviour; the others are ignored.
    enum AutoBehavior
    {
        // Retries a failed open four times, 0.2 seconds apart.
        kRetry = 2
    };

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, Permission permission, int behavior = kNormalBehavior);
    bool OpenFileSystemEntry(const FileEntryData& entry, Permission permission, int behavior = kNormalBehavior);
    // True when nothing was open; a failed close logs "Closing file <path>".
    bool Close();

    // Return the number of bytes read.
    size_t Read(uint64_t position, void* buffer, size_t size);
    size_t Read(void* buffer, size_t size);
    // True when every byte was written.
    bool Write(const void* buffer, size_t size);
    bool Write(uint64_t position, const void* buffer, size_t size);

    // Measured by the handler the entry was bound to before the open.
    uint64_t GetFileLength();
    // Never waits, whatever wait says.
    bool Lock(LockMode mode, bool wait);
    bool IsValid() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    uint64_t GetPosition() const { return m_Position; }

    static void SetCurrentDirectory(const std::string& directory);
    static std::string GetCurrentDirectory();
    // Empties the current directory at run-time clean-up.
    static void CleanupClass();

private:
    FileEntryData* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
};

std::string PathToAbsolutePath(const std::string& path);
bool IsAbsoluteFilePath(const std::string& path);
// Made absolute.
bool IsDirectoryCreated(const std::string& path);
// Made absolute; exists and is no directory.
bool IsFileCreated(const std::string& path);
bool IsPathCreated(const std::string& path);
bool IsFileOrDirectoryInUse(const std::string& path);
uint64_t GetFileLength(const std::string& path);
bool SetFileFlags(const std::string& path, uint32_t bitsToClear, uint32_t bitsToSet);
bool DeleteFile(const std::string& path);
// With its contents.
bool DeleteFileOrDirectory(const std::string& path);
// One folder at the path made absolute (parents are not made). True when a
// folder is there afterwards; false when a file is; any other failure prints
// "CreateDirectory '<path>' failed: <reason>".
bool CreateDirectory(const std::string& path);
// Only in an existing folder. The two numbers are not used.
bool CreateFile(const std::string& path, int unused1 = 0, int unused2 = 0);
// Moves a file onto to, replacing it; a folder as from is refused with an error.
bool MoveReplaceFile(const std::string& from, const std::string& to);
// True only when every byte was read.
bool ReadFromFile(const std::string& path, void* buffer, uint64_t position, uint64_t size);
// The whole file; false, with the output empty, when it cannot be read whole
// or holds more than the output can (kMaxWholeFileReadSize).
bool ReadBufferFromFile(dynamic_array<uint8_t>& buffer, const std::string& path);
bool ReadStringFromFile(std::string* text, const std::string& path);
// Creates or empties the file first.
bool WriteBytesToFile(const void* data, uint64_t length, const std::string& path);
// Adds the full path of every entry of the folder; true even when it cannot
// be listed.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents);
// The same for everything below the folder.
bool GetDeepFolderContentsAtPath(const std::string& path, std::set<std::string>& contents);
// Raises the soft open-file limit to 10240, or to the hard limit when that is
// lower; the hard limit stays as it is.
void SetupFileLimits();

// The largest file the whole-file readers take: what the engine's arrays hold.
const uint64_t kMaxWholeFileReadSize = 0x7FFFFFFFu;
