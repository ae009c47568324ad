/*
 * These tests drive a recording device's geometry job calls and check the addresses the jobs get,
 * the chunks requested and handed back, and the ids freed. FillJob is the job that the scheduling
 * tests run, and it notes what it was given in its TestJobData. CountingDynamicVBO logs chunk
 * traffic before passing it to the real allocator, and DynamicJob builds instructions for that
 * path. An instruction holds a pointer to its job data, so the data has to outlive the job, and
 * what a job wrote is read after the frame has ended.
 */
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include <UnitTest++/UnitTest++.h>
#include <atomic>
#include <cstring>
#include <vector>

namespace
{
    // The job data a test job reads: the device's four fields first.
    struct TestJobData : GeometryJobData
    {
        uint8_t fill = 0;
        // Optional counter shared between jobs. It is atomic because jobs may finish on different
        // threads.
        std::atomic<int>* runs = nullptr;
        bool sawVertices = false;
    };

    void FillJob(GeometryJobData* base)
    {
        // The downcast holds because each instruction handed to FillJob points at a TestJobData.
        TestJobData* data = static_cast<TestJobData*>(base);
        data->sawVertices = data->vertexData != nullptr;
        // A job may run without an address, so null has to be handled here. The amount is used as
        // a byte count: that matches the buffer jobs, while in a dynamic group it is the vertex
        // count, so three 16-byte vertices get just their first 3 bytes filled.
        if (data->vertexData != nullptr)
            memset(data->vertexData, data->fill, data->vertexAmount);
        if (data->runs != nullptr)
            data->runs->fetch_add(1);
    }

    // Counts dynamic-buffer chunk traffic per chunk.
    class CountingDynamicVBO : public GenericDynamicVBO
    {
    public:
        explicit CountingDynamicVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeCircular, 0, 0) {}
        struct Release { uint32_t chunkID; uint32_t vertices; uint32_t indices; };
        void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override
        {
            // Recorded before the base call, because the handle goes on by mutable reference and
            // the base is free to change it.
            releases.push_back({handle.chunkID, vertexCount, indexCount});
            GenericDynamicVBO::ReleaseChunk(handle, vertexCount, indexCount);
        }
        bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                      DynamicVBOChunkHandle* handle) override
        {
            // Counted on entry, so a request that the base turns down shows up as well.
            ++requests;
            lastStride = stride;
            lastVertices = maxVertices;
            return GenericDynamicVBO::GetChunk(stride, maxVertices, maxIndices, topology, handle);
        }
        std::vector<Release> releases;
        int requests = 0;
        uint32_t lastStride = 0;
        uint32_t lastVertices = 0;
    };

    class JobDevice : public GfxDeviceRecording
    {
    public:
        // The pointer kept here is for looking only; the device holds the same object as its
        // dynamic buffer and deletes it.
        DynamicVBO* CreateDynamicVBO() override { return vbo = new CountingDynamicVBO(*this); }
        // GetDynamicVBO creates the buffer on first use and thereby sets vbo, so this works even
        // when no job has asked for a chunk.
        CountingDynamicVBO& Vbo() { GetDynamicVBO(); return *vbo; }
        CountingDynamicVBO* vbo = nullptr;
    };

    GeometryJobInstruction DynamicJob(UniqueSmallID fence, TestJobData& data, uint32_t stride, uint32_t vertices,
                                      uint32_t indices = 0)
    {
        GeometryJobInstruction instruction;
        instruction.fence = fence;
        instruction.data = &data;
        instruction.vertexStride = stride;
        instruction.vertexCount = vertices;
        instruction.indexCount = indices;
        return instruction;
    }
}

