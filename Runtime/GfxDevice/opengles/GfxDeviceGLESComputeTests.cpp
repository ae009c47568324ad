/*
 * Runs the device's compute operations mostly against a fake driver that records GL calls, and
 * once against a real one. The fixture makes programs, buffers and texture records through small
 * helpers, remembers them and removes them before the device goes. The tests then set outputs,
 * inputs or random-write slots, dispatch or draw, and compare the recorded calls, barrier state
 * and write stamps. Clearing the recorded calls just before the step under test keeps the set-up
 * out of the counts. The last test executes a kernel and reads its result back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/RenderTextureFormatLookup.h"
#include "Runtime/GfxDevice/opengles/ComputeResourcesGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Shaders/ComputeShaderRecords.h"
#include <cstring>
#include <string>
#include <vector>

// The core device as the compute side's host: its own barrier bookkeeping,
// texture records and draw work behind dispatches, indirect draws and
// random-write targets.
SUITE(ComputeDeviceGLES)
{
    // Each work group covers 64 indices, so a dispatch of 4 groups writes the values 0 to 255, one
    // per element.
    const char kIndexKernel[] = "#version 430\n"
                                "layout(local_size_x = 64) in;\n"
                                "layout(std430, binding = 0) buffer Out { uint values[]; };\n"
                                "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x; }\n";

    // Only ID 40 counts as a render texture; -1 is the answer for a texture that is none. The
    // image tests rely on this split between 40 and 41.
    RenderTextureFormat ARGB32RenderTextures(TextureID id) { return id.m_ID == 40 ? kRTFormatARGB32 : -1; }

    struct ComputeDeviceFixture : GfxDeviceGLESFixture
    {
        // This body runs before the base fixture's destructor, while the device can still release
        // what the test made. The device is null when creation failed or was never tried.
        ~ComputeDeviceFixture()
        {
            if (device != nullptr)
            {
                // The loop takes references because DestroyComputeProgram takes its handle by
                // reference.
                for (ComputeProgramHandle& program : programs)
                    device->DestroyComputeProgram(program);
                for (ComputeBufferID id : computeBuffers)
                    device->DestroyComputeBuffer(id);
            }
            // Texture records are found by ID through free functions, not through the device, so a
            // record left behind could show up in a later test. The query skips IDs that are
            // already gone.
            for (TextureID id : textures)
                if (gles::QueryTextureEntry(id) != nullptr)
                    gles::EraseTextureEntry(device->GetApi(), id, false);
        }

        ComputeProgramHandle Program(const char* text = kIndexKernel)
        {
            // The size excludes the terminating null. The handle is remembered even when creation
            // failed, so teardown also passes invalid handles to DestroyComputeProgram.
            programs.push_back(device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(text), strlen(text)));
            return programs.back();
        }

        ComputeBufferID Buffer(size_t count, uint32_t flags = 0)
        {
            const ComputeBufferID id = device->CreateComputeBufferID();
            // The stride is fixed at 4 bytes, one uint per element, so Buffer(256) asks for 1024
            // bytes.
            device->CreateComputeBuffer(id, count, 4, flags);
            computeBuffers.push_back(id);
            return id;
        }

        void Texture(uint32_t id, GLuint name)
        {
            textures.push_back(TextureID(id));
            // The GL name is simply written into the record and no GL texture is made, so the
            // number serves only to recognise the texture in recorded calls.
            gles::QueryOrCreateTextureEntry(TextureID(id))->name = name;
        }

        void Output(ComputeBufferID id, uint32_t binding)
        {
            const ComputeBufferCounter noCounter;
            // Only the output part is filled: one buffer with its binding and a default counter.
            // All other counts are 0, which is why their arrays may be null.
            device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1,
                                           &id, nullptr, nullptr, &binding, &noCounter);
        }

        void Input(ComputeBufferID id, int binding)
        {
            const ComputeBufferCounter noCounter;
            // The same buffer can be passed here after Output; it then counts as read, which is
            // what makes an earlier write owe a barrier.
            device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 1, &id, &binding, &noCounter, 0,
                                           nullptr, nullptr, nullptr, nullptr, nullptr);
        }

        GLbitfield Bits(gl::MemoryBarrierType type) const { return device->GetApi().translate->MemoryBarrierBits(type); }

        // Installs the format lookup for the life of the fixture, so the device sees ID 40 as a
        // render texture without a real one.
        ScopedHook<RenderTextureFormatLookup> lookup{gRenderTextureFormatLookupHook, &ARGB32RenderTextures};
        std::vector<ComputeProgramHandle> programs;
        std::vector<ComputeBufferID> computeBuffers;
        std::vector<TextureID> textures;
    };

    struct FakeComputeDeviceFixture : ComputeDeviceFixture
    {
        // The capabilities are read only after the device was created, thanks to the short
        // circuit. The result is kept in a field because the check that stops a test belongs in
        // the test body.
        FakeComputeDeviceFixture() { ready = CreateOnFakeDriver() && GetGraphicsCaps().supportsComputeShaders; }
        bool ready = false;
    };

    TEST_FIXTURE(FakeComputeDeviceFixture, RandomWriteIndexOutOfBounds_IsReportedAndLeavesTheSlots)
    {
        REQUIRE CHECK(ready);
        const ComputeBufferID buffer = Buffer(4);
        // A valid slot is filled first, so that the rejected calls have something they could
        // damage.
        device->SetRandomWriteTargetBuffer(1, buffer);
        {
            logtest::LogCapture capture;
            // One index is too high and one is negative, and each must produce its own report.
            device->SetRandomWriteTargetTexture(8, TextureID(40));
            device->SetRandomWriteTargetBuffer(-1, buffer);
            CHECK_EQUAL(2u, unsigned(capture.Count()));
            CHECK(capture.Text().find("Random write target index out of bounds") != std::string::npos);
        }
        // Slot 1 is still the highest, so neither rejected index was stored or moved the limit.
        CHECK_EQUAL(1, State().randomWriteTargets.GetHighestSlot());
        CHECK(device->HasActiveRandomWriteTarget());
        device->ClearRandomWriteTargets();
        CHECK(!device->HasActiveRandomWriteTarget());
        // Nothing is bound for a draw once the slots are cleared.
        driver.ClearCalls();
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        CHECK_EQUAL(0, driver.Count("glBindBufferBase") + driver.Count("glBindImageTexture"));
    }

    TEST_FIXTURE(FakeComputeDeviceFixture, RandomWriteTargets_ABufferInSlotTwoReplacesItsImageAtTheNextDraw)
    {
        REQUIRE CHECK(ready);
        Texture(40, 77);
        const ComputeBufferID buffer = Buffer(4);
        device->SetRandomWriteTargetTexture(2, TextureID(40));
        // Setting the slot binds nothing yet; this draw is what issues glBindImageTexture.
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        const std::vector<FakeCallGLES> images = driver.Calls("glBindImageTexture");
        REQUIRE CHECK_EQUAL(1u, unsigned(images.size()));
        // The slot number becomes the image unit, and 77 is the name given to the record above.
        CHECK_EQUAL(2, images[0].args[0]);
        CHECK_EQUAL(77, images[0].args[1]);
        // The draw wrote the image: its record carries the next stamp.
        CHECK(gles::QueryTextureEntry(TextureID(40))->writeStamp > 0);

        device->SetRandomWriteTargetBuffer(2, buffer);
        driver.ClearCalls();
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        CHECK_EQUAL(0, driver.Count("glBindImageTexture"));
        const ComputeBufferGLES* record = device->GetComputeBuffers()->Find(buffer);
        bool boundAtTwo = false;
        // A draw may bind other buffers with the same GL call, so the loop looks for one storage
        // binding at index 2 with this buffer's name and does not compare a count.
        for (const FakeCallGLES& call : driver.Calls("glBindBufferBase"))
            boundAtTwo |= call.args[0] == GL_SHADER_STORAGE_BUFFER && call.args[1] == 2 &&
                call.args[2] == int64_t(record->dataBuffer->GetBuffer());
        CHECK(boundAtTwo);
        // A write is stamped one past the current counter: with the counter at 5 the record holds
        // 6, which marks it as newer than the last barrier.
        CHECK_EQUAL(unsigned(State().barrierCounter + 1), unsigned(record->writeStamp));
    }

    TEST_FIXTURE(FakeComputeDeviceFixture, Images_OnlyRecordedRenderTexturesOfStorableFormatsAreBound)
    {
        REQUIRE CHECK(ready);
        Texture(40, 77);
        Texture(41, 78);
        // The flag bit marks the binding as an image and the rest is its unit, so this value means
        // image unit 3.
        const uint32_t imageUnit = 3u | gles::kComputeImageBindingBit;
        const TextureID outputs[] = { TextureID(40), TextureID(41), TextureID(42) };
        const ComputeBufferCounter noCounter;
        for (const TextureID& texture : outputs)
        {
            // A new capture for each texture starts the count from zero, so a message is charged
            // to the texture that caused it.
            logtest::LogCapture capture;
            device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1,
                                           nullptr, &texture, nullptr, &imageUnit, &noCounter);
            // 41 is recorded but no render texture; 42 has no record at all.
            CHECK_EQUAL(texture.m_ID == 41 ? 1u : 0u, unsigned(capture.Count()));
        }
        // Three textures were offered, but only 40 has both a record and a render texture format.
        const std::vector<FakeCallGLES> images = driver.Calls("glBindImageTexture");
        REQUIRE CHECK_EQUAL(1u, unsigned(images.size()));
        CHECK_EQUAL(3, images[0].args[0]);
        CHECK_EQUAL(77, images[0].args[1]);
    }

    TEST_FIXTURE(FakeComputeDeviceFixture, WriteThenReadDispatches_OneStorageBarrierBeforeTheSecond)
    {
        REQUIRE CHECK(ready);
        const ComputeProgramHandle program = Program();
        REQUIRE CHECK(program.IsValid());
        const ComputeBufferID buffer = Buffer(256);
        driver.ClearCalls();

        // The first dispatch has nothing to wait for. It leaves the buffer stamped as written, and
        // binding it as an input afterwards makes the second dispatch owe a storage barrier.
        Output(buffer, 0);
        device->DispatchComputeProgram(program, 4, 1, 1);
        Input(buffer, 0);
        device->DispatchComputeProgram(program, 4, 1, 1);

        const std::vector<FakeCallGLES> work = driver.Calls({ "glDispatchCompute", "glMemoryBarrier" });
        REQUIRE CHECK_EQUAL(3u, unsigned(work.size()));
        CHECK_EQUAL("glDispatchCompute", work[0].name);
        CHECK_EQUAL("glMemoryBarrier", work[1].name);
        // The comparison is exact, so a barrier that carried further bits along would fail here.
        CHECK_EQUAL(int64_t(Bits(gl::kBarrierShaderStorage)), work[1].args[0]);
        CHECK_EQUAL("glDispatchCompute", work[2].name);
        // The flush before the second dispatch has to empty the pending bits and put the default
        // mask back, or later draws would inherit the dispatch's state.
        CHECK_EQUAL(0u, State().pendingBarriers);
        CHECK_EQUAL(uint32_t(GfxDeviceGLES::kBarrierMaskDefault), device->GetBarrierMask());
    }

    TEST_FIXTURE(FakeComputeDeviceFixture, DrawIndirect_ArgumentsWrittenByAKernelGetTheCommandBarrierFirst)
    {
        REQUIRE CHECK(ready);
        const ComputeProgramHandle program = Program();
        // Four elements of 4 bytes make 16 bytes, the size of the four uints that
        // glDrawArraysIndirect reads.
        const ComputeBufferID arguments = Buffer(4, ComputeBufferGLES::kIndirectArguments);
        Output(arguments, 0);
        device->DispatchComputeProgram(program, 1, 1, 1);
        driver.ClearCalls();

        device->DrawNullGeometryIndirect(kPrimitiveTriangles, arguments, 0);
        const std::vector<FakeCallGLES> work = driver.Calls({ "glMemoryBarrier", "glDrawArraysIndirect" });
        REQUIRE CHECK_EQUAL(2u, unsigned(work.size()));
        // Only the command bit is tested, because the same barrier may carry other pending kinds.
        CHECK((work[0].args[0] & Bits(gl::kBarrierCommand)) != 0);
        CHECK_EQUAL("glDrawArraysIndirect", work[1].name);
        CHECK_EQUAL(uint32_t(GfxDeviceGLES::kBarrierMaskDefault), device->GetBarrierMask());

        // An ID without a buffer draws nothing.
        driver.ClearCalls();
        device->DrawNullGeometryIndirect(kPrimitiveTriangles, ComputeBufferID(999999), 0);
        CHECK(driver.calls.empty());
    }

    TEST_FIXTURE(ComputeDeviceFixture, WithoutComputeSupport_NothingIsMadeOrBound)
    {
        REQUIRE CHECK(CreateOnFakeDriver());
        // Support is switched off after the device was created, so the device exists and its
        // compute calls have to refuse by themselves.
        GetGraphicsCaps().supportsComputeShaders = false;
        CHECK(!Program().IsValid());
        // The helper still returns an ID and remembers it, although no record stands behind it;
        // teardown then destroys an ID without a buffer.
        const ComputeBufferID buffer = Buffer(4);
        CHECK(device->GetComputeBuffers()->Find(buffer) == nullptr);
        ConstantBufferHandle constants[2];
        const uint32_t sizes[] = { 16, 32 };
        device->CreateComputeConstantBuffers(2, sizes, constants);
        CHECK(!constants[0].IsValid() && !constants[1].IsValid());
        device->SetRandomWriteTargetTexture(0, TextureID(40));
        driver.ClearCalls();
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        CHECK_EQUAL(0, driver.Count("glBindImageTexture"));
    }

    TEST_FIXTURE(ComputeDeviceFixture, OnTheSoftwareRenderer_AKernelWritingItsIndexReadsBack0To255)
    {
        REQUIRE CHECK(CreateOnRealDriver());
        REQUIRE CHECK(GetGraphicsCaps().supportsComputeShaders);
        ScopedIgnoreDriverAllocationsGL ignore;
        const ComputeProgramHandle program = Program();
        ComputeShaderKernel kernel;
        std::vector<ComputeShaderCB> constantBuffers;
        std::vector<ComputeShaderParam> uniforms;
        device->ResolveComputeProgramResources(program, kernel, constantBuffers, uniforms, false);
        // The kernel's storage block is listed under inBuffers even though the kernel writes to
        // it, and its bind point is taken from there for the output below.
        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.inBuffers.size()));

        const ComputeBufferID buffer = Buffer(256);
        // The fill value is no index from 0 to 255, so an element the kernel missed cannot pass by
        // chance.
        std::vector<uint32_t> values(256, 0xFFFFFFFFu);
        device->SetComputeBufferData(buffer, values.data(), values.size() * 4);
        Output(buffer, uint32_t(kernel.inBuffers[0].bindPoint));
        // 4 groups of 64 give exactly 256 invocations, one for each element of the buffer.
        device->DispatchComputeProgram(program, 4, 1, 1);
        // The results overwrite the fill values in the same vector, so the loop below sees only
        // what came back from the buffer.
        device->GetComputeBufferData(buffer, values.data(), values.size() * 4);
        for (uint32_t i = 0; i < 256; ++i)
            CHECK_EQUAL(i, values[i]);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
