/*
 * Starts and stops the shader-language module at two levels. Registered runtime callbacks create
 * and destroy the allocation root, keyword registry, tag table and parser stack. InitPrismal and
 * CleanupPrismal toggle a separate flag that guards the LOD reset, and touch neither the root nor
 * the tables.
 */
#include "Runtime/Shaders/ShaderImpl/PrismalModule.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderImpl/ParserStateStack.h"
#include "Runtime/Shaders/ShaderImpl/ShaderLanguageRoot.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <limits>
#include <string>

namespace Prismal
{
    int32_t g_GlobalMaximumShaderLOD = std::numeric_limits<int32_t>::max();
    bool s_IsPrismalInitialized = false;

    namespace
    {
        // An empty owner: what it roots is what the module made.
        struct PrismalContainer
        {
            int unused = 0;
        };
        PrismalContainer* gPrismalContainer = nullptr;

        void StaticInitializeCallback(void*) { StaticInitializePrismal(); }
        void StaticDestroyCallback(void*) { StaticDestroyPrismal(); }
        RegisterRuntimeInitializeAndCleanup s_PrismalCallbacks(StaticInitializeCallback, StaticDestroyCallback);
    }

    void StaticInitializePrismal()
    {
        // The container doubles as the started flag, so a second call changes nothing until
        // StaticDestroyPrismal has run.
        if (gPrismalContainer != nullptr)
            return;
        gPrismalContainer = NORVO_NEW_AS_ROOT(PrismalContainer, kMemShader, "Shaders", "Prismal");
        SetShaderLanguageRoot(gPrismalContainer);
        // While this root is pushed, allocations made by the tables' start-up are charged to the
        // container. The pop is conditional because a push that did not happen must not remove
        // someone else's root.
        const bool pushed = push_allocation_root(gPrismalContainer, nullptr, false);
        keywords::Initialize();
        shadertag::Initialize();
        ClearParserStateStack();
        if (pushed)
            pop_allocation_root();
    }

    void StaticDestroyPrismal()
    {
        // The tables go first, because their memory is charged to the container deleted last.
        ClearParserStateStack();
        keywords::Cleanup();
        shadertag::Cleanup();
        SetShaderLanguageRoot(nullptr);
        NORVO_DELETE(gPrismalContainer, kMemShader);
    }

    void* GetPrismalContainer()
    {
        return gPrismalContainer;
    }
}

void InitPrismal()
{
    if (Prismal::s_IsPrismalInitialized)
        return;
    Prismal::s_IsPrismalInitialized = true;
    Prismal::g_GlobalMaximumShaderLOD = std::numeric_limits<int32_t>::max();
}

void CleanupPrismal()
{
    Prismal::s_IsPrismalInitialized = false;
    // Swapping with an empty string gives its memory back.
    std::string().swap(g_LastParsedShaderName);
}
