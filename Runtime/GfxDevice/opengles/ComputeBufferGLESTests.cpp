/*
 * Exercises the compute buffers and the gles:: resource and constant buffer helpers against a fake
 * GL driver that logs calls by name and argument. Tests share one pattern: create buffers, set the
 * host's barrier counter or a buffer's write stamp by hand, run one operation, then check the
 * logged calls, the pending barrier bits and the stamps. A stamp newer than a barrier's last stamp
 * means a reader still owes that barrier. The call log accumulates, so it is cleared between steps
 * wherever a later count must not include earlier calls. Pool frames are advanced to age buffers,
 * because recent use decides between writing in place and taking fresh storage.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/ComputeConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeResourcesGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/testing/ComputeFakeFixtureGLES.h"
#include <climits>
#include <cstring>
#include <string>
#include <vector>

SUITE(ComputeBufferGLES)
{
    // Adds short forms of creating and binding to the shared fake device, so that the log holds
    // just the calls of the step under test.
    struct BufferFixture : ComputeFakeFixtureGLES
    {
        // Creates the buffer and drops the calls that took, so a test can count from zero. The
        // defaults give 16 x 4 = 64 bytes, the size several tests rely on. The result is null if
        // the creation was refused.
        ComputeBufferGLES* Make(uint32_t id, size_t count = 16, size_t stride = 4, uint32_t flags = 0)
        {
            buffers->Create(ComputeBufferID(id), count, stride, flags);
            driver.ClearCalls();
            return buffers->Find(ComputeBufferID(id));
        }

        // Binds without recording a render and returns what was logged meanwhile; an empty string
        // means the bind reported nothing. Earlier driver calls are cleared first, so afterwards
        // the log describes this bind alone.
        std::string Bind(uint32_t id, int bind, int counterBinding, int counterOffset, bool clearCounter, bool written)
        {
            ComputeBufferCounter counter;
            counter.bindpoint = counterBinding;
            counter.offset = counterOffset;
            logtest::LogCapture capture;
            driver.ClearCalls();
            buffers->Bind(ComputeBufferID(id), bind, counter, clearCounter, false, written);
            return capture.Text();
        }

        // The buffer bound last at an indexed GL target, or -1.
        int64_t LastIndexedBind(GLenum target) const
        {
            // Arguments of glBindBufferBase are target, index and buffer name, in that order. The
            // loop runs to the end of the log, so a later bind to the same target overrides an
            // earlier one, whatever its index.
            int64_t name = -1;
            for (const FakeCallGLES& call : driver.Calls("glBindBufferBase"))
                if (call.args[0] == int64_t(target))
                    name = call.args[2];
            return name;
        }
    };

    TEST_FIXTURE(BufferFixture, Create_ZeroFillsAMappedPoolBufferAndKeepsAnExistingRecord)
    {
        buffers->Create(ComputeBufferID(3), 8, 16, ComputeBufferGLES::kIndirectArguments);
        ComputeBufferGLES* buffer = buffers->Find(ComputeBufferID(3));
        REQUIRE CHECK(buffer != nullptr);
        CHECK_EQUAL(DataBufferGLES::kComputeData, buffer->dataBuffer->GetUsage());
        // 8 elements of 16 bytes make 128.
        CHECK_EQUAL(128, buffer->dataBuffer->GetSize());
        CHECK_EQUAL(-1, buffer->counterBinding);
        CHECK_EQUAL(0u, unsigned(buffer->writeStamp));
        CHECK_EQUAL(1, driver.Count("glUnmapBuffer"));
        for (int i = 0; i < 128; ++i)
            CHECK_EQUAL(0, int(driver.mappedBytes[size_t(i)]));
        // The byte just past the buffer still has its filler value, so the zero fill stopped at
        // exactly 128 bytes.
        CHECK_EQUAL(0xCD, int(driver.mappedBytes[128]));

        // The second creation asks for 4 bytes under the same ID; the record and its 128 bytes
        // must survive, since callers may hold the pointer.
        buffers->Create(ComputeBufferID(3), 1, 4, 0);
        CHECK(buffers->Find(ComputeBufferID(3)) == buffer);
        CHECK_EQUAL(128, buffer->dataBuffer->GetSize());

        buffers->Destroy(ComputeBufferID(3));
        CHECK(buffers->Find(ComputeBufferID(3)) == nullptr);
    }

    TEST_FIXTURE(BufferFixture, Create_RefusesSizesBeyondIntMakesEmptyOnesAndDoesNothingWithoutCompute)
    {
        {
            logtest::LogCapture capture;
            // INT_MAX / 4 + 1 is 536870912 elements; at 4 bytes they need 2147483648 bytes, one
            // more than an int can hold. The product has to be checked before it is narrowed to
            // the pool's int size.
            buffers->Create(ComputeBufferID(1), size_t(INT_MAX) / 4 + 1, 4, 0);
            CHECK(capture.Text().find("too large") != std::string::npos);
        }
        CHECK(buffers->Find(ComputeBufferID(1)) == nullptr);
        // An empty buffer is made without mapping an empty range.
        buffers->Create(ComputeBufferID(3), 0, 4, 0);
        CHECK(buffers->Find(ComputeBufferID(3)) != nullptr);
        CHECK_EQUAL(0, driver.Count("glMapBufferRange"));
        driver.ClearCalls();
        // Without compute support a creation leaves no record and makes no GL call, so later
        // lookups of that ID find nothing.
        Caps().supportsComputeShaders = false;
        buffers->Create(ComputeBufferID(2), 4, 4, 0);
        CHECK(buffers->Find(ComputeBufferID(2)) == nullptr);
        CHECK(driver.calls.empty());
    }

    TEST_FIXTURE(BufferFixture, SetData_StampsTheBufferAndOwesABufferUpdateBarrier)
    {
        ComputeBufferGLES* buffer = Make(1);
        // Old enough to be written in place; a shader wrote it at stamp 3.
        for (int i = 0; i < 4; ++i)
            pool->AdvanceFrame();
        buffer->writeStamp = 3;
        host->counter = 5;
        const uint8_t bytes[64] = { 1, 2, 3 };
        buffers->SetData(ComputeBufferID(1), bytes, sizeof(bytes));
        const std::vector<FakeCallGLES> calls = CallsOf({ "glMemoryBarrier", "glBufferSubData" });
        // REQUIRE ends the test on failure, which keeps the indexing below from reading past a
        // shorter list.
        REQUIRE CHECK_EQUAL(2u, unsigned(calls.size()));
        // Stamp 3 is newer than the last update barrier, so that barrier must come before the
        // upload; otherwise the shader's earlier write and the new bytes would have no defined
        // order.
        CHECK_EQUAL(int64_t(Bits(gl::kBarrierBufferUpdate)), calls[0].args[0]);
        CHECK_EQUAL(64, calls[1].args[2]);
        // The immediate barrier advanced the counter to 6.
        CHECK_EQUAL(6u, unsigned(buffer->writeStamp));
        // The barrier issued ahead of the upload does not cover the upload itself, so the same bit
        // is left pending for later work.
        CHECK_EQUAL(Bits(gl::kBarrierBufferUpdate), host->pending);

        // Bound for reading: storage bits only while the stamp is newer than
        // the last storage barrier.
        host->pending = 0;
        Bind(1, 0, -1, 0, false, false);
        CHECK_EQUAL(Bits(gl::kBarrierShaderStorage), host->pending);
        host->pending = 0;
        // The stamp is also 6, and equal does not count as newer: the storage barrier already
        // covers the write, so the second read bind owes nothing.
        host->lastStamps[gl::kBarrierShaderStorage] = 6;
        Bind(1, 0, -1, 0, false, false);
        CHECK_EQUAL(0u, host->pending);
    }

    // 16 bytes cannot take 256, so the record stays and its pool buffer is swapped. A
    // DataBufferGLES pointer taken before SetData may therefore be stale afterwards.
    TEST_FIXTURE(BufferFixture, SetData_LargerThanTheBuffer_TakesAFreshBuffer)
    {
        ComputeBufferGLES* buffer = Make(1, 4, 4);
        DataBufferGLES* before = buffer->dataBuffer;
        std::vector<uint8_t> bytes(256, 7);
        buffers->SetData(ComputeBufferID(1), bytes.data(), bytes.size());
        CHECK(buffer->dataBuffer != before);
        CHECK(buffer->dataBuffer->GetSize() >= 256);
    }

    // A buffer draws used in the last frames takes fresh storage for new
    // data; the storage keeps the buffer's size, and what the data does not
    // cover is copied over from the old storage after its kernels' writes.
    TEST_FIXTURE(BufferFixture, SetData_OfARecentlyDrawnBuffer_KeepsItsSizeAndTheBytesPastTheData)
    {
        struct Case
        {
            size_t dataBytes;
            int copied;
        };
        // Each buffer has 256 x 4 = 1024 bytes, so the tail to copy is 1024 less the data: 1008,
        // 4, and nothing at all when the data covers the whole buffer.
        const Case cases[] = {{16, 1008}, {1020, 4}, {1024, 0}};
        uint32_t id = 1;
        for (const Case& test : cases)
        {
            ComputeBufferGLES* buffer = Make(id, 256, 4);
            for (int i = 0; i < 4; ++i)
                pool->AdvanceFrame();
            // The frames advanced above would allow a write in place; this fresh use is what
            // forces new storage.
            buffer->dataBuffer->RecordRender();
            // A kernel wrote it after the last update barrier.
            host->counter += 5;
            // Moving the counter by 5 and stamping 2 below it puts the stamp 3 above the counter's
            // value at the end of the previous round, so no barrier from that round can cover it.
            buffer->writeStamp = host->counter - 2;
            DataBufferGLES* before = buffer->dataBuffer;
            const std::vector<uint8_t> bytes(test.dataBytes, 7);
            buffers->SetData(ComputeBufferID(id), bytes.data(), bytes.size());
            CHECK(buffer->dataBuffer != before);
            CHECK(buffer->dataBuffer->GetSize() >= 1024);
            const std::vector<FakeCallGLES> copies = CallsOf({"glCopyBufferSubData"});
            CHECK_EQUAL(test.copied == 0 ? 0u : 1u, unsigned(copies.size()));
            // A failed CHECK does not stop the test, so the size is tested again before copies[0]
            // is read.
            if (test.copied != 0 && copies.size() == 1)
            {
                // Read and write offsets are both the data's size: the tail keeps its position in
                // the new storage, and the copy does not touch the range the data fills.
                CHECK_EQUAL(int64_t(test.dataBytes), copies[0].args[2]);
                CHECK_EQUAL(int64_t(test.dataBytes), copies[0].args[3]);
                CHECK_EQUAL(int64_t(test.copied), copies[0].args[4]);
                // The kernels' writes are made visible to the copy first.
                const std::vector<FakeCallGLES> order = CallsOf({"glMemoryBarrier", "glCopyBufferSubData"});
                CHECK(order.size() >= 2 && order[0].name == "glMemoryBarrier");
            }
            uint8_t whole[1024];
            driver.ClearCalls();
            buffers->GetData(ComputeBufferID(id), whole, sizeof(whole));
            // GetData refuses a read larger than the buffer without mapping it, so one map for
            // 1024 bytes shows that the buffer still counts as its full size after a 16-byte
            // update.
            CHECK_EQUAL(1, driver.Count("glMapBufferRange"));
            // A new ID per case is needed because creating an existing one would hand back the
            // buffer of the previous round.
            ++id;
        }
    }

    TEST_FIXTURE(BufferFixture, GetData_PaysAnOwedUpdateBarrierThenReads)
    {
        ComputeBufferGLES* buffer = Make(1);
        // Any stamp above the last update barrier's makes the read owe that barrier; without it
        // the map could show bytes from before the shader's write.
        buffer->writeStamp = 3;
        memset(driver.mappedBytes.data(), 0x5A, 64);
        uint8_t out[64] = {};
        buffers->GetData(ComputeBufferID(1), out, sizeof(out));
        const std::vector<FakeCallGLES> calls = CallsOf({ "glMemoryBarrier", "glMapBufferRange" });
        REQUIRE CHECK_EQUAL(2u, unsigned(calls.size()));
        CHECK_EQUAL(int64_t(Bits(gl::kBarrierBufferUpdate)), calls[0].args[0]);
        CHECK_EQUAL(int64_t(GL_MAP_READ_BIT), calls[1].args[3]);
        CHECK_EQUAL(0x5A, int(out[63]));

        // More than the buffer holds, or a failed map, leaves dest alone.
        uint8_t untouched[128] = {};
        // Asks for 128 bytes of a 64-byte buffer.
        buffers->GetData(ComputeBufferID(1), untouched, sizeof(untouched));
        // With no bytes behind it the fake's map fails, so this read has a valid size and still
        // must not write to dest.
        driver.mappedBytes.clear();
        buffers->GetData(ComputeBufferID(1), untouched, 16);
        CHECK_EQUAL(0, int(untouched[0]));
    }

    TEST_FIXTURE(BufferFixture, Bind_WrittenBufferIsStampedAheadAndIndirectOnesOweTheCommandBarrier)
    {
        ComputeBufferGLES* buffer = Make(1, 4, 16, ComputeBufferGLES::kIndirectArguments);
        host->counter = 7;
        Bind(1, 3, -1, 0, false, true);
        // The stamp is the counter plus one, 7 + 1 = 8. Barriers issued so far have stamps of at
        // most 7, so none of them can pass for one that came after this write.
        CHECK_EQUAL(8u, unsigned(buffer->writeStamp));
        CHECK_EQUAL(int64_t(buffer->dataBuffer->GetBuffer()), LastIndexedBind(GL_SHADER_STORAGE_BUFFER));
        // The buffer had no earlier write, so binding it as an output owes nothing yet.
        CHECK_EQUAL(0u, host->pending);

        Bind(1, 3, -1, 0, false, false);
        // The read bind now finds stamp 8 uncovered. The storage bit is owed for shader reads, and
        // the indirect flag adds the command bit because the same bytes may also feed a draw or
        // dispatch.
        CHECK_EQUAL(Bits(gl::kBarrierShaderStorage) | Bits(gl::kBarrierCommand), host->pending);

        // Neither ID 0 nor an ID without a record reaches the driver, and ID 0 is not reported
        // either.
        CHECK_EQUAL("", Bind(0, 3, -1, 0, false, true));
        CHECK(driver.calls.empty());
        Bind(99, 3, -1, 0, false, true);
        CHECK(driver.calls.empty());
    }

    TEST_FIXTURE(BufferFixture, Counter_IsBoundInItsZeroFilledBufferAndClearedOnRequest)
    {
        ComputeBufferGLES* buffer = Make(1);
        // Binding 7 is the last of the eight, and 1020 is the last offset at which a 4-byte
        // counter fits into 1024 bytes, so this is the upper corner of the accepted range.
        CHECK_EQUAL("", Bind(1, 0, 7, 1020, true, true));
        DataBufferGLES* counters = buffers->GetCounterBuffer(7);
        REQUIRE CHECK(counters != nullptr);
        CHECK_EQUAL(1024, counters->GetSize());
        CHECK_EQUAL(DataBufferGLES::kComputeCounters, counters->GetUsage());
        CHECK_EQUAL(7, buffer->counterBinding);
        CHECK_EQUAL(1020, buffer->counterOffset);
        CHECK_EQUAL(int64_t(counters->GetBuffer()), LastIndexedBind(GL_ATOMIC_COUNTER_BUFFER));
        const std::vector<FakeCallGLES> clears = driver.Calls("glClearBufferSubData");
        REQUIRE CHECK(!clears.empty());
        // The last clear is the one that was asked for: 4 bytes at the counter's own offset,
        // leaving other counters in the shared buffer alone.
        CHECK_EQUAL(1020, clears.back().args[2]);
        CHECK_EQUAL(4, clears.back().args[3]);

        Bind(1, 0, 7, 16, false, true);
        // With clearCounter false the counter keeps its value from earlier dispatches, and the
        // counter buffer of binding 7 is reused rather than made again.
        CHECK_EQUAL(0, driver.Count("glClearBufferSubData"));
        CHECK(buffers->GetCounterBuffer(7) == counters);
    }

    TEST_FIXTURE(BufferFixture, Counter_OutsideTheEightBuffersOfA1024Bytes_IsRefused)
    {
        ComputeBufferGLES* buffer = Make(1);
        struct Case
        {
            int binding, offset;
        };
        // 8 is the first binding past the end, and a counter at 1021 would end at byte 1025 of
        // 1024. The other two cases lie far outside.
        const Case cases[] = { { 8, 0 }, { 100, 0 }, { 0, 1021 }, { 0, 4096 } };
        for (const Case& c : cases)
        {
            const std::string logged = Bind(1, 0, c.binding, c.offset, true, true);
            CHECK(logged.find("out of range") != std::string::npos);
            CHECK_EQUAL(-1, LastIndexedBind(GL_ATOMIC_COUNTER_BUFFER));
            CHECK_EQUAL(0, driver.Count("glClearBufferSubData"));
            // The refused counter is not remembered, so a later CopyCount does not read from a
            // place that was not bound.
            CHECK_EQUAL(-1, buffer->counterBinding);
        }
        // A negative binding or offset means no counter at all.
        CHECK_EQUAL("", Bind(1, 0, -1, 0, true, true));
        CHECK_EQUAL("", Bind(1, 0, 2, -1, true, true));
        // A bind without a counter must not allocate the shared buffer of its binding as a side
        // effect.
        CHECK(buffers->GetCounterBuffer(2) == nullptr);
    }

    TEST_FIXTURE(BufferFixture, CopyCount_CopiesFourCounterBytesOnlyFromABufferWithACounter)
    {
        Make(1);
        Make(2);
        // Buffer 1 has not been bound with a counter yet, so there is no count to copy and the
        // call does nothing.
        buffers->CopyCount(ComputeBufferID(1), ComputeBufferID(2), 8);
        CHECK(driver.calls.empty());

        Bind(1, 0, 3, 12, false, true);
        driver.ClearCalls();
        buffers->CopyCount(ComputeBufferID(1), ComputeBufferID(2), 8);
        const std::vector<FakeCallGLES> copies = driver.Calls("glCopyBufferSubData");
        REQUIRE CHECK_EQUAL(1u, unsigned(copies.size()));
        // The source offset 12 is the counter's place in the shared counter buffer, and 8 is the
        // requested place in the destination buffer.
        CHECK_EQUAL(12, copies[0].args[2]);
        CHECK_EQUAL(8, copies[0].args[3]);
        CHECK_EQUAL(4, copies[0].args[4]);
        // The counter was written by a shader: both barriers are paid first.
        const std::vector<FakeCallGLES> barriers = driver.Calls("glMemoryBarrier");
        REQUIRE CHECK_EQUAL(2u, unsigned(barriers.size()));
        CHECK_EQUAL(int64_t(Bits(gl::kBarrierBufferUpdate)), barriers[0].args[0]);
        CHECK_EQUAL(int64_t(Bits(gl::kBarrierAtomicCounter)), barriers[1].args[0]);

        driver.ClearCalls();
        logtest::LogCapture capture;
        // The destination holds 64 bytes and 62 + 4 = 66, so the whole copy is refused instead of
        // being cut short.
        buffers->CopyCount(ComputeBufferID(1), ComputeBufferID(2), 62);
        CHECK_EQUAL(0, driver.Count("glCopyBufferSubData"));
        CHECK(capture.Text().find("outside the buffer") != std::string::npos);
    }

    TEST_FIXTURE(BufferFixture, DrawIndirect_RunsTheDrawWorkWithTheCommandBarrierMask)
    {
        ComputeBufferGLES* buffer = Make(4, 4, 4, ComputeBufferGLES::kIndirectArguments);
        // ID 5 has no record, so the call returns before the host's pre-draw work as well as
        // before any GL call.
        buffers->DrawIndirect(kPrimitiveTriangles, ComputeBufferID(5), 0);
        CHECK(driver.calls.empty());
        CHECK_EQUAL(0, host->beforeDrawCalls);

        host->pending = Bits(gl::kBarrierCommand);
        buffers->DrawIndirect(kPrimitiveTriangles, ComputeBufferID(4), 16);
        CHECK_EQUAL(1, host->beforeDrawCalls);
        const std::vector<FakeCallGLES> calls = CallsOf({ "glMemoryBarrier", "glBindBuffer", "glDrawArraysIndirect" });
        REQUIRE CHECK_EQUAL(3u, unsigned(calls.size()));
        // The pending command barrier has to precede the draw, since GL fetches the arguments from
        // the buffer when the draw runs.
        CHECK_EQUAL(int64_t(Bits(gl::kBarrierCommand)), calls[0].args[0]);
        CHECK_EQUAL(int64_t(GL_DRAW_INDIRECT_BUFFER), calls[1].args[0]);
        CHECK_EQUAL(int64_t(buffer->dataBuffer->GetBuffer()), calls[1].args[1]);
        CHECK_EQUAL(16, calls[2].args[1]);
    }

    TEST_FIXTURE(BufferFixture, DrawIndirect_ArgumentsAKernelWroteOweTheCommandBarrier)
    {
        Make(4, 4, 4, ComputeBufferGLES::kIndirectArguments);
        // Written as a kernel output, not bound again before the draw.
        Bind(4, 0, -1, -1, false, true);
        driver.ClearCalls();
        // Nothing has been put into the pending mask by a read bind, so the draw itself must
        // compare the argument buffer's stamp with the last command barrier.
        buffers->DrawIndirect(kPrimitiveTriangles, ComputeBufferID(4), 0);
        const std::vector<FakeCallGLES> barriers = driver.Calls("glMemoryBarrier");
        REQUIRE CHECK_EQUAL(1u, unsigned(barriers.size()));
        CHECK_EQUAL(int64_t(Bits(gl::kBarrierCommand)), barriers[0].args[0]);

        // Arguments only the CPU wrote owe nothing.
        Make(5, 4, 4, ComputeBufferGLES::kIndirectArguments);
        // Its write stamp is still 0, which no barrier stamp is older than.
        buffers->DrawIndirect(kPrimitiveTriangles, ComputeBufferID(5), 0);
        CHECK_EQUAL(0, driver.Count("glMemoryBarrier"));
        CHECK_EQUAL(1, driver.Count("glDrawArraysIndirect"));
    }

    TEST_FIXTURE(BufferFixture, Resources_BindRecordedTexturesOnTheirUnitsWithTheirSamplers)
    {
        host->textures[10].name = 41;
        // A stamp above the last texture fetch barrier marks the texture as written by a shader,
        // which is why binding it for sampling leaves that bit pending.
        host->textures[10].writeStamp = 2;
        host->textures[10].dimension = kTexDim3D;
        const TextureID textures[] = { TextureID(10), TextureID(11), TextureID() };
        const TextureDimension dims[] = { kTexDim3D, kTexDim2D, kTexDim2D };
        // The texture unit is taken from the low 16 bits, so 0x00050003 binds on unit 3. The
        // sampler is taken from the high 16 bits of its word, so 2u << 16 selects 2.
        const int units[] = { 0x00050003, 1, 2 };
        const uint32_t samplers[] = { 2u << 16, 0, 0 };
        gles::UpdateComputeResources(api, *host, *buffers, 3, textures, dims, units, samplers, 0, nullptr, nullptr,
                                     nullptr, 0, nullptr, nullptr, nullptr, nullptr);
        // The unknown ID and ID 0 bind nothing.
        const std::vector<FakeCallGLES> binds = driver.Calls("glBindTexture");
        REQUIRE CHECK_EQUAL(1u, unsigned(binds.size()));
        CHECK_EQUAL(int64_t(GL_TEXTURE_3D), binds[0].args[0]);
        CHECK_EQUAL(41, binds[0].args[1]);
        CHECK_EQUAL(3u, api.GetActiveTextureUnit());
        CHECK_EQUAL(2, host->lastSampler);
        CHECK_EQUAL(Bits(gl::kBarrierTextureFetch), host->pending);
    }

    TEST_FIXTURE(BufferFixture, Resources_ImageOutputsBindWriteOnlyImagesOfSupportedFormats)
    {
        const RenderTextureFormat argb32 = 0;
        host->textures[20] = { 50, kTexDim2D, 4, argb32 };
        host->counter = 9;
        const ComputeBufferID noBuffer[] = { ComputeBufferID() };
        const TextureID images[] = { TextureID(20) };
        // The flag bit makes this output an image instead of a buffer, and the rest of the word is
        // the image unit, here 2.
        const uint32_t bindings[] = { gles::kComputeImageBindingBit | 2 };
        const ComputeBufferCounter counters[1];
        gles::UpdateComputeResources(api, *host, *buffers, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                     nullptr, 1, noBuffer, images, bindings, counters);
        const std::vector<FakeCallGLES> binds = driver.Calls("glBindImageTexture");
        REQUIRE CHECK_EQUAL(1u, unsigned(binds.size()));
        const GLenum internalFormat = api.translate->GetRenderTextureFormatDesc(argb32, kTexColorSpaceLinear).internalFormat;
        // In the argument order of glBindImageTexture: unit 2, texture 50, level 0, layered, layer
        // 0, write-only, format.
        const int64_t expected[] = { 2, 50, 0, GL_TRUE, 0, GL_WRITE_ONLY, int64_t(internalFormat) };
        CHECK_ARRAY_EQUAL(expected, binds[0].args.data(), 7);
        // Image outputs are stamped like written buffers, one ahead of the counter: 9 + 1 = 10.
        CHECK_EQUAL(10u, unsigned(host->textures[20].writeStamp));
        CHECK_EQUAL(Bits(gl::kBarrierShaderImageAccess), host->pending);

        // A depth format cannot be stored into: reported, unbound, unstamped.
        host->textures[20].format = 1;
        driver.ClearCalls();
        logtest::LogCapture capture;
        gles::SetImageTexture(api, *host, TextureID(20), 2);
        CHECK(capture.Text().find("Bad render texture format for random writes: Not supported as GL image unit format.") !=
              std::string::npos);
        CHECK(driver.calls.empty());
        CHECK_EQUAL(10u, unsigned(host->textures[20].writeStamp));
        // No record: nothing at all.
        gles::SetImageTexture(api, *host, TextureID(21), 2);
        // The capture still holds the one message of the depth format, so a count of 1 means the
        // unknown ID added none.
        CHECK_EQUAL(1u, unsigned(capture.Count()));
    }

    TEST_FIXTURE(BufferFixture, Resources_InputsRecordTheirUseOutputsAreStamped)
    {
        ComputeBufferGLES* in = Make(1);
        ComputeBufferGLES* out = Make(2);
        // One frame on, a buffer that is not used has a render age of 1, which lets the checks
        // below tell recorded use from none.
        pool->AdvanceFrame();
        const ComputeBufferID inIds[] = { ComputeBufferID(1) };
        const ComputeBufferID outIds[] = { ComputeBufferID(2) };
        const int inBindings[] = { 4 };
        const uint32_t outBindings[] = { 5 };
        const ComputeBufferCounter counters[1];
        gles::UpdateComputeResources(api, *host, *buffers, 0, nullptr, nullptr, nullptr, nullptr, 1, inIds, inBindings,
                                     counters, 1, outIds, nullptr, outBindings, counters);
        // The input's age is back to 0, so a later SetData will treat it as in use. The output
        // keeps age 1 and gets a write stamp instead.
        CHECK_EQUAL(0u, in->dataBuffer->GetRenderAge());
        CHECK_EQUAL(0u, unsigned(in->writeStamp));
        CHECK_EQUAL(unsigned(host->counter + 1), unsigned(out->writeStamp));
        CHECK_EQUAL(1u, out->dataBuffer->GetRenderAge());
    }

    TEST_FIXTURE(BufferFixture, ConstantBuffers_UploadWhenDirtyAndBindAtTheirPoints)
    {
        const uint32_t sizes[] = { 32, 16, 16 };
        ConstantBufferHandle handles[3];
        gles::CreateComputeConstantBuffers(*pool, 3, sizes, handles);
        for (const ConstantBufferHandle& handle : handles)
            REQUIRE CHECK(handle.IsValid());
        CHECK_EQUAL(DataBufferGLES::kComputeConstants, static_cast<DataBufferGLES*>(handles[0].object)->GetUsage());

        uint8_t data[64] = {};
        const uint32_t offsets[] = { 0, 32, 48 };
        // Three ranges of 32, 16 and 16 bytes fill the 64 bytes of data without gaps. The negative
        // point leaves the middle buffer unbound.
        const int bindPoints[] = { 2, -1, 6 };
        // Let the new buffers age past the frames a draw may still read them.
        for (int i = 0; i < 4; ++i)
            pool->AdvanceFrame();
        driver.ClearCalls();
        gles::UpdateComputeConstantBuffers(api, *pool, 3, handles, 0x1, sizeof(data), data, sizes, offsets, bindPoints);
        // Mask 0x1 marks buffer 0 alone as dirty. The two counts are added because either GL call
        // is an acceptable way to upload. Buffer 2 is clean yet must still be bound, as checked
        // next.
        CHECK_EQUAL(1, driver.Count("glBufferSubData") + driver.Count("glBufferData"));
        CHECK_EQUAL(int64_t(static_cast<DataBufferGLES*>(handles[0].object)->GetBuffer()),
                    api.GetBufferBinding(ApiGLES::kUniformBufferSlots + 2));
        CHECK_EQUAL(int64_t(static_cast<DataBufferGLES*>(handles[2].object)->GetBuffer()),
                    api.GetBufferBinding(ApiGLES::kUniformBufferSlots + 6));

        // Bound for the dispatch just made: the next dirty update replaces it.
        ConstantBufferHandle before = handles[0];
        gles::UpdateComputeConstantBuffers(api, *pool, 3, handles, 0x1, sizeof(data), data, sizes, offsets, bindPoints);
        CHECK(handles[0] != before);

        // Bytes outside the data are refused.
        const uint32_t badOffsets[] = { 40, 32, 48 };
        {
            logtest::LogCapture capture;
            driver.ClearCalls();
            gles::UpdateComputeConstantBuffers(api, *pool, 3, handles, 0x1, sizeof(data), data, sizes, badOffsets,
                                               bindPoints);
            CHECK(capture.Text().find("outside its data") != std::string::npos);
            CHECK_EQUAL(0, driver.Count("glBufferSubData") + driver.Count("glBufferData"));
        }

        // Destroying also resets the handles, so the same array can be filled again below.
        gles::DestroyComputeConstantBuffers(*pool, 3, handles);
        for (const ConstantBufferHandle& handle : handles)
            CHECK(!handle.IsValid());

        Caps().supportsComputeShaders = false;
        gles::CreateComputeConstantBuffers(*pool, 3, sizes, handles);
        for (const ConstantBufferHandle& handle : handles)
            CHECK(!handle.IsValid());
    }
}
