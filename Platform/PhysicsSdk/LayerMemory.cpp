#include <cstdlib>
#include <cstring>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        std::atomic<AllocatorCallback*> g_PhysicsLayerAllocator{nullptr};
        std::atomic<size_t> g_PhysicsLayerLiveBlocks{0};
        bool g_PhysicsLayerRoutingBullet = false;

    }

    void* layerAllocate(size_t size)
    {
        if (size == 0)
            size = 1;
        AllocatorCallback* allocator = g_PhysicsLayerAllocator.load(std::memory_order_acquire);
        void* block = allocator ? allocator->allocate(size) : std::aligned_alloc(16, (size + 15) & ~size_t(15));
        if (block)
            g_PhysicsLayerLiveBlocks.fetch_add(1, std::memory_order_relaxed);
        return block;
    }

    void layerDeallocate(void* block)
    {
        if (!block)
            return;
        g_PhysicsLayerLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
        AllocatorCallback* allocator = g_PhysicsLayerAllocator.load(std::memory_order_acquire);
        if (allocator)
            allocator->deallocate(block);
        else
            std::free(block);
    }

    size_t layerLiveBlocks() { return g_PhysicsLayerLiveBlocks.load(std::memory_order_relaxed); }

    namespace
    {
        // Bullet's blocks keep their real start in the word in front, so any
        // alignment it asks for can be served from the 16-byte allocator.
        void* physicsLayerBulletAlloc(size_t size, int alignment)
        {
            size_t align = alignment < 16 ? 16 : (size_t)alignment;
            char* raw = (char*)layerAllocate(size + align);
            if (!raw)
                return nullptr;
            uintptr_t aligned = ((uintptr_t)raw + align) & ~(uintptr_t)(align - 1);
            ((void**)aligned)[-1] = raw;
            return (void*)aligned;
        }
        void physicsLayerBulletFree(void* block)
        {
            if (block)
                layerDeallocate(((void**)block)[-1]);
        }
        void* physicsLayerBulletPlainAlloc(size_t size) { return physicsLayerBulletAlloc(size, 16); }
    }

    void installLayerAllocator(AllocatorCallback* allocator)
    {
        g_PhysicsLayerAllocator.store(allocator, std::memory_order_release);
        btAlignedAllocSetCustomAligned(physicsLayerBulletAlloc, physicsLayerBulletFree);
        btAlignedAllocSetCustom(physicsLayerBulletPlainAlloc, physicsLayerBulletFree);
        g_PhysicsLayerRoutingBullet = true;
    }

    void uninstallLayerAllocator()
    {
        // Blocks still alive must go back where they came from: keep the routing then.
        if (!g_PhysicsLayerRoutingBullet || layerLiveBlocks() != 0)
            return;
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
        btAlignedAllocSetCustom(nullptr, nullptr);
        g_PhysicsLayerAllocator.store(nullptr, std::memory_order_release);
        g_PhysicsLayerRoutingBullet = false;
    }
}