SUITE(GeometryJobsTests)
{
    TEST(ChunkLayout_AlignsEachBlockToItsStrideInsideTheCommonMultiple)
    {
        struct Case { uint32_t strides[3]; uint32_t vertices[3]; uint32_t count; uint64_t offsets[3];
                      uint32_t stride; uint32_t chunkVertices; bool valid; };
        // In the first case 3 vertices of 12 bytes end at 36, and the next multiple of 16 is 48.
        // The second block ends at 96, which is 2 chunk vertices of the common multiple 48. In the
        // second case the blocks end at 60, which rounds up to 3 chunk vertices of 24.
        const Case cases[] = {
            {{12, 16, 0}, {3, 3, 0}, 2, {0, 48, 0}, 48, 2, true},
            {{8, 12, 0}, {5, 1, 0}, 2, {0, 48, 0}, 24, 3, true},
            // A zero stride takes no part in the multiple and adds no bytes.
            {{0, 12, 8}, {4, 2, 1}, 3, {0, 0, 24}, 24, 2, true},
            // No stride at all: no chunk can be asked for.
            {{0, 0, 0}, {4, 2, 0}, 2, {0, 0, 0}, 0, 0, false},
            // A common multiple beyond 32 bits is refused rather than wrapped.
            {{4294967291u, 4294967279u, 0}, {1, 1, 0}, 2, {0, 8589934558ull, 0}, 0, 0, false},
        };
        for (const Case& c : cases)
        {
            GeometryJobInstruction instructions[3];
            TestJobData data[3];
            for (uint32_t i = 0; i < c.count; ++i)
                instructions[i] = DynamicJob(UniqueSmallID(1, 1), data[i], c.strides[i], c.vertices[i]);
            // Offsets are compared for the refused layouts too: in the last case the second block
            // starts at 2 * 4294967279 = 8589934558, which needs 64 bits.
            uint64_t offsets[3] = {};
            const GeometryChunkLayout layout = ComputeGeometryChunkLayout(instructions, c.count, offsets);
            CHECK_EQUAL(c.valid, layout.valid);
            CHECK_EQUAL(c.stride, layout.stride);
            CHECK_EQUAL(c.chunkVertices, layout.vertexCount);
            CHECK_ARRAY_EQUAL(c.offsets, offsets, c.count);
        }
    }

    TEST(DynamicGroup_JobsWriteTheirBlocksAndIndicesAndThePutReleasesTheChunk)
    {
        JobDevice device;
        const UniqueSmallID fence = device.GetGeometryJobIDGenerator().CreateID();
        TestJobData data[3];
        // One fence covers all three jobs. The second has no indices and the third has indices but
        // no vertices, so the two kinds of block are laid out independently.
        GeometryJobInstruction instructions[3] = {
            DynamicJob(fence, data[0], 12, 3, 6), DynamicJob(fence, data[1], 16, 3, 0), DynamicJob(fence, data[2], 0, 0, 4)};
        DynamicVBOChunkHandle handle;
        device.ScheduleDynamicVBOGeometryJobsInternal(&FillJob, instructions, 3, kPrimitiveTriangles, &handle);
        CountingDynamicVBO& vbo = device.Vbo();
        CHECK_EQUAL(1, vbo.requests);
        CHECK_EQUAL(48u, vbo.lastStride);
        CHECK_EQUAL(2u, vbo.lastVertices);
        CHECK(handle.vbPtr != nullptr && handle.ibPtr != nullptr);
        CHECK_EQUAL(handle.vbPtr, data[0].vertexData);
        // The first block is 3 * 12 = 36 bytes, rounded up to the second job's stride of 16, which
        // gives 48.
        CHECK_EQUAL((void*)(static_cast<uint8_t*>(handle.vbPtr) + 48), data[1].vertexData);
        CHECK(data[2].vertexData == nullptr);
        CHECK_EQUAL(handle.ibPtr, data[0].indexData);
        CHECK(data[1].indexData == nullptr);
        // Index blocks are packed without gaps: 6 from the first job and 0 from the second put the
        // third at index 6.
        CHECK_EQUAL((void*)(static_cast<uint16_t*>(handle.ibPtr) + 6), data[2].indexData);
        CHECK_EQUAL(3u, data[1].vertexAmount);

        device.PutGeometryJobFence(fence);
        CHECK_EQUAL(1u, vbo.releases.size());
        // CHECK carries on after a failure, so the size is tested before the element is read.
        if (!vbo.releases.empty())
        {
            // The release counts chunk vertices of 48 bytes, not the 6 vertices of the jobs; the
            // indices are 6 + 0 + 4 = 10.
            CHECK_EQUAL(2u, vbo.releases[0].vertices);
            CHECK_EQUAL(10u, vbo.releases[0].indices);
        }
        // The id is gone: a second put does nothing.
        device.PutGeometryJobFence(fence);
        CHECK_EQUAL(1u, vbo.releases.size());
    }

    TEST(DynamicGroups_ScheduledBeforeEitherPut_EachReleaseTheirOwnChunk)
    {
        JobDevice device;
        UniqueIDGenerator& ids = device.GetGeometryJobIDGenerator();
        const UniqueSmallID first = ids.CreateID();
        const UniqueSmallID second = ids.CreateID();
        TestJobData a, b;
        GeometryJobInstruction firstJob = DynamicJob(first, a, 8, 4, 3);
        GeometryJobInstruction secondJob = DynamicJob(second, b, 8, 10, 9);
        DynamicVBOChunkHandle firstHandle, secondHandle;
        // Both groups are pending at once, so the device has to remember a chunk per fence; a
        // single remembered chunk would lose the first one.
        device.ScheduleDynamicVBOGeometryJobsInternal(&FillJob, &firstJob, 1, kPrimitiveTriangles, &firstHandle);
        device.ScheduleDynamicVBOGeometryJobsInternal(&FillJob, &secondJob, 1, kPrimitiveTriangles, &secondHandle);
        CHECK(firstHandle.chunkID != secondHandle.chunkID);
        device.PutGeometryJobFence(first);
        device.PutGeometryJobFence(second);
        CountingDynamicVBO& vbo = device.Vbo();
        CHECK_EQUAL(2u, vbo.releases.size());
        if (vbo.releases.size() == 2)
        {
            // Releases follow the order of the puts, so entry 0 belongs to the first fence.
            CHECK_EQUAL(firstHandle.chunkID, vbo.releases[0].chunkID);
            CHECK_EQUAL(4u, vbo.releases[0].vertices);
            CHECK_EQUAL(3u, vbo.releases[0].indices);
            CHECK_EQUAL(secondHandle.chunkID, vbo.releases[1].chunkID);
            CHECK_EQUAL(10u, vbo.releases[1].vertices);
        }
    }

    TEST(DynamicGroup_WithNothingToWriteOrAZeroStride_AsksForNoChunkAndGivesNoAddresses)
    {
        JobDevice device;
        const UniqueSmallID fence = device.GetGeometryJobIDGenerator().CreateID();
        TestJobData data[2];
        GeometryJobInstruction empty[2] = {DynamicJob(fence, data[0], 12, 0), DynamicJob(fence, data[1], 16, 0)};
        DynamicVBOChunkHandle handle;
        device.ScheduleDynamicVBOGeometryJobsInternal(&FillJob, empty, 2, kPrimitiveTriangles, &handle);
        // Five vertices of stride 0 take up no bytes, so this group has nothing to place either.
        GeometryJobInstruction zeroStride = DynamicJob(fence, data[0], 0, 5);
        device.ScheduleDynamicVBOGeometryJobsInternal(&FillJob, &zeroStride, 1, kPrimitiveTriangles, &handle);
        CHECK_EQUAL(0, device.Vbo().requests);
        CHECK(data[0].vertexData == nullptr && data[0].indexData == nullptr && data[1].vertexData == nullptr);
        // Ending the frame settles the groups that were not put; with no chunk taken there must be
        // none to release.
        device.EndGeometryJobFrame();
        CHECK_EQUAL(0u, device.Vbo().releases.size());
    }

    TEST(BufferJobs_WriteTheMappedRanges_AnUnmappableRangeRunsWithoutAnAddress)
    {
        // Declared before the device so that it is destroyed after it: the device's destructor
        // still ends a geometry job frame.
        JobSystemForTests jobs(2);
        JobDevice device;
        GfxBuffer* buffer = device.CreateVertexBuffer();
        device.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);
        std::atomic<int> runs{0};
        UniqueIDGenerator& ids = device.GetGeometryJobIDGenerator();
        const UniqueSmallID fences[2] = {ids.CreateID(), ids.CreateID()};
        TestJobData data[2];
        GeometryJobInstruction instructions[2];
        // The buffer has 64 bytes and each range is 8 long. The first ends at 24 and fits; the
        // second would end at 68 and cannot be mapped.
        const uint32_t offsets[2] = {16, 60};
        for (int i = 0; i < 2; ++i)
        {
            data[i].fill = uint8_t(0xA0 + i);
            data[i].runs = &runs;
            instructions[i].fence = fences[i];
            instructions[i].data = &data[i];
            instructions[i].vertexBuffer = buffer;
            instructions[i].vertexOffset = offsets[i];
            instructions[i].vertexSize = 8;
        }
        device.ScheduleGeometryJobsInternal(&FillJob, instructions, 2);
        // Has to come before the checks, which read what the jobs wrote.
        device.EndGeometryJobFrame();
        CHECK_EQUAL(2, runs.load());
        CHECK(data[0].sawVertices);
        CHECK(!data[1].sawVertices);
        // Only the mapped range is closed; every id is freed.
        CHECK_EQUAL(2u, device.CountOf("BeginBufferWrite"));
        CHECK_EQUAL(1u, device.CountOf("EndBufferWrite"));
        CHECK(!ids.Exists(fences[0]) && !ids.Exists(fences[1]));
        // Maps the range again to read it back. This comes after the counts above because it adds
        // another BeginBufferWrite.
        const uint8_t* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(buffer, 16, 8));
        CHECK(bytes != nullptr && bytes[0] == 0xA0 && bytes[7] == 0xA0);
        device.DeleteBuffer(buffer);
    }

    TEST(CompareJobs_PutsTheMostVertexDataFirst)
    {
        TestJobData small, large;
        small.vertexAmount = 4;
        large.vertexAmount = 40;
        GeometryJobInstruction a, b;
        a.data = &large;
        b.data = &small;
        CHECK(GeometryJobTasks::CompareJobs(a, b));
        CHECK(!GeometryJobTasks::CompareJobs(b, a));
        // A job does not come before itself, which a sort needs from its comparison.
        CHECK(!GeometryJobTasks::CompareJobs(a, a));
    }
}
