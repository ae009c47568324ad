/*
 * Keeps a queue of calls sorted by due time and runs the due ones from Update, which the caller
 * invokes with a mask selecting the calls meant for that point of the frame. Running calls may
 * queue, cancel or clear everything, so entries are copied before they are invoked and m_NextToRun
 * is kept valid by Erase. Update stamps hold back calls queued during a pass, and a chain of
 * RunningUpdate records lets ClearAll stop the passes in progress. Targets are looked up by
 * instance ID just before each call. The free functions at the end reach the manager through the
 * manager context.
 */
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <iterator>
#include <limits>

namespace
{
    // Not owned. While it is null, each reader below uses 0 for the time and the frame count.
    DelayedCallClock* gClock = nullptr;

    const int kNodePoolBubbleSize = 0x8000;

    // The first request fixes the block size: the set's node.
    MemoryPool* GetNodePool(size_t blockSize)
    {
        // Initialized once; later calls get the same pool whatever size they pass, so callers
        // compare their size with the pool's block size.
        static MemoryPool* pool = [blockSize] {
            MemoryPool* created = NORVO_NEW(MemoryPool, kMemPoolAlloc)(true, "mempoolalloc", int(blockSize), kNodePoolBubbleSize);
            MemoryPool::RegisterStaticMemoryPool(created);
            return created;
        }();
        return pool;
    }
}

// constinit makes the slot ready before any dynamic initializer runs, so a hook can be set from
// one.
constinit HookSlot<DelayedCallPassHook> gDelayedCallPassHook;

void* AllocateDelayedCallNode(size_t size)
{
    MemoryPool* pool = GetNodePool(size);
    if (size == size_t(pool->GetBlockSize()))
        return pool->Allocate();
    return NORVO_MALLOC(kMemPoolAlloc, size);
}

void FreeDelayedCallNode(void* node, size_t size)
{
    // Must choose the same way as AllocateDelayedCallNode, or a block would go back to the wrong
    // allocator. The pool's block size is fixed on creation, so equal sizes take equal branches.
    MemoryPool* pool = GetNodePool(size);
    if (size == size_t(pool->GetBlockSize()))
        pool->Deallocate(node);
    else
        NORVO_FREE(kMemPoolAlloc, node);
}

void SetDelayedCallClock(DelayedCallClock* clock)
{
    gClock = clock;
}

DelayedCallClock* GetDelayedCallClock()
{
    return gClock;
}

// m_NextToRun can be set from m_Callbacks because the class declares the queue first. The end
// iterator means that no entry is next.
DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextToRun(m_Callbacks.end()), m_UpdateStamp(0), m_RunningUpdates(nullptr)
{
}

// Runs no queued call and no clean-up; MainThreadCleanup has to empty the queue beforehand.
DelayedCallManager::~DelayedCallManager()
{
    ThreadedCleanup();
}

void DelayedCallManager::RegisterClass()
{
    RegisterObjectClass<DelayedCallManager>(kClassConcrete);
}

