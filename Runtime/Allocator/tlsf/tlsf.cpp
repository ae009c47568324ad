#include "Runtime/Allocator/tlsf/tlsf.h"
#include "Runtime/Allocator/AddressAlignment.h"
#include "Runtime/Allocator/AllocatorPoisoning.h"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
    const size_t kAlignLog2 = 4;
    const size_t kAlign = size_t(1) << kAlignLog2;
    const int kSecondLevelLog2 = 5;
    const int kSecondLevelCount = 1 << kSecondLevelLog2;
    // Sizes below 2^kFirstLevelShift share first-level class 0, one list per
    // kAlign bytes.
    const int kFirstLevelShift = kSecondLevelLog2 + int(kAlignLog2);
    const size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
    const int kFirstLevelMax = 31;
    const int kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1;

    const size_t kFreeBit = 1;
    const size_t kPreviousFreeBit = 2;
    const size_t kFlagMask = kFreeBit | kPreviousFreeBit;

    struct Block
    {
        // Valid only while the previous block is free.
        Block* previousPhysical;
        size_t sizeAndFlags;
        // The user area starts here; a free block keeps its list links in it
        // (the previous one is stale in a list's head).
        Block* nextFree;
        Block* previousFree;
    };

    const size_t kHeaderSize = offsetof(Block, nextFree);
    // A free block must hold its two links.
    const size_t kBlockSizeMin = sizeof(Block) - kHeaderSize;
    const size_t kBlockSizeMax = (size_t(1) << kFirstLevelMax) - kAlign;
    // A free block split off in front of an aligned one needs a header and
    // the minimum size.
    const size_t kMinimumGap = sizeof(Block);

    struct alignas(16) Control
    {
        uint32_t firstLevelMap;
        uint32_t secondLevelMap[kFirstLevelCount];
        Block* lists[kFirstLevelCount][kSecondLevelCount];
    };

    // The first block's header follows the control structure; the region ends
    // with the header of a zero-sized used block that stops every walk.
    const size_t kOverhead = sizeof(Control) + 2 * kHeaderSize;

    static_assert(kHeaderSize == 16 && sizeof(Control) % kAlign == 0, "user areas stay 16-byte aligned");
    static_assert(offsetof(Block, sizeAndFlags) + sizeof(size_t) == kHeaderSize && kFlagMask == 3, "tlsf_block_size reads this word");
    static_assert(kFirstLevelCount <= 32, "first-level bitmap is 32 bits");

    inline size_t SizeOf(const Block* block) { return block->sizeAndFlags & ~kFlagMask; }
    inline bool IsFree(const Block* block) { return (block->sizeAndFlags & kFreeBit) != 0; }
    inline bool IsPreviousFree(const Block* block) { return (block->sizeAndFlags & kPreviousFreeBit) != 0; }
    inline void SetSize(Block* block, size_t size) { block->sizeAndFlags = size | (block->sizeAndFlags & kFlagMask); }

    inline char* UserArea(Block* block) { return reinterpret_cast<char*>(block) + kHeaderSize; }
    inline Block* BlockOf(void* user) { return reinterpret_cast<Block*>(static_cast<char*>(user) - kHeaderSize); }
    inline Block* NextPhysical(Block* block) { return reinterpret_cast<Block*>(UserArea(block) + SizeOf(block)); }
    inline Block* FirstBlock(Control* control) { return reinterpret_cast<Block*>(reinterpret_cast<char*>(control) + sizeof(Control)); }

    inline int HighestBit(size_t value) { return 63 - __builtin_clzll(value); }

    // The list a block of this size belongs to.
    inline void ListIndices(size_t size, int& firstLevel, int& secondLevel)
    {
        if (size < kSmallBlockSize)
        {
            firstLevel = 0;
            secondLevel = int(size >> kAlignLog2);
        }
        else
        {
            int bit = HighestBit(size);
            secondLevel = int((size >> (bit - kSecondLevelLog2)) ^ size_t(kSecondLevelCount));
            firstLevel = bit - (kFirstLevelShift - 1);
        }
    }

    static_assert(kSmallBlockSize == 512 && kSecondLevelLog2 == 5 && kAlign == 16, "tlsf_round_to_class rounds to these classes");
    inline size_t RoundToClass(size_t size) { return tlsf_round_to_class(size); }

    // Block size for a request, or 0 when it cannot be served.
    size_t AdjustRequest(size_t size)
    {
        if (size == 0 || size > kBlockSizeMax)
            return 0;
        size_t adjusted = AlignUp(size, kAlign);
        return adjusted < kBlockSizeMin ? kBlockSizeMin : adjusted;
    }

    __attribute__((always_inline)) inline void InsertFree(Control* control, Block* block)
    {
        int fl, sl;
        ListIndices(SizeOf(block), fl, sl);
        Block* head = control->lists[fl][sl];
        block->nextFree = head;
        block->previousFree = nullptr;
        if (head != nullptr)
            head->previousFree = block;
        control->lists[fl][sl] = block;
        control->firstLevelMap |= 1u << fl;
        control->secondLevelMap[fl] |= 1u << sl;
    }

    // A list's head is known by the list, not by its previous link, which
    // stays stale: taking the head off (every allocation does) writes
    // nothing into the next block, often a cache miss away.
    __attribute__((always_inline)) inline void RemoveFree(Control* control, Block* block, int fl, int sl)
    {
        Block* next = block->nextFree;
        if (control->lists[fl][sl] != block)
        {
            Block* previous = block->previousFree;
            previous->nextFree = next;
            if (next != nullptr)
                next->previousFree = previous;
            return;
        }
        control->lists[fl][sl] = next;
        if (next == nullptr)
        {
            control->secondLevelMap[fl] &= ~(1u << sl);
            if (control->secondLevelMap[fl] == 0)
                control->firstLevelMap &= ~(1u << fl);
        }
    }

    __attribute__((always_inline)) inline void RemoveFree(Control* control, Block* block)
    {
        int fl, sl;
        ListIndices(SizeOf(block), fl, sl);
        RemoveFree(control, block, fl, sl);
    }

    // Takes a free block of at least size bytes off its list. Searching from
    // the class above the size's own (after rounding) makes any block found
    // large enough without looking at it.
    __attribute__((always_inline)) inline Block* TakeFreeOfClass(Control* control, size_t search);
    __attribute__((always_inline)) inline Block* TakeFree(Control* control, size_t size)
    {
        size_t search = RoundToClass(size);
        return search != 0 ? TakeFreeOfClass(control, search) : nullptr;
    }

    // The same for a size at a class boundary.
    __attribute__((always_inline)) inline Block* TakeFreeOfClass(Control* control, size_t search)
    {
        int fl, sl;
        ListIndices(search, fl, sl);
        if (fl >= kFirstLevelCount)
            return nullptr;
        uint32_t secondMap = control->secondLevelMap[fl] & (~0u << sl);
        if (secondMap == 0)
        {
            uint32_t firstMap = fl + 1 < 32 ? control->firstLevelMap & (~0u << (fl + 1)) : 0;
            if (firstMap == 0)
                return nullptr;
            fl = __builtin_ctz(firstMap);
            secondMap = control->secondLevelMap[fl];
        }
        sl = __builtin_ctz(secondMap);
        Block* block = control->lists[fl][sl];
        RemoveFree(control, block, fl, sl);
        return block;
    }

    // The block now ends after size bytes; the rest becomes a free block
    // (not yet on a list) whose successor learns that its predecessor is free.
    Block* SplitTail(Block* block, size_t size)
    {
        Block* rest = reinterpret_cast<Block*>(UserArea(block) + size);
        rest->sizeAndFlags = (SizeOf(block) - size - kHeaderSize) | kFreeBit;
        SetSize(block, size);
        Block* next = NextPhysical(rest);
        next->previousPhysical = rest;
        next->sizeAndFlags |= kPreviousFreeBit;
        return rest;
    }

    inline bool CanSplit(const Block* block, size_t size) { return SizeOf(block) >= size + sizeof(Block); }

    // Merges a free, unlisted block with a free successor and lists it.
    void ListWithFreeSuccessor(Control* control, Block* block)
    {
        Block* next = NextPhysical(block);
        if (IsFree(next))
        {
            RemoveFree(control, next);
            SetSize(block, SizeOf(block) + kHeaderSize + SizeOf(next));
            NextPhysical(block)->previousPhysical = block;
        }
        InsertFree(control, block);
    }

    // A free, unlisted block becomes used with size bytes; the tail beyond
    // goes back to the lists when it is big enough to be a block.
    __attribute__((always_inline)) inline void* MarkUsed(Control* control, Block* block, size_t size)
    {
        if (CanSplit(block, size))
            InsertFree(control, SplitTail(block, size));
        else
            NextPhysical(block)->sizeAndFlags &= ~kPreviousFreeBit;
        block->sizeAndFlags &= ~kFreeBit;
        return UserArea(block);
    }

    // A free, unlisted block gives its last size bytes as a used block; the
    // front stays where it is, as a free block, when the rest is big enough
    // to be one. Carving from the end touches the block's own header, which
    // its list already had to read, and the new block's, which the caller is
    // about to use, instead of a header in between that nobody else touches;
    // blocks carved in turn from one free block sit next to each other.
    __attribute__((always_inline)) inline void* MarkUsedFromEnd(Control* control, Block* block, size_t size)
    {
        if (!CanSplit(block, size))
            return MarkUsed(control, block, size);
        Block* next = NextPhysical(block);
        Block* used = reinterpret_cast<Block*>(reinterpret_cast<char*>(next) - size - kHeaderSize);
        used->previousPhysical = block;
        used->sizeAndFlags = size | kPreviousFreeBit;
        next->sizeAndFlags &= ~kPreviousFreeBit;
        SetSize(block, SizeOf(block) - size - kHeaderSize);
        InsertFree(control, block);
        return UserArea(used);
    }

    // Cuts gap bytes off the front of a free, unlisted block as a listed free
    // block; returns the block that follows it.
    Block* SplitFront(Control* control, Block* block, size_t gap)
    {
        Block* rest = reinterpret_cast<Block*>(UserArea(block) + gap - kHeaderSize);
        rest->sizeAndFlags = (SizeOf(block) - gap) | kFreeBit | kPreviousFreeBit;
        rest->previousPhysical = block;
        SetSize(block, gap - kHeaderSize);
        NextPhysical(rest)->previousPhysical = rest;
        InsertFree(control, block);
        return rest;
    }

    __attribute__((always_inline)) inline void FreeBlock(Control* control, Block* block)
    {
        block->sizeAndFlags |= kFreeBit;
        if (IsPreviousFree(block))
        {
            Block* previous = block->previousPhysical;
            RemoveFree(control, previous);
            SetSize(previous, SizeOf(previous) + kHeaderSize + SizeOf(block));
            block = previous;
        }
        Block* next = NextPhysical(block);
        if (IsFree(next))
        {
            RemoveFree(control, next);
            SetSize(block, SizeOf(block) + kHeaderSize + SizeOf(next));
            next = NextPhysical(block);
        }
        next->previousPhysical = block;
        next->sizeAndFlags |= kPreviousFreeBit;
        InsertFree(control, block);
    }

    // New blocks come from the end of the free block taken; a reallocated
    // block that moves comes from the front, so that the rest stays free
    // behind it for its next growth in place.
    enum class Carve
    {
        kFromEnd,
        kFromFront
    };

    void* AllocateAligned(Control* control, size_t align, size_t size, Carve carve = Carve::kFromEnd)
    {
        size_t adjusted = AdjustRequest(size);
        if (adjusted == 0)
            return nullptr;
        if (align <= kAlign)
        {
            Block* block = TakeFree(control, adjusted);
            if (block == nullptr)
                return nullptr;
            return carve == Carve::kFromEnd ? MarkUsedFromEnd(control, block, adjusted) : MarkUsed(control, block, adjusted);
        }
        if (align > kBlockSizeMax || adjusted > kBlockSizeMax - align - kMinimumGap)
            return nullptr;

        // Room for the worst gap in front of the aligned address.
        Block* block = TakeFree(control, adjusted + align + kMinimumGap);
        if (block == nullptr)
            return nullptr;
        uintptr_t user = reinterpret_cast<uintptr_t>(UserArea(block));
        size_t gap = AlignUp(user, align) - user;
        if (gap != 0 && gap < kMinimumGap)
            gap = AlignUp(user + kMinimumGap, align) - user;
        if (gap != 0)
            block = SplitFront(control, block, gap);
        return MarkUsed(control, block, adjusted);
    }

    void DefaultWalker(void* block, size_t size, int used, void*)
    {
        printf("\t%p %s size: %x (%p)\n", block, used ? "used" : "free", (unsigned)size, (void*)BlockOf(block));
    }
}

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    size_t usable = bytes > kOverhead ? (bytes - kOverhead) & ~(kAlign - 1) : 0;
    if (usable < kBlockSizeMin || usable > kBlockSizeMax)
    {
        printf("tlsf_create: Pool size must be between %u and %u bytes.\n", (unsigned)tlsf_pool_size_min(),
               (unsigned)tlsf_pool_size_max());
        return nullptr;
    }
    if (memory == nullptr || reinterpret_cast<uintptr_t>(memory) % kAlign != 0)
        return nullptr;

    Control* control = new (memory) Control();
    Block* first = FirstBlock(control);
    first->previousPhysical = nullptr;
    first->sizeAndFlags = usable | kFreeBit;
    Block* last = NextPhysical(first);
    last->previousPhysical = first;
    last->sizeAndFlags = kPreviousFreeBit;
    InsertFree(control, first);
    return control;
}

