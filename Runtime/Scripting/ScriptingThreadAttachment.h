#pragma once
// Native threads other than the main thread attach to the script runtime
// before they call scripts. Four threads may be attached at a time; nested
// attach/detach pairs on one thread only count, and only the outermost pair
// reaches the runtime. A thread the runtime already knows (a script's own
// thread, the thread pool, a thread attached by other code) is used as it is
// and never detached here: detaching it would pull it out of the runtime
// while managed code still runs on it.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

// What the registry asks of the script runtime, on the calling thread.
class ScriptingThreadRuntime
{
public:
    virtual ~ScriptingThreadRuntime() = default;
    // The runtime's object for the calling thread now, null when it does not
    // know the thread.
    virtual MonoThread* CurrentThread() = 0;
    virtual MonoThread* Attach(MonoDomain* domain) = 0;
    virtual void Detach(MonoThread* thread) = 0;
};

class ScriptingThreadRegistry
{
public:
    enum
    {
        kMaxAttachedThreads = 4
    };

    explicit ScriptingThreadRegistry(ScriptingThreadRuntime& runtime) : m_Runtime(runtime) {}

    // The calling thread's identifier, or 0 when four other threads hold the
    // slots and the runtime does not know this one.
    ThreadId Attach(MonoDomain* domain);
    // False when the registry holds no attachment of the calling thread
    // (never attached, or one the runtime already knew).
    bool Detach();

private:
    // The slot keeps no runtime thread object: it is a managed object the
    // collector may move, so the detach asks the runtime for it again.
    struct Slot
    {
        ThreadId thread;
        int count;
    };

    Slot* FindSlot(ThreadId thread);

    ScriptingThreadRuntime& m_Runtime;
    Mutex m_Mutex;
    Slot m_Slots[kMaxAttachedThreads] = {};
};

ThreadId AttachScriptingThread(MonoDomain* domain);
// Works on the calling thread whatever thread is passed.
bool DetachScriptingThread(ThreadId thread);

// Attaches the calling thread for the scope. When every slot is taken it
// logs and IsAttached() is false: the caller must then not call scripts.
class ScriptingThreadAttachScope
{
public:
    explicit ScriptingThreadAttachScope(MonoDomain* domain);
    ~ScriptingThreadAttachScope();
    ScriptingThreadAttachScope(const ScriptingThreadAttachScope&) = delete;
    ScriptingThreadAttachScope& operator=(const ScriptingThreadAttachScope&) = delete;

    bool IsAttached() const { return m_Thread != ThreadId(); }

private:
    ThreadId m_Thread;
};
