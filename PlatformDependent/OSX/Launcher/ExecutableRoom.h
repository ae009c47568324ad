#pragma once
// What an executable needs of the address space to start. The kernel maps
// the executable and its loader once the exec has replaced the calling
// process: a limit too tight for them ends that process by SIGSEGV, with no
// word, so the launcher checks first. C, for the launcher links no C++
// library.
#include <stddef.h>

// The bytes the kernel maps to start `path`: the spans of its loaded
// segments and of its loader's; 0 when it is no 64-bit ELF file it can read.
size_t ExecutableMappedBytes(const char* path);
