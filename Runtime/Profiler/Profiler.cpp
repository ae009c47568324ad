/*
 * Forwards the engine's profiling calls to whichever hook table is installed, so callers need no
 * link to the profiler itself.
 */
#include "Runtime/Profiler/Profiler.h"

// Constant initialisation makes the slot valid before any dynamic initialiser runs, so a static
// constructor may already open a sample.
constinit HookSlot<const ProfilerHooks*> gProfilerHooks;

void profiler_begin_object(ProfilerInformation* information, const Object* object)
{
    // Read once into a local, so the null checks and the call use the same table even if another
    // is installed in between.
    const ProfilerHooks* hooks = gProfilerHooks.Get();
    // The object may be null: PROFILER_AUTO passes none.
    if (hooks && hooks->beginObject)
        hooks->beginObject(information, object);
}

void profiler_end()
{
    const ProfilerHooks* hooks = gProfilerHooks.Get();
    if (hooks && hooks->end)
        hooks->end();
}

void profiler_initialize_thread(const char* groupName, const char* threadName)
{
    const ProfilerHooks* hooks = gProfilerHooks.Get();
    if (hooks && hooks->initializeThread)
        hooks->initializeThread(groupName, threadName);
}

void profiler_cleanup_thread()
{
    const ProfilerHooks* hooks = gProfilerHooks.Get();
    if (hooks && hooks->cleanupThread)
        hooks->cleanupThread();
}

void profiler_set_active_separate_thread(bool active)
{
    const ProfilerHooks* hooks = gProfilerHooks.Get();
    if (hooks && hooks->setActiveSeparateThread)
        hooks->setActiveSeparateThread(active);
}

void profiler_begin_frame_separate_thread(ProfilerMode mode)
{
    // The mode passes through as a bit set, so 3 means enabled and playing.
    const ProfilerHooks* hooks = gProfilerHooks.Get();
    if (hooks && hooks->beginFrameSeparateThread)
        hooks->beginFrameSeparateThread(mode);
}

void profiler_end_frame_separate_thread(int frameIndex)
{
    const ProfilerHooks* hooks = gProfilerHooks.Get();
    if (hooks && hooks->endFrameSeparateThread)
        hooks->endFrameSeparateThread(frameIndex);
}
