#include "Runtime/Profiler/Instrumentation/MonoInstrumentationCallbacks.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationManager.h"
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/profiler.h>
#include <mono/utils/mono-publib.h>
#include <mono/jit/jit.h>

namespace
{
    MonoProfilerHandle s_JitProfiler = nullptr;
    bool s_JitCallbacksActive = false;

    void OnMethodCompiled(MonoProfiler*, MonoMethod* method, MonoJitInfo* jitInfo)
    {
        profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get();
        if (!s_JitCallbacksActive || manager == nullptr || method == nullptr || jitInfo == nullptr)
            return;
        char* fullName = mono_method_full_name(method, 1);
        if (fullName == nullptr)
            return;
        // The name is copied into the table before the runtime's string goes.
        manager->RegisterCompiledMethod(fullName, mono_jit_info_get_code_start(jitInfo), uint32_t(mono_jit_info_get_code_size(jitInfo)),
                                        profiler::GetMonoMethodAssemblyType(method));
        mono_free(fullName);
    }

    // Exceptions on a thread inside instrumented calls: the runtime walks
    // the stack the trampolines changed (Runtime/Profiler/Instrumentation/
    // InstrumentationReturnStack.cpp).
    void OnExceptionThrown(MonoProfiler*, MonoObject*)
    {
        if (s_JitCallbacksActive && profiler::GetInstrumentedCallDepth() != 0)
            profiler::RestoreReturnAddressesForException();
    }

    // Asked as the runtime unwinds each frame: only then are the frames it
    // leaves wanted, and methods compiled meanwhile lose nothing.
    MonoProfilerCallInstrumentationFlags WhichCallsToReport(MonoProfiler*, MonoMethod*)
    {
        return profiler::IsExceptionOnItsWay() ? MONO_PROFILER_CALL_INSTRUMENTATION_EXCEPTION_LEAVE
                                               : MONO_PROFILER_CALL_INSTRUMENTATION_NONE;
    }

    void OnFrameUnwound(MonoProfiler*, MonoMethod* method, MonoObject*)
    {
        if (!profiler::IsExceptionOnItsWay() || method == nullptr)
            return;
        char* fullName = mono_method_full_name(method, 1);
        if (fullName == nullptr)
            return;
        profiler::EndCallUnwoundByException(profiler::NormalizeMethodName(fullName).c_str());
        mono_free(fullName);
    }

    void OnClauseEntered(MonoProfiler*, MonoMethod*, uint32_t, MonoExceptionEnum kind, MonoObject*)
    {
        // A finally or fault block runs while the exception goes on.
        const bool caught = kind == MONO_EXCEPTION_CLAUSE_NONE || kind == MONO_EXCEPTION_CLAUSE_FILTER;
        if (caught && profiler::IsExceptionOnItsWay())
            profiler::ResumeCallsAfterException();
    }

    void OnBeforeDomainUnload()
    {
        if (profiler::InstrumentationManager* manager = profiler::InstrumentationManager::Get())
            manager->BeforeDomainUnload();
    }

    void OnDomainReloaded() {}
}

unsigned profiler::GetMonoMethodAssemblyType(MonoMethod* method)
{
    MonoManager* scripts = GetMonoManagerPtr();
    if (method == nullptr || scripts == nullptr)
        return kAssemblyTypeNone;
    MonoClass* klass = mono_method_get_class(method);
    if (klass == nullptr)
        return kAssemblyTypeNone;
    MonoImage* image = mono_class_get_image(klass);
    const int index = image != nullptr ? scripts->GetAssemblyIndexFromImage(image) : -1;
    return ClassifyAssembly(index, index >= 2 ? scripts->GetAssemblyName(index) : std::string());
}

void profiler::InitializeMonoJitCallbacks()
{
    // The runtime keeps every profiler handle for the life of the process.
    if (s_JitProfiler == nullptr)
    {
        s_JitProfiler = mono_profiler_create(nullptr);
        mono_profiler_set_jit_done_callback(s_JitProfiler, OnMethodCompiled);
        mono_profiler_set_exception_throw_callback(s_JitProfiler, OnExceptionThrown);
        mono_profiler_set_call_instrumentation_filter_callback(s_JitProfiler, WhichCallsToReport);
        mono_profiler_set_method_exception_leave_callback(s_JitProfiler, OnFrameUnwound);
        mono_profiler_set_exception_clause_callback(s_JitProfiler, OnClauseEntered);
    }
    if (s_JitCallbacksActive)
        return;
    s_JitCallbacksActive = true;
    GlobalCallbacks::Get().unloadMonoDomain.Register(OnBeforeDomainUnload);
    GlobalCallbacks::Get().didLoadMonoDomain.Register(OnDomainReloaded);
}

void profiler::RemoveMonoJitCallbacks()
{
    if (!s_JitCallbacksActive)
        return;
    s_JitCallbacksActive = false;
    GlobalCallbacks::Get().unloadMonoDomain.Unregister(OnBeforeDomainUnload);
    GlobalCallbacks::Get().didLoadMonoDomain.Unregister(OnDomainReloaded);
}
