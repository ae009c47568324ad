/*
 * Starts a POSIX thread through StartAfterSetUp, which holds the new thread back until Create has
 * stored the handle, default priority and mapped priority, and only then calls the caller's
 * routine. Later calls depend on m_HasThread, which Create sets and Join clears.
 */
#include "Platform/POSIX/PlatformThread.h"
#include "Platform/POSIX/ThreadHelper.h"
#include <sched.h>

int PlatformThread::MapEnginePriority(int enginePriority, int minPriority, int defaultPriority, int maxPriority)
{
    switch (enginePriority)
    {
        // Integer halving: a minimum of 10 and a default of 20 give 10 + 10 / 2 = 15.
        case 1: return minPriority + (defaultPriority - minPriority) / 2;
        case 2: return defaultPriority;
        case 4: return maxPriority;
        default: return minPriority;
    }
}

bool PlatformThread::Create(StartRoutine routine, void* argument, unsigned stackSize, int processor, int enginePriority)
{
    m_DefaultPriority = 0;
    m_Processor = processor;
    m_Routine = routine;
    m_Argument = argument;
    m_SetUpDone = false;

    pthread_attr_t attributes;
    pthread_attr_t* usedAttributes = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        usedAttributes = &attributes;
    }
    // pthread_create leaves the handle undefined on failure, so it goes into a local and reaches
    // m_Handle only on success.
    pthread_t handle;
    int error = pthread_create(&handle, usedAttributes, StartAfterSetUp, this);
    if (usedAttributes)
        pthread_attr_destroy(usedAttributes);
    m_CreateError = error;
    if (error != 0)
        return false;
    m_Handle = handle;
    m_HasThread = true;

    int policy = 0;
    sched_param parameters = {};
    // Read before UpdatePriority changes it, because the mapping is computed from this default.
    if (pthread_getschedparam(handle, &policy, &parameters) == 0)
        m_DefaultPriority = parameters.sched_priority;
    if (enginePriority != 2)
        UpdatePriority(enginePriority);

    m_SetUpDone = true;
    m_SetUpDone.notify_one();
    return true;
}

void* PlatformThread::StartAfterSetUp(void* self)
{
    PlatformThread* thread = static_cast<PlatformThread*>(self);
    // Returns at once if the flag is already true, so a notification sent before this wait is not
    // lost.
    thread->m_SetUpDone.wait(false);
    return thread->m_Routine(thread->m_Argument);
}

void PlatformThread::UpdatePriority(int enginePriority)
{
    if (!m_HasThread)
        return;
    int policy = 0;
    sched_param parameters = {};
    if (pthread_getschedparam(m_Handle, &policy, &parameters) != 0)
        return;
    // Under Linux's SCHED_OTHER both limits are 0, so the wanted priority equals the current one
    // and nothing is set.
    int wanted = MapEnginePriority(enginePriority, sched_get_priority_min(policy), m_DefaultPriority,
                                   sched_get_priority_max(policy));
    if (wanted == parameters.sched_priority)
        return;
    parameters.sched_priority = wanted;
    pthread_setschedparam(m_Handle, policy, &parameters);
}

void PlatformThread::Enter() const
{
    ThreadHelper::SetThreadProcessor(this, m_Processor);
}

void PlatformThread::Exit(void*) const
{
}

int PlatformThread::Join()
{
    if (!m_HasThread)
        return 0;
    int error = pthread_join(m_Handle, nullptr);
    // Cleared even after a refused join, so a second Join returns 0.
    m_HasThread = false;
    m_Handle = pthread_t();
    return error;
}

bool PlatformThread::IsCurrentThread() const
{
    return m_HasThread && pthread_equal(m_Handle, pthread_self()) != 0;
}
