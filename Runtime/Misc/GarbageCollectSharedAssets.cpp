/*
 * Unloads loaded objects that no live object refers to, using a mark-and-delete pass over a
 * snapshot of the object table. Entries are gathered, sorted into removed, root and candidate, and
 * mapped from instance ID to index; then marking spreads from roots, managers, callbacks and
 * script statics through a work stack, and entries still unmarked are deleted. The order is fixed,
 * because the map, the root list and the work stack all hold indices into the same entry array.
 * CalculateAllObjectReferences reuses the scanning half to list direct references, and deletes
 * nothing. The script runtime is reached through optional hooks, and the steps that depend on a
 * missing one are skipped.
 */
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapFunctor.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <chrono>

namespace
{
    // Compared with entry class IDs, so the enum takes ClassIDType as its underlying type.
    // kComponentClassID also serves as the base in IsClassDerivedFrom tests, which match
    // transforms and script objects too; code that treats those differently has to test for them
    // first.
    enum : ClassIDType
    {
        kGameObjectClassID = 1,
        kComponentClassID = 2,
        kTransformClassID = 4,
        kAssetBundleClassID = 142
    };

    // The collector's remapping transfer visits references without storing.
    const TransferInstructionFlags kCollectorTransferFlags = TransferInstructionFlags(0x2002000);

    ProfilerInformation gCollectMarker("GarbageCollectAssetsProfile", kGroupLoading);
    ProfilerInformation gFindLiveObjectsMarker("GC.FindLiveObjects", kGroupLoading);
    ProfilerInformation gMarkDependenciesMarker("GC.MarkDependencies", kGroupLoading);
    ProfilerInformation gDeleteUnusedAssetsMarker("GC.DeleteUnusedAssets", kGroupLoading);
    ProfilerInformation gScriptableObjectDestroyMarker("ScriptableObject.OnDestroy", kGroupLoading);

    // A steady clock never runs backwards, so a change to the system time during a collection
    // cannot produce a negative span.
    typedef std::chrono::steady_clock Clock;

    // Milliseconds through a single-precision count of seconds, as reported.
    float Milliseconds(Clock::duration duration)
    {
        // The scaling to seconds is done in double and only the result is narrowed: 1,500,000 ns
        // becomes 0.0015 s and is returned as 1.5.
        const double nanoseconds = double(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count());
        return float(nanoseconds * 1e-9) * 1000.0f;
    }

    std::int64_t UsedHeapSize()
    {
        return std::int64_t(GetMemoryManager().GetTotalAllocatedMemory());
    }

    // Counts table slots, including those whose pointer is null, so it can exceed the number of
    // entries FindAllLiveObjects gathers. Compare it only with another result of this function.
    int ObjectTableCount()
    {
        return int(Object::ms_IDToPointer->size());
    }

    // Marks every reference a generic scan meets.
    class GenericSlowGarbageCollector : public ReferenceRemapFunctor
    {
    public:
        explicit GenericSlowGarbageCollector(GarbageCollectorThreadState& state) : m_State(state) {}
        // Returning the ID unchanged maps every reference to itself, so the remapping transfer
        // serves purely as a visitor and the marking is its side effect.
        int GenerateInstanceID(int instanceID, TransferMetaFlags) override
        {
            MarkInstanceIDAsRoot(instanceID, m_State);
            return instanceID;
        }

    private:
        GarbageCollectorThreadState& m_State;
    };

    // A marker with its remapping transfer wired to it.
    struct Marker
    {
        // The three members point at one another: the functor refers to threadState, the transfer
        // to the functor, and threadState to the transfer. A copied or moved Marker would still
        // point into the old one, so it has to stay where it was built.
        explicit Marker(GarbageCollectorState& state)
            : threadState(state), transfer(kCollectorTransferFlags, false), functor(threadState)
        {
            transfer.SetGenerateIDFunctor(&functor);
            threadState.transfer = &transfer;
            threadState.workStack.reserve(state.entries.size());
        }

        // Declared first because the functor binds a reference to it during construction; members
        // are initialised in declaration order.
        GarbageCollectorThreadState threadState;
        RemapPPtrTransfer transfer;
        GenericSlowGarbageCollector functor;
    };

    // The script side calls this back during a walk. The void pointer is the thread state that
    // BeginLivenessWalk handed over, so it must be passed through untouched for the cast to hold.
    void ReportFromLivenessWalk(const int* instanceIDs, int count, void* threadState)
    {
        GarbageCollectorThreadState& state = *static_cast<GarbageCollectorThreadState*>(threadState);
        for (int i = 0; i < count; ++i)
            MarkInstanceIDAsRoot(instanceIDs[i], state);
    }

