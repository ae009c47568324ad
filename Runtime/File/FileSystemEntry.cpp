/*
 * Binds a path to the installed file system when that system serves it, then forwards each
 * operation there. A null m_FileSystem makes operations fail without a call. The choice is made at
 * construction: installing another file system later does not rebind existing entries.
 */
#include "Runtime/File/FileSystemEntry.h"
#include "Runtime/Utilities/PathNameUtility.h"

// A null path becomes an empty, unbound one.
FileSystemEntry::FileSystemEntry(const char* path)
    : m_Path(path != nullptr ? path : ""), m_FileSystem(nullptr)
{
    // The leading :: is needed, since the member of the same name hides the free function.
    FileSystem& fileSystem = ::GetFileSystem();
    // The file system is asked with the path as the caller wrote it.
    if (path != nullptr && fileSystem.CanHandle(path))
        m_FileSystem = &fileSystem;
    ConvertSeparatorsToNorvo(m_Path);
}

bool FileSystemEntry::Exists() const
{
    return m_FileSystem != nullptr && m_FileSystem->Exists(Path());
}

bool FileSystemEntry::IsDir() const
{
    return m_FileSystem != nullptr && m_FileSystem->IsDir(Path());
}

bool FileSystemEntry::IsSymLink() const
{
    return m_FileSystem != nullptr && m_FileSystem->IsSymLink(Path());
}

bool FileSystemEntry::CreateAsDir() const
{
    return m_FileSystem != nullptr && m_FileSystem->CreateAsDir(Path());
}

bool FileSystemEntry::CreateAsFile() const
{
    return m_FileSystem != nullptr && m_FileSystem->CreateAsFile(Path());
}

bool FileSystemEntry::Delete(bool recursive) const
{
    return m_FileSystem != nullptr && m_FileSystem->Delete(Path(), recursive);
}

bool FileSystemEntry::Move(const FileSystemEntry& destination, int copyMoveFlags) const
{
    // Moves between two different file systems need copying, which this
    // least form of the file system does not do.
    return m_FileSystem != nullptr && destination.m_FileSystem == m_FileSystem &&
           m_FileSystem->Move(Path(), destination.Path(), copyMoveFlags);
}

DateTime FileSystemEntry::LastModified() const
{
    std::int64_t seconds = 0;
    if (m_FileSystem == nullptr || !m_FileSystem->LastModified(Path(), seconds))
        return DateTime();
    return DateTime::FromSecondsSinceEpoch(uint64_t(seconds));
}

bool FileSystemEntry::Touch() const
{
    return m_FileSystem != nullptr && m_FileSystem->Touch(Path());
}

bool FileSystemEntry::Target(FileSystemEntry& entry) const
{
    std::string target;
    if (m_FileSystem == nullptr || !m_FileSystem->Target(Path(), target))
        return false;
    // Constructing a new entry asks again which file system serves the target. The caller's entry
    // is changed only on success.
    entry = FileSystemEntry(target);
    return true;
}
