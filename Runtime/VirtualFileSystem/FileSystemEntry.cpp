/*
 * Binds a path to the handler that serves it and forwards file and folder operations there. Set
 * stores the path, lets the mounted file system choose a handler and has that handler fill in the
 * entry's data; metadata calls then use handler, while Size uses ioHandler. If nothing is mounted
 * or no handler is found, both pointers stay null and the operations fail quietly. Lock can also
 * lend the entry's open file to a FileAccessor.
 */
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <cstring>

FileSystemEntry::FileSystemEntry(const char* path)
{
    Set(path);
}

// No choice is made, so this needs no mounted file system. The path is copied first because the
// handler is given m_Data to initialize.
FileSystemEntry::FileSystemEntry(const char* path, FileSystemHandler& handler)
{
    CopyPathIntoEntryBuffer(m_Data.path, path);
    handler.InitializeFileEntry(m_Data);
}

void FileSystemEntry::Set(const char* path)
{
    // The old binding is released once the new one is made (see the
    // assignment of FileEntryData).
    FileEntryData replaced;
    replaced.handler = m_Data.handler;
    replaced.ioHandler = m_Data.ioHandler;
    // Cleared before the early return below can be taken; otherwise the entry could pair the new
    // path with the old handler.
    m_Data.handler = nullptr;
    m_Data.ioHandler = nullptr;
    m_Data.handlerData = nullptr;
    m_Data.lastError = kFileSystemErrorNone;
    // A backslash is a byte of a name on this disk, never a separator: a
    // folder unpacked from an archive made elsewhere may hold one.
    CopyPathIntoEntryBuffer(m_Data.path, path);
    // The path is already stored, so Path() and Filename() work even on an entry left unbound
    // here.
    if (!FileSystemIsMounted())
        return;
    // The choice sees the path as the caller wrote it.
    FileSystemHandler* handler = GetFileSystem().GetHandlerForPath(path);
    // Only the stored path is cut: one of 1100 characters is chosen for by all 1100, while the
    // handler finds the first 1039 in m_Data.
    if (handler != nullptr)
        handler->InitializeFileEntry(m_Data);
}

const char* FileSystemEntry::Filename() const
{
    // "a/b.txt" gives "b.txt", "b.txt" gives itself and "a/" gives an empty name. The result
    // points into this entry's buffer, so it changes when Set runs and ends with the entry.
    if (const char* slash = strrchr(m_Data.path, '/'))
        return slash + 1;
    return m_Data.path;
}

bool FileSystemEntry::Exists() { return m_Data.handler != nullptr && m_Data.handler->Exists(m_Data); }
bool FileSystemEntry::IsDir() { return m_Data.handler != nullptr && m_Data.handler->IsDir(m_Data); }
bool FileSystemEntry::isHidden() { return m_Data.handler != nullptr && m_Data.handler->IsHidden(m_Data); }
bool FileSystemEntry::IsSymLink() { return m_Data.handler != nullptr && m_Data.handler->IsSymLink(m_Data); }
bool FileSystemEntry::IsLocked() { return m_Data.handler != nullptr && m_Data.handler->IsLocked(m_Data); }
bool FileSystemEntry::Touch() { return m_Data.handler != nullptr && m_Data.handler->Touch(m_Data); }
bool FileSystemEntry::CreateAsFile() { return m_Data.handler != nullptr && m_Data.handler->CreateAsFile(m_Data); }
bool FileSystemEntry::CreateAsDir() { return m_Data.handler != nullptr && m_Data.handler->CreateAsDir(m_Data); }
bool FileSystemEntry::MoveToTrash() { return m_Data.handler != nullptr && m_Data.handler->MoveToTrash(m_Data); }
bool FileSystemEntry::MakeLocal(bool flag) { return m_Data.handler != nullptr && m_Data.handler->MakeLocal(m_Data, flag); }

