#include "Runtime/Mono/ScriptPluginImports.h"
#include "Runtime/Misc/Plugins.h"
#include <dlfcn.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/profiler.h>

namespace
{
    // The method attribute of a platform-invoke declaration (ECMA-335 II.23.1.10).
    const uint32_t kMethodAttributePInvokeImpl = 0x2000;

    thread_local bool t_LookingUp = false;

    struct LookingUp
    {
        LookingUp() { t_LookingUp = true; }
        ~LookingUp() { t_LookingUp = false; }
        LookingUp(const LookingUp&) = delete;
        LookingUp& operator=(const LookingUp&) = delete;
    };

    // Raised once the runtime has compiled the call into an imported
    // function, which binds it: the binding is the runtime's own, so the
    // lookup answers from it, and the loader names the file it lies in.
    void NoteCompiledMethod(MonoProfiler*, MonoMethod* method, MonoJitInfo*)
    {
        uint32_t implementationFlags = 0;
        if ((mono_method_get_flags(method, &implementationFlags) & kMethodAttributePInvokeImpl) == 0)
            return;
        const char* exceptionClass = nullptr;
        const char* exceptionArgument = nullptr;
        void* function = nullptr;
        {
            LookingUp quiet;
            function = mono_lookup_pinvoke_call(method, &exceptionClass, &exceptionArgument);
        }
        Dl_info library;
        if (function == nullptr || dladdr(function, &library) == 0 || library.dli_fname == nullptr)
            return;
        RegisterPluginOpenedAt(library.dli_fname);
    }
}

void WatchScriptPluginImports()
{
    static MonoProfilerHandle watcher = nullptr;
    if (watcher != nullptr)
        return;
    watcher = mono_profiler_create(nullptr);
    mono_profiler_set_jit_done_callback(watcher, NoteCompiledMethod);
}

bool IsLookingUpAScriptImport()
{
    return t_LookingUp;
}
