#pragma once
// The allocator every create and destroy function of the animation core takes.
// Two operations only; implementations decide where the memory comes from.
#include <cstddef>

namespace kinetra
{
namespace memory
{
class Allocator
{
public:
    // At least size bytes aligned to align (a power of two), or null.
    virtual void* Allocate(std::size_t size, std::size_t align) = 0;
    // Releases what Allocate returned; null is allowed.
    virtual void Deallocate(void* pointer) = 0;

protected:
    // Not virtual: owners destroy the concrete allocator, never through the interface,
    // and the interface keeps exactly its two slots.
    ~Allocator() = default;
};
} // namespace memory
} // namespace kinetra
