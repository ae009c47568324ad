/*
 * Finishes objects built by NewTestObject and, at tear-down, destroys the tracked ones before
 * freeing the blocks.
 */
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

TestFixtureBase::~TestFixtureBase()
{
    for (Object* object : m_ObjectsToDestroy)
        DestroySingleObject(object);
    for (void* block : m_BlocksToFree)
        free_alloc_internal(block, kMemTempAlloc);
}

Object* TestFixtureBase::FinishTestObject(Object* constructed)
{
    // Null when NewTestObject got no storage, so there is nothing to register or delete.
    if (constructed == nullptr)
        return nullptr;
    Object* object = Object::AllocateAndAssignInstanceID(constructed);
    if (object == nullptr)
    {
        // Not in the table: nothing else could ever free it.
        delete_object_internal_step2(constructed);
        return nullptr;
    }
    object->Reset();
    object->AwakeFromLoad(kAwakeDefault);
    return object;
}
