#pragma once
// One running script coroutine: a managed enumerator that its behaviour
// steps, waiting between steps on a delayed call, an asynchronous operation
// or another coroutine. The record is counted: the call running a step, each
// pending continuation and each waiting relation hold one reference. A
// managed Coroutine object may point at the record; then the record lives
// until that object is released too. Main thread only, except
// ReleaseCoroutineFromScripting.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/LinkedList.h"

class AsyncOperation;
class MonoBehaviour;
class Object;

struct Coroutine
{
    ListNode<Coroutine> m_ListNode;
    MonoObject* m_CoroutineEnumerator;
    ScriptingGCHandle m_CoroutineEnumeratorGCHandle;
    ScriptingMethodMono m_CoroutineMethod;
    ScriptingMethodMono m_MoveNext;
    ScriptingMethodMono m_Current;
    MonoBehaviour* m_Behaviour;
    int m_RefCount;
    int m_IsReferencedByMono;
    bool m_DoneRunning;
    Coroutine* m_ContinueWhenFinished;
    Coroutine* m_WaitingFor;
    AsyncOperation* m_AsyncOperation;

    // Pins the enumerator; the count starts at 1.
    Coroutine(MonoBehaviour& owner, MonoObject* enumerator, const ScriptingMethodMono& method);
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    // One step: MoveNext, then the yielded value decides the next.
    void Run();
    // True when MoveNext returned true without an exception.
    bool InvokeMoveNext(MonoException** exception);
    void ProcessCoroutineCurrent();
    void HandleIEnumerableCurrentReturnValue(MonoObject* current);
    void SetMoveNextMethod(const ScriptingMethodMono& method) { m_MoveNext = method; }
    void SetCurrentMethod(const ScriptingMethodMono& method) { m_Current = method; }
    bool IsInList() const { return m_ListNode.IsInList(); }

    // Delayed-call and completion callbacks; userData is the record.
    static void ContinueCoroutine(Object* object, void* userData);
    // Drops one reference; the last one ends the coroutine.
    static void CleanupCoroutine(void* userData);
    // The managed Coroutine object is being released (main thread).
    static void CleanupCoroutineGC(void* userData);

    // Cancel predicates: (the pending call's record, what to match).
    static bool CompareCoroutineMethodName(void* callbackUserData, void* name);
    static bool CompareCoroutineEnumerator(void* callbackUserData, void* enumeratorSlot);
    static bool CompareCoroutineDirect(void* callbackUserData, void* coroutine);

private:
    // Adds a reference for the continuation.
    void ContinueLater(float delay, int mode);
};

// The managed Coroutine object's release, from any thread: on the main thread
// at once, otherwise at the next delayed-call pass.
void ReleaseCoroutineFromScripting(Coroutine* coroutine);
// Releases what other threads queued; the delayed-call passes call it.
void ReleaseQueuedCoroutines();

// Tests only: records not ended yet, and whether an ended record waits for
// its managed object's release (the pointer is only compared).
int GetRunningCoroutineCount();
bool IsCoroutineHeldByScripting(const Coroutine* coroutine);
