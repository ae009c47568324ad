/*
 * Keeps one process-wide allocation owner and lets a scope make it the current allocation root.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderLanguageRoot.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <atomic>

namespace Prismal
{
    namespace
    {
        // Read by loading threads that register property names.
        std::atomic<void*> gShaderLanguageRoot{nullptr};
    }

    void SetShaderLanguageRoot(void* owner)
    {
        // Pairs with the acquire load, so a thread that sees the owner also sees what was written
        // before it was set.
        gShaderLanguageRoot.store(owner, std::memory_order_release);
    }

    void* GetShaderLanguageRoot()
    {
        return gShaderLanguageRoot.load(std::memory_order_acquire);
    }

    ShaderLanguageRootScope::ShaderLanguageRootScope()
    {
        void* owner = GetShaderLanguageRoot();
        m_Pushed = owner != nullptr && push_allocation_root(owner, nullptr, false);
    }

    ShaderLanguageRootScope::~ShaderLanguageRootScope()
    {
        // Pops only after a successful push; otherwise another scope's root would be removed.
        if (m_Pushed)
            pop_allocation_root();
    }
}
