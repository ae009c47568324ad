// The global operator new and delete of the process, served under the
// NewDelete label. They never throw: a failure is reported and yields null.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include <new>

namespace
{
    // The least alignment any form asks for; AlignmentOf raises smaller requests to it.
    const size_t kNewAlignment = 16;

    // The plain forms hand out distinct blocks even for size 0.
    size_t NonZero(size_t size) { return size == 0 ? 4 : size; }

    // Raises a small alignment to the default and keeps a larger one: 8 becomes 16, 64 stays 64.
    size_t AlignmentOf(std::align_val_t align)
    {
        return static_cast<size_t>(align) < kNewAlignment ? kNewAlignment : static_cast<size_t>(align);
    }

    // Each form of new ends here, so label and options are chosen in one place. The site string
    // tells only plain from array requests, not which code asked.
    void* NewBlock(size_t size, size_t align, const char* site)
    {
        return GetMemoryManager().Allocate(size, align, kMemNewDelete, kAllocateOptionNone, site, 0);
    }

    // Must name the same label as NewBlock, since the two are the ends of one path.
    void DeleteBlock(void* block)
    {
        GetMemoryManager().Deallocate(block, kMemNewDelete);
    }
}

void* operator new(size_t size) { return NewBlock(NonZero(size), kNewAlignment, "Overloaded New"); }
void* operator new[](size_t size) { return NewBlock(NonZero(size), kNewAlignment, "Overloaded New[]"); }
// The nothrow forms skip NonZero, so a size of 0 reaches the manager as 0.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, kNewAlignment, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, kNewAlignment, "Overloaded New[]"); }

void* operator new(size_t size, std::align_val_t align) { return NewBlock(NonZero(size), AlignmentOf(align), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t align) { return NewBlock(NonZero(size), AlignmentOf(align), "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewBlock(size, AlignmentOf(align), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewBlock(size, AlignmentOf(align), "Overloaded New[]");
}

// Deleting null is legal C++, so null can arrive here and is passed on as it is.
void operator delete(void* block) noexcept { DeleteBlock(block); }
void operator delete[](void* block) noexcept { DeleteBlock(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { DeleteBlock(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { DeleteBlock(block); }
// Which delete form is called depends on the type and on compiler settings. Size and alignment are
// dropped in all of them, so any form can release a block from any form of new.
void operator delete(void* block, size_t) noexcept { DeleteBlock(block); }
void operator delete[](void* block, size_t) noexcept { DeleteBlock(block); }
void operator delete(void* block, std::align_val_t) noexcept { DeleteBlock(block); }
void operator delete[](void* block, std::align_val_t) noexcept { DeleteBlock(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { DeleteBlock(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { DeleteBlock(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(block); }
