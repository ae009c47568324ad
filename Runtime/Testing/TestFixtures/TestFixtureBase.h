#pragma once
// Base of every native test fixture that needs engine objects: creates them
// the way code creates an object (label, instance ID, reset, awake) and
// destroys the tracked ones when the test ends, so no test leaves objects in
// the object table.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/dynamic_array.h"

class TestFixtureBase
{
public:
    TestFixtureBase() = default;
    // Destroys the tracked objects in creation order, then frees the blocks.
    virtual ~TestFixtureBase();
    TestFixtureBase(const TestFixtureBase&) = delete;
    TestFixtureBase& operator=(const TestFixtureBase&) = delete;

    // A new T (any class with a (MemLabelId, ObjectCreationMode)
    // constructor), reset and awake. With destroyAtTearDown false the object
    // belongs to the caller. Null when it could not get an instance ID.
    template<class T>
    T* NewTestObject(bool destroyAtTearDown);

    // A block freed under kMemTempAlloc at tear-down, after the objects.
    void FreeAtTearDown(void* block) { m_BlocksToFree.push_back(block); }

private:
    void Track(Object* object) { m_ObjectsToDestroy.push_back(object); }
    static Object* FinishTestObject(Object* constructed);

    dynamic_array<Object*> m_ObjectsToDestroy;
    dynamic_array<void*> m_BlocksToFree;
};

template<class T>
T* TestFixtureBase::NewTestObject(bool destroyAtTearDown)
{
    void* storage = operator new(sizeof(T), kMemBaseObject, 16, "Objects", nullptr, "Runtime/Testing/TestFixtures/TestFixtureBase.h", __LINE__);
    T* constructed = storage ? new (storage) T(kMemBaseObject, kObjectCreationMainThread) : nullptr;
    pop_allocation_root();
    T* object = static_cast<T*>(FinishTestObject(constructed));
    if (destroyAtTearDown && object != nullptr)
        Track(object);
    return object;
}
