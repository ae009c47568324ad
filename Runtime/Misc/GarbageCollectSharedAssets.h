#pragma once
// The unused-asset collector: every loaded object that nothing live refers to
// is unloaded. The marking state and the inline entry points that add roots
// are in GarbageCollectorMarking.h, which the classes below the collector
// include.
#include "Runtime/Core/Hook.h"
#include "Runtime/Misc/GarbageCollectorMarking.h"

// What the collector needs of the script runtime. Until the runtime provides
// it the walk reports nothing and no script object is told it is unloaded.
struct GarbageCollectorScriptHooks
{
    // Starts a walk that reports every managed wrapper of an engine object it
    // meets through report(instanceIDs, count, threadState); returns its
    // handle.
    void* (*beginLivenessWalk)(int capacity, void (*report)(const int* instanceIDs, int count, void* threadState),
                               void* threadState) = nullptr;
    void (*walkFromStatics)(void* walk) = nullptr;
    // From a script object's managed instance and its running coroutines.
    void (*walkFromScriptObject)(Object& behaviour, void* walk) = nullptr;
    void (*endLivenessWalk)(void* walk) = nullptr;
    // The script's script asset, 0 when none.
    int (*getScriptInstanceID)(Object& behaviour) = nullptr;
    // Runs the disable handlers of a script object about to be unloaded.
    void (*willUnloadScriptableObject)(Object& behaviour) = nullptr;
};
extern HookSlot<GarbageCollectorScriptHooks> gGarbageCollectorScriptHooks;

// Scans the entry's object and marks what it refers to.
void MarkDependencies(GarbageCollectorThreadState& state, std::uint32_t index);

// Main thread. Unloads every object nothing live refers to; prints four
// console lines.
void GarbageCollectSharedAssets(bool followScriptReferences);

// The memory profiler's report: every live object, each one's direct
// references (counts and entry indices), then six root groups.
void CalculateAllObjectReferences(dynamic_array<Object*>& objects, dynamic_array<const char*>& groupNames,
                                  dynamic_array<unsigned int>& counts, dynamic_array<unsigned int>& references);
