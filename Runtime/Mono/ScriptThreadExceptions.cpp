#include "Runtime/Mono/ScriptThreadExceptions.h"

#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Threads/CurrentThread.h"

#include <mono/metadata/environment.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/profiler.h>
#include <mono/metadata/threads.h>

#include <cstdlib>
#include <string>

namespace
{
    // Set on the runtime's finalizer thread while it runs finalizers.
    thread_local bool tRunsFinalizers = false;

    void FinalizersBegin(MonoProfiler*)
    {
        tRunsFinalizers = true;
    }
    void FinalizersEnd(MonoProfiler*)
    {
        tRunsFinalizers = false;
    }

    void LogUncaught(MonoObject* exception)
    {
        Scripting::LogException(reinterpret_cast<MonoException*>(exception), 0, std::string());
    }

    // Mono 6.8 exports no way to choose the legacy policy, under which such
    // a thread ended and the player went on; in its place the runtime calls
    // this and must not see it return. A thread a script started, or one of
    // the runtime's pool, ends here. The main thread and the finalizer's,
    // which cannot end without the runtime, end the process as the runtime
    // would have.
    void EndThreadOfUncaughtException(MonoObject* exception, void*)
    {
        LogUncaught(exception);
        if (!CurrentThread::IsMainThread() && !tRunsFinalizers)
            mono_thread_exit();
        exit(mono_environment_exitcode_get());
    }
}

void InstallScriptThreadExceptionHandling()
{
    static MonoProfilerHandle handle = nullptr;
    if (handle != nullptr)
        return;
    handle = mono_profiler_create(nullptr);
    mono_profiler_set_gc_finalizing_callback(handle, FinalizersBegin);
    mono_profiler_set_gc_finalized_callback(handle, FinalizersEnd);
    mono_install_unhandled_exception_hook(EndThreadOfUncaughtException, nullptr);
}
