#pragma once
// Marking state of the unused-asset collector: the objects under
// consideration with their mark bits, and the marked objects whose references
// are still to be followed. Only the marking entry points live here so far;
// the collector itself comes with asset unloading.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/vector_map.h"

struct GarbageCollectorThreadState
{
    GarbageCollectorThreadState() : workStack(kMemGarbageCollector) {}

    // Puts an object under consideration, unmarked.
    void Consider(int instanceID) { marks.insert(std::make_pair(instanceID, false)); }
    bool IsMarked(int instanceID) const
    {
        vector_map<int, bool>::const_iterator found = marks.find(instanceID);
        return found != marks.end() && found->second;
    }

    vector_map<int, bool> marks;
    dynamic_array<int> workStack;
};

// Nothing for 0, for an object not under consideration or already marked.
inline void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& state)
{
    if (instanceID == 0)
        return;
    vector_map<int, bool>::iterator found = state.marks.find(instanceID);
    if (found == state.marks.end() || found->second)
        return;
    found->second = true;
    state.workStack.push_back(instanceID);
}

inline void MarkObjectAsRoot(const Object& object, GarbageCollectorThreadState& state)
{
    MarkInstanceIDAsRoot(object.GetInstanceID(), state);
}
