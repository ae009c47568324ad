#include "Runtime/PreloadManager/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include <chrono>

TimeSliceAwakeFromLoadQueue::TimeSliceAwakeFromLoadQueue() : m_InstanceIDs(kMemSerialization), m_Next(0)
{
    m_InstanceIDs.reserve(1024);
}

void TimeSliceAwakeFromLoadQueue::Add(int instanceID)
{
    // Taken IDs are dropped once the queue has run empty.
    if (m_Next == m_InstanceIDs.size())
    {
        m_InstanceIDs.clear();
        m_Next = 0;
    }
    m_InstanceIDs.push_back(instanceID);
}

bool TimeSliceAwakeFromLoadQueue::IntegrateNext(bool& mutexBusy)
{
    mutexBusy = false;
    if (IsEmpty())
        return false;
    PersistentManager& manager = GetPersistentManager();
    if (!manager.GetIntegrationMutex().TryLock())
    {
        mutexBusy = true;
        return false;
    }
    const int instanceID = m_InstanceIDs[m_Next++];
    manager.IntegrateObjectAndUnlockIntegrationMutexInternal(instanceID);
    return true;
}

int TimeSliceAwakeFromLoadQueue::IntegrateTimeSliced(int budgetMilliseconds)
{
    const std::chrono::steady_clock::time_point end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMilliseconds);
    int taken = 0;
    bool mutexBusy = false;
    while (std::chrono::steady_clock::now() < end && IntegrateNext(mutexBusy))
        ++taken;
    return taken;
}

int TimeSliceAwakeFromLoadQueue::IntegrateSome(int maxCount)
{
    int taken = 0;
    bool mutexBusy = false;
    while (taken < maxCount && IntegrateNext(mutexBusy))
        ++taken;
    return taken;
}
