#pragma once
// Native threads other than the main thread attach to the script runtime
// before they call scripts. Four threads may be attached at a time; nested
// attach/detach pairs on one thread only count, and only the outermost pair
// reaches the runtime.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

class ScriptingThreadRegistry
{
public:
    enum { kMaxAttachedThreads = 4 };
    typedef MonoThread* (*AttachFunc)(MonoDomain* domain);
    typedef void (*DetachFunc)(MonoThread* thread);

    ScriptingThreadRegistry(AttachFunc attach, DetachFunc detach) : m_Attach(attach), m_Detach(detach) {}

    // The calling thread's identifier, or 0 when four other threads hold the slots.
    ThreadId Attach(MonoDomain* domain);
    // False when the calling thread is not attached.
    bool Detach();

private:
    struct Slot
    {
        ThreadId thread;
        MonoThread* runtimeThread;
        int count;
    };

    AttachFunc m_Attach;
    DetachFunc m_Detach;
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
