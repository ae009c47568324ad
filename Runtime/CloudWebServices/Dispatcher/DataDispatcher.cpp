/*
 * Posts archived sessions to the events address block by block and deletes each archive once its
 * last block is accepted. Start schedules a search; the container it finds becomes
 * m_CurrentContainer, PrepareDataBlock builds a request from its oldest events, and
 * PreformWebDispatch posts it. OnRestDownloaderDone then either arms a wait, which
 * PlayerLoopHandler turns into a resend, or schedules OnDataBlockConsumed, which purges the sent
 * events and prepares the next block or goes back to searching. While m_CurrentContainer is set, a
 * session is being sent and the search loop does not run.
 */
#include "Runtime/CloudWebServices/Dispatcher/DataDispatcher.h"

#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/CloudWebServices/CloudServiceConfig.h"
#include "Runtime/CloudWebServices/ICloudJobScheduler.h"
#include "Runtime/CloudWebServices/WebRequest/IRestClient.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>
#include <cstdio>
#include <ctime>

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        uint64_t WallClockSeconds()
        {
            return uint64_t(std::time(nullptr));
        }
    }

    DataDispatcher::DataDispatcher(IRestClient& client)
        : m_RestClient(client), m_Downloader(this), m_EpochSeconds(WallClockSeconds)
    {
    }

    // The client was handed m_Downloader, a member of this object, so it has to let go before that
    // member is destroyed.
    DataDispatcher::~DataDispatcher()
    {
        m_RestClient.ForgetDownloader(m_Downloader);
    }

    // Accepted only from kNotReady, so a second use needs Close first. The buffer is kept by
    // pointer and used by later restores, so the caller owns it and must keep it alive. Clearing
    // m_CurrentContainer makes the next Start search.
    bool DataDispatcher::Initialize(const NorvoStr& archiveRoot, void* buffer, unsigned long bufferSize,
                                    ICloudJobScheduler& scheduler)
    {
        if (GetState() != kNotReady)
            return false;
        m_Buffer = buffer;
        m_BufferSize = uint32_t(bufferSize);
        m_Scheduler = &scheduler;
        m_CurrentContainer = nullptr;
        m_OwnContainer.ResetData();
        m_OpenFolderName.clear();
        m_ArchiveRoot = archiveRoot;
        m_OwnContainer.m_ArchiveRoot = archiveRoot;
        m_RestClient.SetDownloader(m_Downloader);
        m_State = kStopped;
        return true;
    }

    // Returns true without doing anything when already started. From kStopped or kPaused it takes
    // the new config, and it schedules a search only if no session is held, since a held one must
    // not be replaced midway.
    bool DataDispatcher::Start(const CloudServiceConfig& config)
    {
        const State state = GetState();
        if (state == kNotReady)
            return false;
        if (state == kStarted)
            return true;
        m_Config = &config;
        m_RestClient.SetUrl(config.m_EventsUrl);
        m_RestClient.SetRequestHeader("Accept", "*/*");
        m_RestClient.SetRequestHeader("Content-Type", "application/json");
        m_State = kStarted;
        // A restart replaced the request's headers: the block under way keeps
        // its own count, id and address.
        if (m_BlockPending)
            ApplyBlockRequest();
        if (m_CurrentContainer.load() == nullptr)
            StartJobSetupSessionContainerToDispatch();
        return true;
    }

    // The exchange succeeds only from kStarted, so a Stop that gets in first is not overwritten.
    // Paused still counts as sending: OnRestDownloaderDone goes on taking results, but
    // PlayerLoopHandler neither polls nor ends waits.
    bool DataDispatcher::Pause()
    {
        int32_t expected = kStarted;
        return m_State.compare_exchange_strong(expected, kPaused);
    }

    // Only flips the state; running jobs notice it at their next IsSending check, and
    // OnDataBlockConsumed then saves what is left of the session.
    bool DataDispatcher::Stop()
    {
        if (!IsSending())
            return false;
        m_State = kStopped;
        return true;
    }

    bool DataDispatcher::Close()
    {
        if (GetState() == kNotReady)
            return false;
        m_State = kNotReady;
        return true;
    }

    // Both values change under one lock, so PlayerLoopHandler never measures a new delay from an
    // old start. A delay of 0 means no wait.
    void DataDispatcher::ArmWait(int32_t delay, double start)
    {
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        m_WaitDelay = delay;
        m_WaitStart = start;
    }

    bool DataDispatcher::IsWaiting() const
    {
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        return m_WaitDelay != 0;
    }

    int32_t DataDispatcher::GetWaitDelay() const
    {
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        return m_WaitDelay;
    }

    uint32_t DataDispatcher::GetNetworkRetryIndex() const
    {
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        return m_NetworkRetryIndex;
    }

    // Leaves m_WaitStart alone, so a pending wait is shortened from its original start: with {5,
    // 10, 20} and a running wait of 20, the block becomes due 5 seconds after the failure. With no
    // wait pending only the index changes.
    void DataDispatcher::ResetNetworkRetryIndex()
    {
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        m_NetworkRetryIndex = 0;
        if (m_WaitDelay == 0)
            return;
        if (m_Config != nullptr && !m_Config->m_NetworkRetryTimeoutSeconds.empty())
            m_WaitDelay = m_Config->m_NetworkRetryTimeoutSeconds[0];
        else
            m_WaitDelay = kDefaultRetrySeconds;
    }

    void DataDispatcher::PlayerLoopHandler()
    {
        if (GetState() != kStarted)
            return;
        if (m_RestClient.NeedsPolling())
            m_RestClient.PlayerLoopHandler();
        bool due = false;
        {
            std::lock_guard<std::mutex> lock(m_WaitMutex);
            // The cast drops the fraction, so 9.9 elapsed seconds do not satisfy a delay of 10.
            // Clearing the delay in the same locked step keeps the next frame from scheduling the
            // same resend again.
            if (m_WaitDelay != 0 && int64_t(GetTimeSinceStartup() - m_WaitStart) >= m_WaitDelay)
            {
                m_WaitDelay = 0;
                due = true;
            }
        }
        if (due)
            StartJobRetryWebDispatch();
    }

    void DataDispatcher::OnSessionContainerArchived(SessionContainer& container)
    {
        m_OpenFolderName = container.m_FolderName;
    }

    // Takes the container straight from memory, with no restore, but only while nothing else is
    // being sent. Otherwise the archive is left for a later search.
    void DataDispatcher::OnSessionContainerArchivedAndReady(SessionContainer& container)
    {
        m_OpenFolderName.clear();
        if (m_Ready.load() && IsSending())
            PrepareSessionContainerForDispatching(container);
    }

    void DataDispatcher::OnRestDownloaderDone(RestDownloader& downloader)
    {
        if (!IsSending())
            return;
        if (downloader.IsAborted())
        {
            std::lock_guard<std::mutex> lock(m_WaitMutex);
            int32_t delay = kDefaultRetrySeconds;
            if (m_Config != nullptr)
            {
                const std::vector<int32_t>& retries = m_Config->m_NetworkRetryTimeoutSeconds;
                // The index moves before it is used and stops at the last entry: {5, 10, 20} gives
                // waits of 10, 20, 20. The first entry applies only in a one-entry list or when
                // ResetNetworkRetryIndex shortens a wait.
                if (m_NetworkRetryIndex + 1 < retries.size())
                    ++m_NetworkRetryIndex;
                if (m_NetworkRetryIndex < retries.size())
                    delay = retries[m_NetworkRetryIndex];
            }
            // A zero entry would read as "no wait" and strand the block.
            m_WaitDelay = delay > 0 ? delay : 1;
            m_WaitStart = GetTimeSinceStartup();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_WaitMutex);
            m_WaitDelay = 0;
            m_NetworkRetryIndex = 0;
        }
        m_Scheduler->ScheduleJob(OnDataBlockConsumedStatic, this);
    }

    void DataDispatcher::StartJobSetupSessionContainerToDispatch()
    {
        m_Scheduler->ScheduleJob(SetupSessionContainerToDispatchStatic, this);
    }

    void DataDispatcher::StartJobRetryWebDispatch()
    {
        m_Scheduler->ScheduleJob(PreformWebDispatchStatic, this);
    }

    void DataDispatcher::SetupSessionContainerToDispatchStatic(void* dispatcher)
    {
        static_cast<DataDispatcher*>(dispatcher)->SetupSessionContainerToDispatch();
    }

    void DataDispatcher::PreformWebDispatchStatic(void* dispatcher)
    {
        static_cast<DataDispatcher*>(dispatcher)->PreformWebDispatch();
    }

    void DataDispatcher::OnDataBlockConsumedStatic(void* dispatcher)
    {
        static_cast<DataDispatcher*>(dispatcher)->OnDataBlockConsumed();
    }

    void DataDispatcher::SetupSessionContainerToDispatch()
    {
        // Goes on past archives without events, because preparing one resets it and leaves no
        // container held. A pause or restart during the listing sets stateChanged, and the search
        // begins again with a fresh listing; a stop ends it.
        while (m_CurrentContainer.load() == nullptr)
        {
            if (!IsSending())
                break;
            bool stateChanged = false;
            SessionContainer* found = FindSessionContainerToDispatch(stateChanged);
            if (stateChanged)
                continue;
            if (found == nullptr)
                break;
            PrepareSessionContainerForDispatching(*found);
        }
        if (m_CurrentContainer.load() == nullptr)
        {
            m_Ready = true;
            m_ContinuousRequests = 0;
        }
    }

    bool DataDispatcher::EnumerateSessionFolders(const NorvoStr& root, SessionContainer*& found, bool& stateChanged)
    {
        dynamic_array<FileEntryInfo> folders;
        if (!GetFileSystem().Enumerate(root.c_str(), folders, false, kSkipFiles | kSkipHiddenFiles) || folders.empty())
            return false;
        const State startState = GetState();
        for (size_t i = 0; i < folders.size(); ++i)
        {
            if (GetState() != startState || !IsSending())
            {
                stateChanged = true;
                return false;
            }
            if (!folders[i].isDirectory)
                continue;
            const NorvoStr name(GetLastPathNameComponent(folders[i].path.c_str(), folders[i].path.size()));
            if (name == m_OpenFolderName)
                return false;
            // A folder in this map is finished with but could not be deleted, so only the deletion
            // is tried again; restoring it could send its events a second time.
            DeleteFailureMap::iterator failure = m_DeleteFailures.find(name);
            if (failure != m_DeleteFailures.end())
            {
                if (m_OwnContainer.DeleteArchive(name))
                    m_DeleteFailures.erase(failure);
                else
                    ++failure->second;
                continue;
            }
            const uint64_t modified = m_OwnContainer.GetLastModifiedSecondsSinceEpoch(name);
            const uint64_t now = m_EpochSeconds();
            const int32_t expiry = m_Config != nullptr ? m_Config->m_ArchivedSessionExpirySeconds : 0;
            // A time of 0 never counts as expired, and modified < now keeps the unsigned
            // subtraction from wrapping. With an expiry of 100, an age of 100 is still sent and
            // 101 is dropped.
            const bool expired = modified != 0 && modified < now && expiry > 0 && now - modified > uint64_t(expiry);
            if (expired)
                ++m_ExpiredSessionsDropped;
            else if (!m_OwnContainer.IsDispatched(name))
            {
                m_OwnContainer.ResetData();
                if (m_OwnContainer.Restore(name, m_Buffer, m_BufferSize))
                {
                    found = &m_OwnContainer;
                    return false;
                }
                m_OwnContainer.ResetData();
            }
            // Reached by expired, already dispatched and unrestorable archives. Recording a failed
            // deletion also keeps an expired folder from being counted again on the next pass.
            if (!m_OwnContainer.DeleteArchive(name))
                m_DeleteFailures[name] = 1;
        }
        return true;
    }

    SessionContainer* DataDispatcher::FindSessionContainerToDispatch(bool& stateChanged)
    {
        SessionContainer* found = nullptr;
        // A second listing catches folders that the first pass freed up.
        for (int pass = 0; pass < 2; ++pass)
            if (!EnumerateSessionFolders(m_ArchiveRoot, found, stateChanged))
                break;
        return found;
    }

    void DataDispatcher::PrepareSessionContainerForDispatching(SessionContainer& container)
    {
        if (!IsSending())
            return;
        m_Ready = false;
        container.m_InUse = true;
        container.m_HeldByDispatcher = true;
        m_CurrentContainer = &container;
        if (PrepareDataBlock(container) == 0)
            ResetDispatchSessionContainer(container);
    }

    uint32_t DataDispatcher::PrepareDataBlock(SessionContainer& container)
    {
        const CloudServiceConfig& config = *m_Config;
        uint32_t count = uint32_t(container.GetEventCount());
        // A limit of 0 or less means no limit. Five events then go out as one block, while a limit
        // of 2 gives blocks of 2, 2 and 1.
        if (config.m_MaxEventsPerDataBlock > 0 && uint32_t(config.m_MaxEventsPerDataBlock) < count)
            count = uint32_t(config.m_MaxEventsPerDataBlock);
        m_EventsInBlock = count;
        if (count == 0)
            return 0;
        m_Body.clear();
        m_BlockGroup.clear();
        if (!config.m_EventsKey.empty())
        {
            uint32_t flagged = 0;
            container.GetJsonDataBlock(count, config.m_SessionHeaderKey, config.m_EventsKey, m_Body, flagged);
        }
        else
        {
            m_BlockGroup = container.m_GroupData.GetHeaders();
            m_Body = container.m_EventQueue.GetEvent(0)->m_EventData;
            // One event only, whatever the limit allowed, and m_EventsInBlock must say so because
            // OnDataBlockConsumed purges that many.
            m_EventsInBlock = 1;
        }
        SetupWebRequest();
        ++m_ContinuousRequests;
        // With a limit of 20, the 21st block brings the count to 21: it restarts at 1, and the
        // finished request is held back until PlayerLoopHandler finds the pause over.
        if (config.m_MaxContinuousRequests > 0 && m_ContinuousRequests > uint32_t(config.m_MaxContinuousRequests) &&
            config.m_ContinuousRequestPauseSeconds > 0)
        {
            m_ContinuousRequests = 1;
            ArmWait(config.m_ContinuousRequestPauseSeconds, GetTimeSinceStartup());
        }
        else
            PreformWebDispatch();
        return m_EventsInBlock;
    }

    void DataDispatcher::SetRequestHeader(const char* name, unsigned value)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", int(value));
        m_RestClient.SetRequestHeader(name, text);
    }

    void DataDispatcher::SetupWebRequest()
    {
        // Runs once per block, not per attempt, so resends keep the id, a hash of the body, and
        // PreformWebDispatch counts from 1. The dropped-session count moves into the block, so a
        // single block reports it.
        m_AttemptCount = 0;
        uint64_t first = 0;
        uint64_t second = 0;
        SpookyHash::Hash128(m_Body.data(), m_Body.size(), &first, &second);
        m_BlockId = Hash128ToString(Hash128(first, second)).c_str();
        m_BlockExpiredSessionsDropped = m_ExpiredSessionsDropped;
        m_ExpiredSessionsDropped = 0;
        m_BlockPending = true;
        ApplyBlockRequest();
    }

    // Per-event blocks of a group go to the events address, a slash and the
    // group.
    void DataDispatcher::ApplyBlockRequest()
    {
        // Otherwise the address from Start stays in use. In per-event mode it is rebuilt for each
        // block, since the one before may have left its group's address in the client.
        if (m_Config != nullptr && m_Config->m_EventsKey.empty())
        {
            NorvoStr url = m_Config->m_EventsUrl;
            if (!m_BlockGroup.empty())
            {
                url += "/";
                url += m_BlockGroup;
            }
            m_RestClient.SetUrl(url);
        }
        SetRequestHeader("event_count", m_EventsInBlock);
        m_RestClient.SetData(reinterpret_cast<const unsigned char*>(m_Body.data()), m_Body.size());
        m_RestClient.SetRequestHeader("data_block_id", m_BlockId);
        SetRequestHeader("expired_session_dropped", m_BlockExpiredSessionsDropped);
    }

    void DataDispatcher::PreformWebDispatch()
    {
        ++m_AttemptCount;
        SetRequestHeader("data_retry_count", m_AttemptCount);
        SetRequestHeader("continuous_request", m_ContinuousRequests);
        m_RestClient.PerformPost();
    }

    void DataDispatcher::OnDataBlockConsumed()
    {
        m_BlockPending = false;
        SessionContainer* container = m_CurrentContainer.load();
        // No container is held after a delete-failure report, which belongs to no session; its
        // acceptance lets the search go on.
        if (container == nullptr)
        {
            SetupSessionContainerToDispatch();
            return;
        }
        // m_EventsInBlock is still the size of the block just accepted. PrepareDataBlock
        // overwrites it, so the purge has to come first.
        container->PurgeEvents(m_EventsInBlock);
        if (!IsSending())
        {
            SaveDirtyDispatchSessionContainer(*container);
            return;
        }
        if (PrepareDataBlock(*container) > 0)
            return;
        ReleaseDispatchSessionContainer(*container, true);
    }

    void DataDispatcher::ReleaseDispatchSessionContainer(SessionContainer& container, bool markOnFailure)
    {
        const NorvoStr folder = container.m_FolderName;
        if (container.DeleteArchive(folder))
        {
            container.ResetData();
            m_CurrentContainer = nullptr;
            m_Ready = true;
            SetupSessionContainerToDispatch();
            return;
        }
        if (!markOnFailure)
            return;
        container.MarkAsDispatched(folder);
        HandleDeleteFailure(container);
    }

    // Runs when a block is accepted after sending stopped. Archiving what is left keeps the
    // accepted events from being sent again; if nothing is left, the folder is deleted instead.
    void DataDispatcher::SaveDirtyDispatchSessionContainer(SessionContainer& container)
    {
        if (container.IsDirty())
        {
            if (!container.IsEmpty())
                container.Archive();
            else
                container.DeleteArchive(container.m_FolderName);
        }
        container.ResetData();
        m_CurrentContainer = nullptr;
        m_Ready = true;
    }

    void DataDispatcher::ResetDispatchSessionContainer(SessionContainer& container)
    {
        const NorvoStr folder = container.m_FolderName;
        // An empty archive that cannot go is only retried for deletion, so
        // the search does not restore it again and again.
        if (!container.DeleteArchive(folder) && !folder.empty())
            m_DeleteFailures[folder] = 1;
        container.ResetData();
        m_CurrentContainer = nullptr;
        m_Ready = true;
    }

    // Sends the report as a one-event block of its own. The container can be reset before the post
    // because the report is already in m_Body, and the null m_CurrentContainer makes
    // OnDataBlockConsumed purge nothing.
    void DataDispatcher::HandleDeleteFailure(SessionContainer& container)
    {
        const CloudServiceConfig& config = *m_Config;
        m_DeleteFailures[container.m_FolderName] = 1;
        m_Body.clear();
        container.GetDeleteErrorJsonDataBlock(config.m_SessionHeaderKey, config.m_EventsKey, m_Body);
        m_EventsInBlock = 1;
        container.ResetData();
        m_CurrentContainer = nullptr;
        // Stays not ready until the report is accepted: one request at a time.
        m_Ready = false;
        SetupWebRequest();
        PreformWebDispatch();
    }
}
}
