#include "PlatformDependent/OSX/Launcher/ExecutableRoom.h"
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

// More program headers than any executable of ours has; a file that claims
// more is not read.
enum
{
    kMostProgramHeaders = 64
};

// The span of the loaded segments of `path`, from the first one's page to
// the last one's end; its loader's path in `loader` when it names one.
static size_t LoadedSpan(const char* path, char* loader, size_t loaderSize)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    size_t span = 0;
    Elf64_Ehdr header;
    Elf64_Phdr programs[kMostProgramHeaders];
    if (pread(file, &header, sizeof(header), 0) == (ssize_t)sizeof(header) &&
        memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
        header.e_phentsize == sizeof(Elf64_Phdr) && header.e_phnum > 0 && header.e_phnum <= kMostProgramHeaders)
    {
        const size_t bytes = header.e_phnum * sizeof(Elf64_Phdr);
        if (pread(file, programs, bytes, (off_t)header.e_phoff) == (ssize_t)bytes)
        {
            const uint64_t pageMask = (uint64_t)sysconf(_SC_PAGESIZE) - 1;
            uint64_t low = UINT64_MAX;
            uint64_t high = 0;
            for (size_t i = 0; i < header.e_phnum; ++i)
            {
                const Elf64_Phdr* program = &programs[i];
                if (program->p_type == PT_LOAD)
                {
                    if ((program->p_vaddr & ~pageMask) < low)
                        low = program->p_vaddr & ~pageMask;
                    if (program->p_vaddr + program->p_memsz > high)
                        high = program->p_vaddr + program->p_memsz;
                }
                else if (program->p_type == PT_INTERP && loader != NULL && program->p_filesz < loaderSize &&
                         pread(file, loader, program->p_filesz, (off_t)program->p_offset) == (ssize_t)program->p_filesz)
                    loader[program->p_filesz] = '\0';
            }
            if (high > low)
                span = (size_t)(high - low);
        }
    }
    close(file);
    return span;
}

size_t ExecutableMappedBytes(const char* path)
{
    char loader[PATH_MAX] = "";
    size_t bytes = LoadedSpan(path, loader, sizeof(loader));
    if (bytes > 0 && loader[0] != '\0')
        bytes += LoadedSpan(loader, NULL, 0);
    return bytes;
}
