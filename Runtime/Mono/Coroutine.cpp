/*
 * Drives script enumerators as coroutines. Run performs one MoveNext step; if there is more, the
 * current value decides what will call ContinueCoroutine, which leads back to Run. A record lives
 * while native references are counted in m_RefCount or a managed object refers to it:
 * CleanupCoroutine gives back the former, CleanupCoroutineGC the latter, and whichever comes last
 * deletes it. Releases from other threads are queued until ReleaseQueuedCoroutines handles them.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <set>
#include <vector>

namespace
{
    const int kNextFrameAfterUpdate = DelayedCallManager::kDelayedRunInFrame | DelayedCallManager::kDelayedWaitForNextFrame;

    // Never destroyed: records that only managed objects keep stay reachable
    // until their objects are released.
    std::set<Coroutine*>& HeldByScripting()
    {
        static std::set<Coroutine*>* s_Held = new std::set<Coroutine*>();
        return *s_Held;
    }

    int s_LiveCoroutines = 0;

    // Filled by the collector's finaliser thread, drained on the main thread.
    Mutex& QueueMutex()
    {
        static Mutex* s_Mutex = new Mutex();
        return *s_Mutex;
    }
    std::vector<Coroutine*>& Queue()
    {
        static std::vector<Coroutine*>* s_Queue = new std::vector<Coroutine*>();
        return *s_Queue;
    }

    template<class T>
    T ReadField(MonoObject* object, int offset)
    {
        T value{};
        // With an offset of zero or less nothing is read and the caller gets a zero value: a null
        // pointer or a delay of 0.
        if (offset > 0)
            std::memcpy(&value, reinterpret_cast<char*>(object) + offset, sizeof(value));
        return value;
    }

    bool IsA(MonoClass* klass, MonoClass* expected)
    {
        return expected != nullptr && (klass == expected || scripting_class_is_subclass_of(klass, expected));
    }

    MonoObject* InvokeOnEnumerator(Coroutine& coroutine, const ScriptingMethodMono& method, MonoException** exception)
    {
        ScriptingInvocation invocation(coroutine.m_CoroutineEnumerator, method);
        invocation.logExceptions = true;
        invocation.errorContextInstanceID = coroutine.m_Behaviour != nullptr ? coroutine.m_Behaviour->GetInstanceID() : 0;
        invocation.profilerClassContext = coroutine.m_Behaviour != nullptr ? coroutine.m_Behaviour->GetClass() : nullptr;
        return invocation.Invoke(exception);
    }
}

// The count starts at 1. The GC handle keeps the enumerator alive while only a raw pointer to it
// is stored here. m_MoveNext and m_Current start null and must be set before Run.
Coroutine::Coroutine(MonoBehaviour& owner, MonoObject* enumerator, const ScriptingMethodMono& method)
    : m_ListNode(this), m_CoroutineEnumerator(enumerator), m_CoroutineEnumeratorGCHandle(scripting_gchandle_new(enumerator)),
      m_CoroutineMethod(method), m_MoveNext(ScriptingMethodMono::Null), m_Current(ScriptingMethodMono::Null), m_Behaviour(&owner),
      m_RefCount(1), m_IsReferencedByMono(0), m_DoneRunning(false), m_ContinueWhenFinished(nullptr), m_WaitingFor(nullptr),
      m_AsyncOperation(nullptr)
{
    ++s_LiveCoroutines;
}

Coroutine::~Coroutine()
{
    m_ListNode.RemoveFromList();
    HeldByScripting().erase(this);
    // CleanupCoroutine zeroes the handle after freeing it, so it is not freed twice.
    if (m_CoroutineEnumeratorGCHandle != 0)
        scripting_gchandle_free(m_CoroutineEnumeratorGCHandle);
    --s_LiveCoroutines;
}

bool Coroutine::InvokeMoveNext(MonoException** exception)
{
    MonoObject* result = InvokeOnEnumerator(*this, m_MoveNext, exception);
    return *exception == nullptr && result != nullptr && *static_cast<bool*>(scripting_object_unbox(result));
}

void Coroutine::Run()
{
    // The script may stop this coroutine from inside MoveNext, so Run holds a reference of its own
    // across the call.
    ++m_RefCount;
    MonoException* exception = nullptr;
    const bool more = InvokeMoveNext(&exception);
    // Read before the clean-up, which may delete this record. A count of 1 means Run held the last
    // reference, and no member may be touched after that.
    const int count = m_RefCount;
    CleanupCoroutine(this);
    if (count == 1 || exception != nullptr)
        return;

    if (more)
    {
        if (m_Behaviour != nullptr)
            ProcessCoroutineCurrent();
        return;
    }
    // Both links are cleared before the waiter runs, since it may set up a new wait in that step.
    // It continues within this call, and the final clean-up gives back the reference it took when
    // it began to wait.
    if (Coroutine* waiter = m_ContinueWhenFinished)
    {
        m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        if (waiter->m_Behaviour != nullptr)
            waiter->Run();
        CleanupCoroutine(waiter);
    }
}

void Coroutine::ContinueLater(float delay, int mode)
{
    // This reference belongs to the queued call, which is handed CleanupCoroutine to give it back.
    ++m_RefCount;
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CallDelayed(&ContinueCoroutine, PPtr<Object>(m_Behaviour), delay, this, 0.0f, &CleanupCoroutine, mode);
    else
    {
        // Logs that there is no manager; the continuation never comes.
        CallDelayed(&ContinueCoroutine, PPtr<Object>(m_Behaviour), delay, this, 0.0f, &CleanupCoroutine, mode);
        CleanupCoroutine(this);
    }
}

void Coroutine::ProcessCoroutineCurrent()
{
    MonoException* exception = nullptr;
    MonoObject* current = InvokeOnEnumerator(*this, m_Current, &exception);
    // get_Current may have stopped this coroutine.
    if (exception != nullptr || m_Behaviour == nullptr)
        return;
    if (current == nullptr)
        ContinueLater(0.0f, kNextFrameAfterUpdate);
    else
        HandleIEnumerableCurrentReturnValue(current);
}

// Chooses what resumes the coroutine by the class of the yielded value, subclasses included; the
// first match wins. A path that waits takes a reference for the time of the wait, and a value of
// no known class waits for the next frame as null does.
void Coroutine::HandleIEnumerableCurrentReturnValue(MonoObject* current)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    MonoClass* klass = scripting_object_get_class(current);
    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoClass* enumeratorClass = manager != nullptr ? manager->GetCommonClasses().ienumeratorClass : nullptr;

    if (IsA(klass, core.waitForSeconds))
    {
        ContinueLater(ReadField<float>(current, core.waitForSecondsOffset), kNextFrameAfterUpdate);
        return;
    }
    if (IsA(klass, core.waitForFixedUpdate))
    {
        ContinueLater(0.0f, DelayedCallManager::kDelayedRunInFixedStep);
        return;
    }
    if (IsA(klass, core.waitForEndOfFrame))
    {
        ContinueLater(-1.0f, DelayedCallManager::kDelayedRunAtEndOfFrame);
        return;
    }
    if (IsA(klass, enumeratorClass))
    {
        // The nested coroutine holds this one while this one waits for it.
        ++m_RefCount;
        Coroutine* nested = m_Behaviour->CreateCoroutine(current, ScriptingMethodMono::Null);
        if (nested != nullptr)
        {
            // The links form a pair: the nested coroutine finds whom to resume, and this one finds
            // whom to unlink from if it ends first.
            nested->m_ContinueWhenFinished = this;
            m_WaitingFor = nested;
            return;
        }
        // Finished within its first step.
        CleanupCoroutine(this);
        ContinueLater(0.0f, kNextFrameAfterUpdate);
        return;
    }
    if (IsA(klass, core.coroutine))
    {
        // A Coroutine made without the engine has no record: it counts as done.
        Coroutine* other = ReadField<Coroutine*>(current, core.coroutinePtrOffset);
        if (other == nullptr || other->m_DoneRunning)
        {
            Run();
            return;
        }
        if (other->m_ContinueWhenFinished != nullptr)
        {
            // m_ContinueWhenFinished has room for one waiter, so a second one is logged and gets
            // no continuation here.
            DebugStringToFile("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for "
                              "another coroutine!",
                              0, __FILE__, __LINE__, kLogModeLog, m_Behaviour->GetInstanceID());
            return;
        }
        ++m_RefCount;
        other->m_ContinueWhenFinished = this;
        m_WaitingFor = other;
        return;
    }
    if (IsA(klass, core.www))
    {
        WWW* download = ReadField<WWW*>(current, core.wwwPtrOffset);
        // A disposed download will never finish.
        if (download == nullptr)
            return;
        ++m_RefCount;
        download->CallWhenDone(&ContinueCoroutine, m_Behaviour, this, &CleanupCoroutine);
        return;
    }
    if (IsA(klass, core.asyncOperation))
    {
        AsyncOperation* operation = ReadField<AsyncOperation*>(current, core.asyncOperationPtrOffset);
        if (operation == nullptr ||
            !AttachCoroutineToAsyncOperation(*operation, &ContinueCoroutine, m_Behaviour, this, &CleanupCoroutine))
        {
            ContinueLater(0.0f, kNextFrameAfterUpdate);
            return;
        }
        ++m_RefCount;
        // The attach took the reference this coroutine now holds.
        if (m_AsyncOperation != nullptr)
            m_AsyncOperation->Release();
        m_AsyncOperation = operation;
        return;
    }
    ContinueLater(0.0f, kNextFrameAfterUpdate);
}

void Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // m_Behaviour is null once the coroutine has been cleaned up, so a late call does not run it.
    // The reference is given back by the separate CleanupCoroutine callback, not here.
    if (object != nullptr && object == coroutine->m_Behaviour)
        coroutine->Run();
    else
        ErrorString("Coroutine continue failure");
}

// Gives back one native reference. The last one marks the coroutine done, cuts its links to others
// and drops the enumerator, even if a managed object still keeps the record.
void Coroutine::CleanupCoroutine(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0)
        return;

    coroutine->m_DoneRunning = true;
    // Run has not resumed a waiter that is still linked here, and it is now only released, not
    // run. Clearing its m_WaitingFor first keeps its own clean-up from reaching back into this
    // record.
    if (Coroutine* waiter = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        CleanupCoroutine(waiter);
    }
    if (Coroutine* waitedFor = coroutine->m_WaitingFor)
    {
        // Without this the other coroutine would later try to resume a record that may be deleted.
        waitedFor->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    coroutine->m_ListNode.RemoveFromList();
    if (AsyncOperation* operation = coroutine->m_AsyncOperation)
    {
        coroutine->m_AsyncOperation = nullptr;
        DetachCoroutineFromAsyncOperation(*operation);
    }
    if (coroutine->m_CoroutineEnumeratorGCHandle != 0)
    {
        scripting_gchandle_free(coroutine->m_CoroutineEnumeratorGCHandle);
        coroutine->m_CoroutineEnumeratorGCHandle = 0;
    }
    coroutine->m_CoroutineEnumerator = nullptr;
    coroutine->m_Behaviour = nullptr;

    // A script may still yield the managed object later and has to find m_DoneRunning set, so the
    // record stays until CleanupCoroutineGC deletes it.
    if (coroutine->m_IsReferencedByMono == 0)
        delete coroutine;
    else
        HeldByScripting().insert(coroutine);
}

void Coroutine::CleanupCoroutineGC(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->m_IsReferencedByMono == 0)
        return;
    // With a native count of 0 the managed side was the last holder. Otherwise only the flag is
    // cleared, and the final CleanupCoroutine deletes the record.
    if (coroutine->m_RefCount == 0)
    {
        if (coroutine->IsInList())
            ErrorString("coroutine->IsInList()");
        delete coroutine;
        return;
    }
    coroutine->m_IsReferencedByMono = 0;
}

bool Coroutine::CompareCoroutineMethodName(void* callbackUserData, void* name)
{
    Coroutine* coroutine = static_cast<Coroutine*>(callbackUserData);
    // A coroutine with a null method, such as a nested one, matches no name.
    return !coroutine->m_CoroutineMethod.IsNull() &&
           std::strcmp(scripting_method_get_name(coroutine->m_CoroutineMethod), static_cast<const char*>(name)) == 0;
}

bool Coroutine::CompareCoroutineEnumerator(void* callbackUserData, void* enumeratorSlot)
{
    Coroutine* coroutine = static_cast<Coroutine*>(callbackUserData);
    return coroutine->m_CoroutineEnumerator != nullptr && coroutine->m_CoroutineEnumerator == *static_cast<MonoObject**>(enumeratorSlot);
}

bool Coroutine::CompareCoroutineDirect(void* callbackUserData, void* coroutine)
{
    return callbackUserData == coroutine;
}

// The list, the set of held records and the counts have no lock, so off the main thread the record
// is only queued and its members are not touched.
void ReleaseCoroutineFromScripting(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (CurrentThread::IsMainThread())
    {
        Coroutine::CleanupCoroutineGC(coroutine);
        return;
    }
    Mutex::AutoLock lock(QueueMutex());
    Queue().push_back(coroutine);
}

void ReleaseQueuedCoroutines()
{
    std::vector<Coroutine*> released;
    {
        Mutex::AutoLock lock(QueueMutex());
        // The lock covers only the swap. The clean-up happens outside it, so the finaliser thread
        // is not held up, and records queued meanwhile wait for the next call.
        released.swap(Queue());
    }
    for (Coroutine* coroutine : released)
        Coroutine::CleanupCoroutineGC(coroutine);
}

int GetRunningCoroutineCount()
{
    // Finished records kept only by managed objects still count as live, so they are taken off: 5
    // live with 2 of them held give 3.
    return s_LiveCoroutines - int(HeldByScripting().size());
}

bool IsCoroutineHeldByScripting(const Coroutine* coroutine)
{
    return HeldByScripting().count(const_cast<Coroutine*>(coroutine)) != 0;
}
