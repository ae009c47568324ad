#pragma once

// The C library's heap gives each thread that allocates an arena of its own,
// up to eight per processor, and reserves 64 MB of address space for each:
// 49 of them made 3.1 of the 3.8 GB the sample mapped at rest. Where the
// address space is limited (ulimit -v) the player keeps it to a few; where it
// is not, the reservations cost nothing, and the few arenas did: script
// threads allocating through the C library took 1.5 times as long at 8
// threads. A user's own choice (MALLOC_ARENA_MAX, or arena_max in
// GLIBC_TUNABLES) holds over ours. Call before the first thread starts.
void LimitMallocArenas();

// A limit on the address space (ulimit -v), or on the data segment, which
// the arenas' mappings count against too.
bool AddressSpaceIsLimited();

// How many arenas the player allows under a limited address space when the
// user chose none.
constexpr int kPlayerMallocArenas = 4;