DateTime FileSystemEntry::LastModified()
{
    return m_Data.handler != nullptr ? m_Data.handler->LastModified(m_Data) : DateTime();
}

NorvoGUID FileSystemEntry::GetAssetGUID()
{
    return m_Data.handler != nullptr ? m_Data.handler->GetAssetGUID(m_Data) : NorvoGUID();
}

bool FileSystemEntry::SetFlags(uint32_t bitsToClear, uint32_t bitsToSet)
{
    return m_Data.handler != nullptr && m_Data.handler->SetFlags(m_Data, bitsToClear, bitsToSet);
}

bool FileSystemEntry::Target(FileSystemEntry& target)
{
    return m_Data.handler != nullptr && m_Data.handler->Target(m_Data, target);
}

uint64_t FileSystemEntry::Size()
{
    // The size comes from ioHandler, the one a FileAccessor reads through, and not from handler.
    // An empty file and an unbound entry both give 0.
    return m_Data.ioHandler != nullptr ? m_Data.ioHandler->Size(m_Data) : 0;
}

bool FileSystemEntry::Delete(bool recursive)
{
    if (m_Data.handler == nullptr)
        return false;
    // The result is kept while the file system checks whether this handler is a memory file system
    // that is now empty. The check must follow the deletion, and it runs whatever the deletion
    // returned.
    const bool deleted = m_Data.handler->Delete(m_Data, recursive);
    if (FileSystemIsMounted())
        GetFileSystem().UnmountMemoryFileSystemIfEmpty(m_Data.handler);
    return deleted;
}

bool FileSystemEntry::Parent(FileSystemEntry* parent)
{
    std::string parentPath;
    // On failure the caller's parent entry is left untouched.
    if (m_Data.handler == nullptr || parent == nullptr || !m_Data.handler->Parent(m_Data, parentPath))
        return false;
    // parentPath is a separate string, so an entry may be passed as its own parent and climb one
    // level per call. The result is true even if no handler is found for the new path.
    parent->Set(parentPath.c_str());
    return true;
}

bool FileSystemEntry::IsLocal()
{
    return FileSystemIsMounted() && GetFileSystem().LocalFileSystem()->Exists(m_Data);
}

bool FileSystemEntry::HasFastHash(Hash128& hash)
{
    // Reset first, so that a local path hands back a default hash instead of the caller's old
    // value.
    hash = Hash128();
    // Existence on the local disk decides here, even when another handler serves the entry.
    if (IsLocal())
        return false;
    return m_Data.handler != nullptr && m_Data.handler->HasFastHash(m_Data, hash);
}

bool FileSystemEntry::Lock(FileLockMode mode, FileAccessor* accessor)
{
    if (m_Data.handler == nullptr || !m_Data.handler->Lock(m_Data, mode))
        return false;
    if (accessor != nullptr)
    {
        // The accessor shares the open file but is not its opener.
        accessor->m_Entry = m_Data;
        // With the same handlerData the accessor works on the file this entry locked. m_Opened is
        // not changed, so pass an accessor that was never opened: it stays false, and neither
        // Close nor the destructor reaches the handler.
        accessor->m_Entry.handlerData = m_Data.handlerData;
    }
    return true;
}

bool FileSystemEntry::IsOnSameHandlerAs(const FileSystemEntry& other) const
{
    // Both pointers must match, as metadata and I/O may be served by different handlers. Two
    // unbound entries count as the same.
    return m_Data.handler == other.m_Data.handler && m_Data.ioHandler == other.m_Data.ioHandler;
}

bool operator==(const FileSystemEntry& a, const FileSystemEntry& b)
{
    // lastError and handlerData play no part, so a locked entry equals an unlocked one for the
    // same path. The comparison is by bytes: "A.txt" and "a.txt" differ whatever the disk thinks
    // of case.
    return a.IsOnSameHandlerAs(b) && strcmp(a.m_Data.path, b.m_Data.path) == 0;
}
