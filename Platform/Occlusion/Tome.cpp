/*
 * Turns a byte buffer into a tome and reads it in place: a Tome pointer is the address of the
 * block itself, and the accessors fetch their words from there. loadFromBuffer copies the bytes
 * into a block of its own once isValidTome has accepted them, so the accessors rely on the counts
 * without comparing them to the size again. Blocks go back through freeTome, since they come from
 * aligned_alloc and not from new.
 */
#include "Platform/Occlusion/Tome.h"
#include <cstdlib>
#include <cstring>

namespace Umbra
{
    namespace
    {
        const size_t kVersionWord = 1;
        const size_t kSizeWord = 2;
        const size_t kObjectCountWord = 3;
        const size_t kClusterCountWord = 4;
        const size_t kGateCountWord = 5;

        uint32_t ReadWord(const uint8_t* bytes, size_t index)
        {
            uint32_t value;
            std::memcpy(&value, bytes + index * 4, 4);
            return value;
        }

        void WriteWord(uint8_t* bytes, size_t index, uint32_t value) { std::memcpy(bytes + index * 4, &value, 4); }

        // The size is rounded up to a multiple of the alignment, so 36 bytes become 48. A failed
        // allocation returns null, which the caller has to check.
        uint8_t* AllocateBlock(size_t size)
        {
            // Whole words, so the block can be read word by word.
            return static_cast<uint8_t*>(std::aligned_alloc(16, (size + 15) & ~size_t(15)));
        }
    }

    uint32_t Tome::Word(size_t index) const { return ReadWord(reinterpret_cast<const uint8_t*>(this), index); }

    int Tome::getStatus() const { return Word(kVersionWord) == kVersion ? 0 : 1; }
    size_t Tome::getSize() const { return Word(kSizeWord); }
    int Tome::getObjectCount() const { return int(Word(kObjectCountWord)); }
    int Tome::getClusterCount() const { return int(Word(kClusterCountWord)); }
    int Tome::getGateCount() const { return int(Word(kGateCountWord)); }

    int Tome::getObjectUserID(int object) const
    {
        if (object < 0 || object >= getObjectCount())
            return -1;
        return int(Word(kHeaderSize / 4 + size_t(object)));
    }

    int Tome::getGateUserID(int gate) const
    {
        if (gate < 0 || gate >= getGateCount())
            return -1;
        // Gate IDs follow the object IDs: with 2 objects, gate 0 is word 6 + 2 = 8, at byte 32.
        return int(Word(kHeaderSize / 4 + size_t(getObjectCount()) + size_t(gate)));
    }

    // Rounds up to whole words: 0 gates need 0 bytes, 32 need 4 and 33 need 8.
    size_t Tome::getGateStateSize() const { return (size_t(getGateCount()) + 31) / 32 * 4; }

    bool TomeLoader::isValidTome(const uint8_t* bytes, size_t size)
    {
        if (bytes == nullptr || size < Tome::kHeaderSize)
            return false;
        if (ReadWord(bytes, 0) != Tome::kMagic || ReadWord(bytes, kVersionWord) != Tome::kVersion ||
            ReadWord(bytes, kSizeWord) != size || ReadWord(bytes, kClusterCountWord) > Tome::kMaxClusterCount)
            return false;
        // Summed in 64 bits, as two 32-bit counts could wrap around and match a small size.
        const uint64_t ids = uint64_t(ReadWord(bytes, kObjectCountWord)) + ReadWord(bytes, kGateCountWord);
        // The getters return these counts as int, so a larger one would turn negative.
        if (ReadWord(bytes, kObjectCountWord) > 0x7FFFFFFFu || ReadWord(bytes, kGateCountWord) > 0x7FFFFFFFu)
            return false;
        return Tome::kHeaderSize + ids * 4 == size;
    }

    const Tome* TomeLoader::loadFromBuffer(const uint8_t* bytes, size_t size, Allocator*)
    {
        if (bytes == nullptr || size == 0)
            return nullptr;
        if (isValidTome(bytes, size))
        {
            uint8_t* block = AllocateBlock(size);
            if (block == nullptr)
                return nullptr;
            std::memcpy(block, bytes, size);
            return reinterpret_cast<const Tome*>(block);
        }
        // Foreign bytes: an empty block of no known version.
        uint8_t* block = AllocateBlock(Tome::kHeaderSize);
        if (block == nullptr)
            return nullptr;
        // Zeroed counts make every ID lookup answer -1, and the zero version word is what makes
        // getStatus return 1.
        std::memset(block, 0, Tome::kHeaderSize);
        WriteWord(block, 0, Tome::kMagic);
        WriteWord(block, kSizeWord, uint32_t(Tome::kHeaderSize));
        return reinterpret_cast<const Tome*>(block);
    }

    void TomeLoader::freeTome(const Tome* tome, Allocator*)
    {
        std::free(const_cast<Tome*>(tome));
    }
}