    // Leaves livenessState null when no hook is set, and that null is what the later walk steps
    // test before they do anything. Each begun walk is to be paired with EndLivenessWalk.
    void BeginLivenessWalk(GarbageCollectorThreadState& state)
    {
        const GarbageCollectorScriptHooks& hooks = gGarbageCollectorScriptHooks.Get();
        state.livenessState = hooks.beginLivenessWalk != nullptr
                                  ? hooks.beginLivenessWalk(int(state.state->entries.size()), ReportFromLivenessWalk,
                                                            &state)
                                  : nullptr;
    }

    void EndLivenessWalk(GarbageCollectorThreadState& state)
    {
        const GarbageCollectorScriptHooks& hooks = gGarbageCollectorScriptHooks.Get();
        if (state.livenessState != nullptr && hooks.endLivenessWalk != nullptr)
            hooks.endLivenessWalk(state.livenessState);
        // The handle is dropped once the walk is closed, so a later MarkDependencies cannot walk
        // from a script object with an ended handle.
        state.livenessState = nullptr;
    }

    void WalkFromStatics(GarbageCollectorThreadState& state)
    {
        const GarbageCollectorScriptHooks& hooks = gGarbageCollectorScriptHooks.Get();
        if (state.livenessState != nullptr && hooks.walkFromStatics != nullptr)
            hooks.walkFromStatics(state.livenessState);
    }

    void FindAllLiveObjects(GarbageCollectorState& state)
    {
        // The count is taken before anything can be loaded or destroyed; it is the baseline for
        // both the check after marking and the number of unloaded objects printed at the end.
        state.initialObjectCount = ObjectTableCount();
        state.entries.reserve(size_t(state.initialObjectCount));
        for (const auto& slot : *Object::ms_IDToPointer)
        {
            if (slot.second != nullptr)
                state.entries.push_back(GarbageCollectorState::MakeEntry(*slot.second));
        }
    }

    // The mark alone keeps the object, since the deletion pass skips marked entries. The root list
    // only decides whether its references get scanned, so an entry that ShouldQueue turns down
    // survives without being followed.
    void MakeRoot(GarbageCollectorState& state, std::uint32_t index)
    {
        GarbageCollectorState::Entry& entry = state.entries[index];
        entry.state |= GarbageCollectorState::kMarked;
        if (state.ShouldQueue(entry))
            state.rootList.push_back(index);
    }

    // Scene game objects, transforms and bundles leave; scene components,
    // script objects on game objects and keep-loaded objects become roots;
    // the rest stay candidates.
    void ClassifyEntries(GarbageCollectorState& state)
    {
        state.rootList.reserve(state.entries.size());
        dynamic_array<GarbageCollectorState::Entry>& entries = state.entries;
        std::uint32_t i = 0;
        while (i < entries.size())
        {
            // The order of the tests matters. Transforms and script objects are components as
            // well, so they must be caught before the general component test, which would make
            // each of them a root. A persistent object falls through to the last two branches,
            // where only a bundle or the keep-loaded flag sets it apart.
            const GarbageCollectorState::Entry entry = entries[i];
            const ClassIDType classID = entry.GetClassID();
            bool remove = false;
            bool root = false;
            if (!entry.IsPersistent() && (classID == kGameObjectClassID || classID == kTransformClassID))
                remove = true;
            else if (!entry.IsPersistent() && classID == kMonoBehaviourClassID)
                root = static_cast<Norvo::Component*>(entry.object)->GetGameObjectPtr() != nullptr || entry.IsKeepLoaded();
            else if (!entry.IsPersistent() && Object::IsClassDerivedFrom(classID, kComponentClassID))
                root = true;
            else if (classID == kAssetBundleClassID)
                remove = true;
            else
                root = entry.IsKeepLoaded();

            if (remove)
            {
                // Removal moves the last entry into the gap and leaves i alone, so the moved entry
                // is examined next: removing A from A, B, C gives C, B and looks at C. Indices
                // already in the root list stay valid, because only positions from i onwards
                // change.
                entries[i] = entries.back();
                entries.pop_back();
                continue;
            }
            if (root)
                MakeRoot(state, i);
            ++i;
        }
    }

