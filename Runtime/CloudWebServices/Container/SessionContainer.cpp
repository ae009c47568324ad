#include "Runtime/CloudWebServices/Container/SessionContainer.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <cstdio>
#include <ctime>

namespace NorvoEngine
{
namespace CloudWebService
{
    const char* const SessionContainer::kEventsFileName = "e";
    const char* const SessionContainer::kSessionHeaderFileName = "s";
    const char* const SessionContainer::kGroupDataFileName = "g";
    const char* const SessionContainer::kDispatchedFileName = "d";

    std::atomic<uint16_t> SessionContainer::m_FolderCounter{0};

    namespace
    {
        const uint64_t kFolderHashSeed = 0x12345678;
        const uint32_t kArchiveFileFlags = 10;

        NorvoStr JoinPath(const NorvoStr& folder, const char* name)
        {
            return NorvoStr(AppendPathName(ToStdString(folder), name));
        }

        bool OpenForReading(const NorvoStr& folderPath, const char* fileName, FileAccessor& file)
        {
            const NorvoStr path = JoinPath(folderPath, fileName);
            return file.Open(path.c_str(), kReadPermission);
        }

        void AppendQuoted(NorvoStr& out, const NorvoStr& key)
        {
            out.push_back('"');
            out.append(key);
            out.push_back('"');
        }

        void AppendFileReport(NorvoStr& out, const char* name, uint8_t result, uint8_t locked)
        {
            out.append("{\"name\":\"");
            out.append(name);
            out.append("\",\"result\":");
            out.push_back(result ? '1' : '0');
            out.append(",\"locked\":");
            out.push_back(locked ? '1' : '0');
            out.push_back('}');
        }
    }

    bool SessionContainer::AddEvent(CloudEventInfo* event)
    {
        const bool added = m_EventQueue.AddEvent(event);
        GetOrAssignDataId();
        m_Dirty = true;
        return added;
    }

    void SessionContainer::PurgeAllEvents()
    {
        if (m_EventQueue.IsEmpty())
            return;
        m_EventQueue.PurgeQueue();
        m_Dirty = true;
    }

    void SessionContainer::PurgeEvents(size_t count)
    {
        if (m_EventQueue.IsEmpty())
            return;
        m_EventQueue.PurgeItems(count);
        m_Dirty = true;
    }

    void SessionContainer::ResetData()
    {
        m_FolderName.clear();
        m_SessionHeader.Reset();
        m_GroupData.Reset();
        m_EventQueue.PurgeQueue();
        m_DataId = 0;
        m_FirstEventTime = 0;
        m_FolderCounterValue = 0;
        m_InUse = false;
        m_Dirty = false;
        m_HeldByDispatcher = false;
        m_ExpiryTimerStarted = false;
        m_ExpiryTimerExpired = false;
    }

    uint64_t SessionContainer::GetOrAssignDataId()
    {
        if (m_DataId == 0)
            UpdateFirstAddEventTime();
        return m_DataId;
    }

    uint64_t SessionContainer::UpdateFirstAddEventTime()
    {
        m_FirstEventTime = uint32_t(time(nullptr));
        m_FolderCounterValue = m_FolderCounter.fetch_add(1, std::memory_order_relaxed);
        m_DataId = uint64_t(m_FirstEventTime) * 100000u + m_FolderCounterValue;
        return m_DataId;
    }

    NorvoStr SessionContainer::MakeFolderName()
    {
        uint64_t hash1 = kFolderHashSeed;
        uint64_t hash2 = kFolderHashSeed;
        const NorvoStr& header = m_SessionHeader.GetHeaders();
        SpookyHash::Hash128(header.data(), header.size(), &hash1, &hash2);
        char name[48];
        const int length = snprintf(name, sizeof(name), "%llu.%08x", (unsigned long long)GetOrAssignDataId(),
                                    unsigned(hash1 & 0xFFFFFFFFu));
        return NorvoStr(name, size_t(length));
    }

    bool SessionContainer::CreateAndOpenFile(const NorvoStr& folderPath, const char* fileName, FileAccessor& file)
    {
        const NorvoStr path = JoinPath(folderPath, fileName);
        FileSystemEntry entry(path.c_str());
        if (!entry.Exists() && !entry.CreateAsFile())
            return false;
        entry.SetFlags(kArchiveFileFlags, kArchiveFileFlags);
        if (!file.Open(entry, kReadWritePermission))
            return false;
        // Each write replaces the whole previous content.
        return file.SetLength(0) && file.Seek(0, kBeginning);
    }

