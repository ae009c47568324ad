#pragma once
// Two-level segregated fit heap over one caller-supplied region: constant-time
// allocation and free with immediate coalescing.
//
// 64-bit layout. Every block starts with a 16-byte header (the previous
// physical block, meaningful only while that block is free, and the size
// with a free bit and a previous-free bit); the user area follows and is
// always 16-byte aligned, since sizes are multiples of 16 and the first block
// of a region starts aligned. First-level classes are powers of two from 512
// bytes; each is split into 32 second-level lists; below 512 bytes there is
// one exact list per 16-byte size. Blocks range from 16 to 2^31 - 16 bytes.
//
// The control structure and the first and last block headers live at the
// start and end of the region (tlsf_overhead() bytes in all).
#include "Runtime/Allocator/AllocatorPoisoning.h"
#include <cstddef>

typedef void* tlsf_t;
// used is 0 for a free block. block is the user address.
typedef void (*tlsf_walker)(void* block, size_t size, int used, void* user);

// The region must be 16-byte aligned. A size whose usable part lies outside
// the block limits prints the accepted range and gives null.
tlsf_t tlsf_create(void* memory, size_t bytes);
void tlsf_destroy(tlsf_t tlsf);

// Size 0 or a size beyond the largest block gives null.
void* tlsf_malloc(tlsf_t tlsf, size_t size);
// align is a power of two.
void* tlsf_memalign(tlsf_t tlsf, size_t align, size_t size);
// tlsf_malloc for a size tlsf_round_to_class gave, without rounding again.
void* tlsf_malloc_class(tlsf_t tlsf, size_t size);
void* tlsf_realloc(tlsf_t tlsf, void* block, size_t size);
// Grows or shrinks in place when the block already has the alignment and the
// following block can give the room; otherwise moves. On failure the block is
// left as it was and null is returned. Size 0 frees the block.
void* tlsf_realloc_align(tlsf_t tlsf, void* block, size_t align, size_t size);
void tlsf_free(tlsf_t tlsf, void* block);

// Usable bytes of a block: at least what was asked for. Inline, since the
// heaps ask on every allocation and free: the size word sits just in front
// of the user area, its two low bits are the flags. With poisoning the word
// lies in memory only the heap's uninstrumented unit may read.
#if NORVO_ALLOCATOR_POISONING
size_t tlsf_block_size(void* block);
#else
inline size_t tlsf_block_size(void* block)
{
    return block ? static_cast<const size_t*>(block)[-1] & ~size_t(3) : 0;
}
#endif
// Bytes of a region the heap keeps for itself.
size_t tlsf_overhead();
// Region sizes tlsf_create accepts.
size_t tlsf_pool_size_min();
size_t tlsf_pool_size_max();
// A request rounded up to the granularity of its size class (16 bytes below
// 512, then 1/32 of the power of two at or below it); 0 when that overflows.
// Inline: the heaps round every request.
inline size_t tlsf_round_to_class(size_t size)
{
    const size_t granularity = size < 512 ? 16 : size_t(1) << (63 - __builtin_clzll(size) - 5);
    if (size > ~size_t(0) - (granularity - 1))
        return 0;
    return (size + granularity - 1) & ~(granularity - 1);
}

// Calls walker for every block in address order; a null walker prints each.
void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user);
// 0 for a sound heap, otherwise minus the number of violations found.
int tlsf_check_heap(tlsf_t tlsf);
