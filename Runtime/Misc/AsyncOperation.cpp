/*
 * Keeps an operation alive by reference count and holds one slot for the coroutine waiting on it.
 * AttachCoroutineToAsyncOperation fills the slot and takes a reference; InvokeCoroutine or
 * CleanupCoroutine later empties it, and DetachCoroutineFromAsyncOperation gives the reference
 * back. A null callback marks the slot empty, whatever the other three fields still hold.
 */
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback* callback, Object* behaviour, void* userData,
                                          CoroutineCleanup* cleanup)
{
    // The ID is kept instead of the pointer, so a behaviour destroyed during the wait is noticed
    // at the resume; 0 stands for none.
    m_BehaviourInstanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    m_CoroutineCallback = callback;
    m_CoroutineCleanup = cleanup;
    m_CoroutineUserData = userData;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // Cleared first: the resumed coroutine may yield this operation again.
    CoroutineCallback* callback = m_CoroutineCallback;
    CoroutineCleanup* cleanup = m_CoroutineCleanup;
    void* userData = m_CoroutineUserData;
    const int behaviourID = m_BehaviourInstanceID;
    m_CoroutineCallback = nullptr;

    if (behaviourID != 0)
    {
        if (Object* behaviour = InstanceIDToObject(behaviourID))
            callback(behaviour, userData);
    }
    // Uses only locals, because the callback or this clean-up may drop the last reference to the
    // operation.
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    m_CoroutineCallback = nullptr;
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_CoroutineUserData);
}

bool AttachCoroutineToAsyncOperation(AsyncOperation& operation, AsyncOperation::CoroutineCallback* callback,
                                     Object* behaviour, void* userData, AsyncOperation::CoroutineCleanup* cleanup)
{
    if (operation.IsDone())
        return false;
    if (operation.HasCoroutineCallback())
    {
        ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                    "operation can only be yielded once.");
        return false;
    }
    operation.SetCoroutineCallback(callback, behaviour, userData, cleanup);
    operation.Retain();
    return true;
}

void DetachCoroutineFromAsyncOperation(AsyncOperation& operation)
{
    operation.SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    operation.Release();
}
