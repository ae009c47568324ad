/*
 * Passes the handler interface on to a single IFile. Open stores the file's address in the entry,
 * and OpenFile compares it with m_File before handing out the file. Binding and destroying entries
 * moves a count, which ends the life of adapters made by CreateEntry.
 */
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VirtualFileSystem/IFile.h"

IFileAdapter::IFileAdapter(IFile* file, MemLabelId label, bool ownsFile)
    : m_File(file), m_Label(label), m_OwnsFile(ownsFile), m_FreeWhenUnbound(false), m_BoundEntries(0)
{
}

IFileAdapter::~IFileAdapter()
{
    if (m_OwnsFile && m_File != nullptr)
    {
        m_File->Close();
        NORVO_DELETE(m_File, m_Label);
    }
}

FileSystemEntry IFileAdapter::CreateEntry(IFile* file, MemLabelId label, bool ownsFile)
{
    IFileAdapter* adapter = NORVO_NEW(IFileAdapter, label)(file, label, ownsFile);
    adapter->m_FreeWhenUnbound = true;
    // The local entry holds the count at 1 until the returned one is bound; its own end then takes
    // the count from 2 back to 1, never to 0.
    FileEntryData data;
    adapter->InitializeFileEntry(data);
    return FileSystemEntry(data);
}

IFile* IFileAdapter::OpenFile(const FileEntryData& entry) const
{
    // After another entry's Close, handlerData may hold the address of a freed file; it is only
    // compared, never followed.
    return entry.handlerData != nullptr && entry.handlerData == m_File ? m_File : nullptr;
}

bool IFileAdapter::Open(FileEntryData& entry, FilePermission, FileAutoBehavior)
{
    if (m_File == nullptr || !m_File->IsOpen())
        return false;
    entry.handlerData = m_File;
    return true;
}

bool IFileAdapter::Close(FileEntryData& entry)
{
    IFile* file = OpenFile(entry);
    // An entry whose file another entry already closed has nothing to close.
    const bool wasOpen = entry.handlerData != nullptr;
    entry.handlerData = nullptr;
    if (file == nullptr)
        return false;
    if (!m_OwnsFile)
        return wasOpen;
    const bool closed = file->Close();
    NORVO_DELETE(m_File, m_Label);
    return closed;
}

uint64_t IFileAdapter::Size(FileEntryData&)
{
    return m_File != nullptr ? m_File->Size() : 0;
}

void IFileAdapter::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
    ++m_BoundEntries;
}

void IFileAdapter::DestroyFileEntry(FileEntryData&)
{
    if (--m_BoundEntries == 0 && m_FreeWhenUnbound)
    {
        // Copied out first, because m_Label lies in the object being freed.
        const MemLabelId label = m_Label;
        IFileAdapter* self = this;
        NORVO_DELETE(self, label);
    }
}

bool IFileAdapter::Exists(FileEntryData&)
{
    return m_File != nullptr;
}

