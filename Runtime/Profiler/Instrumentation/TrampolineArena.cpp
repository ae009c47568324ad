#include "Runtime/Profiler/Instrumentation/TrampolineArena.h"
#include <cstdint>
#include <sys/mman.h>

namespace
{
    const size_t kChunkSize = 64 * 1024;
    const intptr_t kHintStep = intptr_t(256) * 1024 * 1024;
    const int kHintTries = 7;

    bool FitsRel32(intptr_t delta) { return delta >= INT32_MIN && delta <= INT32_MAX; }
}

bool profiler::CanUseRelativeJump(const unsigned char* from, const unsigned char* to)
{
    return FitsRel32(intptr_t(to) - intptr_t(from + 5));
}

profiler::TrampolineArena::~TrampolineArena()
{
    for (Chunk& chunk : m_Chunks)
        munmap(chunk.base, kChunkSize);
}

bool profiler::TrampolineArena::ChunkReaches(const Chunk& chunk, const unsigned char* site) const
{
    // Both ends: the site jumps into the block and the block jumps back.
    return CanUseRelativeJump(site, chunk.base) && CanUseRelativeJump(site, chunk.base + kChunkSize) &&
           CanUseRelativeJump(chunk.base + kChunkSize, site) && CanUseRelativeJump(chunk.base, site);
}

profiler::TrampolineArena::Chunk* profiler::TrampolineArena::MapChunkNear(const unsigned char* site)
{
    const intptr_t anchor = intptr_t(site) & ~intptr_t(kChunkSize - 1);
    void* mapped = MAP_FAILED;
    for (int attempt = 0; attempt < 2 * kHintTries && mapped == MAP_FAILED; ++attempt)
    {
        const intptr_t distance = kHintStep * (attempt / 2 + 1);
        const intptr_t hint = attempt % 2 == 0 ? anchor - distance : anchor + distance;
        if (hint <= 0)
            continue;
        void* candidate = mmap(reinterpret_cast<void*>(hint), kChunkSize, PROT_READ | PROT_WRITE | PROT_EXEC,
                               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (candidate == MAP_FAILED)
            continue;
        Chunk probe = {static_cast<unsigned char*>(candidate), {}};
        if (ChunkReaches(probe, site))
            mapped = candidate;
        else
            munmap(candidate, kChunkSize);
    }
    if (mapped == MAP_FAILED)
        mapped = mmap(nullptr, kChunkSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;

    Chunk chunk = {static_cast<unsigned char*>(mapped), {}};
    for (size_t offset = 0; offset + kBlockSize <= kChunkSize; offset += kBlockSize)
        chunk.freeBlocks.push_back(chunk.base + offset);
    m_Chunks.push_back(chunk);
    return &m_Chunks.back();
}

unsigned char* profiler::TrampolineArena::Allocate(const unsigned char* site)
{
    // Indices, not pointers: mapping a chunk may move the list.
    size_t chosen = m_Chunks.size();
    size_t anyFree = m_Chunks.size();
    for (size_t i = 0; i < m_Chunks.size() && chosen == m_Chunks.size(); ++i)
    {
        if (m_Chunks[i].freeBlocks.empty())
            continue;
        if (anyFree == m_Chunks.size())
            anyFree = i;
        if (ChunkReaches(m_Chunks[i], site))
            chosen = i;
    }
    if (chosen == m_Chunks.size())
    {
        const bool hadFree = anyFree != m_Chunks.size();
        if (MapChunkNear(site) != nullptr && (ChunkReaches(m_Chunks.back(), site) || !hadFree))
            chosen = m_Chunks.size() - 1;
        else if (hadFree)
            chosen = anyFree;  // far either way: a new chunk stays for later sites
        else
            return nullptr;
    }
    unsigned char* block = m_Chunks[chosen].freeBlocks.back();
    m_Chunks[chosen].freeBlocks.pop_back();
    return block;
}

void profiler::TrampolineArena::Release(unsigned char* block)
{
    for (Chunk& chunk : m_Chunks)
    {
        if (block >= chunk.base && block < chunk.base + kChunkSize)
        {
            chunk.freeBlocks.push_back(block);
            return;
        }
    }
}