template<class TransferFunction>
void DelayedCallManager::Transfer(TransferFunction& transfer)
{
    // Only the base class's data is stored; queued calls hold function and data pointers that mean
    // nothing in another process.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

void DelayedCallManager::MainThreadCleanup()
{
    ClearAll();
    Super::MainThreadCleanup();
}

void DelayedCallManager::CallDelayed(CallbackFunction* invoke, PPtr<Object> target, float delay, void* userData, float repeatRate,
                                     CleanupFunction* cleanup, int mode)
{
    // Starts at the largest double so that the minimum below picks the frame clock when only the
    // frame bit is set. With both bits the earlier clock wins: fixed 1.98, frame 2.01 and delay
    // 0.5 give a due time of 2.48.
    double timeBase = std::numeric_limits<double>::max();
    if ((mode & kDelayedRunInFixedStep) != 0)
        timeBase = gClock != nullptr ? gClock->GetFixedStepTime() : 0.0;
    if ((mode & kDelayedRunInFrame) != 0)
        timeBase = std::min(timeBase, gClock != nullptr ? gClock->GetFrameTime() : 0.0);
    if ((mode & (kDelayedRunInFixedStep | kDelayedRunInFrame)) == 0)
        timeBase = gClock != nullptr ? gClock->GetActiveTime() : 0.0;

    Callback callback;
    callback.dueTime = timeBase + double(delay);
    callback.dueFrame = -1;
    // Queued in frame 10, the call gets due frame 11, and Update skips it while the frame count is
    // below that, even if its time has come.
    if ((mode & kDelayedWaitForNextFrame) != 0)
        callback.dueFrame = (gClock != nullptr ? gClock->GetFrameCount() : 0) + 1;
    callback.repeatInterval = repeatRate;
    callback.repeating = repeatRate != 0.0F;
    callback.userData = userData;
    callback.invoke = invoke;
    callback.cleanup = cleanup;
    callback.target = target;
    callback.mode = mode;
    // During a pass this is the pass's own stamp, which Update skips. Outside a pass it is the
    // last one's, and the next Update increments the stamp before comparing.
    callback.stamp = m_UpdateStamp;
    Insert(callback);
}

void DelayedCallManager::Insert(const Callback& callback)
{
    // A multiset inserts behind its equal keys: equal times keep queueing order.
    m_Callbacks.insert(callback);
}

void DelayedCallManager::Erase(Container::iterator entry)
{
    // Erasing from a multiset invalidates only the erased entry's iterator, so stepping off it
    // first keeps a running Update's position usable.
    if (m_NextToRun == entry)
        ++m_NextToRun;
    m_Callbacks.erase(entry);
}

void DelayedCallManager::Update(int mask)
{
    // Runs before the stamp moves on, so a call the hook queues can still run in this pass.
    if (const DelayedCallPassHook runDelayedCallPass = gDelayedCallPassHook.Get())
        runDelayedCallPass();
    const double time = gClock != nullptr ? gClock->GetActiveTime() : 0.0;
    const int frame = gClock != nullptr ? gClock->GetFrameCount() : 0;
    ++m_UpdateStamp;

    // The record lives on this stack frame and links to that of an enclosing Update, if a callback
    // started this one.
    RunningUpdate running = {false, m_RunningUpdates};
    m_RunningUpdates = &running;

    Container::iterator entry = m_Callbacks.begin();
    // The queue is sorted by due time, so the first entry that is not due ends the pass.
    while (entry != m_Callbacks.end() && time >= entry->dueTime)
    {
        // Kept in the member, not in a local, so that a cancellation from inside the call can move
        // it on through Erase.
        m_NextToRun = std::next(entry);
        // One shared bit is enough: mode 3 runs with mask 1 as well as with mask 2.
        if ((entry->mode & mask) == 0 || entry->stamp == m_UpdateStamp || entry->dueFrame > frame)
        {
            entry = m_NextToRun;
            continue;
        }

        // The entry may be gone by the time the call returns.
        const Callback call = *entry;
        Object* object = Object::IDToPointer(call.target.GetInstanceID());
        if (object == nullptr)
        {
            Erase(entry);
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
        }
        else if (call.repeating)
        {
            Callback again = call;
            // Counts from the previous due time and not from now, so late passes cause no drift:
            // due at 1.0 with interval 0.5 and run at 1.2, the call is next due at 1.5.
            again.dueTime += double(again.repeatInterval);
            // Limits such a call to one run per frame, however short its interval.
            if ((again.mode & kDelayedWaitForNextFrame) != 0)
                again.dueFrame = frame + 1;
            // The next repetition is queued before the call runs, so a callback that cancels
            // itself finds it and stops the repeating. The clean-up does not run here, since the
            // new entry still uses the same user data.
            Insert(again);
            Erase(entry);
            call.invoke(object, call.userData);
        }
        else
        {
            // Taken out before the call, so a cancel or ClearAll from inside it cannot run the
            // clean-up a second time. The clean-up below works from the local copy.
            Erase(entry);
            call.invoke(object, call.userData);
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
        }

        // Cleared from inside the call: the queue is gone, and so may be the
        // manager itself.
        if (running.stopped)
            return;
        entry = m_NextToRun;
    }

    m_RunningUpdates = running.outer;
    m_NextToRun = m_Callbacks.end();
}

// The predicate runs during the walk, so a match function must not change the queue: the iterator
// saved in next would not survive its entry being erased.
template<class Predicate>
void DelayedCallManager::RemoveMatching(PPtr<Object> target, Predicate predicate)
{
    // Clean-ups run once all are out, so that one that cancels or queues
    // calls finds the queue in order.
    dynamic_array<Callback> removed(kMemTempAlloc);
    for (Container::iterator entry = m_Callbacks.begin(); entry != m_Callbacks.end();)
    {
        Container::iterator next = std::next(entry);
        if (entry->target == target && predicate(*entry))
        {
            removed.push_back(*entry);
            Erase(entry);
        }
        entry = next;
    }
    for (const Callback& callback : removed)
    {
        if (callback.cleanup != nullptr)
            callback.cleanup(callback.userData);
    }
}

void DelayedCallManager::CancelCallDelayed(PPtr<Object> target, CallbackFunction* invoke, MatchFunction* match, void* matchData)
{
    // match gets the queued call's user data first and the caller's matchData second.
    RemoveMatching(target, [invoke, match, matchData](const Callback& callback) {
        return callback.invoke == invoke && (match == nullptr || match(callback.userData, matchData));
    });
}

void DelayedCallManager::CancelCallDelayed2(PPtr<Object> target, CallbackFunction* invoke, CallbackFunction* otherInvoke)
{
    RemoveMatching(target,
                   [invoke, otherInvoke](const Callback& callback) { return callback.invoke == invoke || callback.invoke == otherInvoke; });
}

void DelayedCallManager::CancelAllCallDelayed(PPtr<Object> target)
{
    RemoveMatching(target, [](const Callback&) { return true; });
}

// A one-shot call is already out of the queue while it runs, so asking from inside it does not
// find it; a repeating call finds its next repetition.
bool DelayedCallManager::HasDelayedCall(PPtr<Object> target, CallbackFunction* invoke, MatchFunction* match, void* matchData) const
{
    for (const Callback& callback : m_Callbacks)
    {
        if (callback.target == target && callback.invoke == invoke && (match == nullptr || match(callback.userData, matchData)))
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    // The stopped passes return without unlinking their records, so the chain is dropped here;
    // otherwise the member would keep pointing into stack frames that have ended.
    for (RunningUpdate* running = m_RunningUpdates; running != nullptr; running = running->outer)
        running->stopped = true;
    m_RunningUpdates = nullptr;

    // The calls run here may queue or cancel others: each round works on the
    // entries taken out before it, until nothing is left.
    while (!m_Callbacks.empty())
    {
        // Callbacks below see a queue without the taken entries, so cancelling cannot remove them
        // and each clean-up runs once. The loop ends when a round queues nothing new.
        Container taken;
        taken.swap(m_Callbacks);
        m_NextToRun = m_Callbacks.end();
        for (const Callback& callback : taken)
        {
            if ((callback.mode & kDelayedRunOnClearAll) == 0)
                continue;
            // Due times are ignored here. The lookup is made per call, so an object destroyed by
            // an earlier call of this round is skipped.
            if (Object* object = Object::IDToPointer(callback.target.GetInstanceID()))
                callback.invoke(object, callback.userData);
        }
        // A second loop, so that no clean-up runs before the last marked call of the round has
        // finished.
        for (const Callback& callback : taken)
        {
            if (callback.cleanup != nullptr)
                callback.cleanup(callback.userData);
        }
    }
    m_NextToRun = m_Callbacks.end();
}

DelayedCallManager* GetDelayedCallManager()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kDelayedCallManager);
    // The context hands out a plain Object, so the class is checked before the downcast.
    if (manager == nullptr || !manager->IsDerivedFrom(DelayedCallManager::kClassID))
        return nullptr;
    return static_cast<DelayedCallManager*>(manager);
}

void CallDelayed(DelayedCallManager::CallbackFunction* invoke, PPtr<Object> target, float delay, void* userData, float repeatRate,
                 DelayedCallManager::CleanupFunction* cleanup, int mode)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    // The call is dropped after the error, and its cleanup is not run.
    if (manager == nullptr)
    {
        ErrorString("A delayed call was queued without a DelayedCallManager");
        return;
    }
    manager->CallDelayed(invoke, target, delay, userData, repeatRate, cleanup, mode);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    // Runs with mask 1 or 2, whichever comes first once due, counted from the earlier of the two
    // clocks. The clear bit makes ClearAll destroy the object without waiting for the delay.
    const int mode =
        DelayedCallManager::kDelayedRunInFixedStep | DelayedCallManager::kDelayedRunInFrame | DelayedCallManager::kDelayedRunOnClearAll;
    CallDelayed(&DelayedDestroyCallback, PPtr<Object>(object), delay, nullptr, 0.0F, nullptr, mode);
}

// Update and ClearAll look the object up first, so an object destroyed in the meantime does not
// get here.
void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectHighLevel(object);
}

NORVO_DEFINE_CLASS_REGISTRATION(DelayedCallManager)
