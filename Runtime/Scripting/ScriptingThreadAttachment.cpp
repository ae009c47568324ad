#include "Runtime/Scripting/ScriptingThreadAttachment.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/LogAssert.h"

ThreadId ScriptingThreadRegistry::Attach(MonoDomain* domain)
{
    Mutex::AutoLock lock(m_Mutex);
    ThreadId self = Thread::GetCurrentThreadID();
    for (Slot& slot : m_Slots)
    {
        if (slot.thread == self)
        {
            ++slot.count;
            return self;
        }
        if (slot.thread == ThreadId())
        {
            slot.thread = self;
            slot.runtimeThread = m_Attach(domain);
            slot.count = 1;
            return self;
        }
    }
    return ThreadId();
}

bool ScriptingThreadRegistry::Detach()
{
    Mutex::AutoLock lock(m_Mutex);
    ThreadId self = Thread::GetCurrentThreadID();
    for (Slot& slot : m_Slots)
    {
        if (slot.thread != self)
            continue;
        if (--slot.count == 0)
        {
            m_Detach(slot.runtimeThread);
            slot = Slot{};
        }
        return true;
    }
    return false;
}

namespace
{
    ScriptingThreadRegistry& Registry()
    {
        static ScriptingThreadRegistry registry(scripting_thread_attach, scripting_thread_detach);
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
    if (IsAttached())
        DetachScriptingThread(m_Thread);
}
