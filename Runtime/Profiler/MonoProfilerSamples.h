#pragma once
// Profiler samples around calls into script code, and the script runtime's
// collections and managed allocations. Method samples are the main thread's
// only; begin gives -1 when nothing was begun.
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

int mono_profiler_begin(MonoMethod* method, MonoClass* classContext, MonoObject* object);
void mono_profiler_end(int token);

// The runtime's collection and allocation callbacks, and its exception clause
// events for the script instrumentation; before the runtime starts.
void InstallScriptProfilerCallbacks();
// Forgets every recorder's method markers (method handles die with a reload).
void CleanupScriptMethodMarkers();

// What the runtime's callbacks do on the calling thread's recorder: a
// collection's mark start and reclaim end, and an allocation of `bytes`.
void ScriptProfilerCollectionStarted();
void ScriptProfilerCollectionEnded();
void ScriptProfilerAllocated(unsigned bytes);
