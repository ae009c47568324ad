// Attaches the loading thread to the script domain of the main thread, so
// script assets made on it can look up their classes.
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Scripting/ScriptingThreadAttachment.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <mono/metadata/appdomain.h>

namespace
{
    // Any non-null value marks an attached thread; detaching acts on the
    // calling thread.
    void* const kAttached = reinterpret_cast<void*>(1);

    void* CaptureDomain() { return mono_get_root_domain() != nullptr ? mono_domain_get() : nullptr; }

    void* Attach(void* domain)
    {
        return AttachScriptingThread(static_cast<MonoDomain*>(domain)) != ThreadId() ? kAttached : nullptr;
    }

    void Detach(void*) { DetachScriptingThread(ThreadId()); }

    const PreloadThreadScriptingHooks kHooks = {&CaptureDomain, &Attach, &Detach};

    void Install(void*) { gPreloadThreadScriptingHooks.Install(&kHooks); }
    void Uninstall(void*) { gPreloadThreadScriptingHooks.Install(nullptr); }

    RegisterRuntimeInitializeAndCleanup gPreloadThreadAttachment(Install, Uninstall);
}
