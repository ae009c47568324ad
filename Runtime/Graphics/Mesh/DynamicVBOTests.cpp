#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>

SUITE(DynamicVBOTests)
{
    TEST(Chunk_IsWrittenCommittedAndKeptUntilTheFrameEnds)
    {
        HeapDynamicVBO vbo;
        DynamicVBOChunkHandle handle = vbo.AllocateHandle();
        CHECK(vbo.IsHandleValid(handle));
        CHECK(handle.vbPtr == nullptr);
        CHECK(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &handle));
        memset(handle.vbPtr, 0x5A, 16 * 4);
        uint16_t* indices = static_cast<uint16_t*>(handle.ibPtr);
        indices[5] = 3;
        vbo.ReleaseChunk(handle, 3, 6);
        const HeapDynamicVBO::Chunk* chunk = vbo.HandleToChunk(handle);
        CHECK(chunk != nullptr);
        if (chunk != nullptr)
        {
            CHECK_EQUAL(3u, chunk->vertexCount);
            CHECK_EQUAL(6u, chunk->indexCount);
            CHECK(chunk->committed);
            CHECK_EQUAL(0x5A, chunk->vertices[47]);
        }
        vbo.SwapBuffers(1);
        CHECK(!vbo.IsHandleValid(handle));
        CHECK(vbo.HandleToChunk(handle) == nullptr);
        CHECK(!vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &handle));
    }

    TEST(GetChunk_RefusesZeroStrideAndHugeSizes)
    {
        HeapDynamicVBO vbo;
        DynamicVBOChunkHandle handle = vbo.AllocateHandle();
        CHECK(!vbo.GetChunk(0, 4, 0, kPrimitiveTriangles, &handle));
        CHECK(!vbo.GetChunk(0xFFFFFFFFu, 0xFFFFFFFFu, 0, kPrimitiveTriangles, &handle));
        CHECK(handle.vbPtr == nullptr && handle.ibPtr == nullptr);
        CHECK(!vbo.GetChunk(16, 4, 0, kPrimitiveTriangles, nullptr));
        CHECK(vbo.GetChunk(16, 4, 0, kPrimitivePoints, &handle));
        CHECK(handle.ibPtr == nullptr);
    }

    TEST(ReleaseChunk_NeverCommitsMoreThanReserved)
    {
        HeapDynamicVBO vbo;
        DynamicVBOChunkHandle handle = vbo.AllocateHandle();
        CHECK(vbo.GetChunk(8, 4, 4, kPrimitiveLines, &handle));
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Dynamic geometry chunk released with more vertices or indices than reserved");
        vbo.ReleaseChunk(handle, 10, 2);
        const HeapDynamicVBO::Chunk* chunk = vbo.HandleToChunk(handle);
        CHECK(chunk != nullptr && chunk->vertexCount == 4 && chunk->indexCount == 2);
    }
}