void tlsf_destroy(tlsf_t)
{
    // The region belongs to the caller; nothing else is held.
}

void* tlsf_malloc(tlsf_t tlsf, size_t size)
{
    return AllocateAligned(static_cast<Control*>(tlsf), kAlign, size);
}

void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t size)
{
    return AllocateAligned(static_cast<Control*>(tlsf), align, size);
}

void* tlsf_malloc_class(tlsf_t tlsf, size_t size)
{
    // A class size is a multiple of kAlign and at least kBlockSizeMin.
    if (size == 0 || size > kBlockSizeMax)
        return nullptr;
    Control* control = static_cast<Control*>(tlsf);
    Block* block = TakeFreeOfClass(control, size);
    return block != nullptr ? MarkUsedFromEnd(control, block, size) : nullptr;
}

void* tlsf_realloc(tlsf_t tlsf, void* block, size_t size)
{
    return tlsf_realloc_align(tlsf, block, kAlign, size);
}

void* tlsf_realloc_align(tlsf_t tlsf, void* userBlock, size_t align, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    if (userBlock == nullptr)
        return AllocateAligned(control, align, size);
    if (size == 0)
    {
        tlsf_free(tlsf, userBlock);
        return nullptr;
    }
    size_t adjusted = AdjustRequest(size);
    if (adjusted == 0)
        return nullptr;

    Block* block = BlockOf(userBlock);
    size_t current = SizeOf(block);
    Block* next = NextPhysical(block);
    bool fitsInPlace = adjusted <= current || (IsFree(next) && adjusted <= current + kHeaderSize + SizeOf(next));
    bool aligned = align <= kAlign || reinterpret_cast<uintptr_t>(userBlock) % align == 0;
    if (!fitsInPlace || !aligned)
    {
        void* moved = AllocateAligned(control, align, size, Carve::kFromFront);
        if (moved == nullptr)
            return nullptr;
        // The dynamic heap poisons free blocks; the copy's target must be live.
        MarkAllocatorBlockLive(moved, SizeOf(BlockOf(moved)));
        memcpy(moved, userBlock, current < size ? current : size);
        FreeBlock(control, block);
        return moved;
    }

    if (adjusted > current)
    {
        RemoveFree(control, next);
        SetSize(block, current + kHeaderSize + SizeOf(next));
        NextPhysical(block)->sizeAndFlags &= ~kPreviousFreeBit;
    }
    if (CanSplit(block, adjusted))
        ListWithFreeSuccessor(control, SplitTail(block, adjusted));
    return userBlock;
}

