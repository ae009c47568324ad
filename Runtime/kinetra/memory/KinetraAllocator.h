#pragma once
// Per-instance animation records (memories, workspaces, outputs) on the engine heap.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/kinetra/memory/Allocator.h"

namespace kinetra
{
namespace memory
{
class KinetraAllocator : public Allocator
{
public:
    explicit KinetraAllocator(const MemLabelId& label) : m_Label(label) {}
    virtual ~KinetraAllocator() = default;

    void* Allocate(std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;

    const MemLabelId& GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
};
} // namespace memory
} // namespace kinetra
