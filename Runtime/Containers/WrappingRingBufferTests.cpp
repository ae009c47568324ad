#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/WrappingRingbuffer.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/ExtendedAtomicOps.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <cstring>
#include <thread>

namespace
{
    // One writer and one reader move blocks of up to 1302 bytes through a
    // 2048-byte ring, so both wrap again and again; the reader checks every
    // byte. Both pause at the same block indices to vary who overtakes whom.
    class WrappingRingbuffeTestFixtureBase : public MultiThreadedTestFixture
    {
    public:
        WrappingRingbuffeTestFixtureBase() : MultiThreadedTestFixture(2, GetStartProcessor()) {}

        void StressTestModeInit() override { m_RepeatCount = 16; }

        void Before() override
        {
            const unsigned kBlockCount = 38;
            const uint32_t kLargestBlock = 1302;
            if (m_BlockSizes.capacity() < kBlockCount)
                m_BlockSizes.reserve(kBlockCount);
            m_BlockSizes.push_back(kLargestBlock);
            Rand sizes(0);
            for (int skip = 0; skip < 3; ++skip)
                sizes.Get();
            for (unsigned i = 1; i < kBlockCount; ++i)
            {
                const uint32_t size = sizes.Get() % kLargestBlock;
                m_BlockSizes.push_back(size == 0 ? kLargestBlock : size);
            }
            m_Ringbuffer = NORVO_NEW(WrappingRingbuffer, kMemDefault)(2048, kMemDefault);
        }

        void ThreadFunc(unsigned long threadIndex) override
        {
            if (threadIndex == 0)
                DataWriterFunc();
            else
                DataReaderFunc();
        }

        void After() override
        {
            CHECK_EQUAL(atomic_load(&m_ErrorCount), 0);
            NORVO_DELETE(m_Ringbuffer, kMemDefault);
        }

        WrappingRingbuffer* m_Ringbuffer = nullptr;
        dynamic_array<uint32_t> m_BlockSizes;
        volatile int m_ErrorCount = 0;
        int m_RepeatCount = 2;
        bool m_Pauses = true;
        // Gives the other thread the processor while waiting, for runs
        // whose two threads may share one.
        bool m_YieldWhileWaiting = false;

    private:
        bool WaitALittle() const
        {
            if (m_YieldWhileWaiting)
                std::this_thread::yield();
            return true;
        }

        void PauseEvery32ndBlock(size_t index, Rand& pauses) const
        {
            if (m_Pauses && index % 32 == 0)
            {
                const uint32_t milliseconds = pauses.Get() % 10;
                if (milliseconds != 0)
                    Thread::Sleep(milliseconds / 1000.0);
            }
        }

        void DataWriterFunc()
        {
            Rand pauses(0);
            for (size_t i = 0; i < m_BlockSizes.size(); ++i)
            {
                const uint32_t size = m_BlockSizes[i];
                void* block;
                uint32_t granted;
                do
                {
                    granted = size;
                    block = m_Ringbuffer->WritePtr(granted);
                } while (granted != size && WaitALittle());
                PauseEvery32ndBlock(i, pauses);
                memset(block, int(size % 128), size);
                m_Ringbuffer->WritePtrUpdate(block, size);
            }
        }

        void DataReaderFunc()
        {
            Rand pauses(0);
            for (size_t i = 0; i < m_BlockSizes.size(); ++i)
            {
                const uint32_t size = m_BlockSizes[i];
                void* block;
                uint32_t granted;
                do
                {
                    granted = size;
                    block = m_Ringbuffer->ReadPtr(granted);
                } while ((block == nullptr || granted != size) && WaitALittle());
                PauseEvery32ndBlock(i, pauses);
                const uint8_t* bytes = static_cast<const uint8_t*>(block);
                for (uint32_t k = 0; k < size; ++k)
                {
                    if (bytes[k] != size % 128)
                        atomic_fetch_add(&m_ErrorCount, 1);
                }
                m_Ringbuffer->ReadPtrUpdate(block, size);
            }
        }
    };

    // Many short blocks through a small ring without pauses: the two threads
    // meet in the middle of wraps as often as possible.
    class ManyWrapsFixture : public WrappingRingbuffeTestFixtureBase
    {
    public:
        void Before() override
        {
            const unsigned kBlockCount = 10000;
            m_BlockSizes.reserve(kBlockCount);
            Rand sizes(7);
            for (unsigned i = 0; i < kBlockCount; ++i)
                m_BlockSizes.push_back(1 + sizes.Get() % 200);
            m_Pauses = false;
            m_YieldWhileWaiting = true;
            m_Ringbuffer = NORVO_NEW(WrappingRingbuffer, kMemDefault)(256, kMemDefault);
        }
    };

    // One step of a single-threaded script: ask one side for a block, check
    // where it lies and how much was granted, then commit or release all of
    // it.
    struct Step
    {
        bool write;
        uint32_t request;
        uint32_t expectedOffset;
        uint32_t expectedGranted;
    };

    const bool W = true;
    const bool R = false;

    void RunScript(WrappingRingbuffer& ring, const uint8_t* storage, const Step* steps, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const Step& step = steps[i];
            uint32_t granted = step.request;
            void* block = step.write ? ring.WritePtr(granted) : ring.ReadPtr(granted);
            CHECK_EQUAL(step.expectedOffset, uint32_t(static_cast<const uint8_t*>(block) - storage));
            CHECK_EQUAL(step.expectedGranted, granted);
            if (step.write)
                ring.WritePtrUpdate(block, granted);
            else
                ring.ReadPtrUpdate(block, granted);
        }
    }
}

