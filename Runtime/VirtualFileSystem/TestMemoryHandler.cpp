/*
 * Keeps files and folders as nodes of one sorted map and serves opens, I/O, listings and deletes
 * from it. Paths that name a node go through Key first, so different spellings of a path meet at
 * the same node. Open stores a heap-allocated OpenFile with the key and position in the entry's
 * handlerData; reads and writes find the node again by that key, and Close frees the object. One
 * mutex guards the nodes, the events and the read sizes. Key and ParentIsFolder take no lock
 * themselves, so whoever calls ParentIsFolder must hold it.
 */
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include <cstring>

TestMemoryHandler::TestMemoryHandler(const char* prefix) : m_Prefix(prefix)
{
    // The root folder has the empty key. Without it ParentIsFolder would fail for names at the
    // top, and nothing could be created there.
    m_Nodes[""] = Node{true, std::string()};
}

// Returns a copy made under the lock, so a test can go through it while other threads add events.
std::vector<std::string> TestMemoryHandler::Events()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Events;
}

void TestMemoryHandler::ClearEvents()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Events.clear();
}

std::vector<uint64_t> TestMemoryHandler::ReadSizes()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ReadSizes;
}

std::string TestMemoryHandler::Contents(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Nodes.find(Key(path));
    // A missing path, a folder and an empty file all give an empty string; Exists and IsDir tell
    // them apart.
    return found != m_Nodes.end() ? found->second.bytes : std::string();
}

void TestMemoryHandler::SetContents(const char* path, const std::string& bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = Key(path);
    // For "a/b/c" this adds "a", then "a/b". emplace leaves a node that is already there
    // untouched.
    for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1))
        m_Nodes.emplace(key.substr(0, slash), Node{true, std::string()});
    m_Nodes[key] = Node{false, bytes};
}

// With the prefix "test:", both "test:/a/b/" and "/a/b" become "a/b". Anything in front of the
// prefix goes too, an empty prefix removes nothing, and null gives the root's key.
std::string TestMemoryHandler::Key(const char* path) const
{
    std::string key = path != nullptr ? path : "";
    const size_t prefix = key.find(m_Prefix);
    if (prefix != std::string::npos)
        key.erase(0, prefix + m_Prefix.size());
    while (!key.empty() && key.front() == '/')
        key.erase(0, 1);
    while (!key.empty() && key.back() == '/')
        key.pop_back();
    return key;
}

bool TestMemoryHandler::ParentIsFolder(const std::string& key) const
{
    // "a/b" asks for "a"; a key without a slash, such as "a", asks for the root.
    const size_t slash = key.rfind('/');
    auto parent = m_Nodes.find(slash == std::string::npos ? std::string() : key.substr(0, slash));
    return parent != m_Nodes.end() && parent->second.isDirectory;
}

bool TestMemoryHandler::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    // Counted before any check, so refused opens are included; it is atomic and needs no lock.
    ++openAttempts;
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = Key(entry.path);
    // While refusedKey is empty it matches just the root, which as a folder could not be opened
    // anyway. A refusal leaves lastError as it was.
    if (key == refusedKey)
        return false;
    auto found = m_Nodes.find(key);
    if (found != m_Nodes.end() && found->second.isDirectory)
        return false;
    if (found == m_Nodes.end())
    {
        // A missing file is created by any permission other than reading, but its folder must
        // exist: opening "x/new" for writing without a folder "x" reports not found.
        if (permission == kReadPermission || !ParentIsFolder(key))
        {
            entry.lastError = kFileSystemErrorNotFound;
            return false;
        }
        found = m_Nodes.emplace(key, Node{false, std::string()}).first;
    }
    // Plain writing starts from an empty file; read-write and append keep the bytes.
    if (permission == kWritePermission)
        found->second.bytes.clear();
    // Appending to a file of 5 bytes starts at 5. The end is looked up once, here; later growth
    // through another entry does not move this position.
    const uint64_t position = permission == kAppendPermission ? found->second.bytes.size() : 0;
    // Belongs to the entry until Close deletes it. Setting both handlers to this one sends later
    // calls here, even when the open came through a chain.
    entry.handlerData = new OpenFile{key, position};
    entry.handler = this;
    entry.ioHandler = this;
    entry.lastError = kFileSystemErrorNone;
    m_Events.push_back("open " + key);
    return true;
}

