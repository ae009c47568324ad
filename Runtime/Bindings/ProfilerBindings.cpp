// The internal calls of NorvoEngine.Profiler: the profiler's switches, its
// log files, script-named samples and memory figures.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Bindings/BaseClassBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>

using namespace bindings;

namespace
{
    // The property rows of the table name this function as a template argument, so it must stay a
    // plain function without parameters; the table itself holds no profiler pointer.
    NorvoProfiler& P()
    {
        return NorvoProfiler::Get();
    }

    // The answer is a constant and does not consult the profiler. The one-byte result is how a
    // script's bool crosses.
    unsigned char Profiler_Get_Custom_PropSupported()
    {
        CheckMainThread("get_supported");
        return 1;
    }

    MonoString* Profiler_Get_Custom_PropLogFile()
    {
        CheckMainThread("get_logFile");
        return scripting_string_new(P().GetLogPath().c_str());
    }

    // An empty path is not refused here, unlike in AddFramesFromFile: it goes on to SetLogPath as
    // it is.
    void Profiler_Set_Custom_PropLogFile(MonoString* path)
    {
        CheckMainThread("set_logFile");
        // The temporary ICallString lives to the end of the full statement, so the converted text
        // stays valid throughout the SetLogPath call.
        P().SetLogPath(ICallString(path).AsUTF8());
    }

    void Profiler_CUSTOM_AddFramesFromFile(MonoString* path)
    {
        CheckMainThread("AddFramesFromFile");
        // Copied into a string of its own, because the text is used after the temporary converter
        // is gone.
        const std::string file = ICallString(path).AsUTF8();
        if (file.empty())
        {
            // An empty path is logged, not raised: the script carries on after the call and the
            // profiler is never reached.
            ErrorString("AddFramesFromFile: Invalid empty path");
            return;
        }
        P().AddFramesFromFile(file);
    }

    // Nothing is converted while the thread does not record.
    NorvoProfilerPerThread* RecordingThread()
    {
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        // The null test comes first, so IsActive is not called for a thread that has no recorder.
        // Callers get one null for both cases, no recorder and not recording.
        return recorder != nullptr && recorder->IsActive() ? recorder : nullptr;
    }

    void Profiler_CUSTOM_BeginSample(MonoString* name, MonoObject* target)
    {
        CheckMainThread("BeginSample");
        // Asked before the target and the name are looked at, so a sample left in a script costs
        // little more than the thread check and this lookup while nothing records.
        NorvoProfilerPerThread* recorder = RecordingThread();
        if (recorder == nullptr)
            return;
        const Object* native = NativeOf<Object>(target);
        // Without a native object the sample carries the id 0, the same value BeginSampleOnly
        // passes.
        recorder->BeginSampleDynamic(ICallString(name).AsUTF8(), native != nullptr ? native->GetInstanceID() : 0);
    }

    void Profiler_CUSTOM_BeginSampleOnly(MonoString* name)
    {
        CheckMainThread("BeginSampleOnly");
        if (NorvoProfilerPerThread* recorder = RecordingThread())
            recorder->BeginSampleDynamic(ICallString(name).AsUTF8(), 0);
    }

    // Does not ask IsActive, unlike the two begin calls. A sample begun while recording therefore
    // still gets its end if recording stops in between, and an end also reaches the recorder when
    // its begin was dropped.
    void Profiler_CUSTOM_EndSample()
    {
        CheckMainThread("EndSample");
        if (NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent())
            recorder->EndSampleDynamic();
    }

    uint32_t Profiler_Get_Custom_PropUsedHeapSize()
    {
        CheckMainThread("get_usedHeapSize");
        return GetUsedHeapSize();
    }

    int Profiler_CUSTOM_GetRuntimeMemorySize(MonoObject* target)
    {
        CheckMainThread("GetRuntimeMemorySize");
        // The result is used as a reference with no null test, so a target without a native object
        // has to be turned away inside InstanceOrRaise, before the size is asked.
        return int(InstanceOrRaise<Object>(target).GetRuntimeMemorySize());
    }

    // The two scripting heap figures are returned in 64 bits, so they need none of the saturation
    // the memory manager's totals go through.
    int64_t Profiler_CUSTOM_GetMonoHeapSize()
    {
        CheckMainThread("GetMonoHeapSize");
        return scripting_gc_get_heap_size();
    }

    int64_t Profiler_CUSTOM_GetMonoUsedSize()
    {
        CheckMainThread("GetMonoUsedSize");
        return scripting_gc_get_used_size();
    }

