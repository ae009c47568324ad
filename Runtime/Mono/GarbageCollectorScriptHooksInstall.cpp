// What the unused-asset collector asks of scripts: the script runtime's
// reachability walk reports every engine object managed code still holds
// (from static fields, from a script object's instance and from its running
// coroutines), each script object keeps its script asset, and a script
// object about to be unloaded runs its disable handlers. Installed at
// start-up; before the engine assembly is loaded there is nothing to walk.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>

namespace
{
    struct LivenessWalk
    {
        NorvoLivenessState* state;
        void (*report)(const int* instanceIDs, int count, void* threadState);
        void* threadState;
    };

    // A batch may be as long as the collector's entry count; the IDs go
    // through a fixed buffer on the stack, so reporting allocates nothing.
    void ReportWrappers(MonoObject** wrappers, int count, void* userData)
    {
        const LivenessWalk& walk = *static_cast<const LivenessWalk*>(userData);
        const int kChunk = 256;
        int instanceIDs[kChunk];
        for (int start = 0; start < count; start += kChunk)
        {
            const int chunk = std::min(kChunk, count - start);
            for (int i = 0; i < chunk; ++i)
                instanceIDs[i] = Scripting::GetInstanceIDFromScriptingWrapper(wrappers[start + i]);
            walk.report(instanceIDs, chunk, walk.threadState);
        }
    }

    void* BeginLivenessWalk(int capacity, void (*report)(const int*, int, void*), void* threadState)
    {
        const CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
        if (classes == nullptr || classes->object == nullptr)
            return nullptr;
        LivenessWalk* walk = NORVO_NEW(LivenessWalk, kMemGarbageCollector){nullptr, report, threadState};
        walk->state = scripting_liveness_calculation_begin(classes->object, uint32_t(std::max(capacity, 1)),
                                                           ReportWrappers, walk, nullptr, nullptr);
        return walk;
    }

    void WalkFromStatics(void* walk)
    {
        scripting_liveness_calculation_from_statics(static_cast<LivenessWalk*>(walk)->state);
    }

    void WalkFromRoot(MonoObject* root, void* walk)
    {
        if (root != nullptr)
            scripting_liveness_calculation_from_root(root, static_cast<LivenessWalk*>(walk)->state);
    }

    void WalkFromScriptObject(Object& behaviour, void* walk)
    {
        MonoBehaviour& script = static_cast<MonoBehaviour&>(behaviour);
        WalkFromRoot(script.GetInstance(), walk);
        script.VisitCoroutineEnumerators(WalkFromRoot, walk);
    }

    void EndLivenessWalk(void* walk)
    {
        LivenessWalk* ended = static_cast<LivenessWalk*>(walk);
        scripting_liveness_calculation_end(ended->state);
        NORVO_DELETE(ended, kMemGarbageCollector);
    }

    int GetScriptInstanceID(Object& behaviour)
    {
        return static_cast<MonoBehaviour&>(behaviour).GetScript().GetInstanceID();
    }

    void WillUnloadScriptableObject(Object& behaviour)
    {
        static_cast<MonoBehaviour&>(behaviour).WillUnloadScriptableObject();
    }

    GarbageCollectorScriptHooks ScriptHooks()
    {
        GarbageCollectorScriptHooks hooks;
        hooks.beginLivenessWalk = BeginLivenessWalk;
        hooks.walkFromStatics = WalkFromStatics;
        hooks.walkFromScriptObject = WalkFromScriptObject;
        hooks.endLivenessWalk = EndLivenessWalk;
        hooks.getScriptInstanceID = GetScriptInstanceID;
        hooks.willUnloadScriptableObject = WillUnloadScriptableObject;
        return hooks;
    }

    void Install(void*)
    {
        gGarbageCollectorScriptHooks.Install(ScriptHooks());
    }
    void Uninstall(void*)
    {
        gGarbageCollectorScriptHooks.Install(GarbageCollectorScriptHooks());
    }

    RegisterRuntimeInitializeAndCleanup gGarbageCollectorScriptHooksInstall(Install, Uninstall);
}