bool TestMemoryHandler::ReadAt(FileEntryData& entry, OpenFile& file, uint64_t position, uint64_t size, void* buffer,
                               uint64_t* bytesRead)
{
    // Waits before taking the lock; otherwise a held-back read would block every other call that
    // needs the mutex, including those a test makes before it gives the signal.
    if (readGate != nullptr)
        readGate->WaitForSignal();
    Mutex::AutoLock lock(m_Mutex);
    // Recorded before the outcome is known, so failed and empty reads count too, and the size is
    // the one asked for, not the one delivered.
    m_Events.push_back("read " + file.key);
    m_ReadSizes.push_back(size);
    *bytesRead = 0;
    // Success with no bytes; the position stays where it was.
    if (readsGiveNothing)
        return true;
    // Looked up on each read, because the file may have been deleted while it was open.
    auto found = m_Nodes.find(file.key);
    if (found == m_Nodes.end())
    {
        entry.lastError = kFileSystemErrorNotFound;
        return false;
    }
    const std::string& bytes = found->second.bytes;
    // With 10 bytes, a read of 5 at position 8 gives 2. A read at or beyond the end succeeds with
    // 0 bytes.
    if (position < bytes.size())
    {
        *bytesRead = std::min<uint64_t>(size, bytes.size() - position);
        memcpy(buffer, bytes.data() + position, size_t(*bytesRead));
    }
    // Reads that name a position move it as well, so a following read without one carries on from
    // there.
    file.position = position + *bytesRead;
    return true;
}

bool TestMemoryHandler::WriteAt(OpenFile& file, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    Mutex::AutoLock lock(m_Mutex);
    // Indexing adds an empty file node when the key is gone, so writing to an open file that was
    // deleted brings it back.
    std::string& bytes = m_Nodes[file.key].bytes;
    // Grows but never shortens. Writing 2 bytes at position 5 of a 3-byte file makes it 7 long,
    // with zeros at 3 and 4.
    if (bytes.size() < position + size)
        bytes.resize(size_t(position + size));
    memcpy(&bytes[size_t(position)], buffer, size_t(size));
    file.position = position + size;
    *bytesWritten = size;
    return true;
}

bool TestMemoryHandler::Read(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    OpenFile* file = static_cast<OpenFile*>(entry.handlerData);
    return file != nullptr && ReadAt(entry, *file, position, size, buffer, bytesRead);
}

bool TestMemoryHandler::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    OpenFile* file = static_cast<OpenFile*>(entry.handlerData);
    // The position is passed by value, so ReadAt can store the new one in the same object without
    // disturbing its own start.
    return file != nullptr && ReadAt(entry, *file, file->position, size, buffer, bytesRead);
}

bool TestMemoryHandler::Write(FileEntryData& entry, uint64_t position, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    OpenFile* file = static_cast<OpenFile*>(entry.handlerData);
    return file != nullptr && WriteAt(*file, position, size, buffer, bytesWritten);
}

bool TestMemoryHandler::Write(FileEntryData& entry, uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    OpenFile* file = static_cast<OpenFile*>(entry.handlerData);
    return file != nullptr && WriteAt(*file, file->position, size, buffer, bytesWritten);
}

bool TestMemoryHandler::Close(FileEntryData& entry)
{
    OpenFile* file = static_cast<OpenFile*>(entry.handlerData);
    if (file == nullptr)
        return false;
    {
        Mutex::AutoLock lock(m_Mutex);
        // Must come before the delete, which takes the key with it.
        m_Events.push_back("close " + file->key);
    }
    delete file;
    // Makes a second Close answer false instead of freeing the object twice.
    entry.handlerData = nullptr;
    return true;
}

bool TestMemoryHandler::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    OpenFile* file = static_cast<OpenFile*>(entry.handlerData);
    if (file == nullptr)
        return false;
    // From the end of a 5-byte file, offset -2 gives 3. Positions beyond the end are accepted: a
    // read there gives 0 bytes and a write fills the gap with zeros.
    const int64_t base = origin == kCurrent ? int64_t(file->position) : origin == kEnd ? int64_t(Size(entry)) : 0;
    if (base + offset < 0)
        return false;
    file->position = uint64_t(base + offset);
    return true;
}

uint64_t TestMemoryHandler::Position(FileEntryData& entry)
{
    OpenFile* file = static_cast<OpenFile*>(entry.handlerData);
    return file != nullptr ? file->position : 0;
}

bool TestMemoryHandler::SetLength(FileEntryData& entry, uint64_t length)
{
    // Works on the entry's path, so the file need not be open. Added bytes are zeros, and the
    // positions of open files stay as they are, even beyond a shortened end.
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Nodes.find(Key(entry.path));
    if (found == m_Nodes.end() || found->second.isDirectory)
        return false;
    found->second.bytes.resize(size_t(length));
    return true;
}

uint64_t TestMemoryHandler::Size(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Nodes.find(Key(entry.path));
    // Also found by path, so a closed entry has a size; a missing file or a folder gives 0.
    return found != m_Nodes.end() ? found->second.bytes.size() : 0;
}

