#pragma once
// Instance IDs read on the loading thread, integrated on the main thread a
// few per frame: first in, first out, never blocking on the persistent
// manager's integration mutex.
#include "Runtime/Utilities/dynamic_array.h"

class TimeSliceAwakeFromLoadQueue
{
public:
    TimeSliceAwakeFromLoadQueue();

    void Add(int instanceID);
    size_t Size() const { return m_InstanceIDs.size() - m_Next; }
    bool IsEmpty() const { return Size() == 0; }

    // Integrates queued IDs in order until the budget is spent or the
    // integration mutex is busy (then it stops for this frame). IDs that were
    // integrated meanwhile are dropped. Returns the number of IDs taken.
    int IntegrateTimeSliced(int budgetMilliseconds);
    // The same, by count instead of time.
    int IntegrateSome(int maxCount);

private:
    bool IntegrateNext(bool& mutexBusy);

    dynamic_array<int> m_InstanceIDs;
    size_t m_Next;
};