void tlsf_free(tlsf_t tlsf, void* block)
{
    if (block != nullptr)
        FreeBlock(static_cast<Control*>(tlsf), BlockOf(block));
}

#if NORVO_ALLOCATOR_POISONING
size_t tlsf_block_size(void* block)
{
    return block ? SizeOf(BlockOf(block)) : 0;
}
#endif

size_t tlsf_overhead()
{
    return kOverhead;
}

size_t tlsf_pool_size_min()
{
    return kOverhead + kBlockSizeMin;
}

size_t tlsf_pool_size_max()
{
    return kOverhead + kBlockSizeMax + (kAlign - 1);
}

void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = DefaultWalker;
    for (Block* block = FirstBlock(static_cast<Control*>(tlsf)); SizeOf(block) != 0; block = NextPhysical(block))
        walker(UserArea(block), SizeOf(block), !IsFree(block), user);
}

int tlsf_check_heap(tlsf_t tlsf)
{
    Control* control = static_cast<Control*>(tlsf);
    int violations = 0;
    auto check = [&violations](bool sound) { violations += sound ? 0 : 1; };

    for (int fl = 0; fl < kFirstLevelCount; ++fl)
    {
        bool firstBit = (control->firstLevelMap & (1u << fl)) != 0;
        check(firstBit == (control->secondLevelMap[fl] != 0));
        for (int sl = 0; sl < kSecondLevelCount; ++sl)
        {
            bool secondBit = (control->secondLevelMap[fl] & (1u << sl)) != 0;
            Block* block = control->lists[fl][sl];
            check(secondBit == (block != nullptr));
            Block* previous = nullptr;
            for (; block != nullptr; previous = block, block = block->nextFree)
            {
                check(previous == nullptr || block->previousFree == previous);
                check(IsFree(block));
                check(!IsPreviousFree(block));
                check(!IsFree(NextPhysical(block)));
                check(IsPreviousFree(NextPhysical(block)) && NextPhysical(block)->previousPhysical == block);
                check(SizeOf(block) >= kBlockSizeMin);
                int blockFl, blockSl;
                ListIndices(SizeOf(block), blockFl, blockSl);
                check(blockFl == fl && blockSl == sl);
            }
        }
    }

    bool previousFree = false;
    Block* previous = nullptr;
    for (Block* block = FirstBlock(control);; previous = block, block = NextPhysical(block))
    {
        check(IsPreviousFree(block) == previousFree);
        check(!previousFree || block->previousPhysical == previous);
        check(!(previousFree && IsFree(block)));
        check(SizeOf(block) % kAlign == 0);
        if (SizeOf(block) == 0)
        {
            check(!IsFree(block));
            break;
        }
        previousFree = IsFree(block);
    }
    return -violations;
}
