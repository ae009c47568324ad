#include <cstdlib>
#include <cstring>
#include <mutex>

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
        // Every body that enters a world brings a handful of blocks of its
        // own: its Bullet body, box or empty shape, broadphase proxy and tree
        // leaves, and the layer's actor and shape. Served one by one they land
        // among whatever else of their size the engine allocated meanwhile;
        // from slabs by size they lie in the order the bodies were made, which
        // is the order each step walks them, so at thousands of bodies a walk
        // reads on from where it was instead of missing at every body. A slab
        // block keeps its slab in the word in front (the other Bullet blocks
        // keep their real start there, always 16-aligned, so the low bit tells
        // the two apart); a slab's chunks are layer blocks, and each block
        // handed out counts as a live one.
        // A slab hands out blocks of one size at one alignment (16 bytes, or a
        // cache line for a type aligned past that, such as an actor).
        template<size_t Alignment>
        class BodyBlockSlab
        {
        public:
            static constexpr size_t kHeader = 16;

            void* allocate();
            void deallocate(void* block);
            // Hands the chunks back once no block of them is in use.
            void releaseIfEmpty();

        private:
            static constexpr size_t kChunkBytes = 64 * 1024;

            size_t blockSize() const;
            bool grow();

            std::mutex m_Lock;
            char* m_Free = nullptr;
            char* m_Chunks = nullptr;
            size_t m_InUse = 0;
        };

        constexpr size_t kLargestBodyBlock = 1024;
        constexpr size_t kCacheLine = 64;

        // One slab per multiple of the alignment up to the largest body block,
        // in place before any static constructor could make a body.
        template<size_t Alignment>
        constinit BodyBlockSlab<Alignment> g_BodyBlockSlabs[kLargestBodyBlock / Alignment];

        template<size_t Alignment>
        BodyBlockSlab<Alignment>& slabOf(size_t size)
        {
            return g_BodyBlockSlabs<Alignment>[(size == 0 ? 0 : size - 1) / Alignment];
        }

        template<size_t Alignment>
        size_t BodyBlockSlab<Alignment>::blockSize() const
        {
            return Alignment * size_t(this - g_BodyBlockSlabs<Alignment> + 1);
        }

        template<size_t Alignment>
        void* BodyBlockSlab<Alignment>::allocate()
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (m_Free == nullptr && !grow())
                return nullptr;
            char* block = m_Free;
            std::memcpy(&m_Free, block, sizeof m_Free);
            ((uintptr_t*)block)[-1] = (uintptr_t)this | 1;
            ++m_InUse;
            g_PhysicsLayerLiveBlocks.fetch_add(1, std::memory_order_relaxed);
            return block;
        }

        template<size_t Alignment>
        void BodyBlockSlab<Alignment>::deallocate(void* block)
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            std::memcpy(block, &m_Free, sizeof m_Free);
            m_Free = (char*)block;
            --m_InUse;
            g_PhysicsLayerLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
        }

        template<size_t Alignment>
        void BodyBlockSlab<Alignment>::releaseIfEmpty()
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (m_InUse != 0)
                return;
            while (m_Chunks != nullptr)
            {
                char* previous;
                std::memcpy(&previous, m_Chunks, sizeof previous);
                layerDeallocate(m_Chunks);
                m_Chunks = previous;
            }
            m_Free = nullptr;
        }

        // A chunk starts with the link to the one before, then its blocks,
        // each with at least a header's room in front, linked so that the
        // first handed out is the chunk's first.
        template<size_t Alignment>
        bool BodyBlockSlab<Alignment>::grow()
        {
            char* chunk = (char*)layerAllocate(kChunkBytes);
            if (chunk == nullptr)
                return false;
            std::memcpy(chunk, &m_Chunks, sizeof m_Chunks);
            m_Chunks = chunk;
            const size_t room = Alignment < kHeader ? kHeader : Alignment;
            const size_t stride = room + blockSize();
            const uintptr_t first = ((uintptr_t)chunk + 2 * kHeader + Alignment - 1) & ~uintptr_t(Alignment - 1);
            const size_t count = ((uintptr_t)chunk + kChunkBytes + room - first) / stride;
            for (size_t i = count; i-- > 0;)
            {
                char* block = (char*)first + i * stride;
                std::memcpy(block, &m_Free, sizeof m_Free);
                m_Free = block;
            }
            return true;
        }

        // The blocks of Bullet's that every body has; the rest (manifolds,
        // arrays, meshes) take the allocator's own way.
        bool isBulletBodyBlock(size_t size, size_t align)
        {
            if (align != 16)
                return false;
            return size == sizeof(btRigidBody) || size == sizeof(btBoxShape) || size == sizeof(btEmptyShape) ||
                   size == sizeof(btDbvtProxy) || size == sizeof(btDbvtNode);
        }

        // A block of any alignment from the 16-byte allocator: its real start
        // is kept in the word in front (freed by layerDeallocate of that word).
        void* allocateAlignedWithFront(size_t size, size_t align)
        {
            char* raw = (char*)layerAllocate(size + align);
            if (!raw)
                return nullptr;
            uintptr_t aligned = ((uintptr_t)raw + align) & ~(uintptr_t)(align - 1);
            ((void**)aligned)[-1] = raw;
            return (void*)aligned;
        }

        // Bullet's blocks keep their real start in the word in front, so any
        // alignment it asks for can be served from the 16-byte allocator.
        void* physicsLayerBulletAlloc(size_t size, int alignment)
        {
            size_t align = alignment < 16 ? 16 : (size_t)alignment;
            if (isBulletBodyBlock(size, align))
                return slabOf<16>(size).allocate();
            return allocateAlignedWithFront(size, align);
        }
        void physicsLayerBulletFree(void* block)
        {
            if (!block)
                return;
            const uintptr_t front = ((uintptr_t*)block)[-1];
            if (front & 1)
                ((BodyBlockSlab<16>*)(front & ~uintptr_t(1)))->deallocate(block);
            else
                layerDeallocate((void*)front);
        }
        void* physicsLayerBulletPlainAlloc(size_t size) { return physicsLayerBulletAlloc(size, 16); }
    }

    void* layerAllocateBodyBlock(size_t size, size_t alignment)
    {
        if (alignment <= 16)
            return size > kLargestBodyBlock ? layerAllocate(size) : slabOf<16>(size).allocate();
        if (alignment <= kCacheLine && size <= kLargestBodyBlock)
            return slabOf<kCacheLine>(size).allocate();
        return allocateAlignedWithFront(size, alignment);
    }

    void layerDeallocateBodyBlock(void* block, size_t size, size_t alignment)
    {
        if (!block)
            return;
        if (alignment <= 16)
        {
            if (size > kLargestBodyBlock)
                layerDeallocate(block);
            else
                slabOf<16>(size).deallocate(block);
        }
        else if (alignment <= kCacheLine && size <= kLargestBodyBlock)
            slabOf<kCacheLine>(size).deallocate(block);
        else
            layerDeallocate(((void**)block)[-1]);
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
        for (BodyBlockSlab<16>& slab : g_BodyBlockSlabs<16>)
            slab.releaseIfEmpty();
        for (BodyBlockSlab<kCacheLine>& slab : g_BodyBlockSlabs<kCacheLine>)
            slab.releaseIfEmpty();
        // Blocks still alive must go back where they came from: keep the routing then.
        if (!g_PhysicsLayerRoutingBullet || layerLiveBlocks() != 0)
            return;
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
        btAlignedAllocSetCustom(nullptr, nullptr);
        g_PhysicsLayerAllocator.store(nullptr, std::memory_order_release);
        g_PhysicsLayerRoutingBullet = false;
    }
}
