/*
 * Spreads one handler's interface over a list of handlers, walked from the back of m_Links to the
 * front. Changes stop at the first link that returns true, while size, date and the directory,
 * hidden and link queries go to the first link whose Exists accepts the entry. An entry starts out
 * bound to the chain, and the link that opens it takes it over. Enumerate alone asks every link
 * whatever the others answered. With no links the walks end at once and give false, null, 0 or the
 * path unchanged.
 */
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include <algorithm>
#include <cstring>

// Runs the operation on one link after another until one returns true; links further on never see
// the call. What a failing link left in the entry is not reset for the next.
template<class Operation>
bool HandlerChain::AnySucceeds(Operation operation)
{
    // The test comes before the decrement, which lets an unsigned index reach 0: with three links
    // the body sees 2, 1, 0, and with none it never runs.
    for (size_t i = m_Links.size(); i-- > 0;)
        if (operation(*m_Links[i]))
            return true;
    return false;
}

// Finding the holder first lets its answer of 0 or false stand. If Size walked on to a useful
// value instead, an empty file in front would show the size of a file with the same path behind
// it.
FileSystemHandler* HandlerChain::FirstHolding(FileEntryData& entry)
{
    for (size_t i = m_Links.size(); i-- > 0;)
        if (m_Links[i]->Exists(entry))
            return m_Links[i];
    return nullptr;
}

void HandlerChain::PushHandler(FileSystemHandler* handler)
{
    m_Links.push_back(handler);
}

void HandlerChain::PopHandler(FileSystemHandler* handler)
{
    // The remaining handlers keep their order, and a handler that is not in the list changes
    // nothing.
    m_Links.erase(std::remove(m_Links.begin(), m_Links.end(), handler), m_Links.end());
}

HandlerChain& HandlerChain::First(FileSystemHandler* handler)
{
    m_Links.clear();
    m_Links.push_back(handler);
    return *this;
}

HandlerChain& HandlerChain::Then(FileSystemHandler* handler)
{
    m_Links.push_back(handler);
    return *this;
}

bool HandlerChain::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.Open(entry, permission, behavior); });
}

bool HandlerChain::Close(FileEntryData&)
{
    return true;
}

uint64_t HandlerChain::Size(FileEntryData& entry)
{
    FileSystemHandler* holder = FirstHolding(entry);
    return holder != nullptr ? holder->Size(entry) : 0;
}

bool HandlerChain::CanHandle(const char* path)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.CanHandle(path); });
}

std::string HandlerChain::ToAbsolute(const char* path)
{
    for (size_t i = m_Links.size(); i-- > 0;)
    {
        std::string absolute = m_Links[i]->ToAbsolute(path);
        // Compares the text, so a path handed back unchanged counts as no answer and the next link
        // is asked.
        if (absolute != path)
            return absolute;
    }
    return path;
}

bool HandlerChain::IsAbsoluteFilePath(const char* path)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.IsAbsoluteFilePath(path); });
}

void HandlerChain::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

void HandlerChain::DestroyFileEntry(FileEntryData&)
{
}

const char* HandlerChain::Name()
{
    return "Chain";
}

bool HandlerChain::Parent(FileEntryData& entry, std::string& parentPath)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.Parent(entry, parentPath); });
}

const char* HandlerChain::Filename(FileEntryData& entry)
{
    for (size_t i = m_Links.size(); i-- > 0;)
        if (const char* name = m_Links[i]->Filename(entry))
            return name;
    return nullptr;
}

bool HandlerChain::IsDir(FileEntryData& entry)
{
    FileSystemHandler* holder = FirstHolding(entry);
    return holder != nullptr && holder->IsDir(entry);
}

bool HandlerChain::IsHidden(FileEntryData& entry)
{
    FileSystemHandler* holder = FirstHolding(entry);
    return holder != nullptr && holder->IsHidden(entry);
}

bool HandlerChain::IsSymLink(FileEntryData& entry)
{
    FileSystemHandler* holder = FirstHolding(entry);
    return holder != nullptr && holder->IsSymLink(entry);
}

DateTime HandlerChain::LastModified(FileEntryData& entry)
{
    FileSystemHandler* holder = FirstHolding(entry);
    return holder != nullptr ? holder->LastModified(entry) : DateTime();
}

bool HandlerChain::IsLocked(FileEntryData& entry)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.IsLocked(entry); });
}

bool HandlerChain::HasFastHash(FileEntryData& entry, Hash128& hash)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.HasFastHash(entry, hash); });
}

bool HandlerChain::SetFlags(FileEntryData& entry, uint32_t bitsToClear, uint32_t bitsToSet)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.SetFlags(entry, bitsToClear, bitsToSet); });
}

bool HandlerChain::CreateAsFile(FileEntryData& entry)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.CreateAsFile(entry); });
}

bool HandlerChain::CreateAsDir(FileEntryData& entry)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.CreateAsDir(entry); });
}

bool HandlerChain::Delete(FileEntryData& entry, bool recursive)
{
    // Stops after one success: the same path held by a link asked later remains, and Exists still
    // finds it.
    return AnySucceeds([&](FileSystemHandler& h) { return h.Delete(entry, recursive); });
}

bool HandlerChain::MoveToTrash(FileEntryData& entry)
{
    // Goes through Delete because the base MoveToTrash reports success whatever its delete gave.
    // Offered to the links, it would end the walk at the first one that inherits it, even if that
    // link never had the entry.
    return Delete(entry, true);
}

bool HandlerChain::Target(FileEntryData& entry, FileSystemEntry& target)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.Target(entry, target); });
}

bool HandlerChain::Lock(FileEntryData& entry, FileLockMode mode)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.Lock(entry, mode); });
}

bool HandlerChain::Copy(FileEntryData& from, FileEntryData& to)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.Copy(from, to); });
}

bool HandlerChain::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.AtomicMove(from, to); });
}

NorvoGUID HandlerChain::GetAssetGUID(FileEntryData& entry)
{
    for (size_t i = m_Links.size(); i-- > 0;)
    {
        NorvoGUID guid = m_Links[i]->GetAssetGUID(entry);
        if (guid.IsValid())
            return guid;
    }
    return NorvoGUID();
}

bool HandlerChain::MakeLocal(FileEntryData& entry, bool flag)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.MakeLocal(entry, flag); });
}

bool HandlerChain::Enumerate(const char* folder, dynamic_array<FileEntryInfo>& results, bool recursive, void** context,
                             FileEnumerationFlag flags)
{
    // The call stands left of the || so that it is made even after an earlier success. Nothing
    // merges the lists: a path that two links hold is listed twice.
    bool any = false;
    for (size_t i = m_Links.size(); i-- > 0;)
        any = m_Links[i]->Enumerate(folder, results, recursive, context, flags) || any;
    return any;
}

bool HandlerChain::Touch(FileEntryData&)
{
    return false;
}

bool HandlerChain::Exists(FileEntryData& entry)
{
    return AnySucceeds([&](FileSystemHandler& h) { return h.Exists(entry); });
}
