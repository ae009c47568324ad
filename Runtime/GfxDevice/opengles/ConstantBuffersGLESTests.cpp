/*
 * Checks the constant buffers' shadow copies, their lookup by name and size, write limits,
 * bindings and statistics through the calls a fake driver records. Most checks go through
 * UploadSizes, which runs one UpdateBuffers on an emptied call record, so it both reports the
 * pending uploads and uses them up. Statistics are compared with the total read before the test,
 * since that counter is shared by the whole process.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ExternalAllocationsGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

SUITE(ConstantBuffersGLES)
{
    struct ConstantBuffersFixture : FakeApiFixtureGLES
    {
        ConstantBuffersFixture() : trackedBefore(gles::GetExternalAllocatedBytes())
        {
            // Comes before the buffers are constructed, since they keep a reference to the api it
            // sets up.
            Init();
            buffers = new ConstantBuffersGLES(api);
        }
        ~ConstantBuffersFixture() { delete buffers; }

        // Sizes of the uploads of one UpdateBuffers.
        std::vector<int64_t> UploadSizes()
        {
            driver.ClearCalls();
            buffers->UpdateBuffers();
            std::vector<int64_t> sizes;
            // glBufferSubData takes target, offset and size, so args[2] is the byte count.
            for (const FakeCallGLES& call : driver.Calls("glBufferSubData"))
                sizes.push_back(call.args[2]);
            return sizes;
        }

        size_t trackedBefore;
        ConstantBuffersGLES* buffers = nullptr;
    };

    TEST_FIXTURE(ConstantBuffersFixture, ChangedShadowIsUploadedOnce_EqualBytesUploadNothing)
    {
        buffers->SetCBInfo(7, 64);
        CHECK_EQUAL(1u, unsigned(UploadSizes().size())); // new buffers start dirty
        CHECK(UploadSizes().empty());

        const float zero[4] = {};
        const uint8_t value[16] = { 9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3 };
        // A new shadow copy is all zeros, so writing zeros changes nothing, through memcmp for 16
        // bytes and through the word comparison for 4.
        buffers->SetCBConstant(0, 16, zero, 16);
        buffers->SetCBConstant(0, 0, zero, 4);
        CHECK(UploadSizes().empty());

        struct Case
        {
            int offset;
            int size;
        };
        // Covers a block in the middle, the last word (60 + 4 = 64) and a single byte. Each writes
        // a 9 first where a zero stood, so the first write is a change and its repeat is not.
        const Case writes[] = { { 16, 16 }, { 60, 4 }, { 0, 1 } };
        for (const Case& write : writes)
        {
            buffers->SetCBConstant(0, write.offset, value, write.size);
            CHECK_EQUAL(1u, unsigned(UploadSizes().size()));
            buffers->SetCBConstant(0, write.offset, value, write.size);
            CHECK(UploadSizes().empty());
        }
    }

    TEST_FIXTURE(ConstantBuffersFixture, BuffersAreKeyedOnNameAndFullSize)
    {
        // 65,536 bytes is the largest block the software driver offers; it
        // must neither wrap to 0 nor meet a 0-byte buffer of the same name.
        buffers->SetCBInfo(3, 65536);
        buffers->SetCBInfo(3, 0);
        // The repeated pair adds no entry, which is why four calls leave a count of 3.
        buffers->SetCBInfo(3, 65536);
        buffers->SetCBInfo(4, 65536);
        CHECK_EQUAL(3, buffers->GetCount());
        CHECK_EQUAL(0, buffers->FindAndBindCB(3, -1, 65536));
        CHECK_EQUAL(1, buffers->FindAndBindCB(3, -1, 0));
        CHECK_EQUAL(2, buffers->FindAndBindCB(4, -1, 65536));
        CHECK_EQUAL(-1, buffers->FindAndBindCB(4, -1, 16));

        // The empty buffer starts dirty like the others, so it shows up as an upload of 0 bytes.
        const std::vector<int64_t> sizes = UploadSizes();
        CHECK_EQUAL(3u, unsigned(sizes.size()));
        if (sizes.size() == 3)
        {
            CHECK_EQUAL(65536, sizes[0]);
            CHECK_EQUAL(0, sizes[1]);
            CHECK_EQUAL(65536, sizes[2]);
        }
        CHECK_EQUAL(trackedBefore + 2 * 65536, gles::GetExternalAllocatedBytes());
    }

    TEST_FIXTURE(ConstantBuffersFixture, WritesOutsideTheBuffer_AreRefusedAndReportedOncePerBuffer)
    {
        buffers->SetCBInfo(1, 32);
        buffers->SetCBInfo(2, 32);
        // Uses up the uploads that new buffers start with, so the empty result after the refused
        // writes means that none of them marked a buffer dirty.
        UploadSizes();
        const uint8_t bytes[64] = { 1 };
        // Only two messages are expected for six refused writes: one for each buffer, worded after
        // its first bad write.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "GLES: constant buffer write of 4 bytes at offset 32 exceeds its 32 bytes");
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "GLES: constant buffer write of 64 bytes at offset 0 exceeds its 32 bytes");
        struct Case
        {
            int index;
            int offset;
            int size;
        };
        // 32 + 4 and 29 + 4 both pass the end at 32, and -4 lies before the start. Indices 5 and
        // -1 name no buffer and are ignored without a message.
        const Case refused[] = { { 0, 32, 4 }, { 0, 29, 4 }, { 0, -4, 4 }, { 1, 0, 64 }, { 5, 0, 4 }, { -1, 0, 4 } };
        for (const Case& c : refused)
            buffers->SetCBConstant(c.index, c.offset, bytes, c.size);
        CHECK(UploadSizes().empty());
        // 28 + 4 ends exactly at the limit, and a buffer that has refused writes still accepts
        // good ones. The leading 1 in bytes makes this a change.
        buffers->SetCBConstant(0, 28, bytes, 4);
        CHECK_EQUAL(1u, unsigned(UploadSizes().size()));
    }

    TEST_FIXTURE(ConstantBuffersFixture, BoundBuffersAreBoundAtTheirIndexUntilReset)
    {
        buffers->SetCBInfo(1, 16);
        buffers->SetCBInfo(2, 16);
        CHECK_EQUAL(1, buffers->FindAndBindCB(2, 5, 16));
        CHECK_EQUAL(0, buffers->FindAndBindCB(1, -1, 16)); // a lookup alone binds nothing
        UploadSizes();
        // The record now holds the binds of that single update, and only the buffer given binding
        // 5 may appear.
        const std::vector<FakeCallGLES> binds = driver.Calls("glBindBufferBase");
        CHECK_EQUAL(1u, unsigned(binds.size()));
        if (binds.size() == 1)
        {
            CHECK_EQUAL(GL_UNIFORM_BUFFER, binds[0].args[0]);
            CHECK_EQUAL(5, binds[0].args[1]);
            CHECK_EQUAL(int64_t(buffers->GetBuffer(1).buffer), binds[0].args[2]);
        }
        // UpdateBuffers asks for the binding again, but no GL call follows while the buffer is
        // still bound there.
        UploadSizes();
        CHECK_EQUAL(0, driver.Count("glBindBufferBase")); // already in place

        buffers->ResetBinds();
        CHECK_EQUAL(-1, buffers->GetBuffer(1).bindIndex);
    }

    TEST_FIXTURE(ConstantBuffersFixture, Clear_DeletesEveryBufferAndItsStatistics)
    {
        buffers->SetCBInfo(1, 16);
        buffers->SetCBInfo(2, 48);
        driver.ClearCalls();
        // The fixture's destructor runs Clear once more, which finds an empty list.
        buffers->Clear();
        CHECK_EQUAL(0, buffers->GetCount());
        CHECK_EQUAL(2, driver.Count("glDeleteBuffers"));
        CHECK_EQUAL(trackedBefore, gles::GetExternalAllocatedBytes());
    }
}
