#pragma once
// The reference-counted base of every asynchronous request handed to
// scripts. It reports completion and progress, may carry a priority and hold
// back scene activation, and resumes the one coroutine that yields it on the
// main thread once it completes.
#include <atomic>

class Object;

class AsyncOperation
{
public:
    typedef void CoroutineCallback(Object* behaviour, void* userData);
    typedef void CoroutineCleanup(void* userData);

    // The creator holds the first reference.
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // Any thread. The thread that drops the last reference destroys it.
    void Retain();
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // All four null detach the coroutine. The rest is main thread only.
    void SetCoroutineCallback(CoroutineCallback* callback, Object* behaviour, void* userData, CoroutineCleanup* cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Resumes the waiting coroutine unless its behaviour is gone; the clean-up
    // runs either way and the slot empties, so a second call does nothing.
    void InvokeCoroutine();
    // Detaches the waiting coroutine without resuming it.
    void CleanupCoroutine();

protected:
    // Only Release deletes.
    virtual ~AsyncOperation() = default;

private:
    std::atomic<int> m_RefCount{1};
    CoroutineCallback* m_CoroutineCallback = nullptr;
    CoroutineCleanup* m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int m_BehaviourInstanceID = 0;
};

// The coroutine's side of yielding an operation that is not done: attaches
// the coroutine and takes a reference for it. Refused, with an error, while
// another coroutine waits on the operation; refused silently once the
// operation is done (the coroutine then goes on as scheduled).
bool AttachCoroutineToAsyncOperation(AsyncOperation& operation, AsyncOperation::CoroutineCallback* callback,
                                     Object* behaviour, void* userData, AsyncOperation::CoroutineCleanup* cleanup);
// The coroutine's clean-up: detaches it and drops the reference it took.
void DetachCoroutineFromAsyncOperation(AsyncOperation& operation);