    template<typename Part>
    static bool SaveArchivedFile(const NorvoStr& folderPath, const char* fileName, const Part& part)
    {
        FileAccessor file;
        if (!SessionContainer::CreateAndOpenFile(folderPath, fileName, file))
            return false;
        const bool saved = part.SaveToFile(file);
        return file.Close() && saved;
    }

    bool SessionContainer::ArchiveEventQueue(const NorvoStr& folderPath) const
    {
        return SaveArchivedFile(folderPath, kEventsFileName, m_EventQueue);
    }

    bool SessionContainer::ArchiveSessionHeader(const NorvoStr& folderPath) const
    {
        return SaveArchivedFile(folderPath, kSessionHeaderFileName, m_SessionHeader);
    }

    bool SessionContainer::ArchiveGroupData(const NorvoStr& folderPath) const
    {
        return !m_GroupData.IsEmpty() && SaveArchivedFile(folderPath, kGroupDataFileName, m_GroupData);
    }

    bool SessionContainer::Archive()
    {
        if (m_FolderName.empty())
            m_FolderName = MakeFolderName();
        const NorvoStr path = JoinPath(m_ArchiveRoot, m_FolderName.c_str());
        FileSystemEntry folder(path.c_str());
        if (!folder.FolderExists() && !folder.CreateAsDir())
            return false;
        const bool eventsWritten = ArchiveEventQueue(path);
        const bool headerWritten = ArchiveSessionHeader(path);
        ArchiveGroupData(path);
        if (!eventsWritten && !headerWritten)
            return false;
        m_Dirty = false;
        return true;
    }

    bool SessionContainer::RestoreEventQueue(const NorvoStr& folderPath, void* buffer, uint64_t bufferSize)
    {
        FileAccessor file;
        if (!OpenForReading(folderPath, kEventsFileName, file))
            return false;
        return m_EventQueue.RestoreFromFile(file, buffer, bufferSize);
    }

    static bool RestoreArchivedText(const NorvoStr& folderPath, const char* fileName, SessionHeader& text)
    {
        FileAccessor file;
        return OpenForReading(folderPath, fileName, file) && text.RestoreFromFile(file);
    }

    bool SessionContainer::RestoreSessionHeader(const NorvoStr& folderPath)
    {
        return RestoreArchivedText(folderPath, kSessionHeaderFileName, m_SessionHeader);
    }

    bool SessionContainer::RestoreGroupData(const NorvoStr& folderPath)
    {
        return RestoreArchivedText(folderPath, kGroupDataFileName, m_GroupData);
    }

    bool SessionContainer::Restore(const NorvoStr& folderName, void* buffer, uint64_t bufferSize)
    {
        m_FolderName = folderName;
        const NorvoStr path = JoinPath(m_ArchiveRoot, m_FolderName.c_str());
        const bool eventsRead = RestoreEventQueue(path, buffer, bufferSize);
        const bool headerRead = RestoreSessionHeader(path);
        RestoreGroupData(path);
        if (!eventsRead && !headerRead)
            return false;
        m_Dirty = false;
        return true;
    }

    bool SessionContainer::IsDispatched(const NorvoStr& folderName) const
    {
        const NorvoStr path = JoinPath(JoinPath(m_ArchiveRoot, folderName.c_str()), kDispatchedFileName);
        return FileSystemEntry(path.c_str()).Exists();
    }

    void SessionContainer::MarkAsDispatched(const NorvoStr& folderName) const
    {
        FileAccessor file;
        if (CreateAndOpenFile(JoinPath(m_ArchiveRoot, folderName.c_str()), kDispatchedFileName, file))
            file.Close();
    }

    bool SessionContainer::DeleteArchivedFolder(const NorvoStr& folderPath)
    {
        FileSystemEntry folder(folderPath.c_str());
        if (folder.Exists())
            folder.Delete(true);
        return !folder.Exists();
    }

