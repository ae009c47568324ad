// Streams 10 000 chunks of 64 vertices of 32 bytes per frame through the
// shared-buffer mode on the null device (host-memory buffers), beside a
// plain copy of the same bytes into one block. Registered in the performance
// list: it prints both rates and their ratio (the target is at least 0.5).
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
    const int kChunks = 10000;
    const int kVertices = 64;
    const int kStride = 32;
    const int kFrames = 40;

    double Seconds(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

PERFORMANCE_TEST(DynamicVBO_StreamingChunks_AgainstPlainCopy)
{
    std::vector<uint8_t> source(kVertices * kStride, 0x5A);
    std::vector<uint8_t> block(size_t(kChunks) * source.size(), 0);
    GfxDeviceNull device;
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1024 * 1024, 64 * 1024);

    // Frames alternate between the two, and each keeps its best frame: the
    // machine's other work weighs on neither.
    double bestVBO = 1e30;
    double bestCopy = 1e30;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        auto start = std::chrono::steady_clock::now();
        for (int chunk = 0; chunk < kChunks; ++chunk)
        {
            DynamicVBOChunkHandle handle = vbo.AllocateHandle();
            if (!vbo.GetChunk(kStride, kVertices, 0, kPrimitiveTriangles, &handle))
                break;
            memcpy(handle.vbPtr, source.data(), source.size());
            vbo.ReleaseChunk(handle, kVertices, 0);
        }
        // The first frame creates the buffers.
        if (frame > 0)
            bestVBO = std::min(bestVBO, Seconds(start));
        vbo.SwapBuffers(DynamicVBO::NextFrame());

        start = std::chrono::steady_clock::now();
        for (int chunk = 0; chunk < kChunks; ++chunk)
            memcpy(block.data() + size_t(chunk) * source.size(), source.data(), source.size());
        bestCopy = std::min(bestCopy, Seconds(start));
    }
    CHECK(block[block.size() - 1] == 0x5A);
    std::printf("DynamicVBO streaming: %.3f ms per frame, plain copy %.3f ms, ratio %.2f\n", bestVBO * 1000.0, bestCopy * 1000.0,
                bestVBO > 0 ? bestCopy / bestVBO : 0.0);
}
