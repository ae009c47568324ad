#pragma once
// The run-time half of a material that render nodes hold while a frame is
// prepared: the built property sheet, the keyword set, the hashes and the
// shader they came from. The material writes a record only while it holds it
// alone; everyone else reads and releases.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include <atomic>
#include <cstdint>
#include <new>

class Shader;

struct SharedMaterialData : public ThreadSharedObject
{
    enum Flags : uint32_t
    {
        kPassesDirty = 1,
        kPropertiesBuilt = 2,
        kHashesDirty = 4,
    };

    SharedMaterialData() : properties(kMemMaterial) {}
    // A private copy of another record (reference count 1).
    explicit SharedMaterialData(const SharedMaterialData& other);

    // Freed under the label it was made with by the last Release.
    static void operator delete(SharedMaterialData* data, std::destroying_delete_t);

    Shader* GetShader() const { return shader.load(std::memory_order_relaxed); }
    // Acquirers may fill in a null shader of a record others read; every
    // writer stores the same value, so relaxed atomics are enough.
    void SetShader(Shader* value) { shader.store(value, std::memory_order_relaxed); }

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    void Set(uint32_t flag) { flags |= flag; }
    void Clear(uint32_t flag) { flags &= ~flag; }

    std::atomic<Shader*> shader{nullptr};
    ShaderPropertySheet properties;
    ShaderKeywordSet shaderKeywordSet;
    uint32_t shadowCasterHash = 0;
    uint32_t stateKeyHash = 0;
    uint32_t flags = 0;
};
