/*
 * Keeps one table of managed classes, built on the first request made while a script runtime
 * exists. That request also registers the build and cleanup functions, once, so the table can be
 * remade on a reload; callers should therefore fetch it anew instead of keeping the pointer.
 */
#include "Runtime/AI/Bindings/AIScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

namespace
{
    AIScriptingClasses* s_Classes = nullptr;
    bool s_Registered = false;
}

void InitializeAIScriptingClasses()
{
    // Replaces a table left from before a reload rather than leaking it.
    CleanupAIScriptingClasses();
    AIScriptingClasses* classes = NORVO_NEW(AIScriptingClasses, kMemScriptManager)();
    classes->navMeshTriangulation = OptionalType("NorvoEngine.dll", "NorvoEngine", "NavMeshTriangulation");
    s_Classes = classes;
}

void CleanupAIScriptingClasses()
{
    if (s_Classes != nullptr)
        NORVO_DELETE(s_Classes, kMemScriptManager);
    s_Classes = nullptr;
}

const AIScriptingClasses* GetAIScriptingClasses()
{
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    if (s_Classes == nullptr)
        InitializeAIScriptingClasses();
    if (!s_Registered)
    {
        // Set first, so a nested request during registration does not register again.
        s_Registered = true;
        SetupModuleScriptingClasses(&InitializeAIScriptingClasses, &CleanupAIScriptingClasses);
    }
    return s_Classes;
}
