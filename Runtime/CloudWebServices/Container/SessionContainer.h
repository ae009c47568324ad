#pragma once
// One session: a header, a group name and a queue of events, archived as one
// folder of files "e" (events), "s" (header), "g" (group) and the marker "d"
// (sent but not deletable). Not locked: the event manager and the dispatcher
// hand a container over by its in-use and held-by-dispatcher flags.
#include "Runtime/CloudWebServices/Container/SessionEventQueue.h"
#include "Runtime/CloudWebServices/Container/SessionHeader.h"
#include <atomic>
#include <cstdint>

class FileAccessor;

namespace NorvoEngine
{
namespace CloudWebService
{
    class SessionEventManager;

    // Filled when an archive folder survives its delete attempts.
    struct SessionDeleteReport
    {
        uint8_t folderLocked = 0;
        uint8_t eventsResult = 0;
        uint8_t eventsLocked = 0;
        uint8_t headerResult = 0;
        uint8_t headerLocked = 0;
    };

    class SessionContainer
    {
    public:
        static const char* const kEventsFileName;
        static const char* const kSessionHeaderFileName;
        static const char* const kGroupDataFileName;
        static const char* const kDispatchedFileName;

        SessionContainer() = default;
        SessionContainer(const SessionContainer&) = delete;
        SessionContainer& operator=(const SessionContainer&) = delete;

        // Takes a reference; the first event fixes the data id.
        bool AddEvent(CloudEventInfo* event);
        void PurgeAllEvents();
        void PurgeEvents(size_t count);
        // Empties everything but the archive root, owner, index and delete report.
        void ResetData();

        bool IsDirty() const { return m_Dirty; }
        bool IsEmpty() const { return m_EventQueue.IsEmpty(); }
        bool IsInUse() const { return m_InUse; }
        size_t GetEventCount() const { return m_EventQueue.GetSize(); }
        void SetHeaders(const NorvoStr& headers) { m_SessionHeader.SetHeaders(headers); }
        const NorvoStr& GetHeaders() const { return m_SessionHeader.GetHeaders(); }

        // Assigns the data id when it is 0; returns it.
        uint64_t GetOrAssignDataId();
        // Assigns a fresh data id whatever the old one was.
        uint64_t UpdateFirstAddEventTime();
        static uint16_t GetIndexFromDataId(uint64_t dataId) { return uint16_t(dataId & 0xFFFF); }
        // "%llu.%08x": the data id and the low word of the header's hash.
        NorvoStr MakeFolderName();

        // Writes the folder (naming it first when unnamed); false when the
        // folder cannot be made or neither "e" nor "s" was written.
        bool Archive();
        // Reads the named folder under the archive root into this container.
        bool Restore(const NorvoStr& folderName, void* buffer, uint64_t bufferSize);
        bool IsDispatched(const NorvoStr& folderName) const;
        void MarkAsDispatched(const NorvoStr& folderName) const;
        // True when the folder is gone (or was never there).
        bool DeleteArchive(const NorvoStr& folderName);
        uint64_t GetLastModifiedSecondsSinceEpoch(const NorvoStr& folderName) const;

        // "\"key\":header"; false (nothing written) for an empty header.
        bool GetSessionHeaderJson(const NorvoStr& headerKey, NorvoStr& out) const;
        // The POST body; returns the events written. maxEvents 0 leaves out as it was.
        uint32_t GetJsonDataBlock(uint32_t maxEvents, const NorvoStr& headerKey, const NorvoStr& eventsKey,
                                  NorvoStr& out, uint32_t& flaggedCount) const;
        // The "delete_failed" report from the delete report. Returns 1.
        uint32_t GetDeleteErrorJsonDataBlock(const NorvoStr& headerKey, const NorvoStr& eventsKey, NorvoStr& out) const;

        // File steps, public for the dispatcher and for tests.
        static bool CreateAndOpenFile(const NorvoStr& folderPath, const char* fileName, FileAccessor& file);
        bool ArchiveEventQueue(const NorvoStr& folderPath) const;
        bool ArchiveSessionHeader(const NorvoStr& folderPath) const;
        bool ArchiveGroupData(const NorvoStr& folderPath) const;
        bool RestoreEventQueue(const NorvoStr& folderPath, void* buffer, uint64_t bufferSize);
        bool RestoreSessionHeader(const NorvoStr& folderPath);
        bool RestoreGroupData(const NorvoStr& folderPath);
        static bool DeleteArchivedFile(const NorvoStr& folderPath, const char* fileName, bool& locked);
        // The file's content becomes a single newline.
        static void ResetArchivedFile(const NorvoStr& filePath);
        void HandleDeleteArchivedFolderError(const NorvoStr& folderPath);
        static bool DeleteArchivedFolder(const NorvoStr& folderPath);

        NorvoStr m_ArchiveRoot;
        NorvoStr m_FolderName;
        SessionEventManager* m_Owner = nullptr;
        SessionHeader m_GroupData;
        SessionHeader m_SessionHeader;
        SessionEventQueue m_EventQueue;
        bool m_InUse = false;
        bool m_Dirty = false;
        bool m_HeldByDispatcher = false;
        bool m_ExpiryTimerStarted = false;
        // Set by the main thread's timer while the worker's jobs read it.
        std::atomic<bool> m_ExpiryTimerExpired{false};
        uint64_t m_DataId = 0;
        uint32_t m_Index = 0;
        uint32_t m_FirstEventTime = 0;
        uint16_t m_FolderCounterValue = 0;
        SessionDeleteReport m_DeleteReport;

        // Bumped from every handler's job thread.
        static std::atomic<uint16_t> m_FolderCounter;
    };
}
}