SUITE(WrappingRingbufferTest)
{
    TEST_FIXTURE(WrappingRingbuffeTestFixtureBase, WrappingRingbuffeTest_Works)
    {
        // The repeat count is read after each run: the first one may switch
        // to stress mode.
        for (int runs = 0; runs < m_RepeatCount; ++runs)
            Run();
    }

    TEST_FIXTURE(ManyWrapsFixture, ConcurrentWraps_EveryBlockArrivesIntact)
    {
        Run();
    }

    TEST(Blocks_AreGrantedWhereTheRingHasContiguousRoom)
    {
        struct Script
        {
            const char* name;
            Step steps[8];
            int count;
        };
        const Script scripts[] = {
            // Empty ring with too little room before the end: the block goes
            // to the start with the whole capacity available.
            {"empty ring wraps", {{W, 1500, 0, 1500}, {R, 1500, 0, 1500}, {W, 1000, 0, 1000}, {R, 2048, 0, 1000}, {W, 100, 1000, 100}}, 5},
            // A block as large as the room at the start is granted there; the
            // ring is then full until the reader reaches the wrap end. Once
            // empty, a block of the whole capacity fits at the start.
            {"wrap fills to the reader", {{W, 1500, 0, 1500}, {R, 1000, 0, 1000}, {W, 1000, 0, 1000}, {W, 1, 1000, 0}, {R, 2048, 1000, 500}, {R, 2048, 0, 1000}, {W, 2048, 0, 2048}, {R, 2048, 0, 2048}}, 8},
            // Wrapped, the writer stays one byte behind the reader.
            {"writer behind reader", {{W, 1500, 0, 1500}, {R, 600, 0, 600}, {W, 600, 0, 600}, {W, 2048, 600, 0}, {R, 300, 600, 300}, {W, 2048, 600, 299}}, 6},
            // A first block at offset 0 is no wrap: the next one follows it.
            {"first block is no wrap", {{W, 100, 0, 100}, {W, 100, 100, 100}, {R, 2048, 0, 200}}, 3},
            // More than fits is lowered to the room before the end.
            {"oversized request", {{W, 5000, 0, 2048}, {W, 1, 2048, 0}, {R, 5000, 0, 2048}, {R, 1, 2048, 0}}, 4},
            // Not enough room anywhere: lowered to the room before the end.
            {"no room for the whole block", {{W, 1500, 0, 1500}, {R, 100, 0, 100}, {W, 1000, 1500, 548}, {R, 0, 100, 0}}, 4},
        };
        for (const Script& script : scripts)
        {
            uint8_t storage[2048];
            WrappingRingbuffer ring(storage, sizeof(storage));
            RunScript(ring, storage, script.steps, script.count);
        }
    }

    TEST(WrappedBlocks_ArriveIntactAndInOrder)
    {
        WrappingRingbuffer ring(256, kMemDefault);
        uint8_t next = 0;
        uint8_t expected = 0;
        int mismatches = 0;
        for (int round = 0; round < 200; ++round)
        {
            uint32_t size = 1 + uint32_t(round * 37) % 120;
            uint32_t granted = size;
            uint8_t* block = static_cast<uint8_t*>(ring.WritePtr(granted));
            if (granted == size)
            {
                for (uint32_t k = 0; k < size; ++k)
                    block[k] = next++;
                ring.WritePtrUpdate(block, size);
            }
            // Drain every other round, so the ring runs both full and empty.
            if (round % 2)
            {
                uint32_t available = 256;
                uint8_t* data = static_cast<uint8_t*>(ring.ReadPtr(available));
                for (uint32_t k = 0; k < available; ++k)
                    mismatches += data[k] != expected++;
                ring.ReadPtrUpdate(data, available);
            }
        }
        CHECK_EQUAL(0, mismatches);
    }

    TEST(Updates_ForBlocksThatWereNotGranted_AreRefusedWithAnError)
    {
        uint8_t storage[64];
        WrappingRingbuffer ring(storage, sizeof(storage));
        uint32_t amount = 16;
        uint8_t* block = static_cast<uint8_t*>(ring.WritePtr(amount));

        ExpectLogMessageTriggeredByTest(LogType_Error, "WrappingRingbuffer::WritePtrUpdate: the block is not space that WritePtr grants");
        ring.WritePtrUpdate(block + 8, 8);
        ExpectLogMessageTriggeredByTest(LogType_Error, "WrappingRingbuffer::WritePtrUpdate: the block is not space that WritePtr grants");
        ring.WritePtrUpdate(block, 65);
        ExpectLogMessageTriggeredByTest(LogType_Error, "WrappingRingbuffer::ReadPtrUpdate: the block is not data that ReadPtr hands out");
        ring.ReadPtrUpdate(block, 1);

        ring.WritePtrUpdate(block, 16);
        ExpectLogMessageTriggeredByTest(LogType_Error, "WrappingRingbuffer::ReadPtrUpdate: the block is not data that ReadPtr hands out");
        ring.ReadPtrUpdate(block, 17);
        ExpectLogMessageTriggeredByTest(LogType_Error, "WrappingRingbuffer::ReadPtrUpdate: the block is not data that ReadPtr hands out");
        uint8_t elsewhere[4];
        ring.ReadPtrUpdate(elsewhere, 1);

        // Nothing above moved a position: exactly the one committed block is
        // readable.
        amount = 64;
        CHECK(ring.ReadPtr(amount) == storage);
        CHECK_EQUAL(16u, amount);
    }

    TEST(RingWithoutStorage_GrantsNothing)
    {
        WrappingRingbuffer ring(0, kMemDefault);
        uint32_t amount = 10;
        CHECK(ring.WritePtr(amount) == nullptr);
        CHECK_EQUAL(0u, amount);
        amount = 10;
        CHECK(ring.ReadPtr(amount) == nullptr);
        CHECK_EQUAL(0u, amount);
        CHECK(!ring.OwnsMemory());
    }
}
