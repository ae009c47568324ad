#pragma once
// Feeds the instrumentation manager from the script runtime: every method
// the JIT finishes is registered, and a domain unload drops what the
// reload will recompile.
typedef struct _MonoMethod MonoMethod;

namespace profiler
{
    // Once, with the instance created; the unload and reload callbacks join the global lists.
    void InitializeMonoJitCallbacks();
    void RemoveMonoJitCallbacks();
    // The kind of assembly the method's class comes from (InstrumentedAssemblyTypes).
    unsigned GetMonoMethodAssemblyType(MonoMethod* method);
}
