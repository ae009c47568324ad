/*
 * Serves files out of mounted archives through one index, m_Items, that maps a mount prefix plus
 * node path to the reader and node behind it. Mounting fills the index from a reader's directory
 * and unmounting takes those keys out again; lookups, opening and enumeration only consult the
 * index. Archives given as bytes first become files of a private memory file system and are then
 * read like the others. m_Lock guards the index and the mount tables, and an opened file works on
 * its own ArchiveReadFile afterwards.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveReadFile.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include <algorithm>
#include <cstring>

using ArchiveStorageHeader::Node;

namespace
{
    ProfilerInformation gArchiveMount("Loading.ArchiveFileSystemMount", kGroupLoading);
    ProfilerInformation gArchiveMountFromMemory("Loading.ArchiveFileSystemMountFromMemory", kGroupLoading);
    ProfilerInformation gArchiveOpen("Loading.ArchiveFileSystemOpen", kGroupLoading);
    ProfilerInformation gArchiveClose("Loading.ArchiveFileSystemClose", kGroupLoading);
    ProfilerInformation gArchiveSize("Loading.ArchiveFileSystemSize", kGroupLoading);
    ProfilerInformation gArchiveRead("Loading.ArchiveFileSystemRead", kGroupLoading);
    ProfilerInformation gArchiveWrite("Loading.ArchiveFileSystemWrite", kGroupLoading);

    // Prefix and path are joined without a separator, so a prefix must bring its own slash:
    // "mods/" and "a.txt" give "mods/a.txt".
    std::string ItemKey(const ArchiveStorageReader& reader, const Node& node)
    {
        return std::string(reader.GetMountPrefix().c_str()) + node.path.c_str();
    }

    std::string MemoryArchiveName(uint32_t index)
    {
        return Format("memarchive%u", index);
    }
}

ArchiveFileSystem::ArchiveFileSystem(const char* root)
    : OpenFileHandler(&gArchiveRead, &gArchiveWrite), m_Root(root != nullptr ? root : ""), m_Storages(kMemFile),
      m_MemoryFileSystem(nullptr), m_MemoryArchiveCounter(0)
{
    // Stored without its trailing slash, since ToAbsolute and Enumerate put one between root and
    // path themselves.
    if (!m_Root.empty() && m_Root.back() == '/')
        m_Root.pop_back();
}

// Releases the readers created here. Those mounted by pointer are in neither map and stay with
// their caller. The memory file system goes last because readers of memory archives read through
// it.
ArchiveFileSystem::~ArchiveFileSystem()
{
    for (auto& archive : m_ArchivesByPath)
        archive.second->Release();
    for (auto& archive : m_MemoryArchives)
        archive.second.reader->Release();
    NORVO_DELETE(m_MemoryFileSystem, kMemFile);
}

bool ArchiveFileSystem::MountArchive(const char* path, const char* prefix)
{
    PROFILER_AUTO(gArchiveMount);
    ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
    // The archive is read before the lock is taken, so a slow mount does not hold up lookups.
    if (reader->Initialize(path) != ArchiveStorageHeader::kReadOk)
    {
        reader->Release();
        return false;
    }
    // Must come before AddStorage, which builds the index keys from the prefix.
    reader->SetMountPrefix(prefix != nullptr ? prefix : "");

    Mutex::AutoLock lock(m_Lock);
    // A path can be mounted once; a second attempt gives up its new reader and leaves the first
    // mount as it is.
    if (!m_ArchivesByPath.insert(std::make_pair(std::string(path), reader)).second)
    {
        reader->Release();
        return false;
    }
    AddStorage(reader);
    return true;
}

// Takes no reference: the caller keeps the reader alive while it is mounted and unmounts it with
// the same pointer.
bool ArchiveFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    PROFILER_AUTO(gArchiveMount);
    Mutex::AutoLock lock(m_Lock);
    AddStorage(reader);
    return true;
}

bool ArchiveFileSystem::MountArchiveFromMemory(const void* data, unsigned long size, bool takeOwnership)
{
    PROFILER_AUTO(gArchiveMountFromMemory);
    uint32_t index;
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_MemoryFileSystem == nullptr)
            m_MemoryFileSystem = NORVO_NEW(MemoryFileSystem, kMemFile)("");
        // The counter only goes up, so each mount gets a name of its own, even after earlier ones
        // were unmounted or failed.
        index = m_MemoryArchiveCounter++;
    }
    const std::string name = MemoryArchiveName(index);
    // The memory file only reads the bytes; owning them it frees them.
    if (!m_MemoryFileSystem->CreateFileFromData(name.c_str(), const_cast<void*>(data), size, takeOwnership))
        return false;

    FileSystemEntry entry(name.c_str(), *m_MemoryFileSystem);
    ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(entry) != ArchiveStorageHeader::kReadOk)
    {
        reader->Release();
        return false;
    }

    Mutex::AutoLock lock(m_Lock);
    // Keyed by the address of the bytes, which is also how UnmountArchiveFromMemory finds the
    // archive; the same address cannot be mounted twice.
    if (!m_MemoryArchives.insert(std::make_pair(data, MemoryArchive{index, reader, takeOwnership})).second)
    {
        reader->Release();
        return false;
    }
    AddStorage(reader);
    return true;
}

// The caller holds m_Lock. For a key that is already present the newest archive takes over. Items
// point straight at the reader's nodes, so its directory must not change while it is mounted.
void ArchiveFileSystem::AddStorage(ArchiveStorageReader* reader)
{
    m_Storages.push_back(reader);
    for (const Node& node : reader->GetDirectoryInfo().nodes)
    {
        ArchiveItem& item = m_Items[ItemKey(*reader, node)];
        item.reader = reader;
        item.node = &node;
    }
}

// The caller holds m_Lock and releases the reader only afterwards, as the node list is still read
// here. Keys are rebuilt from the mount prefix, which therefore has to be the one used when
// mounting. A reader that is not mounted changes nothing.
void ArchiveFileSystem::RemoveStorage(ArchiveStorageReader* reader)
{
    ArchiveStorageReader** found = std::find(m_Storages.begin(), m_Storages.end(), reader);
    if (found == m_Storages.end())
        return;
    // Whichever archive serves the key now, the key goes with this one.
    for (const Node& node : reader->GetDirectoryInfo().nodes)
        m_Items.erase(ItemKey(*reader, node));
    m_Storages.erase(found);
}

bool ArchiveFileSystem::UnmountArchive(const char* path)
{
    Mutex::AutoLock lock(m_Lock);
    // A null path is looked up as an empty one.
    auto found = m_ArchivesByPath.find(std::string(path != nullptr ? path : ""));
    if (found == m_ArchivesByPath.end())
        return false;
    ArchiveStorageReader* reader = found->second;
    RemoveStorage(reader);
    m_ArchivesByPath.erase(found);
    reader->Release();
    return true;
}

// Reports success even for a reader that was not mounted, and leaves the caller's reference alone.
bool ArchiveFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Lock);
    RemoveStorage(reader);
    return true;
}

bool ArchiveFileSystem::UnmountArchiveFromMemory(const void* data)
{
    Mutex::AutoLock lock(m_Lock);
    MemoryArchiveMap::iterator found = m_MemoryArchives.find(data);
    if (found == m_MemoryArchives.end())
        return false;
    // Copied because the erase below invalidates the iterator, while the reader, index and
    // ownership flag are still needed.
    const MemoryArchive archive = found->second;
    m_MemoryArchives.erase(found);
    RemoveStorage(archive.reader);

    // The index leads back to the name given at mount time, for example "memarchive3" for index 3.
    const std::string name = MemoryArchiveName(archive.index);
    if (!archive.ownsBytes)
    {
        // Open views keep the reader and its memory file alive, but the
        // caller may free borrowed bytes now: cutting the file to nothing
        // leaves their later reads without bytes instead of reading them.
        FileSystemEntry file(name.c_str(), *m_MemoryFileSystem);
        FileAccessor detach;
        detach.Open(file, kWritePermission);
        detach.Close();
    }
    archive.reader->Release();
    FileSystemEntry entry(name.c_str(), *m_MemoryFileSystem);
    m_MemoryFileSystem->Delete(entry.Data(), false);
    return true;
}

bool ArchiveFileSystem::HasMountedArchives() const
{
    Mutex::AutoLock lock(m_Lock);
    return !m_Storages.empty();
}

// Turns a path into an index key: with the root "archive:", "archive:/a/b" becomes "a/b", and
// "a/b" stays as it is. The result points into the argument, which must not be null.
const char* ArchiveFileSystem::GetLocalPath(const char* path) const
{
    if (std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0)
        path += m_Root.size();
    if (*path == '/')
        ++path;
    return path;
}

// The caller holds m_Lock. The item is returned by value, with a null reader and node when nothing
// matches, and its pointers are good only while the archive stays mounted.
ArchiveFileSystem::ArchiveItem ArchiveFileSystem::FindItemByPath(const char* path) const
{
    if (path == nullptr)
        return ArchiveItem();
    // A path that is absolute elsewhere never names a node: a node called
    // "/etc/hostname" must not shadow that disk file through a chain.
    const bool underRoot = std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
    if (!underRoot && path[0] == '/')
        return ArchiveItem();
    ItemMap::const_iterator found = m_Items.find(std::string(GetLocalPath(path)));
    return found != m_Items.end() ? found->second : ArchiveItem();
}

bool ArchiveFileSystem::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    PROFILER_AUTO(gArchiveOpen);
    if (permission != kReadPermission)
        return false;
    ArchiveReadFile* file;
    {
        Mutex::AutoLock lock(m_Lock);
        ArchiveItem item = FindItemByPath(entry.path);
        if (item.reader == nullptr)
            return false;
        // Created under the lock so that no unmount can release the reader between the lookup and
        // the file taking hold of it.
        file = NORVO_NEW(ArchiveReadFile, kMemFile)(item.reader, item.node);
    }
    entry.handler = this;
    entry.ioHandler = this;
    // Stored as IFile*, the type in which OpenFile hands it back to Close and Size.
    entry.handlerData = static_cast<IFile*>(file);
    return true;
}

bool ArchiveFileSystem::Close(FileEntryData& entry)
{
    PROFILER_AUTO(gArchiveClose);
    ArchiveReadFile* file = static_cast<ArchiveReadFile*>(OpenFile(entry));
    if (file == nullptr)
        return false;
    NORVO_DELETE(file, kMemFile);
    // Cleared so that the entry no longer leads to the deleted file.
    entry.handlerData = nullptr;
    entry.lastError = kFileSystemErrorNone;
    return true;
}

// An open file answers for itself without the lock. Otherwise the index is asked, and 0 may mean
// an empty file as well as an unknown path.
uint64_t ArchiveFileSystem::Size(FileEntryData& entry)
{
    PROFILER_AUTO(gArchiveSize);
    if (IFile* file = OpenFile(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Lock);
    ArchiveItem item = FindItemByPath(entry.path);
    return item.node != nullptr ? item.node->size : 0;
}

bool ArchiveFileSystem::CanHandle(const char* path)
{
    // Matches the root anywhere in the path, unlike IsAbsoluteFilePath, which wants it at the
    // start.
    return path != nullptr && std::strstr(path, m_Root.c_str()) != nullptr;
}

std::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_Root, path != nullptr ? path : "");
}

bool ArchiveFileSystem::IsAbsoluteFilePath(const char* path)
{
    return path != nullptr && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
}

void ArchiveFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

bool ArchiveFileSystem::Parent(FileEntryData& entry, std::string& parentPath)
{
    // The parent path is filled in whatever the result, which tells whether a mounted archive has
    // a node for that parent.
    parentPath = DeleteLastPathNameComponent(entry.path);
    Mutex::AutoLock lock(m_Lock);
    return FindItemByPath(parentPath.c_str()).reader != nullptr;
}

bool ArchiveFileSystem::IsDir(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Lock);
    ArchiveItem item = FindItemByPath(entry.path);
    return item.node != nullptr && (item.node->flags & ArchiveStorageHeader::kNodeDirectory) != 0;
}

bool ArchiveFileSystem::Exists(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Lock);
    return FindItemByPath(entry.path).reader != nullptr;
}

// Appends the entries below a folder, found as one contiguous range of the sorted index. Results
// are absolute when the folder was given as absolute. An empty index, or a folder without a node
// of its own, gives false.
bool ArchiveFileSystem::Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void**,
                                  FileEnumerationFlag flags)
{
    if (folder == nullptr)
        return false;
    std::string directory = GetLocalPath(folder);
    if (!directory.empty() && directory.back() == '/')
        directory.pop_back();
    const bool absolute = IsAbsoluteFilePath(folder);

    Mutex::AutoLock lock(m_Lock);
    ItemMap::const_iterator it;
    std::string childPrefix;
    if (directory.empty())
    {
        if (m_Items.empty())
            return false;
        it = m_Items.begin();
    }
    else
    {
        if (m_Items.find(directory) == m_Items.end())
            return false;
        childPrefix = directory + '/';
        // Starting at the prefix with its slash skips neighbours: for "a", the key "a-b" sorts
        // before "a/" and is passed over, and "a0" sorts after "a/x" and ends the loop.
        it = m_Items.lower_bound(childPrefix);
    }

    for (; it != m_Items.end() && it->first.compare(0, childPrefix.size(), childPrefix) == 0; ++it)
    {
        const std::string& key = it->first;
        // A further slash after the prefix means a deeper level: below "a/", the key "a/x" is kept
        // and "a/y/z" is skipped unless recursive.
        if (!recursive && key.find('/', childPrefix.size()) != std::string::npos)
            continue;
        const bool isDirectory = (it->second.node->flags & ArchiveStorageHeader::kNodeDirectory) != 0;
        const std::string path = absolute ? m_Root + '/' + key : key;
        const size_t lastSlash = path.rfind('/');
        // Points into `path`, at the part after the last slash, so that the flags are checked
        // against the bare name.
        const char* name = path.c_str() + (lastSlash == std::string::npos ? 0 : lastSlash + 1);
        if (IsLeftOutByEnumerationFlags(flags, name, isDirectory, false))
            continue;
        results.emplace_back();
        FileEntryInfo& info = results.back();
        info.SetPath(path.c_str());
        info.lastModified = DateTime();
        info.isDirectory = isDirectory;
        info.isSymLink = false;
        info.isHidden = false;
    }
    return true;
}
