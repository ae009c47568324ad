#pragma once
// The marking state of the unused-asset collector and the inline entry points
// that add roots to it. Header-only, below the collector (norvo_loading,
// GarbageCollectSharedAssets.h): the classes that add roots (components, game
// objects, scenes) sit in libraries below it.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <atomic>
#include <cstdint>
#include <memory>

class RemapPPtrTransfer;

// One collection's view of the object table.
struct GarbageCollectorState
{
    // Low 29 bits the class ID, then marked, persistent, keep-loaded (the
    // object's hide flags hold 32).
    enum : std::uint32_t
    {
        kClassIDMask = (1u << 29) - 1,
        kMarked = 1u << 29,
        kPersistent = 1u << 30,
        kKeepLoaded = 1u << 31
    };

    struct Entry
    {
        Object* object;
        std::uint32_t state;

        ClassIDType GetClassID() const { return ClassIDType(state & kClassIDMask); }
        bool IsMarked() const { return (state & kMarked) != 0; }
        bool IsPersistent() const { return (state & kPersistent) != 0; }
        bool IsKeepLoaded() const { return (state & kKeepLoaded) != 0; }
    };

    typedef google::dense_hash_map<int, std::uint32_t, InstanceIDHashFunctor> IndexMap;

    GarbageCollectorState() : entries(kMemTempAlloc), rootList(kMemDynamicArray)
    {
        indexMap.set_empty_key(kInstanceIDEmptyKey);
        indexMap.set_deleted_key(kInstanceIDDeletedKey);
    }

    // Leaf classes are marked but never scanned: textures, meshes, the tag
    // manager, scripts and the asset containers (Resources table, bundles,
    // preload data) hold nothing the collector follows.
    static bool IsLeafClass(ClassIDType classID)
    {
        switch (classID)
        {
            case 27: case 28: case 43: case 78: case 84: case 89: case 115: case 117:
            case 142: case 147: case 149: case 150: case 158: case 171:
                return true;
            default:
                return false;
        }
    }
    bool ShouldQueue(const Entry& entry) const { return queueLeafObjects || !IsLeafClass(entry.GetClassID()); }

    static Entry MakeEntry(Object& object)
    {
        std::uint32_t state = std::uint32_t(object.GetClassID()) & kClassIDMask;
        if (object.IsPersistent())
            state |= kPersistent;
        if ((object.GetHideFlags() & 32) != 0)
            state |= kKeepLoaded;
        return Entry{&object, state};
    }

    // The entry of a candidate (an entry that was not marked when the map
    // was built), or null.
    Entry* FindCandidate(int instanceID, std::uint32_t& index)
    {
        if (instanceID == 0)
            return nullptr;
        IndexMap::const_iterator found = indexMap.find(instanceID);
        if (found == indexMap.end())
            return nullptr;
        index = found->second;
        return &entries[index];
    }

    dynamic_array<Entry> entries;
    // Roots still to be scanned, handed out from the end by rootCursor.
    dynamic_array<std::uint32_t> rootList;
    std::atomic<int> rootCursor{0};
    IndexMap indexMap;
    int initialObjectCount = 0;
    bool followScriptReferences = false;
    bool queueLeafObjects = false;
};

// One marker's working state.
struct GarbageCollectorThreadState
{
    // A marker over a state of its own, for code that marks outside a
    // collection.
    GarbageCollectorThreadState() : ownState(new GarbageCollectorState), state(ownState.get()), workStack(kMemDynamicArray) {}
    explicit GarbageCollectorThreadState(GarbageCollectorState& shared) : state(&shared), workStack(kMemDynamicArray) {}

    // Puts a loaded object under consideration, unmarked (own state only).
    void Consider(int instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            return;
        state->indexMap[instanceID] = std::uint32_t(state->entries.size());
        state->entries.push_back(GarbageCollectorState::MakeEntry(*object));
    }
    bool IsMarked(int instanceID) const
    {
        std::uint32_t index;
        const GarbageCollectorState::Entry* entry = state->FindCandidate(instanceID, index);
        return entry != nullptr && entry->IsMarked();
    }
    int InstanceIDAt(std::uint32_t index) const { return state->entries[index].object->GetInstanceID(); }

    std::unique_ptr<GarbageCollectorState> ownState;
    // The script runtime's liveness walk; null when references are not followed.
    void* livenessState = nullptr;
    GarbageCollectorState* state;
    // Entry indices still to be scanned.
    dynamic_array<std::uint32_t> workStack;
    // Visits every reference of an object without changing it; set by the
    // collector.
    RemapPPtrTransfer* transfer = nullptr;
};

// Nothing for 0, an object that is no candidate, or one already marked.
inline void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& threadState)
{
    std::uint32_t index;
    GarbageCollectorState::Entry* entry = threadState.state->FindCandidate(instanceID, index);
    if (entry == nullptr || entry->IsMarked())
        return;
    entry->state |= GarbageCollectorState::kMarked;
    if (threadState.state->ShouldQueue(*entry))
        threadState.workStack.push_back(index);
}

// Before marking starts: the entry joins the root list.
inline void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state)
{
    std::uint32_t index;
    GarbageCollectorState::Entry* entry = state.FindCandidate(instanceID, index);
    if (entry == nullptr || entry->IsMarked())
        return;
    entry->state |= GarbageCollectorState::kMarked;
    if (state.ShouldQueue(*entry))
        state.rootList.push_back(index);
}

inline void MarkObjectAsRoot(const Object& object, GarbageCollectorThreadState& state)
{
    MarkInstanceIDAsRoot(object.GetInstanceID(), state);
}

inline void MarkObjectAsRoot(const Object* object, GarbageCollectorThreadState& state)
{
    if (object != nullptr)
        MarkObjectAsRoot(*object, state);
}

// Functions that add roots at the start of marking (the scene manager marks
// every scene's level managers there).
typedef void (*GarbageCollectorRootCallback)(GarbageCollectorThreadState& state);
inline CallbackArray<GarbageCollectorRootCallback>& GetGarbageCollectorRootCallbacks()
{
    static CallbackArray<GarbageCollectorRootCallback> callbacks;
    return callbacks;
}
