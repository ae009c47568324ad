/*
 * Checks the ring's growth, block release, wrapping and size limit through its public calls, one
 * thread playing both producer and consumer. Write and Read repeat the cycle of asking for a
 * contiguous span, copying, then committing, since one request may cover only part of the bytes.
 * Both return what was really moved, so a full or empty ring shows as a short result.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/PlayerCommunicator/GrowingRingbuffer.h"
#include <cstring>
#include <vector>

namespace
{
    // Writes count bytes of value in as many pieces as the ring gives.
    uint32_t Write(GrowingRingbuffer& ring, uint32_t count, uint8_t value)
    {
        uint32_t written = 0;
        while (written < count && ring.GetFree() != 0)
        {
            uint32_t span = 0;
            void* target = ring.GetWritePtr(span);
            // The span is bounded by GetFree too, so the commit cannot take the used count past
            // the maximum size.
            const uint32_t piece = std::min(std::min(span, count - written), ring.GetFree());
            if (piece == 0)
                break;
            std::memset(target, value, piece);
            ring.WritePtrUpdate(piece);
            written += piece;
        }
        return written;
    }

    std::vector<uint8_t> Read(GrowingRingbuffer& ring, uint32_t count)
    {
        std::vector<uint8_t> bytes;
        while (bytes.size() < count)
        {
            uint32_t span = 0;
            const uint8_t* source = static_cast<const uint8_t*>(ring.GetReadPtr(span));
            const uint32_t piece = std::min(span, count - uint32_t(bytes.size()));
            if (piece == 0)
                break;
            // Copied before the commit, which may free the block that source points into.
            bytes.insert(bytes.end(), source, source + piece);
            ring.ReadPtrUpdate(piece);
        }
        return bytes;
    }
}

SUITE(GrowingRingbufferTests)
{
    TEST(Growth_AFullFirstBlockAddsAnEqualOne_ThenTheChainDoubles)
    {
        GrowingRingbuffer ring(8 * 1024 * 1024);
        CHECK_EQUAL(1024u, ring.GetCapacity());
        CHECK_EQUAL(1024u, Write(ring, 1024, 1));
        CHECK_EQUAL(1024u, ring.GetTailBlockSize());
        // The commit that filled the block has already appended the next: 1024 + 1024.
        CHECK_EQUAL(2048u, ring.GetCapacity());
        CHECK_EQUAL(1024u, Write(ring, 1024, 2));
        CHECK_EQUAL(2048u, ring.GetTailBlockSize());
        // 1024 + 1024 + 2048, with the newest block still empty.
        CHECK_EQUAL(4096u, ring.GetCapacity());
        CHECK_EQUAL(2048u, ring.GetUsed());
    }

    TEST(Reading_ADrainedBlockWithASuccessorFreesIt_BytesComeBackInOrder)
    {
        GrowingRingbuffer ring(1 << 20);
        Write(ring, 1024, 1);
        Write(ring, 100, 2);
        const uint32_t capacity = ring.GetCapacity();
        std::vector<uint8_t> first = Read(ring, 1024);
        // Read stops right after its last commit, so ReadPtrUpdate itself frees the drained block:
        // 2048 - 1024 leaves 1024.
        CHECK_EQUAL(capacity - 1024, ring.GetCapacity());
        REQUIRE CHECK_EQUAL(1024u, first.size());
        CHECK_EQUAL(1, first.front());
        CHECK_EQUAL(1, first.back());
        std::vector<uint8_t> second = Read(ring, 1000);
        REQUIRE CHECK_EQUAL(100u, second.size());
        CHECK_EQUAL(2, second[99]);
        CHECK_EQUAL(0u, ring.GetUsed());
    }

    TEST(WrappingInsideOneBlock_KeepsTheByteOrder)
    {
        GrowingRingbuffer ring(1 << 20);
        Write(ring, 1000, 1);
        Read(ring, 1000);
        // The next 100 bytes wrap around the end of the one block.
        for (uint8_t value = 0; value < 100; ++value)
            Write(ring, 1, value);
        // Comes back in two pieces: 24 bytes up to the block's end at 1024, then 76 from its
        // start.
        std::vector<uint8_t> bytes = Read(ring, 100);
        REQUIRE CHECK_EQUAL(100u, bytes.size());
        for (uint8_t value = 0; value < 100; ++value)
            CHECK_EQUAL(value, bytes[value]);
        CHECK_EQUAL(1024u, ring.GetCapacity());
    }

    TEST(MaximumSize_TakesWritesUntilUsedReachesIt)
    {
        const uint32_t kMax = 8 * 1024 * 1024;
        GrowingRingbuffer ring(kMax);
        // Asks for 4096 bytes too many; Write stops once GetFree is 0.
        CHECK_EQUAL(kMax, Write(ring, kMax + 4096, 7));
        CHECK_EQUAL(kMax, ring.GetUsed());
        CHECK_EQUAL(0u, ring.GetFree());
        CHECK_EQUAL(0u, Write(ring, 1, 7));
    }
}
