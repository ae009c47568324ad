#pragma once
// The sending side of the cloud pipeline: finds archived sessions, posts them
// one JSON block at a time, waits and retries after failures, pauses after a
// run of requests, drops expired archives and deletes sent ones. Control and
// polling run on the main thread; search, block preparation and the handling
// of accepted blocks are jobs on the service's one worker.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/CloudWebServices/Container/SessionContainer.h"
#include "Runtime/CloudWebServices/Session/ICloudDataProducerListener.h"
#include "Runtime/CloudWebServices/WebRequest/RestDownloader.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

namespace NorvoEngine
{
namespace CloudWebService
{
    class ICloudJobScheduler;
    class IRestClient;
    struct CloudServiceConfig;

    class DataDispatcher : public ICloudDataProducerListener, public IRestDownloaderListener
    {
    public:
        enum State : int32_t
        {
            kNotReady = 0,
            kStarted = 1,
            kPaused = 2,
            kStopped = 3
        };

        // Used while the retry list is empty.
        static constexpr int32_t kDefaultRetrySeconds = 60;

        // Archived folders that could not be deleted, by name; counted as the
        // service's memory.
        typedef std::map<NorvoStr, uint32_t, std::less<NorvoStr>,
                         stl_allocator<std::pair<const NorvoStr, uint32_t>, kMemCloudServiceId>>
            DeleteFailureMap;

        explicit DataDispatcher(IRestClient& client);
        ~DataDispatcher() override;
        DataDispatcher(const DataDispatcher&) = delete;
        DataDispatcher& operator=(const DataDispatcher&) = delete;

        // Each returns false, changing nothing, when refused in this state.
        bool Initialize(const NorvoStr& archiveRoot, void* buffer, unsigned long bufferSize, ICloudJobScheduler& scheduler);
        // The config is kept by pointer and must outlive the dispatcher's use.
        bool Start(const CloudServiceConfig& config);
        bool Pause();
        bool Stop();
        bool Close();
        void ResetNetworkRetryIndex();
        void PlayerLoopHandler();

        void OnSessionContainerArchived(SessionContainer& container) override;
        void OnSessionContainerArchivedAndReady(SessionContainer& container) override;
        void OnRestDownloaderDone(RestDownloader& downloader) override;

        State GetState() const { return State(m_State.load(std::memory_order_acquire)); }
        bool IsReady() const { return m_Ready.load(); }
        bool IsWaiting() const;
        int32_t GetWaitDelay() const;
        uint32_t GetNetworkRetryIndex() const;
        uint32_t GetExpiredSessionsDropped() const { return m_ExpiredSessionsDropped; }
        const NorvoStr& GetOpenFolderName() const { return m_OpenFolderName; }

        // Wall-clock seconds used to age archive folders; tests move it.
        typedef uint64_t (*EpochSecondsSource)();
        void SetEpochSecondsSource(EpochSecondsSource source) { m_EpochSeconds = source; }

    private:
        bool IsSending() const
        {
            const State state = GetState();
            return state == kStarted || state == kPaused;
        }

        // One pass over the archive root; false when the search ends here
        // (found, open folder reached, listing failed, state changed).
        bool EnumerateSessionFolders(const NorvoStr& root, SessionContainer*& found, bool& stateChanged);
        SessionContainer* FindSessionContainerToDispatch(bool& stateChanged);
        void SetupSessionContainerToDispatch();
        void PrepareSessionContainerForDispatching(SessionContainer& container);
        uint32_t PrepareDataBlock(SessionContainer& container);
        void SetupWebRequest();
        void ApplyBlockRequest();
        void PreformWebDispatch();
        void SetRequestHeader(const char* name, unsigned value);
        void OnDataBlockConsumed();
        void ReleaseDispatchSessionContainer(SessionContainer& container, bool markOnFailure);
        void SaveDirtyDispatchSessionContainer(SessionContainer& container);
        void ResetDispatchSessionContainer(SessionContainer& container);
        void HandleDeleteFailure(SessionContainer& container);
        void ArmWait(int32_t delay, double start);

        void StartJobSetupSessionContainerToDispatch();
        void StartJobRetryWebDispatch();
        static void SetupSessionContainerToDispatchStatic(void* dispatcher);
        static void PreformWebDispatchStatic(void* dispatcher);
        static void OnDataBlockConsumedStatic(void* dispatcher);

        std::atomic<int32_t> m_State{kNotReady};
        const CloudServiceConfig* m_Config = nullptr;
        NorvoStr m_ArchiveRoot;
        ICloudJobScheduler* m_Scheduler = nullptr;
        NorvoStr m_OpenFolderName;
        std::atomic<bool> m_Ready{true};
        void* m_Buffer = nullptr;
        uint32_t m_BufferSize = 0;
        uint32_t m_EventsInBlock = 0;
        uint32_t m_AttemptCount = 0;
        // The wait and the retry position are touched by both threads.
        mutable std::mutex m_WaitMutex;
        uint32_t m_NetworkRetryIndex = 0;
        double m_WaitStart = 0;
        int32_t m_WaitDelay = 0;
        uint32_t m_ContinuousRequests = 0;
        uint32_t m_ExpiredSessionsDropped = 0;
        IRestClient& m_RestClient;
        RestDownloader m_Downloader;
        NorvoStr m_Body;
        // What the current block's POST carries beside the script's headers,
        // applied again when a restart replaces those headers.
        NorvoStr m_BlockGroup;
        std::string m_BlockId;
        uint32_t m_BlockExpiredSessionsDropped = 0;
        bool m_BlockPending = false;
        std::atomic<SessionContainer*> m_CurrentContainer{nullptr};
        SessionContainer m_OwnContainer;
        DeleteFailureMap m_DeleteFailures;
        EpochSecondsSource m_EpochSeconds;
    };
}
}
