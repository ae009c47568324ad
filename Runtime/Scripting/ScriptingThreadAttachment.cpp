/*
 * Keeps a small table of the threads it attached itself, each with a nesting count, and touches it
 * only under the mutex. The free functions forward to one shared registry, and the scope class
 * pairs an attach with a detach.
 */
#include "Runtime/Scripting/ScriptingThreadAttachment.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/LogAssert.h"

// The caller must hold m_Mutex. Passing a default ThreadId finds a free slot, since unused and
// cleared slots carry that value.
ScriptingThreadRegistry::Slot* ScriptingThreadRegistry::FindSlot(ThreadId thread)
{
    for (Slot& slot : m_Slots)
        if (slot.thread == thread)
            return &slot;
    return nullptr;
}

ThreadId ScriptingThreadRegistry::Attach(MonoDomain* domain)
{
    Mutex::AutoLock lock(m_Mutex);
    const ThreadId self = Thread::GetCurrentThreadID();
    // The thread's own slot first: a nested attach must never take a second one.
    if (Slot* own = FindSlot(self))
    {
        ++own->count;
        return self;
    }
    // Must follow the search for an own slot: a thread attached here is known to the runtime too,
    // so asking this first would leave nested attaches uncounted, and the first inner detach would
    // end the attachment.
    if (m_Runtime.CurrentThread() != nullptr)
        return self;
    Slot* free = FindSlot(ThreadId());
    if (free == nullptr)
        return ThreadId();
    free->thread = self;
    m_Runtime.Attach(domain);
    free->count = 1;
    return self;
}

bool ScriptingThreadRegistry::Detach()
{
    Mutex::AutoLock lock(m_Mutex);
    Slot* own = FindSlot(Thread::GetCurrentThreadID());
    if (own == nullptr)
        return false;
    // Two attaches bring the count to 2; the first detach lowers it to 1 and stops there, the
    // second reaches 0, leaves the runtime and empties the slot.
    if (--own->count == 0)
    {
        m_Runtime.Detach(m_Runtime.CurrentThread());
        *own = Slot{};
    }
    return true;
}

namespace
{
    class MonoThreadRuntime : public ScriptingThreadRuntime
    {
    public:
        MonoThread* CurrentThread() override { return scripting_thread_current(); }
        MonoThread* Attach(MonoDomain* domain) override { return scripting_thread_attach(domain); }
        void Detach(MonoThread* thread) override { scripting_thread_detach(thread); }
    };

    ScriptingThreadRegistry& Registry()
    {
        // The registry keeps a reference to this object, so it is declared first and thereby
        // destroyed last.
        static MonoThreadRuntime runtime;
        static ScriptingThreadRegistry registry(runtime);
        return registry;
    }
}

ThreadId AttachScriptingThread(MonoDomain* domain)
{
    return Registry().Attach(domain);
}

bool DetachScriptingThread(ThreadId)
{
    return Registry().Detach();
}

ScriptingThreadAttachScope::ScriptingThreadAttachScope(MonoDomain* domain)
    : m_Thread(AttachScriptingThread(domain))
{
    if (!IsAttached())
        ErrorString("Could not attach the thread to the scripting runtime: every attachment slot is taken");
}

ScriptingThreadAttachScope::~ScriptingThreadAttachScope()
{
    // For a thread the runtime knew beforehand this is true as well, but the detach then finds no
    // slot and changes nothing.
    if (IsAttached())
        DetachScriptingThread(m_Thread);
}