bool TestMemoryHandler::CanHandle(const char* path)
{
    // The prefix may stand anywhere in the path, and an empty prefix claims every path but null.
    return path != nullptr && strstr(path, m_Prefix.c_str()) != nullptr;
}

std::string TestMemoryHandler::ToAbsolute(const char* path)
{
    return path;
}

bool TestMemoryHandler::IsAbsoluteFilePath(const char* path)
{
    return CanHandle(path);
}

void TestMemoryHandler::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

void TestMemoryHandler::DestroyFileEntry(FileEntryData&)
{
}

const char* TestMemoryHandler::Name()
{
    return "TestMemory";
}

bool TestMemoryHandler::IsDir(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Nodes.find(Key(entry.path));
    return found != m_Nodes.end() && found->second.isDirectory;
}

bool TestMemoryHandler::CreateAsFile(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = Key(entry.path);
    // A name already taken by a file or a folder is refused, so existing bytes are not lost.
    if (!ParentIsFolder(key) || m_Nodes.count(key) != 0)
        return false;
    m_Nodes[key] = Node{false, std::string()};
    return true;
}

bool TestMemoryHandler::CreateAsDir(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = Key(entry.path);
    if (!ParentIsFolder(key) || m_Nodes.count(key) != 0)
        return false;
    m_Nodes[key] = Node{true, std::string()};
    return true;
}

bool TestMemoryHandler::Delete(FileEntryData& entry, bool recursive)
{
    Mutex::AutoLock lock(m_Mutex);
    const std::string key = Key(entry.path);
    auto found = m_Nodes.find(key);
    // The root cannot be deleted; the other calls rely on its node.
    if (found == m_Nodes.end() || key.empty())
        return false;
    // The slash keeps neighbours out: deleting "a" takes "a/b" but not "ab" or "a.txt".
    const std::string below = key + "/";
    // Keys that start with the same text lie side by side in the sorted map. Among "a", "a.txt",
    // "a/b", "a/b/c" and "ab", first is "a/b" and last stops at "ab".
    auto first = m_Nodes.lower_bound(below);
    const bool hasChildren = first != m_Nodes.end() && first->first.compare(0, below.size(), below) == 0;
    if (hasChildren && !recursive)
        return false;
    auto last = first;
    while (last != m_Nodes.end() && last->first.compare(0, below.size(), below) == 0)
        ++last;
    m_Nodes.erase(first, last);
    // Erased by key, as the node need not be next to its children: "a.txt" sorts between "a" and
    // "a/b".
    m_Nodes.erase(key);
    return true;
}

bool TestMemoryHandler::Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void** context,
                                  FileEnumerationFlag flags)
{
    // Direct children are copied under the lock and reported after it is released, so the
    // recursive calls below do not ask for the mutex while this one holds it.
    std::vector<std::pair<std::string, bool>> children;
    {
        Mutex::AutoLock lock(m_Mutex);
        const std::string key = Key(folder);
        auto found = m_Nodes.find(key);
        if (found == m_Nodes.end() || !found->second.isDirectory)
            return false;
        // For the root this is empty text, which every key starts with, so the loop then goes
        // through the whole map.
        const std::string below = key.empty() ? key : key + "/";
        for (auto it = m_Nodes.lower_bound(below); it != m_Nodes.end() && it->first.compare(0, below.size(), below) == 0; ++it)
        {
            const std::string name = it->first.substr(below.size());
            // An empty name is the root meeting itself. A name with a slash lies deeper and is
            // left to the recursion.
            if (!name.empty() && name.find('/') == std::string::npos)
                children.emplace_back(name, it->second.isDirectory);
        }
    }
    // Results keep the caller's spelling, prefix included: listing "test:/a/" reports "test:/a/b",
    // not "a/b".
    std::string prefix = folder;
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    for (const auto& child : children)
    {
        FileEntryInfo info;
        info.SetPath((prefix + "/" + child.first).c_str());
        info.isDirectory = child.second;
        info.isSymLink = false;
        info.isHidden = child.first[0] == '.';
        // Skips the recursion too, so nothing below a folder that is left out gets listed.
        if (IsLeftOutByEnumerationFlags(flags, child.first.c_str(), info.isDirectory, info.isHidden))
            continue;
        results.push_back(info);
        if (info.isDirectory && recursive)
            Enumerate(info.path.c_str(), results, recursive, context, flags);
    }
    return true;
}

bool TestMemoryHandler::Exists(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    // Folders count as existing, and so does the root.
    return m_Nodes.count(Key(entry.path)) != 0;
}