    uint32_t Profiler_CUSTOM_GetTotalAllocatedMemory()
    {
        CheckMainThread("GetTotalAllocatedMemory");
        // The script side takes 32 bits. A plain cast would wrap: 5 GiB, 5368709120 bytes, would
        // read as 1073741824.
        return SaturatedByteCount(GetMemoryManager().GetTotalAllocatedMemory());
    }

    uint32_t Profiler_CUSTOM_GetTotalUnusedReservedMemory()
    {
        CheckMainThread("GetTotalUnusedReservedMemory");
        return SaturatedByteCount(GetMemoryManager().GetTotalUnusedReservedMemory());
    }

    // The three totals are separate calls and nothing holds the allocator still between them, so
    // figures combined by a script may belong to slightly different moments.
    uint32_t Profiler_CUSTOM_GetTotalReservedMemory()
    {
        CheckMainThread("GetTotalReservedMemory");
        return SaturatedByteCount(GetMemoryManager().GetTotalReservedMemory());
    }

    // Each row ties a script method's full name to its native function. The text says nothing of
    // the parameters, so a changed signature must be changed on the script side too.
    const ICallEntry s_ProfilerICalls[] = {
        NORVO_ICALL("NorvoEngine.Profiler::get_supported", Profiler_Get_Custom_PropSupported),
        NORVO_ICALL("NorvoEngine.Profiler::get_logFile", Profiler_Get_Custom_PropLogFile),
        NORVO_ICALL("NorvoEngine.Profiler::set_logFile", Profiler_Set_Custom_PropLogFile),
        NORVO_ICALL_OF("NorvoEngine.Profiler::get_enableBinaryLog", Get<&NorvoProfiler::GetBinaryLogEnabled, &P>),
        NORVO_ICALL_OF("NorvoEngine.Profiler::set_enableBinaryLog", Set<&NorvoProfiler::SetBinaryLogEnabled, &P>),
        NORVO_ICALL_OF("NorvoEngine.Profiler::get_enabled", Get<&NorvoProfiler::GetEnabled, &P>),
        NORVO_ICALL_OF("NorvoEngine.Profiler::set_enabled", Set<&NorvoProfiler::SetEnabled, &P>),
        NORVO_ICALL("NorvoEngine.Profiler::AddFramesFromFile", Profiler_CUSTOM_AddFramesFromFile),
        NORVO_ICALL("NorvoEngine.Profiler::BeginSample", Profiler_CUSTOM_BeginSample),
        NORVO_ICALL("NorvoEngine.Profiler::BeginSampleOnly", Profiler_CUSTOM_BeginSampleOnly),
        NORVO_ICALL("NorvoEngine.Profiler::EndSample", Profiler_CUSTOM_EndSample),
        NORVO_ICALL_OF("NorvoEngine.Profiler::get_maxNumberOfSamplesPerFrame",
                       Get<&NorvoProfiler::GetMaxProfilerSamples, &P>),
        NORVO_ICALL_OF("NorvoEngine.Profiler::set_maxNumberOfSamplesPerFrame",
                       Set<&NorvoProfiler::SetMaxProfilerSamples, &P>),
        NORVO_ICALL("NorvoEngine.Profiler::get_usedHeapSize", Profiler_Get_Custom_PropUsedHeapSize),
        NORVO_ICALL("NorvoEngine.Profiler::GetRuntimeMemorySize", Profiler_CUSTOM_GetRuntimeMemorySize),
        NORVO_ICALL("NorvoEngine.Profiler::GetMonoHeapSize", Profiler_CUSTOM_GetMonoHeapSize),
        NORVO_ICALL("NorvoEngine.Profiler::GetMonoUsedSize", Profiler_CUSTOM_GetMonoUsedSize),
        NORVO_ICALL("NorvoEngine.Profiler::GetTotalAllocatedMemory", Profiler_CUSTOM_GetTotalAllocatedMemory),
        NORVO_ICALL("NorvoEngine.Profiler::GetTotalUnusedReservedMemory", Profiler_CUSTOM_GetTotalUnusedReservedMemory),
        NORVO_ICALL("NorvoEngine.Profiler::GetTotalReservedMemory", Profiler_CUSTOM_GetTotalReservedMemory),
    };
}

namespace bindings
{
    const ICallEntry* GetProfilerICalls(size_t& count)
    {
        // Taken from the array's own type, so a row can be added without touching a count.
        count = sizeof(s_ProfilerICalls) / sizeof(s_ProfilerICalls[0]);
        // The table has static storage: the pointer stays valid for the whole run and the caller
        // does not free it.
        return s_ProfilerICalls;
    }
}
