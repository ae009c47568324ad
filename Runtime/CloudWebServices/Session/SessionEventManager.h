#pragma once
// Turns the stream of queued events into closed session containers. Control
// calls and the frame tick run on the main thread; events, flushes and
// expiries are jobs on the service's single worker.
#include "Runtime/CloudWebServices/Container/SessionContainer.h"
#include "Runtime/Core/Hook.h"
#include <atomic>
#include <cstdint>
#include <mutex>

namespace NorvoEngine
{
namespace CloudWebService
{
    class ICloudJobScheduler;
    class ICloudDataProducerListener;

    // Called on the worker by an event job once it has let go of the
    // container work and before it lets go of its event: suites hold the job
    // there to order what a Stop waiting on that work sees.
    using SessionEventJobLeftTheWorkHook = void (*)();
    extern HookSlot<SessionEventJobLeftTheWorkHook> gSessionEventJobLeftTheWorkHook;

    class SessionEventManager
    {
    public:
        enum State : uint32_t
        {
            kNotReady = 0,
            kStarted = 1,
            kPaused = 2,
            kStopped = 3
        };
        static constexpr uint32_t kContainerCount = 4;
        static constexpr uint32_t kNoActiveContainer = kContainerCount;

        SessionEventManager();
        SessionEventManager(const SessionEventManager&) = delete;
        SessionEventManager& operator=(const SessionEventManager&) = delete;

        // Each returns false, changing nothing, when refused in this state.
        bool Initialize(const NorvoStr& archiveFolder, ICloudJobScheduler* scheduler);
        bool Close();
        bool Start(const NorvoStr& sessionInfo, int32_t eventsPerContainer, int32_t expirySeconds);
        bool Pause(bool flush);
        bool FlushEvents();
        bool Stop();
        // On success the manager holds its own reference; the caller keeps its own.
        bool QueueEvent(CloudEventInfo* event);
        // The expiry tick, once a frame.
        void PlayerLoopHandler();

        State GetState() const { return m_State.load(std::memory_order_acquire); }
        SessionContainer& GetContainer(uint32_t index) { return m_Containers[index]; }
        uint32_t GetActiveContainerIndex() const { return m_ActiveIndex.load(); }

        // Not owned; may be null.
        ICloudDataProducerListener* m_CloudDataProducerListener = nullptr;

    private:
        bool IsAcceptingEvents() const;
        bool SetupNextActiveSessionContainer();
        bool GetUnusedSessionContainer(uint32_t& index) const;
        bool CheckAndSetupActiveSessionContainer();
        SessionContainer* GetActiveContainer();
        void SetActiveIndex(uint32_t index);
        void ArmExpiryTimer(bool armed);
        void StartExpiryTimer(SessionContainer& container);
        void SessionContainerDoneArchiveIt(SessionContainer& container);
        void ArchiveAndResetSessionContainer(SessionContainer& container);
        void ArchivePendingEvents();
        void HandleTimerExpired();

        // Adds the event and counts its job off, both under the container lock.
        bool ProcessEventQueueJob(CloudEventInfo& event);
        bool AddEventToActiveContainer(CloudEventInfo& event);
        void ProcessFlushEventsJob();
        void OnTimerExpiredPerformArchiveJob(SessionContainer& container);
        static void ProcessEventQueueJobStatic(void* data);
        static void ProcessFlushEventsJobStatic(void* data);
        static void OnTimerExpiredPerformArchiveJobStatic(void* data);

        std::atomic<State> m_State{kNotReady};
        int32_t m_EventsPerContainer = 0;
        int32_t m_ExpirySeconds = 0;
        NorvoStr m_SessionHeader;
        ICloudJobScheduler* m_Scheduler = nullptr;
        SessionContainer m_Containers[kContainerCount];
        std::atomic<uint32_t> m_ActiveIndex{kNoActiveContainer};
        std::atomic<int32_t> m_PendingEventJobs{0};
        std::atomic<uint32_t> m_ExpiryTimerArmed{0};
        std::atomic<uint64_t> m_TimedContainerKey{0};
        uint64_t m_LastSeenKey = 0;
        double m_WaitStart = 0;
        // The three jobs and Stop's archive never work on containers at once.
        std::recursive_mutex m_ContainerWork;
    };
}
}