    bool SessionContainer::DeleteArchivedFile(const NorvoStr& folderPath, const char* fileName, bool& locked)
    {
        locked = false;
        const NorvoStr path = JoinPath(folderPath, fileName);
        FileSystemEntry file(path.c_str());
        if (!file.Exists() || file.Delete(false))
            return true;
        locked = file.IsLocked();
        ResetArchivedFile(path);
        return file.Delete(false);
    }

    void SessionContainer::ResetArchivedFile(const NorvoStr& filePath)
    {
        FileAccessor file;
        if (!file.Open(filePath.c_str(), kReadWritePermission))
            return;
        uint64_t written = 0;
        if (file.SetLength(0) && file.Seek(0, kBeginning))
            file.Write(1, "\n", &written);
        file.Close();
    }

    void SessionContainer::HandleDeleteArchivedFolderError(const NorvoStr& folderPath)
    {
        FileSystemEntry folder(folderPath.c_str());
        if (!folder.Exists())
            return;
        m_DeleteReport.folderLocked = folder.IsLocked() ? 1 : 0;
        bool locked = false;
        m_DeleteReport.eventsResult = DeleteArchivedFile(folderPath, kEventsFileName, locked) ? 1 : 0;
        m_DeleteReport.eventsLocked = locked ? 1 : 0;
        m_DeleteReport.headerResult = DeleteArchivedFile(folderPath, kSessionHeaderFileName, locked) ? 1 : 0;
        m_DeleteReport.headerLocked = locked ? 1 : 0;
    }

    bool SessionContainer::DeleteArchive(const NorvoStr& folderName)
    {
        const NorvoStr path = JoinPath(m_ArchiveRoot, folderName.c_str());
        m_DeleteReport = SessionDeleteReport();
        if (DeleteArchivedFolder(path) || DeleteArchivedFolder(path))
            return true;
        HandleDeleteArchivedFolderError(path);
        return DeleteArchivedFolder(path);
    }

    uint64_t SessionContainer::GetLastModifiedSecondsSinceEpoch(const NorvoStr& folderName) const
    {
        const NorvoStr path = JoinPath(m_ArchiveRoot, folderName.c_str());
        return FileSystemEntry(path.c_str()).LastModified().GetSecondsSinceEpoch();
    }

    bool SessionContainer::GetSessionHeaderJson(const NorvoStr& headerKey, NorvoStr& out) const
    {
        if (m_SessionHeader.IsEmpty())
            return false;
        AppendQuoted(out, headerKey);
        out.push_back(':');
        out.append(m_SessionHeader.GetHeaders());
        return true;
    }

    uint32_t SessionContainer::GetJsonDataBlock(uint32_t maxEvents, const NorvoStr& headerKey, const NorvoStr& eventsKey,
                                                NorvoStr& out, uint32_t& flaggedCount) const
    {
        flaggedCount = 0;
        if (maxEvents == 0)
            return 0;
        out.clear();
        out.reserve(headerKey.size() + m_SessionHeader.GetHeaders().size() + eventsKey.size() +
                    m_EventQueue.GetJsonArraySize(maxEvents) + 8);
        out.push_back('{');
        if (GetSessionHeaderJson(headerKey, out))
            out.push_back(',');
        AppendQuoted(out, eventsKey);
        out.push_back(':');
        const uint32_t written = m_EventQueue.AppendEventsJsonArray(maxEvents, out, flaggedCount);
        out.push_back('}');
        return written;
    }

    uint32_t SessionContainer::GetDeleteErrorJsonDataBlock(const NorvoStr& headerKey, const NorvoStr& eventsKey,
                                                           NorvoStr& out) const
    {
        out.clear();
        out.push_back('{');
        if (GetSessionHeaderJson(headerKey, out))
            out.push_back(',');
        AppendQuoted(out, eventsKey);
        out.append(":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":");
        AppendQuoted(out, m_ArchiveRoot);
        out.append(",\"folder\":");
        AppendQuoted(out, m_FolderName);
        out.append(",\"files\":[");
        AppendFileReport(out, kEventsFileName, m_DeleteReport.eventsResult, m_DeleteReport.eventsLocked);
        out.push_back(',');
        AppendFileReport(out, kSessionHeaderFileName, m_DeleteReport.headerResult, m_DeleteReport.headerLocked);
        out.append("]}}}");
        return 1;
    }
}
}
