#pragma once
// Calls on objects at a later game time: delayed destruction, script
// invocations after a delay or at a rate, coroutine continuations and
// polling. Calls name their object by instance ID and are dropped, with their
// clean-up, once it is gone. The frame loop runs Update with a mask at five
// points of each frame. Main thread only.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include <cstddef>
#include <set>
#include "Runtime/Core/Hook.h"

// The clocks the delayed calls read, in seconds, and the frame count. The
// time manager installs them; without them every clock reads 0.
class DelayedCallClock
{
public:
    virtual ~DelayedCallClock() {}
    virtual double GetFixedStepTime() = 0;
    virtual double GetFrameTime() = 0;
    // The game time: the fixed-step clock during a fixed step, else the frame clock.
    virtual double GetActiveTime() = 0;
    virtual int GetFrameCount() = 0;
};

// Null uninstalls. The clock must outlive its installation.
void SetDelayedCallClock(DelayedCallClock* clock);
DelayedCallClock* GetDelayedCallClock();

// Set nodes, one per block of one process-wide pool ("mempoolalloc"),
// created on first use. Larger requests go to the heap.
void* AllocateDelayedCallNode(size_t size);
void FreeDelayedCallNode(void* node, size_t size);

template<class T>
class DelayedCallNodeAllocator
{
public:
    typedef T value_type;

    DelayedCallNodeAllocator() = default;
    template<class U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&) {}

    T* allocate(size_t count) { return static_cast<T*>(AllocateDelayedCallNode(count * sizeof(T))); }
    void deallocate(T* node, size_t count) { FreeDelayedCallNode(node, count * sizeof(T)); }

    template<class U>
    bool operator==(const DelayedCallNodeAllocator<U>&) const { return true; }
    template<class U>
    bool operator!=(const DelayedCallNodeAllocator<U>&) const { return false; }
};

class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, 98)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef void CallbackFunction(Object* object, void* userData);
    typedef void CleanupFunction(void* userData);
    typedef bool MatchFunction(void* callbackUserData, void* matchUserData);

    enum DelayedCallMode
    {
        // Time base includes the fixed-step clock; runs with mask 1.
        kDelayedRunInFixedStep = 1,
        // Time base includes the frame clock; runs with mask 2.
        kDelayedRunInFrame = 2,
        kDelayedRunAtFrameStart = 4,
        // Not before the next frame.
        kDelayedWaitForNextFrame = 8,
        kDelayedRunAtEndOfFrame = 32,
        // ClearAll still runs it.
        kDelayedRunOnClearAll = 64
    };

    struct Callback
    {
        double dueTime;
        // -1: no frame condition.
        int dueFrame;
        float repeatInterval;
        bool repeating;
        void* userData;
        CallbackFunction* invoke;
        CleanupFunction* cleanup;
        PPtr<Object> target;
        int mode;
        // The manager's update stamp when queued.
        int stamp;

        bool operator<(const Callback& other) const { return dueTime < other.dueTime; }
    };

    // Nodes come from one process-wide pool of fixed-size blocks.
    typedef std::multiset<Callback, std::less<Callback>, DelayedCallNodeAllocator<Callback> > Container;

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    // Delayed destructions still happen here for objects that are alive.
    void MainThreadCleanup() override;
    void ThreadedCleanup() {}

    // Queued behind every call due at the same time or earlier. A negative
    // delay makes the call due at once; a call queued while Update runs
    // waits for a later Update.
    void CallDelayed(CallbackFunction* invoke, PPtr<Object> target, float delay, void* userData, float repeatRate,
                     CleanupFunction* cleanup, int mode);
    // Runs the due calls whose mode shares a bit with mask, in due order.
    virtual void Update(int mask);

    // Each removed call's clean-up runs right after its removal; safe from
    // inside a running call. A null match takes every call of the function.
    void CancelCallDelayed(PPtr<Object> target, CallbackFunction* invoke, MatchFunction* match, void* matchData);
    void CancelCallDelayed2(PPtr<Object> target, CallbackFunction* invoke, CallbackFunction* otherInvoke);
    void CancelAllCallDelayed(PPtr<Object> target);
    bool HasDelayedCall(PPtr<Object> target, CallbackFunction* invoke, MatchFunction* match, void* matchData) const;

    // Runs the calls marked kDelayedRunOnClearAll whose object is alive, then every
    // clean-up, and leaves nothing queued. A running Update stops.
    void ClearAll();

    int GetQueuedCallCount() const { return int(m_Callbacks.size()); }

private:
    // One per Update in progress; ClearAll stops them all.
    struct RunningUpdate
    {
        bool stopped;
        RunningUpdate* outer;
    };

    void Insert(const Callback& callback);
    // Moves m_NextToRun past the entry first.
    void Erase(Container::iterator entry);
    template<class Predicate>
    void RemoveMatching(PPtr<Object> target, Predicate predicate);

    Container m_Callbacks;
    Container::iterator m_NextToRun;
    int m_UpdateStamp;
    RunningUpdate* m_RunningUpdates;
};

// Runs at the start of every pass, before any call; the script layer frees
// there what the collector's thread handed it. Null uninstalls.
typedef void (*DelayedCallPassHook)();
extern HookSlot<DelayedCallPassHook> gDelayedCallPassHook;

// The manager of slot 8 of the manager context; null while there is none.
DelayedCallManager* GetDelayedCallManager();

// Through the manager; an error when there is none.
void CallDelayed(DelayedCallManager::CallbackFunction* invoke, PPtr<Object> target, float delay, void* userData, float repeatRate,
                 DelayedCallManager::CleanupFunction* cleanup, int mode);

// Destroys the object (null allowed) at the next fixed step or frame update
// after the delay, or when the manager is cleared.
void DestroyObjectDelayed(Object* object, float delay);
void DelayedDestroyCallback(Object* object, void* userData);

// Stores the register hook.
void RegisterClass_DelayedCallManager();
