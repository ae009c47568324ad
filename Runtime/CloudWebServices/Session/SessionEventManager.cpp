#include "Runtime/CloudWebServices/Session/SessionEventManager.h"

#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/CloudWebServices/ICloudJobScheduler.h"
#include "Runtime/CloudWebServices/Session/ICloudDataProducerListener.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        // Low 16 bits the slot, then the container's counter value, high 32
        // bits its first-event time. The counter keeps two containers of one
        // slot within one second apart, so the second is timed afresh.
        uint64_t MakeTimedKey(const SessionContainer& container)
        {
            return (uint64_t(container.m_FirstEventTime) << 32) | (uint64_t(container.m_FolderCounterValue) << 16) |
                   (container.m_Index & 0xFFFFu);
        }
    }

    constinit HookSlot<SessionEventJobLeftTheWorkHook> gSessionEventJobLeftTheWorkHook;

    SessionEventManager::SessionEventManager() {}

    bool SessionEventManager::IsAcceptingEvents() const
    {
        const State state = GetState();
        return state == kStarted || state == kPaused;
    }

    bool SessionEventManager::Initialize(const NorvoStr& archiveFolder, ICloudJobScheduler* scheduler)
    {
        if (GetState() != kNotReady || scheduler == nullptr)
            return false;
        m_Scheduler = scheduler;
        SetActiveIndex(kNoActiveContainer);
        for (uint32_t i = 0; i < kContainerCount; ++i)
        {
            SessionContainer& container = m_Containers[i];
            container.ResetData();
            container.m_Index = i;
            container.m_Owner = this;
            container.m_ArchiveRoot = archiveFolder;
        }
        m_State.store(kStopped, std::memory_order_release);
        return true;
    }

    bool SessionEventManager::Close()
    {
        if (GetState() == kNotReady)
            return false;
        m_State.store(kNotReady, std::memory_order_release);
        return true;
    }

    bool SessionEventManager::Start(const NorvoStr& sessionInfo, int32_t eventsPerContainer, int32_t expirySeconds)
    {
        const State state = GetState();
        if (state == kStarted)
            return true;
        if (state != kStopped && state != kPaused)
            return false;
        {
            // Event jobs queued while paused read these on the worker.
            std::lock_guard<std::recursive_mutex> lock(m_ContainerWork);
            m_EventsPerContainer = eventsPerContainer;
            m_ExpirySeconds = expirySeconds;
            m_SessionHeader = sessionInfo;
        }
        ArmExpiryTimer(false);
        m_TimedContainerKey.store(0);
        m_LastSeenKey = 0;
        m_State.store(kStarted, std::memory_order_release);
        return true;
    }

    bool SessionEventManager::Pause(bool flush)
    {
        if (GetState() != kStarted)
            return false;
        m_State.store(kPaused, std::memory_order_release);
        if (flush)
            m_Scheduler->ScheduleJob(ProcessFlushEventsJobStatic, this);
        return true;
    }

    bool SessionEventManager::FlushEvents()
    {
        if (GetState() == kNotReady)
            return false;
        m_Scheduler->ScheduleJob(ProcessFlushEventsJobStatic, this);
        return true;
    }

    bool SessionEventManager::Stop()
    {
        if (!IsAcceptingEvents())
            return false;
        m_State.store(kStopped, std::memory_order_release);
        ArmExpiryTimer(false);
        ArchivePendingEvents();
        return true;
    }

    bool SessionEventManager::QueueEvent(CloudEventInfo* event)
    {
        if (event == nullptr || !IsAcceptingEvents())
            return false;
        m_PendingEventJobs.fetch_add(1);
        event->m_Owner = this;
        event->Retain();
        if (!m_Scheduler->ScheduleJob(ProcessEventQueueJobStatic, event))
        {
            // The scheduler refused: nothing will run the job, so undo its share.
            event->Release();
            m_PendingEventJobs.fetch_sub(1);
            return false;
        }
        return true;
    }

    void SessionEventManager::PlayerLoopHandler()
    {
        if (GetState() != kStarted || m_ExpiryTimerArmed.load() == 0)
            return;
        const double now = GetTimeSinceStartup();
        const uint64_t key = m_TimedContainerKey.load();
        if (key != m_LastSeenKey)
        {
            m_LastSeenKey = key;
            m_WaitStart = now;
        }
        const int32_t elapsed = int32_t(now - m_WaitStart);
        if (elapsed < m_ExpirySeconds)
            return;
        HandleTimerExpired();
    }

    void SessionEventManager::HandleTimerExpired()
    {
        ArmExpiryTimer(false);
        const uint32_t index = SessionContainer::GetIndexFromDataId(m_LastSeenKey);
        if (index >= kContainerCount)
            return;
        SessionContainer& container = m_Containers[index];
        container.m_ExpiryTimerExpired = true;
        m_Scheduler->ScheduleJob(OnTimerExpiredPerformArchiveJobStatic, &container);
    }

    void SessionEventManager::SetActiveIndex(uint32_t index)
    {
        m_ActiveIndex.store(index);
    }

    void SessionEventManager::ArmExpiryTimer(bool armed)
    {
        m_ExpiryTimerArmed.store(armed ? 1u : 0u);
    }

    SessionContainer* SessionEventManager::GetActiveContainer()
    {
        const uint32_t index = m_ActiveIndex.load();
        return index < kContainerCount ? &m_Containers[index] : nullptr;
    }

    bool SessionEventManager::GetUnusedSessionContainer(uint32_t& index) const
    {
        for (uint32_t i = 0; i < kContainerCount; ++i)
        {
            if (!m_Containers[i].m_InUse)
            {
                index = i;
                return true;
            }
        }
        return false;
    }

    bool SessionEventManager::SetupNextActiveSessionContainer()
    {
        uint32_t index = kNoActiveContainer;
        if (!GetUnusedSessionContainer(index))
        {
            SetActiveIndex(kNoActiveContainer);
            return false;
        }
        SessionContainer& container = m_Containers[index];
        container.m_InUse = true;
        container.SetHeaders(m_SessionHeader);
        SetActiveIndex(index);
        return true;
    }

    bool SessionEventManager::CheckAndSetupActiveSessionContainer()
    {
        return GetActiveContainer() != nullptr || SetupNextActiveSessionContainer();
    }

    void SessionEventManager::StartExpiryTimer(SessionContainer& container)
    {
        m_TimedContainerKey.store(MakeTimedKey(container));
        container.m_ExpiryTimerStarted = true;
        container.m_ExpiryTimerExpired = false;
        ArmExpiryTimer(true);
    }

    void SessionEventManager::ArchiveAndResetSessionContainer(SessionContainer& container)
    {
        if (container.m_Index == m_ActiveIndex.load())
            SetActiveIndex(kNoActiveContainer);
        container.m_ExpiryTimerStarted = false;
        container.m_ExpiryTimerExpired = false;
        if (container.IsDirty())
            container.Archive();
        if (m_CloudDataProducerListener != nullptr && IsAcceptingEvents())
            m_CloudDataProducerListener->OnSessionContainerArchivedAndReady(container);
        if (!container.m_HeldByDispatcher)
            container.ResetData();
    }

    void SessionEventManager::SessionContainerDoneArchiveIt(SessionContainer& container)
    {
        ArmExpiryTimer(false);
        ArchiveAndResetSessionContainer(container);
    }

    void SessionEventManager::ArchivePendingEvents()
    {
        std::lock_guard<std::recursive_mutex> lock(m_ContainerWork);
        if (m_PendingEventJobs.load() != 0)
            return;
        SessionContainer* active = GetActiveContainer();
        if (active != nullptr)
            ArchiveAndResetSessionContainer(*active);
    }

    bool SessionEventManager::ProcessEventQueueJob(CloudEventInfo& event)
    {
        std::lock_guard<std::recursive_mutex> lock(m_ContainerWork);
        const bool added = AddEventToActiveContainer(event);
        // Counted off before the lock goes: a Stop that takes it next sees no
        // job left and archives what the job added.
        m_PendingEventJobs.fetch_sub(1);
        return added;
    }

    bool SessionEventManager::AddEventToActiveContainer(CloudEventInfo& event)
    {
        if (!CheckAndSetupActiveSessionContainer())
            return false;
        SessionContainer* active = GetActiveContainer();
        if (!event.m_GroupData.empty())
        {
            const NorvoStr& group = active->m_GroupData.GetHeaders();
            if (group.empty())
            {
                active->m_GroupData.SetHeaders(event.m_GroupData);
            }
            else if (group != event.m_GroupData)
            {
                SessionContainerDoneArchiveIt(*active);
                if (!SetupNextActiveSessionContainer())
                    return false;
                active = GetActiveContainer();
                active->m_GroupData.SetHeaders(event.m_GroupData);
            }
        }
        active->AddEvent(&event);

        const uint32_t limit = uint32_t(m_EventsPerContainer);
        if (IsAcceptingEvents())
        {
            if (event.m_Flags & kCloseContainer)
            {
                SessionContainerDoneArchiveIt(*active);
                return true;
            }
            if (event.m_Flags & kArchiveOnAdd)
            {
                active->Archive();
                if (m_CloudDataProducerListener != nullptr && active->GetEventCount() == 1)
                    m_CloudDataProducerListener->OnSessionContainerArchived(*active);
            }
            if (!active->m_ExpiryTimerStarted)
                StartExpiryTimer(*active);
            if (active->GetEventCount() >= limit)
                SessionContainerDoneArchiveIt(*active);
            return true;
        }
        // Stopped or closed since the event was queued: the last pending job
        // closes the container that Stop could not archive.
        if (m_PendingEventJobs.load() == 1 || active->GetEventCount() >= limit)
            SessionContainerDoneArchiveIt(*active);
        return true;
    }

    void SessionEventManager::ProcessFlushEventsJob()
    {
        std::lock_guard<std::recursive_mutex> lock(m_ContainerWork);
        SessionContainer* active = GetActiveContainer();
        if (active == nullptr)
            return;
        ArmExpiryTimer(false);
        ArchiveAndResetSessionContainer(*active);
    }

    void SessionEventManager::OnTimerExpiredPerformArchiveJob(SessionContainer& container)
    {
        std::lock_guard<std::recursive_mutex> lock(m_ContainerWork);
        if (container.m_ExpiryTimerStarted && container.m_ExpiryTimerExpired && IsAcceptingEvents())
            ArchiveAndResetSessionContainer(container);
    }

    void SessionEventManager::ProcessEventQueueJobStatic(void* data)
    {
        CloudEventInfo* event = static_cast<CloudEventInfo*>(data);
        SessionEventManager* manager = event->m_Owner;
        manager->ProcessEventQueueJob(*event);
        if (const SessionEventJobLeftTheWorkHook leftTheWork = gSessionEventJobLeftTheWorkHook.Get())
            leftTheWork();
        event->Release();
    }

    void SessionEventManager::ProcessFlushEventsJobStatic(void* data)
    {
        static_cast<SessionEventManager*>(data)->ProcessFlushEventsJob();
    }

    void SessionEventManager::OnTimerExpiredPerformArchiveJobStatic(void* data)
    {
        SessionContainer* container = static_cast<SessionContainer*>(data);
        container->m_Owner->OnTimerExpiredPerformArchiveJob(*container);
    }
}
}
