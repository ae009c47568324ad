#pragma once
// Collects every object reachable through owning references: each owning
// reference to an object that can be found or loaded adds its instance ID
// and, the first time, the references of that object in turn.
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapFunctor.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <set>

class Object;

class IDCollectorFunctor : public ReferenceRemapFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>* ids) : m_IDs(ids), m_Pending(kMemTempAlloc), m_Collecting(false) {}

    // Returns instanceID unchanged.
    int GenerateInstanceID(int instanceID, TransferMetaFlags flags) override;

private:
    std::set<int>* m_IDs;
    // Found but not yet visited. Visiting from a list instead of recursing
    // keeps long reference chains off the stack.
    dynamic_array<Object*> m_Pending;
    bool m_Collecting;
};