    // Must follow ClassifyEntries, whose swaps change indices. Marked entries are left out because
    // they are already kept and, where needed, queued, so finding them again would gain nothing.
    void CreateObjectToIndexMappingFromNonRootObjects(GarbageCollectorState& state)
    {
        state.indexMap.resize(state.entries.size() * 2);
        for (std::uint32_t i = 0; i < state.entries.size(); ++i)
        {
            if (!state.entries[i].IsMarked())
                state.indexMap[state.entries[i].object->GetInstanceID()] = i;
        }
    }

    void MarkGlobalManagers(GarbageCollectorState& state)
    {
        // Managers are marked by instance ID, so the index map has to be filled by now. This also
        // runs before the root cursor is set from the size of the root list, so roots added here
        // are counted.
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        {
            if (Object* manager = GetManagerPtrFromContext(slot))
                MarkInstanceIDAsRoot(manager->GetInstanceID(), state);
        }
    }

    // Last in, first out. MarkDependencies may push more indices while this runs, so the loop
    // tests the stack afresh each time and ends only when nothing reachable is left to scan.
    void ScanWorkStack(GarbageCollectorThreadState& state)
    {
        while (!state.workStack.empty())
        {
            const std::uint32_t index = state.workStack.back();
            state.workStack.pop_back();
            MarkDependencies(state, index);
        }
    }

    // Roots last to first; what one root reaches is scanned depth-first
    // before the next root is taken.
    void MarkLoop(GarbageCollectorThreadState& threadState)
    {
        GarbageCollectorState& state = *threadState.state;
        for (;;)
        {
            // The cursor starts at the number of roots: with three it yields 2, 1, 0 and then -1.
            // The atomic decrement hands out each index once. Going below zero does not end the
            // loop while the work stack still holds entries, which covers callbacks or statics
            // that queued work when there are no roots at all.
            const int cursor = state.rootCursor.fetch_sub(1, std::memory_order_seq_cst) - 1;
            if (cursor >= 0)
                MarkDependencies(threadState, state.rootList[size_t(cursor)]);
            else if (threadState.workStack.empty())
                break;
            ScanWorkStack(threadState);
        }
    }

    // Takes instance IDs and looks each one up just before its call, because a handler can run
    // arbitrary script code. It has to finish before the batch deletion, while the objects still
    // exist.
    void NotifyScriptObjectsOfUnload(const dynamic_array<int>& scriptObjects)
    {
        PROFILER_AUTO(gScriptableObjectDestroyMarker);
        const GarbageCollectorScriptHooks& hooks = gGarbageCollectorScriptHooks.Get();
        if (hooks.willUnloadScriptableObject == nullptr)
            return;
        for (int instanceID : scriptObjects)
        {
            // An earlier notification may have destroyed it.
            if (Object* object = Object::IDToPointer(instanceID))
                hooks.willUnloadScriptableObject(*object);
        }
    }
}

// Constant initialisation sets the slot up before any dynamic initialiser runs, so start-up code
// elsewhere can install hooks without depending on initialisation order.
constinit HookSlot<GarbageCollectorScriptHooks> gGarbageCollectorScriptHooks;

void MarkDependencies(GarbageCollectorThreadState& state, std::uint32_t index)
{
    const GarbageCollectorState::Entry entry = state.state->entries[index];
    Object& object = *entry.object;
    switch (entry.GetClassID())
    {
        case kGameObjectClassID:
            // Only a persistent game object, such as one in a prefab, spreads the mark to its
            // components. Both cases return here, so the generic scan is never run on a game
            // object.
            if (entry.IsPersistent())
                static_cast<Norvo::GameObject&>(object).MarkGameObjectAndComponentDependencies(state);
            return;
        case kTransformClassID:
        {
            Transform& transform = static_cast<Transform&>(object);
            if (entry.IsPersistent())
                transform.MarkGameObjectAndComponentDependencies(state);
            // Going both down and up means that reaching one transform of a hierarchy reaches all
            // of it: a reference to a child also keeps its parent and siblings.
            for (int i = 0; i < transform.GetChildrenCount(); ++i)
                MarkObjectAsRoot(transform.GetChild(i), state);
            MarkObjectAsRoot(transform.GetParent(), state);
            return;
        }
        case kMonoBehaviourClassID:
            if (entry.IsPersistent())
                static_cast<Norvo::Component&>(object).MarkGameObjectAndComponentDependencies(state);
            // When script references are followed, the script asset and the managed walk take the
            // place of the generic scan, hence the return. Otherwise the object falls through to
            // the scan and only its serialized references count.
            if (state.state->followScriptReferences)
            {
                const GarbageCollectorScriptHooks& hooks = gGarbageCollectorScriptHooks.Get();
                if (hooks.getScriptInstanceID != nullptr)
                    MarkInstanceIDAsRoot(hooks.getScriptInstanceID(object), state);
                if (state.livenessState != nullptr && hooks.walkFromScriptObject != nullptr)
                    hooks.walkFromScriptObject(object, state.livenessState);
                return;
            }
            break;
        default:
            // Materials, renderers, filters and colliders hold their
            // references in persistent pointers, which the generic scan visits
            // in field order.
            break;
    }
    // A thread state without a transfer skips the generic scan; the class-specific marking above
    // still applies.
    if (state.transfer != nullptr)
        object.VirtualRedirectTransfer(*state.transfer);
}

