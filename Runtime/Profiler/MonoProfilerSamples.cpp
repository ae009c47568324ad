/*
 * Puts profiler samples around script method calls and passes the script runtime's collections and
 * allocations to the calling thread's recorder. The begin call returns a sample index as a token,
 * and the end call unwinds the open samples to that token, so samples left open inside the call
 * are closed too. Method markers are cached in the main recorder by method handle and must be
 * dropped before those handles become invalid. The runtime callbacks are thin adapters over the
 * three public functions at the end.
 */
#include "Runtime/Profiler/MonoProfilerSamples.h"

#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ScriptMethodMarkerName.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/TimeTicks.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/profiler.h>

namespace
{
    // Gives null unless the calling thread is the main one and its recorder is active, so callers
    // need just one test.
    NorvoProfilerPerThread* MainThreadRecorder()
    {
        NorvoProfiler& profiler = NorvoProfiler::Get();
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        if (recorder == nullptr || !recorder->IsActive() || !profiler.IsMainThread())
            return nullptr;
        return recorder;
    }

    // Reads the mode of the current frame, not the requested flags, so a change of flags in
    // mid-frame doesn't alter how a call is ended.
    bool DeepScripts() { return (NorvoProfiler::Get().GetFrameMode() & kModeDeepScripts) != 0; }

    void OnCollectionEvent(MonoProfiler*, MonoProfilerGCEvent event, uint32_t, mono_bool)
    {
        if (event == MONO_GC_EVENT_START)
            ScriptProfilerCollectionStarted();
        else if (event == MONO_GC_EVENT_END)
            ScriptProfilerCollectionEnded();
    }

    void OnAllocation(MonoProfiler*, MonoObject* object)
    {
        if (object != nullptr && NorvoProfilerPerThread::GetCurrent() != nullptr)
            ScriptProfilerAllocated(mono_object_get_size(object));
    }
}

namespace
{
    // Only engine-object wrappers name an object; one whose native side is
    // gone (or never was) names none.
    int ProfiledInstanceID(MonoObject* target)
    {
        // The class test has to come before the wrapper calls, since other managed objects have no
        // native pointer to read. An id of 0 stands for no object.
        MonoClass* engineObject = GetCoreScriptingClasses().object;
        if (target == nullptr || engineObject == nullptr || !mono_class_is_subclass_of(mono_object_get_class(target), engineObject, false))
            return 0;
        if (Scripting::GetCachedPtrFromScriptingWrapper(target) == nullptr)
            return 0;
        return Scripting::GetInstanceIDFromScriptingWrapper(target);
    }

    // Out of line, so the callers' test of the flag sets up no frame for them.
    __attribute__((noinline)) int BeginMethodSample(MonoMethod* method, MonoClass* classContext, MonoObject* target)
    {
        NorvoProfilerPerThread* recorder = MainThreadRecorder();
        if (recorder == nullptr)
            return -1;
        // In this mode nothing is begun here. The innermost open index still serves as a token, so
        // that the end call can close whatever is opened after this point.
        if (DeepScripts())
            return int(recorder->GetInnermostSampleIndex());
        if (method == nullptr)
            return -1;
        // The name is built on a method's first sample and found by its handle afterwards, which
        // keeps string work out of later calls.
        const ProfilerInformation* marker = recorder->FindMethodMarker(method);
        if (marker == nullptr)
        {
            const std::string name = BuildScriptMethodMarkerName(mono_class_get_name(mono_method_get_class(method)), mono_method_get_name(method),
                                                                 classContext != nullptr ? mono_class_get_name(classContext) : nullptr);
            marker = recorder->CreateMethodMarker(method, name.c_str());
            if (marker == nullptr)
                return -1;
        }
        return int(recorder->BeginSample(marker, ProfiledInstanceID(target)));
    }

    __attribute__((noinline)) void EndMethodSample(int token)
    {
        // The recorder may have been switched off since the begin call; then nothing is closed.
        NorvoProfilerPerThread* recorder = MainThreadRecorder();
        if (recorder == nullptr)
            return;
        // Close what the call left open, never past the root.
        while (recorder->GetOpenDepth() > 1 && recorder->GetInnermostSampleIndex() != uint32_t(token))
            recorder->EndSampleNow();
        // Outside deep mode the token's own sample is now innermost and is closed as well. If it
        // had been closed earlier, the loop has stopped at depth 1 and the root stays open.
        if (!DeepScripts() && recorder->GetOpenDepth() > 1)
            recorder->EndSampleNow();
    }
}

// Most calls come with no recorder on: one test, then out.
int mono_profiler_begin(MonoMethod* method, MonoClass* classContext, MonoObject* target)
{
    if (!NorvoProfilerPerThread::AnyRecorderActive())
        return -1;
    return BeginMethodSample(method, classContext, target);
}

void mono_profiler_end(int token)
{
    // A negative token means that begin opened nothing, so an end here would close a sample of
    // somebody else.
    if (token < 0 || !NorvoProfilerPerThread::AnyRecorderActive())
        return;
    EndMethodSample(token);
}

void InstallScriptProfilerCallbacks()
{
    // Kept for the life of the process, so a repeated call doesn't register the callbacks twice.
    static MonoProfilerHandle handle = nullptr;
    if (handle != nullptr)
        return;
    // Only before the runtime starts: the script instrumentation learns of
    // each catch, where the calls an exception left running go on.
    mono_profiler_enable_clauses();
    handle = mono_profiler_create(nullptr);
    mono_profiler_set_gc_event_callback(handle, OnCollectionEvent);
    // The runtime can refuse to report allocations; collections are still recorded then.
    if (mono_profiler_enable_allocations())
        mono_profiler_set_gc_allocation_callback(handle, OnAllocation);
}

void CleanupScriptMethodMarkers()
{
    NorvoProfiler& profiler = NorvoProfiler::Get();
    // Recorders are removed under this lock, so the main one can't be unregistered while its
    // markers are cleared. No other recorder needs it, because method samples are made on the main
    // thread alone.
    Mutex::AutoLock lock(profiler.GetThreadsLock());
    if (NorvoProfilerPerThread* recorder = profiler.GetMainRecorder())
        recorder->ClearMethodMarkers();
}

void ScriptProfilerCollectionStarted()
{
    if (NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent())
        recorder->SetGCStartTicks(ProfilerTicksNow());
}

void ScriptProfilerCollectionEnded()
{
    NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
    if (recorder == nullptr)
        return;
    const uint64_t now = ProfilerTicksNow();
    const uint64_t start = recorder->GetGCStartTicks();
    // The ticks are unsigned, so a difference is taken only if time has moved forward; otherwise
    // it would wrap to a huge value.
    if (now > start)
        recorder->AddPendingGCTime(TimeToNanoseconds(now - start));
}

void ScriptProfilerAllocated(unsigned bytes)
{
    if (NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent())
        recorder->AddGCAllocation(bytes);
}
