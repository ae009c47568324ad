#pragma once
// How the persistent manager takes its mutexes: a try first, and only a real
// wait is sampled under the marker that names what it waits for.
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Mutex.h"

extern ProfilerInformation gLockPersistentManagerMarker;
extern ProfilerInformation gLoadingStalledMarker;

inline void LockRecordingWait(Mutex& mutex, ProfilerInformation& marker)
{
    if (mutex.TryLock())
        return;
    profiler_begin_object(&marker, nullptr);
    mutex.Lock();
    profiler_end();
}

class AutoLockRecordingWait
{
public:
    AutoLockRecordingWait(Mutex& mutex, ProfilerInformation& marker) : m_Mutex(mutex) { LockRecordingWait(mutex, marker); }
    ~AutoLockRecordingWait() { m_Mutex.Unlock(); }
    AutoLockRecordingWait(const AutoLockRecordingWait&) = delete;
    AutoLockRecordingWait& operator=(const AutoLockRecordingWait&) = delete;

private:
    Mutex& m_Mutex;
};
