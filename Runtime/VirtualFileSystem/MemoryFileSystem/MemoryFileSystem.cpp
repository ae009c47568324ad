/*
 * Keeps a tree of in-memory files and folders as one ordered map from normalized path keys to
 * nodes, where a node without data is a folder. Paths pass through KeyOf before they reach the
 * map, and folder operations work on the run of keys that Contents finds behind the folder's key.
 * Open wraps a node's shared data in a MemoryFile and marks the node; Close frees that file first
 * and then uses the data's reference count to decide whether the node is free again. LockFileData
 * and UnlockFileData bypass open files and track their own references in a separate list under its
 * own mutex.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"
#include <cstring>

const char* const kMemoryFileSystemMountPoint = "mem:/";

namespace
{
    // The read and write markers go to the OpenFileHandler base; Open, Close and Size use the
    // other three here.
    ProfilerInformation gMemoryFileSystemOpen("Loading.MemoryFileSystemOpen", kGroupLoading);
    ProfilerInformation gMemoryFileSystemClose("Loading.MemoryFileSystemClose", kGroupLoading);
    ProfilerInformation gMemoryFileSystemRead("Loading.MemoryFileSystemRead", kGroupLoading);
    ProfilerInformation gMemoryFileSystemWrite("Loading.MemoryFileSystemWrite", kGroupLoading);
    ProfilerInformation gMemoryFileSystemSize("Loading.MemoryFileSystemSize", kGroupLoading);

    // A text shorter than the prefix does not match: strncmp stops at its terminator and reads
    // nothing behind it.
    bool StartsWith(const char* text, const char* prefix, size_t length)
    {
        return std::strncmp(text, prefix, length) == 0;
    }
}

MemoryFileSystem::MemoryFileSystem(const char* rootPath)
    : OpenFileHandler(&gMemoryFileSystemRead, &gMemoryFileSystemWrite), m_RootPath(rootPath != nullptr ? rootPath : "")
{
    // "mem:/" is kept as "mem:". Enumerate puts the slash back when it builds absolute paths.
    if (!m_RootPath.empty() && m_RootPath.back() == '/')
        m_RootPath.pop_back();
    // The root folder has the empty key, which sorts before all others. Delete and AtomicMove
    // refuse that key, so the root stays until the destructor; Contents and IsEmpty rely on its
    // presence.
    FindNodeOrCreate(Key(), true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    // Data still locked by a caller keeps the reference LockFileData took:
    // it stays valid under that caller's pointer.
    for (NodeMap::iterator it = m_Nodes.begin(); it != m_Nodes.end();)
        it = EraseNode(it);
}

// Turns a path into its map key: "mem:/Docs/A.TXT/" becomes "docs/a.txt", and the root itself
// becomes the empty key. It reads only m_RootPath, which is fixed after construction, so callers
// may use it without the mutex.
MemoryFileSystem::Key MemoryFileSystem::KeyOf(const char* path) const
{
    if (path == nullptr)
        path = "";
    const char* rest = SkipPathPrefix(path, m_RootPath.c_str(), m_RootPath.size(), false);
    Key key(rest);
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    // Only ASCII letters change, for example 'D' (68) to 68 - 65 + 97 = 100, 'd'. Other bytes,
    // such as those of multi-byte characters, keep their value and so still tell names apart.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const char* path)
{
    NodeMap::iterator found = m_Nodes.find(KeyOf(path));
    return found != m_Nodes.end() ? found->second : nullptr;
}

const MemoryFileSystem::Node* MemoryFileSystem::FindNode(const char* path) const
{
    NodeMap::const_iterator found = m_Nodes.find(KeyOf(path));
    return found != m_Nodes.end() ? found->second : nullptr;
}

// asFolder matters only for a node made here. An existing node comes back whatever its kind, so
// callers must look at its data pointer or rule out the key beforehand. The caller holds m_Mutex,
// except in the constructor.
MemoryFileSystem::Node* MemoryFileSystem::FindNodeOrCreate(const Key& key, bool asFolder)
{
    NodeMap::iterator found = m_Nodes.find(key);
    if (found != m_Nodes.end())
        return found->second;
    Node* node = NORVO_NEW(Node, kMemFile)();
    // The reference that comes with the new data belongs to the node; EraseNode gives it back.
    node->data = asFolder ? nullptr
                          : NORVO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
    node->lastModified = DateTime();
    node->openState = kNodeClosed;
    m_Nodes.emplace(key, node);
    return node;
}

// Returns the position after the erased node, so loops can erase while they walk. Data that an
// open file or a locked pointer still refers to outlives the node.
MemoryFileSystem::NodeMap::iterator MemoryFileSystem::EraseNode(NodeMap::iterator position)
{
    Node* node = position->second;
    if (node->data != nullptr)
        node->data->Release();
    NORVO_DELETE(node, kMemFile);
    return m_Nodes.erase(position);
}

// Finds the run of keys that start with the folder's key and a slash. With the keys a, a.txt,
// a/b/y, a/x and ab, the folder a gives a/b/y and a/x: '.' sorts just before '/' and letters after
// it, so the siblings fall outside the run.
std::pair<MemoryFileSystem::NodeMap::iterator, MemoryFileSystem::NodeMap::iterator> MemoryFileSystem::Contents(const Key& key)
{
    // All nodes lie below the root, so only the root's own entry at the front is skipped.
    if (key.empty())
        return {std::next(m_Nodes.begin()), m_Nodes.end()};
    Key prefix = key;
    prefix += '/';
    NodeMap::iterator first = m_Nodes.lower_bound(prefix);
    NodeMap::iterator last = first;
    while (last != m_Nodes.end() && last->first.compare(0, prefix.size(), prefix) == 0)
        ++last;
    return {first, last};
}

// Marks the node and takes the data reference in one step under the mutex, so two writers cannot
// both be admitted. Readers already open do not stop a writer; they share its data and see what it
// writes.
bool MemoryFileSystem::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    PROFILER_AUTO(gMemoryFileSystemOpen);
    MemoryFile* file = nullptr;
    if (permission == kWritePermission || permission == kReadWritePermission || permission == kAppendPermission)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            Node* node = FindNodeOrCreate(KeyOf(entry.path), false);
            // Data is null here only for an existing folder, since a node made by the line above
            // gets data.
            if (node->data != nullptr && node->openState != kNodeOpenForWrite)
            {
                node->openState = kNodeOpenForWrite;
                file = NORVO_NEW(MemoryFile, kMemFile)(kMemFile, node->data, permission);
            }
        }
        // Placed outside the tree's lock: the data's own lock may be held by
        // a reader of locked data that deletes the path meanwhile.
        if (file != nullptr)
        {
            // With 10 stored bytes, append starts at position 10, write cuts the length to 0, and
            // read-write keeps the 10 bytes and starts at 0.
            bool placed = true;
            if (permission == kAppendPermission)
                placed = file->Seek(0, kEnd);
            else if (permission == kWritePermission)
                placed = file->SetLength(0);
            if (!placed)
                file->Close();
        }
    }
    else if (permission == kReadPermission)
    {
        Mutex::AutoLock lock(m_Mutex);
        Node* node = FindNode(entry.path);
        if (node != nullptr && !(node->data != nullptr && node->openState == kNodeOpenForWrite))
        {
            node->openState = kNodeOpenForRead;
            // A folder has no data: its file gets empty data of its own.
            file = NORVO_NEW(MemoryFile, kMemFile)(kMemFile, node->data, kReadPermission);
        }
    }
    // A refused open leaves entry.lastError as it was. Only a file that was made but could not be
    // placed sets it.
    if (file == nullptr)
        return false;
    if (!file->IsOpen())
    {
        NORVO_DELETE(file, kMemFile);
        entry.lastError = kFileSystemErrorUnknown;
        return false;
    }
    entry.handler = this;
    entry.ioHandler = this;
    // Stored as an IFile pointer because OpenFile hands it back as that type; Close casts down
    // from there.
    entry.handlerData = static_cast<IFile*>(file);
    return true;
}

bool MemoryFileSystem::Close(FileEntryData& entry)
{
    PROFILER_AUTO(gMemoryFileSystemClose);
    MemoryFile* file = static_cast<MemoryFile*>(OpenFile(entry));
    if (file == nullptr)
        return false;
    // The file must give up its data reference before the count is read below, or the node would
    // seem to be in use still.
    NORVO_DELETE(file, kMemFile);
    entry.lastError = kFileSystemErrorNone;
    entry.handlerData = nullptr;
    Mutex::AutoLock lock(m_Mutex);
    // The path may have been deleted or moved while the file was open; then there is no node to
    // update. A count of 1 means that only the node itself is left; a reference taken by
    // LockFileData counts as a user too.
    Node* node = FindNode(entry.path);
    // Other files still open on the node keep its state.
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->openState = kNodeClosed;
    return true;
}

// A folder and a missing path both give 0, so the result does not tell whether the file exists.
uint64_t MemoryFileSystem::Size(FileEntryData& entry)
{
    PROFILER_AUTO(gMemoryFileSystemSize);
    if (IFile* file = OpenFile(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(entry.path);
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::CanHandle(const char* path)
{
    // The root may stand anywhere in the path, so "archive:/mem:/x" is accepted as well.
    // IsAbsoluteFilePath wants it at the start.
    return path != nullptr && std::strstr(path, m_RootPath.c_str()) != nullptr;
}

std::string MemoryFileSystem::ToAbsolute(const char* path)
{
    // Key has its own allocator and is a different type from std::string, hence the detour through
    // c_str.
    return AppendPathName(std::string(m_RootPath.c_str()), path != nullptr ? path : "");
}

bool MemoryFileSystem::IsAbsoluteFilePath(const char* path)
{
    return path != nullptr && StartsWith(path, m_RootPath.c_str(), m_RootPath.size());
}

void MemoryFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

// Entries own nothing that needs freeing here; an open file is freed by Close.
void MemoryFileSystem::DestroyFileEntry(FileEntryData&)
{
}

// parentPath is filled in even when the result is false. The result only tells whether a node
// exists there, as files can live under folders that were never made.
bool MemoryFileSystem::Parent(FileEntryData& entry, std::string& parentPath)
{
    parentPath = DeleteLastPathNameComponent(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(parentPath.c_str()) != nullptr;
}

// The result points into entry.path and is valid only as long as that is. A backslash counts only
// when the path has no slash at all.
const char* MemoryFileSystem::Filename(FileEntryData& entry)
{
    if (const char* slash = std::strrchr(entry.path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(entry.path, '\\'))
        return backslash + 1;
    return entry.path;
}

bool MemoryFileSystem::IsDir(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(entry.path);
    return node != nullptr && node->data == nullptr;
}

DateTime MemoryFileSystem::LastModified(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(entry.path);
    return node != nullptr ? node->lastModified : DateTime();
}

// Tells whether a writer's mark is on the node. The mark can outlast the writer while other files
// still use the data.
bool MemoryFileSystem::IsLocked(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const Node* node = FindNode(entry.path);
    return node != nullptr && node->data != nullptr && node->openState == kNodeOpenForWrite;
}

bool MemoryFileSystem::CreateNode(FileEntryData&, const char* path, bool asFolder)
{
    Mutex::AutoLock lock(m_Mutex);
    const Key key = KeyOf(path);
    // Checked here because FindNodeOrCreate would return the existing node as if it had made it. A
    // file blocks a folder of the same key and the other way round.
    if (m_Nodes.find(key) != m_Nodes.end())
        return false;
    FindNodeOrCreate(key, asFolder);
    return true;
}

bool MemoryFileSystem::CreateAsFile(FileEntryData& entry)
{
    return CreateNode(entry, entry.path, false);
}

bool MemoryFileSystem::CreateAsDir(FileEntryData& entry)
{
    return CreateNode(entry, StandardizePathName(entry.path).c_str(), true);
}

bool MemoryFileSystem::Delete(FileEntryData& entry, bool recursive)
{
    const Key key = KeyOf(entry.path);
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    NodeMap::iterator found = m_Nodes.find(key);
    if (found == m_Nodes.end())
        return false;
    // Only folders take their contents along. A file can have nodes below its key too, as parents
    // are not checked, and those stay when it is deleted.
    if (found->second->data == nullptr)
    {
        std::pair<NodeMap::iterator, NodeMap::iterator> contents = Contents(key);
        if (contents.first != contents.second)
        {
            if (!recursive)
                return false;
            // Erasing from a map leaves other iterators valid, so contents.second still marks the
            // end of the run.
            for (NodeMap::iterator it = contents.first; it != contents.second;)
                it = EraseNode(it);
        }
    }
    EraseNode(m_Nodes.find(key));
    return true;
}

bool MemoryFileSystem::Lock(FileEntryData&, FileLockMode)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

// Hands the data object itself to the target node and copies no bytes, so files open on the source
// go on using the same data. All refusals come before the first change, which leaves both paths as
// they were.
bool MemoryFileSystem::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    const Key fromKey = KeyOf(from.path);
    if (fromKey.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    NodeMap::iterator source = m_Nodes.find(fromKey);
    if (source == m_Nodes.end() || source->second->data == nullptr)
        return false;
    const Key toKey = KeyOf(to.path);
    NodeMap::iterator existing = m_Nodes.find(toKey);
    Node* target;
    if (existing != m_Nodes.end())
    {
        target = existing->second;
        // Two spellings of one path lead to the same node. Without that test its data would be
        // released and the node then erased.
        if (target->data == nullptr || target->openState == kNodeOpenForWrite || target == source->second)
            return false;
        // Drops only the node's reference; readers of the replaced file keep the old bytes.
        target->data->Release();
    }
    else
    {
        // Made as a folder so that no default data is allocated only to be replaced at once.
        // Inserting into the map keeps the source iterator valid.
        target = FindNodeOrCreate(toKey, true);
    }
    // The source's reference moves with the pointer.
    target->data = source->second->data;
    // Cleared so that EraseNode does not release the reference the target now owns.
    source->second->data = nullptr;
    EraseNode(source);
    return true;
}

// Appends to results without clearing them. Only existing nodes are listed: a folder that is
// merely part of some file's path does not show up.
bool MemoryFileSystem::Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void**,
                                 FileEnumerationFlag flags)
{
    const bool absolute = IsAbsoluteFilePath(folder);
    Key key = KeyOf(folder);
    // KeyOf removes one trailing slash and this a second, so "mem:/dir//" still lists dir.
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    Mutex::AutoLock lock(m_Mutex);
    if (!key.empty() && m_Nodes.find(key) == m_Nodes.end())
        return false;
    std::pair<NodeMap::iterator, NodeMap::iterator> contents = Contents(key);
    const size_t prefixLength = key.empty() ? 0 : key.size() + 1;
    for (NodeMap::iterator it = contents.first; it != contents.second; ++it)
    {
        const Key& name = it->first;
        // For the folder dir the search starts at 4: dir/inner.txt has no further slash and is
        // listed, while dir/sub/x has one at 7 and is skipped.
        if (!recursive && name.find('/', prefixLength) != Key::npos)
            continue;
        const bool isDirectory = it->second->data == nullptr;
        std::string listed = absolute ? std::string(m_RootPath.c_str()) + "/" + name.c_str() : std::string(name.c_str());
        if (IsLeftOutByEnumerationFlags(flags, GetLastPathNameComponent(listed).c_str(), isDirectory, false))
            continue;
        FileEntryInfo info;
        info.SetPath(listed.c_str());
        info.lastModified = it->second->lastModified;
        info.isDirectory = isDirectory;
        info.isSymLink = false;
        info.isHidden = false;
        results.push_back(info);
    }
    return true;
}

bool MemoryFileSystem::Touch(FileEntryData&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Exists(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(entry.path) != nullptr;
}

bool MemoryFileSystem::IsEmpty()
{
    Mutex::AutoLock lock(m_Mutex);
    // The one node is the root.
    return m_Nodes.size() == 1;
}

bool MemoryFileSystem::CreateFileFromData(const char* path, void* buffer, uint64_t size, bool takeOwnership)
{
    Mutex::AutoLock lock(m_Mutex);
    // Made as a folder to avoid default data that would be replaced right away. If the path
    // already names a folder, that node becomes a file.
    Node* node = FindNodeOrCreate(KeyOf(path), true);
    if (node->data != nullptr)
        node->data->Release();
    node->data = NORVO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, buffer, size, takeOwnership);
    return true;
}

// On success the caller owes one UnlockFileData call, which releases both the data's lock and the
// reference taken here. On failure nothing stays held and the out parameters are untouched.
bool MemoryFileSystem::LockFileData(const char* path, void** outPointer, uint64_t* outSize)
{
    MemoryFileData* data;
    {
        Mutex::AutoLock lock(m_Mutex);
        Node* node = FindNode(path);
        if (node == nullptr || node->data == nullptr)
            return false;
        data = node->data;
        // Unlocking goes through this reference, not through the path again.
        data->AddRef();
    }
    // Not under the file system's lock: the holder of the data's lock needs
    // no other lock to give it back.
    void* pointer = nullptr;
    // The data stays locked from here on, so the size read below belongs to the pointer. Data
    // without a contiguous view ends here.
    if (!data->Lock(&pointer))
    {
        data->Release();
        return false;
    }
    *outPointer = pointer;
    *outSize = data->Size();
    Mutex::AutoLock lock(m_LockedDataMutex);
    m_LockedData.push_back(LockedData{KeyOf(path), pointer, data});
    return true;
}

bool MemoryFileSystem::UnlockFileData(const char* path, void* pointer)
{
    MemoryFileData* data = nullptr;
    {
        Mutex::AutoLock lock(m_LockedDataMutex);
        const Key key = KeyOf(path);
        // Searches from the newest record back; i-- > 0 visits 2, 1, 0 for three records and does
        // nothing for none.
        for (size_t i = m_LockedData.size(); i-- > 0;)
        {
            // Both parts are needed. Empty files can share a null pointer, and one path can name
            // different data over time.
            if (m_LockedData[i].pointer == pointer && m_LockedData[i].key == key)
            {
                data = m_LockedData[i].data;
                m_LockedData.erase(m_LockedData.begin() + i);
                break;
            }
        }
    }
    if (data == nullptr)
        return false;
    // Unlock must come first: the Release may drop the last reference and destroy the data
    // together with its lock. The record is already gone, so a second call with the same arguments
    // finds nothing unless the data was locked more than once.
    data->Unlock(pointer);
    data->Release();
    return true;
}