void GarbageCollectSharedAssets(bool followScriptReferences)
{
    PROFILER_AUTO(gCollectMarker);
    printf_console("System memory in use before: %s.\n", FormatBytes(UsedHeapSize()).c_str());
    const Clock::time_point start = Clock::now();

    GarbageCollectorState state;
    state.followScriptReferences = followScriptReferences;

    const Clock::time_point findStart = Clock::now();
    {
        PROFILER_AUTO(gFindLiveObjectsMarker);
        FindAllLiveObjects(state);
    }
    ClassifyEntries(state);
    const Clock::time_point mapStart = Clock::now();
    CreateObjectToIndexMappingFromNonRootObjects(state);

    const Clock::time_point markStart = Clock::now();
    MarkGlobalManagers(state);
    {
        PROFILER_AUTO(gMarkDependenciesMarker);
        Marker marker(state);
        GarbageCollectorThreadState& threadState = marker.threadState;
        if (followScriptReferences)
            BeginLivenessWalk(threadState);
        // Set after classification and manager marking, because MarkLoop takes only as many roots
        // as this stores.
        state.rootCursor.store(int(state.rootList.size()));

        // Callbacks and the static walk come before the loop, so what they queue is scanned by it.
        // The liveness walk stays open through the loop because script objects met there walk with
        // the same handle.
        GetGarbageCollectorRootCallbacks().Invoke(threadState);
        WalkFromStatics(threadState);
        MarkLoop(threadState);

        if (followScriptReferences)
            EndLivenessWalk(threadState);
    }
    const Clock::time_point markEnd = Clock::now();

    // Has to be tested before the deletion, which changes the count itself. An object created
    // during marking has no entry, so the pass below leaves it alone.
    if (ObjectTableCount() != state.initialObjectCount)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    const Clock::time_point deleteStart = Clock::now();
    {
        PROFILER_AUTO(gDeleteUnusedAssetsMarker);
        dynamic_array<int> unused(kMemTempAlloc);
        dynamic_array<int> scriptObjects(kMemTempAlloc);
        for (const GarbageCollectorState::Entry& entry : state.entries)
        {
            if (entry.IsMarked())
                continue;
            // Both lists are filled with IDs before the first handler runs. The entries' raw
            // pointers are not read after that, since a handler may destroy an object that is
            // listed here.
            unused.push_back(entry.object->GetInstanceID());
            if (entry.GetClassID() == kMonoBehaviourClassID)
                scriptObjects.push_back(entry.object->GetInstanceID());
        }
        NotifyScriptObjectsOfUnload(scriptObjects);
        BatchDeleteObjectInternal(unused.data(), unsigned(unused.size()));
    }
    const Clock::time_point end = Clock::now();

    // The number printed is the net change in the table: 100 objects before and 98 now prints 2.
    const int countNow = ObjectTableCount();
    printf_console("System memory in use after: %s.\n", FormatBytes(UsedHeapSize()).c_str());
    printf_console("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                   state.initialObjectCount - countNow, countNow);
    // The find span includes ClassifyEntries and the mark span includes the managers, callbacks
    // and statics. The total also covers the work between the spans, so the four parts need not
    // add up to it.
    printf_console("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                   double(Milliseconds(end - start)), double(Milliseconds(mapStart - findStart)),
                   double(Milliseconds(markStart - mapStart)), double(Milliseconds(markEnd - markStart)),
                   double(Milliseconds(end - deleteStart)));
}

void CalculateAllObjectReferences(dynamic_array<Object*>& objects, dynamic_array<const char*>& groupNames,
                                  dynamic_array<unsigned int>& counts, dynamic_array<unsigned int>& references)
{
    GarbageCollectorState state;
    state.followScriptReferences = true;
    // Direct references are read off the work stack, so leaf objects, which have nothing to scan
    // themselves, must be queued too or they would be absent from the lists.
    state.queueLeafObjects = true;
    FindAllLiveObjects(state);
    // ClassifyEntries is deliberately not called: nothing is removed or marked, so every live
    // object is in the map and entry i is also objects[i].
    CreateObjectToIndexMappingFromNonRootObjects(state);

    const size_t count = state.entries.size();
    // The other three arrays are only appended to, so a caller that reads them from position zero
    // must pass them in empty.
    objects.clear();
    for (const GarbageCollectorState::Entry& entry : state.entries)
        objects.push_back(entry.object);
    references.reserve(count * 2);
    counts.reserve(count + 20);

    Marker marker(state);
    GarbageCollectorThreadState& threadState = marker.threadState;
    // The indices on the work stack are the scanned entry's references.
    auto takeWorkStack = [&]() {
        counts.push_back(unsigned(threadState.workStack.size()));
        for (std::uint32_t index : threadState.workStack)
        {
            references.push_back(index);
            // Marks last for one list only. Clearing them lets the next entry report the same
            // targets: entries 3 and 5 can both list entry 7.
            state.entries[index].state &= ~GarbageCollectorState::kMarked;
        }
        threadState.workStack.clear();
    };

    for (std::uint32_t i = 0; i < count; ++i)
    {
        GarbageCollectorState::Entry& entry = state.entries[i];
        if (GarbageCollectorState::IsLeafClass(entry.GetClassID()))
        {
            // A leaf still gets a count of zero, because counts[i] must stay in step with
            // objects[i].
            counts.push_back(0);
            continue;
        }
        const bool script = entry.GetClassID() == kMonoBehaviourClassID;
        // Each script object gets its own walk, so nothing a walk remembers carries over from one
        // script's list to the next.
        if (script)
            BeginLivenessWalk(threadState);
        // The entry is marked during its own scan so that a reference back to itself is not
        // listed. It is not on the work stack, so takeWorkStack would not clear this mark and the
        // next line but one does.
        entry.state |= GarbageCollectorState::kMarked;
        MarkDependencies(threadState, i);
        state.entries[i].state &= ~GarbageCollectorState::kMarked;
        if (script)
            EndLivenessWalk(threadState);
        takeWorkStack();
    }

    // Group g ends up at counts[count + g]: with 100 objects, the fourth group, Scene Object, is
    // counts[103]. Readers rely on the order of the calls below.
    auto group = [&](const char* name, auto&& addRoots) {
        groupNames.push_back(name);
        addRoots();
        takeWorkStack();
    };
    group("ManagedStaticReferences", [&]() {
        BeginLivenessWalk(threadState);
        WalkFromStatics(threadState);
        EndLivenessWalk(threadState);
    });
    group("Managers", [&]() {
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        {
            if (Object* manager = GetManagerPtrFromContext(slot))
                MarkInstanceIDAsRoot(manager->GetInstanceID(), threadState);
        }
    });
    // An empty group still adds its name and a zero count, which keeps the later groups in their
    // places.
    group("Selection", []() {});
    group("Scene Object", [&]() {
        for (const GarbageCollectorState::Entry& entry : state.entries)
        {
            const ClassIDType classID = entry.GetClassID();
            if (entry.IsPersistent())
                continue;
            // A script object without a game object is not part of a scene, although its class
            // derives from component; the next group lists it if it is keep-loaded.
            if (classID == kMonoBehaviourClassID && static_cast<Norvo::Component*>(entry.object)->GetGameObjectPtr() == nullptr)
                continue;
            if (classID == kGameObjectClassID || Object::IsClassDerivedFrom(classID, kComponentClassID))
                MarkObjectAsRoot(entry.object, threadState);
        }
    });
    group("HideAndDontSave, Manager or AssetBundle", [&]() {
        for (const GarbageCollectorState::Entry& entry : state.entries)
        {
            const ClassIDType classID = entry.GetClassID();
            const bool sceneObject = classID == kGameObjectClassID || (Object::IsClassDerivedFrom(classID, kComponentClassID) &&
                                                                       !(classID == kMonoBehaviourClassID &&
                                                                         static_cast<Norvo::Component*>(entry.object)->GetGameObjectPtr() == nullptr));
            // Keep-loaded scene objects are left out because the previous group already has them.
            // A keep-loaded component on a scene game object is skipped here, while a
            // free-standing keep-loaded script object is listed.
            if (classID == kAssetBundleClassID || (entry.IsKeepLoaded() && (entry.IsPersistent() || !sceneObject)))
                MarkObjectAsRoot(entry.object, threadState);
        }
    });
    group("Asset has been edited and not yet saved to disk", []() {});
}
