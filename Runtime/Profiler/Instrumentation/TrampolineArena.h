#pragma once
// Executable blocks for trampolines, taken from pages mapped as close to the
// patch site as the address space allows so a 32-bit relative jump reaches
// them. Pages are never unmapped while the arena lives: a thread still inside
// an unpatched function returns through its old block's return point.
#include <cstddef>
#include <vector>

namespace profiler
{
    // Whether a 5-byte E9 jump at `from` reaches `to`.
    bool CanUseRelativeJump(const unsigned char* from, const unsigned char* to);

    class TrampolineArena
    {
    public:
        static constexpr size_t kBlockSize = 288;

        TrampolineArena() = default;
        ~TrampolineArena();
        TrampolineArena(const TrampolineArena&) = delete;
        TrampolineArena& operator=(const TrampolineArena&) = delete;

        // A block within reach of `site` when one can be had, else any block;
        // null when no executable memory can be mapped.
        unsigned char* Allocate(const unsigned char* site);
        void Release(unsigned char* block);

    private:
        struct Chunk
        {
            unsigned char* base;
            std::vector<unsigned char*> freeBlocks;
        };
        bool ChunkReaches(const Chunk& chunk, const unsigned char* site) const;
        Chunk* MapChunkNear(const unsigned char* site);

        std::vector<Chunk> m_Chunks;
    };
}
