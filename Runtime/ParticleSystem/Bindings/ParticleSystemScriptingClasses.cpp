/*
 * Keeps one shared record of the script classes the particle code uses, built when first asked
 * for. That first request also registers the callbacks that free and rebuild the record around a
 * script reload. A pointer or reference obtained earlier is dead after that, so callers should ask
 * again instead of keeping it.
 */
#include "Runtime/ParticleSystem/Bindings/ParticleSystemScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

namespace
{
    ParticleSystemScriptingClasses* gParticleSystemScriptingClasses = nullptr;
    // The fill and clear callbacks go in once, however often the record is
    // cleared and asked for again.
    bool gCallbacksRegistered = false;

    ParticleSystemScriptingClasses* NewParticleSystemScriptingClasses()
    {
        ParticleSystemScriptingClasses* classes = NORVO_NEW(ParticleSystemScriptingClasses, kMemScriptManager)();
        classes->particle = OptionalType("NorvoEngine.dll", "NorvoEngine", "Particle");
        return classes;
    }
}

const ParticleSystemScriptingClasses& GetParticleSystemScriptingClasses() { return *GetParticleSystemScriptingClassesPtr(); }

ParticleSystemScriptingClasses* GetParticleSystemScriptingClassesPtr()
{
    if (gParticleSystemScriptingClasses != nullptr)
        return gParticleSystemScriptingClasses;
    gParticleSystemScriptingClasses = NewParticleSystemScriptingClasses();
    if (!gCallbacksRegistered)
    {
        SetupModuleScriptingClasses(&InitializeParticleSystemScriptingClasses, &CleanupParticleSystemScriptingClasses);
        gCallbacksRegistered = true;
    }
    // Returns the global and not a pointer saved earlier, so a record replaced during registration
    // would still be the one handed out.
    return gParticleSystemScriptingClasses;
}

void InitializeParticleSystemScriptingClasses()
{
    // Replaces a record left from before the reload rather than leaking it.
    CleanupParticleSystemScriptingClasses();
    gParticleSystemScriptingClasses = NewParticleSystemScriptingClasses();
}

void CleanupParticleSystemScriptingClasses()
{
    if (gParticleSystemScriptingClasses != nullptr)
        NORVO_DELETE(gParticleSystemScriptingClasses, kMemScriptManager);
    // Clearing the pointer lets a second cleanup do nothing and makes the next request build a new
    // record.
    gParticleSystemScriptingClasses = nullptr;
}
