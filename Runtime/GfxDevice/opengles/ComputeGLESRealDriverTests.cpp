/*
 * Runs small GLSL compute kernels through the compute layer on a real GL driver and checks what
 * they leave in buffers, textures and records. A test builds a program from source text, resolves
 * its interface into the fixture's kernel, constant buffer and uniform lists, binds resources at
 * the resolved points, dispatches, and reads the results back. The fixture owns the GL-side
 * helpers and the programs, so the tests share one set of members and one teardown path. Tests ask
 * for compute support first, because without it the helpers may not exist. They end by draining GL
 * errors, which catches calls that gave the right values but were invalid.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeResourcesGLES.h"
#include "Runtime/GfxDevice/opengles/testing/RealDriverFixtureGLES.h"
#include "Runtime/GfxDevice/opengles/testing/TestComputeHostGLES.h"
#include "Runtime/Shaders/ComputeShaderRecords.h"
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Kernels compiled, dispatched and read back on the software renderer.
SUITE(ComputeGLESRealDriver)
{
    // Resolved records store property names, so expected strings are turned into the same type
    // before they are compared.
    Prismal::FastPropertyName Name(const char* text)
    {
        Prismal::FastPropertyName name;
        name.Init(text);
        return name;
    }

    // Two values mean there is no usable program: 0 comes from a null handle, when the shader did
    // not compile or compute is missing, and kInvalidValue is left behind by a failed link.
    bool IsLinkedName(GLuint name)
    {
        return name != 0 && name != ApiGLES::kInvalidValue;
    }

    // Holds one kernel's worth of records and the objects needed to run it. The host stands in for
    // the device, so barrier state and texture records can be inspected directly.
    struct ComputeFixture : RealDriverFixtureGLES
    {
        ComputeFixture()
        {
            // Without a driver context the three pointers stay null. A test has to stop on
            // HasCompute() before it touches them.
            if (!Ready())
                return;
            // The order follows the references: the compute buffers are built on both the pool and
            // the host, so those two come first.
            pool.reset(new BufferManagerGLES(*api));
            host.reset(new TestComputeHostGLES(*api));
            buffers.reset(new ComputeBuffersGLES(*api, *pool, *host));
        }

        ~ComputeFixture()
        {
            // Teardown runs against the order of construction. The programs go through the api,
            // which belongs to the base class and is still alive here, and the buffers are
            // released before the pool they were built on. When the constructor returned early the
            // list is empty, so the loop does not touch the api.
            for (ComputeProgramHandle& program : programs)
                gles::DestroyComputeProgram(*api, program);
            buffers.reset();
            pool.reset();
        }

        bool HasCompute() const { return Ready() && GetGraphicsCaps().supportsComputeShaders; }

        // The capture lives for this call, so log holds the messages of the latest build and
        // nothing that a later dispatch reports. The handle is recorded even when it is null,
        // since destroying a null handle does nothing. The test gets a copy and must not destroy
        // it itself, or the destructor would free the same cell twice.
        ComputeProgramHandle Build(const std::string& text)
        {
            logtest::LogCapture capture;
            ComputeProgramHandle program =
                gles::CreateComputeProgram(*api, reinterpret_cast<const uint8_t*>(text.data()), text.size());
            log = capture.Text();
            programs.push_back(program);
            return program;
        }

        // With resolved false the kernel's lists are rebuilt from the program; with true the
        // entries that the test filled in beforehand are updated. Uniforms are appended either
        // way.
        void Resolve(ComputeProgramHandle program, bool resolved)
        {
            gles::ResolveComputeProgramResources(*api, *host, program, kernel, constantBuffers, uniforms, resolved);
        }

        // Binds one output and one optional input buffer, then dispatches.
        void Dispatch(ComputeProgramHandle program, uint32_t groups, uint32_t out, uint32_t outBinding,
                      uint32_t in = 0, int inBinding = 0)
        {
            // An input id of 0 stands for no input: the input count becomes 0, so inId and
            // inBinding are passed along without being counted. The output is a plain storage
            // buffer, so its binding goes in without the image bit that the render texture test
            // adds. Constant buffers are not bound here; a test that uses them binds them before
            // this call.
            const ComputeBufferCounter noCounter;
            const ComputeBufferID inId(in);
            const ComputeBufferID outId(out);
            gles::UpdateComputeResources(*api, *host, *buffers, 0, nullptr, nullptr, nullptr, nullptr, in != 0 ? 1 : 0,
                                         &inId, &inBinding, &noCounter, 1, &outId, nullptr, &outBinding, &noCounter);
            gles::DispatchComputeProgram(*api, *host, program, groups, 1, 1);
        }

        // The vector starts out as 0xFFFFFFFF, a value that none of the kernels here writes, so
        // data that was not read back shows up as a mismatch instead of passing as zero. The count
        // is in 32-bit elements, hence the factor of 4 for bytes.
        std::vector<uint32_t> Read(uint32_t id, size_t count)
        {
            std::vector<uint32_t> values(count, 0xFFFFFFFFu);
            buffers->GetData(ComputeBufferID(id), values.data(), count * 4);
            return values;
        }

        // The result points into uniforms and is good until that vector grows, so look names up
        // after the last Resolve. Null means that the linked program reported no such uniform.
        const ComputeShaderParam* FindUniform(const char* name) const
        {
            for (const ComputeShaderParam& param : uniforms)
                if (param.name == Name(name))
                    return &param;
            return nullptr;
        }

        std::unique_ptr<BufferManagerGLES> pool;
        std::unique_ptr<TestComputeHostGLES> host;
        std::unique_ptr<ComputeBuffersGLES> buffers;
        std::vector<ComputeProgramHandle> programs;
        // These three lists are filled by Resolve and read by the tests. They start empty, and a
        // test may fill them first to imitate records that were stored with an asset.
        ComputeShaderKernel kernel;
        std::vector<ComputeShaderCB> constantBuffers;
        std::vector<ComputeShaderParam> uniforms;
        std::string log;
    };

    // Invocations write to separate elements, so the result does not depend on the order in which
    // they run. With 64 invocations per group, 4 groups cover the indices 0 to 255.
    const char kIndexKernel[] = "#version 430\n"
                                "layout(local_size_x = 64) in;\n"
                                "layout(std430, binding = 0) buffer Out { uint values[]; };\n"
                                "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x; }\n";

    // The basic path from source text to read-back values. If this fails, the other dispatch tests
    // say little.
    TEST_FIXTURE(ComputeFixture, KernelWritingItsIndex_ReadsBackZeroTo255)
    {
        REQUIRE CHECK(HasCompute());
        ComputeProgramHandle program = Build(kIndexKernel);
        REQUIRE CHECK(IsLinkedName(gles::GetComputeProgramName(program)));
        // The binding used below comes from this step and not from the shader text, so the test
        // also covers the resolved bind point.
        Resolve(program, false);
        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.inBuffers.size()));
        CHECK(kernel.inBuffers[0].name == Name("Out"));

        buffers->Create(ComputeBufferID(1), 256, 4, 0);
        // 4 groups of 64 invocations fill exactly the 256 elements created above.
        Dispatch(program, 4, 1, uint32_t(kernel.inBuffers[0].bindPoint));
        const std::vector<uint32_t> values = Read(1, 256);
        for (uint32_t i = 0; i < 256; ++i)
            CHECK_EQUAL(i, values[i]);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // The second kernel's input is the first one's output, which GL does not make visible to
    // shader reads without a shader storage barrier between the dispatches.
    TEST_FIXTURE(ComputeFixture, SecondKernelReadsWhatTheFirstWrote_AfterTheStorageBarrier)
    {
        REQUIRE CHECK(HasCompute());
        ComputeProgramHandle write = Build(kIndexKernel);
        ComputeProgramHandle read = Build("#version 430\n"
                                          "layout(local_size_x = 64) in;\n"
                                          "layout(std430, binding = 0) buffer In { uint source[]; };\n"
                                          "layout(std430, binding = 1) buffer Out { uint values[]; };\n"
                                          "void main() { uint i = gl_GlobalInvocationID.x;"
                                          " values[i] = source[i] * 3u + 1u; }\n");
        buffers->Create(ComputeBufferID(1), 256, 4, 0);
        buffers->Create(ComputeBufferID(2), 256, 4, 0);

        Dispatch(write, 4, 1, 0);
        // Taken after the first dispatch, so a larger stamp below can come only from a barrier
        // issued for the second one.
        const uint64_t storageStampBefore = host->lastStamps[gl::kBarrierShaderStorage];
        // Buffer 2 is written at binding 1 while buffer 1 is read at binding 0, matching the
        // layout in the second kernel's source.
        Dispatch(read, 4, 2, 1, 1, 0);
        CHECK(host->lastStamps[gl::kBarrierShaderStorage] > storageStampBefore);
        // Nothing may be left owed once the dispatch has flushed: the barrier has to be issued
        // before the work starts, not merely noted.
        CHECK_EQUAL(0u, host->pending);

        const std::vector<uint32_t> values = Read(2, 256);
        // Element 10, for example, holds 10 after the first kernel and 31 after the second. A read
        // that missed the first kernel's writes would not give this series.
        for (uint32_t i = 0; i < 256; ++i)
            CHECK_EQUAL(i * 3 + 1, values[i]);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Declares one resource of each kind that the resolver sorts, and main uses them all so that
    // the linker keeps them. Under std140, _Offset takes bytes 0 to 15 and _Gain follows at 16.
    // Data_counter is expected to turn up as the counter of the buffer Data, not as a resource of
    // its own.
    const char kInterfaceKernel[] =
        "#version 430\n"
        "layout(local_size_x = 1) in;\n"
        "uniform vec4 _Scale;\n"
        "uniform mat4 _Matrix;\n"
        "layout(std140) uniform Params { vec4 _Offset; float _Gain; };\n"
        "layout(std430, binding = 2) buffer Data { float data[]; };\n"
        "layout(binding = 0, offset = 4) uniform atomic_uint Data_counter;\n"
        "uniform sampler2D _Tex;\n"
        "layout(rgba8, binding = 1) writeonly uniform image2D _Result;\n"
        "void main() {\n"
        "  uint n = atomicCounterIncrement(Data_counter);\n"
        "  vec4 t = texture(_Tex, vec2(0.5));\n"
        "  data[n] = (_Matrix * _Scale).x + _Offset.y * _Gain + t.x;\n"
        "  imageStore(_Result, ivec2(0), t);\n"
        "}\n";

    TEST_FIXTURE(ComputeFixture, Resolve_BuildsTheKernelListsFromTheLinkedProgram)
    {
        REQUIRE CHECK(HasCompute());
        ComputeProgramHandle program = Build(kInterfaceKernel);
        REQUIRE CHECK(IsLinkedName(gles::GetComputeProgramName(program)));
        // Three empty entries are put in first; the count of 1 checked below shows that resolving
        // clears this list before filling it.
        kernel.cbs.resize(3);
        Resolve(program, false);

        const ComputeShaderParam* scale = FindUniform("_Scale");
        const ComputeShaderParam* matrix = FindUniform("_Matrix");
        REQUIRE CHECK(scale != nullptr && matrix != nullptr);
        // A vector is one column of four rows, so that its setter exists.
        CHECK_EQUAL(4, scale->rowCount);
        CHECK_EQUAL(1, scale->colCount);
        // For a uniform outside a block, offset holds the GL location, which SetComputeUniform
        // later hands to the driver.
        CHECK_EQUAL(api->glGetUniformLocation(gles::GetComputeProgramName(program), "_Scale"), scale->offset);
        CHECK_EQUAL(4, matrix->rowCount);
        CHECK_EQUAL(4, matrix->colCount);

        REQUIRE CHECK_EQUAL(1u, unsigned(constantBuffers.size()));
        CHECK(constantBuffers[0].name == Name("Params"));
        // The members end at byte 20 (16 for the vec4 and 4 for the float). A driver may report a
        // larger size because of padding, so this is a lower bound.
        CHECK(constantBuffers[0].byteSize >= 20);
        REQUIRE CHECK_EQUAL(2u, unsigned(constantBuffers[0].params.size()));
        for (const ComputeShaderParam& member : constantBuffers[0].params)
        {
            const bool isOffset = member.name == Name("_Offset");
            CHECK(isOffset || member.name == Name("_Gain"));
            // Inside a block the same field is a byte offset, here the std140 positions 0 and 16.
            CHECK_EQUAL(isOffset ? 0 : 16, member.offset);
            CHECK_EQUAL(isOffset ? 4 : 1, member.rowCount);
        }
        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.cbs.size()));
        CHECK(kernel.cbs[0].name == Name("Params"));
        CHECK(!kernel.cbs[0].generatedName.IsValid());

        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.inBuffers.size()));
        CHECK(kernel.inBuffers[0].name == Name("Data"));
        CHECK_EQUAL(2, kernel.inBuffers[0].bindPoint);
        // Binding 0 and offset 4 come from the layout of Data_counter; the buffer's own binding is
        // the 2 checked above.
        CHECK_EQUAL(0, kernel.inBuffers[0].counter.bindpoint);
        CHECK_EQUAL(4, kernel.inBuffers[0].counter.offset);

        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.textures.size()));
        CHECK(kernel.textures[0].name == Name("_Tex"));
        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.builtinSamplers.size()));
        // 4 is the sampler value that the resolver gives to each texture it lists when it builds
        // the records itself.
        CHECK_EQUAL(4, kernel.builtinSamplers[0].sampler);

        // Images are listed as outputs, while storage buffers went to inBuffers even though the
        // kernel writes to them.
        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.outBuffers.size()));
        CHECK(kernel.outBuffers[0].name == Name("_Result"));
        CHECK_EQUAL(1, kernel.outBuffers[0].bindPoint);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Starts from records as an asset would supply them, with outdated bind points, and checks
    // which parts are replaced and which survive.
    TEST_FIXTURE(ComputeFixture, ResolvePreResolved_RefreshesBindingsAndDropsTexturesTheProgramLacks)
    {
        REQUIRE CHECK(HasCompute());
        ComputeProgramHandle program = Build(kInterfaceKernel);
        REQUIRE CHECK(IsLinkedName(gles::GetComputeProgramName(program)));

        ComputeShaderResource kept;
        kept.name = Name("_MainTex");
        kept.generatedName = Name("_Tex");
        // The upper 16 bits (5) must survive, while the lower 16 bits (7) are replaced by the
        // texture's unit.
        kept.bindPoint = 0x00050007;
        ComputeShaderResource renamed;
        renamed.name = Name("_Tex");
        renamed.generatedName = Name("_Tex_sampler");
        // The entry to be dropped comes first, so its removal moves the kept one from index 0's
        // neighbor to index 0 and would expose a texture list and sampler list that got out of
        // step.
        kernel.textures = { renamed, kept };
        ComputeShaderBuiltinSampler sampler;
        sampler.sampler = 1;
        sampler.bindPoint = 9;
        kernel.builtinSamplers = { sampler, sampler };
        ComputeShaderResource data;
        data.name = Name("Data");
        data.bindPoint = 9;
        ComputeShaderResource result;
        result.name = Name("_Result");
        result.bindPoint = 7;
        kernel.inBuffers = {};
        kernel.outBuffers = { data, result };
        ComputeShaderCB params;
        params.name = Name("Params");
        params.byteSize = 32;
        // One member is enough for the block to count as described, so the resolver must not add
        // the two from the program.
        params.params.resize(1);
        constantBuffers = { params };
        uniforms.resize(1);

        Resolve(program, true);
        // The entry whose name matches but whose generated name does not is
        // removed with its sampler.
        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.textures.size()));
        CHECK(kernel.textures[0].name == Name("_MainTex"));
        CHECK_EQUAL(0x00050000, kernel.textures[0].bindPoint);
        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.builtinSamplers.size()));
        CHECK_EQUAL(0, kernel.builtinSamplers[0].bindPoint);
        CHECK_EQUAL(1, kernel.builtinSamplers[0].sampler);
        // Buffers missing from "inBuffers" are looked up among the outputs.
        CHECK_EQUAL(2, kernel.outBuffers[0].bindPoint);
        CHECK_EQUAL(0, kernel.outBuffers[0].counter.bindpoint);
        CHECK_EQUAL(4, kernel.outBuffers[0].counter.offset);
        CHECK_EQUAL(1, kernel.outBuffers[1].bindPoint);
        // Asset buffers that have their members keep them; uniforms append.
        CHECK_EQUAL(1u, unsigned(constantBuffers.size()));
        CHECK_EQUAL(1u, unsigned(constantBuffers[0].params.size()));
        CHECK(uniforms.size() > 1);
    }

    // Covers both ways of passing values: loose uniforms set on the program and a block filled
    // from CPU memory.
    TEST_FIXTURE(ComputeFixture, UniformsAndConstantBuffers_ReachTheKernel)
    {
        REQUIRE CHECK(HasCompute());
        ComputeProgramHandle program = Build("#version 430\n"
                                             "layout(local_size_x = 16) in;\n"
                                             "uniform vec4 _Scale;\n"
                                             "uniform int _Bias;\n"
                                             "layout(std140) uniform Params { vec4 _Offset; };\n"
                                             "layout(std430, binding = 0) buffer Out { float values[]; };\n"
                                             "void main() { uint i = gl_GlobalInvocationID.x;"
                                             " values[i] = _Scale.y * float(i) + _Offset.z + float(_Bias); }\n");
        Resolve(program, false);
        const ComputeShaderParam* scale = FindUniform("_Scale");
        const ComputeShaderParam* bias = FindUniform("_Bias");
        REQUIRE CHECK(scale != nullptr && bias != nullptr && kernel.cbs.size() == 1u);
        // The kernel reads only the y component, so a value written to the wrong component or
        // location changes the result.
        const float scaleValue[4] = { 0.0f, 2.0f, 0.0f, 0.0f };
        const int biasValue = 100;
        // The sizes are in bytes and must cover the whole parameter: 16 bytes are the four
        // elements of the vec4, 4 bytes the single int.
        gles::SetComputeUniform(*api, program, *scale, sizeof(scaleValue), scaleValue);
        gles::SetComputeUniform(*api, program, *bias, sizeof(biasValue), &biasValue);

        const uint32_t size = 16;
        ConstantBufferHandle cb;
        gles::CreateComputeConstantBuffers(*pool, 1, &size, &cb);
        const float offset[4] = { 0.0f, 0.0f, 0.5f, 0.0f };
        const uint32_t dataOffset = 0;
        const int bindPoint = kernel.cbs[0].bindPoint;
        // Bit 0 of the dirty mask is set, so buffer 0 is uploaded before it is bound. The bind
        // point is the one resolved for this kernel, and the 0.5 in the third float arrives as
        // _Offset.z.
        gles::UpdateComputeConstantBuffers(*api, *pool, 1, &cb, 1, sizeof(offset),
                                           reinterpret_cast<const uint8_t*>(offset), &size, &dataOffset, &bindPoint);

        buffers->Create(ComputeBufferID(1), 16, 4, 0);
        Dispatch(program, 1, 1, uint32_t(kernel.inBuffers[0].bindPoint));
        std::vector<float> values(16, -1.0f);
        buffers->GetData(ComputeBufferID(1), values.data(), values.size() * 4);
        // 2 * i comes from _Scale.y, 0.5 from the block and 100 from _Bias, so element 15 is
        // 130.5. An input that did not arrive shows as a constant shift or a missing slope.
        for (int i = 0; i < 16; ++i)
            CHECK_CLOSE(2.0f * float(i) + 100.5f, values[size_t(i)], 1e-5f);
        gles::DestroyComputeConstantBuffers(*pool, 1, &cb);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // A single group of 4 by 4 invocations covers the whole 4 by 4 texture, one pixel each.
    TEST_FIXTURE(ComputeFixture, ImageOutput_IsStoredIntoTheRenderTexture)
    {
        REQUIRE CHECK(HasCompute());
        ComputeProgramHandle program = Build("#version 430\n"
                                             "layout(local_size_x = 4, local_size_y = 4) in;\n"
                                             "layout(rgba8, binding = 0) writeonly uniform image2D _Result;\n"
                                             "void main() { imageStore(_Result, ivec2(gl_GlobalInvocationID.xy),"
                                             " vec4(1.0, 0.5, 0.0, 1.0)); }\n");
        Resolve(program, false);
        REQUIRE CHECK_EQUAL(1u, unsigned(kernel.outBuffers.size()));

        const GLuint texture = api->CreateTexture(
            kTexDim2D, api->translate->GetRenderTextureFormat(kRTFormatARGB32, kTexColorSpaceLinear), 1, 0, 4, 4, 1,
            false);
        // Registers the GL texture under the ID 3, which is how the output below refers to it.
        host->textures[3] = { texture, kTexDim2D, 0, kRTFormatARGB32 };
        const ComputeBufferID noBuffer;
        const TextureID image(3);
        // The image bit tells this output apart from a buffer output, so the texture ID is used
        // and the buffer ID can stay empty.
        const uint32_t binding = gles::kComputeImageBindingBit | uint32_t(kernel.outBuffers[0].bindPoint);
        const ComputeBufferCounter noCounter;
        gles::UpdateComputeResources(*api, *host, *buffers, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                     nullptr, nullptr, 1, &noBuffer, &image, &binding, &noCounter);
        gles::DispatchComputeProgram(*api, *host, program, 1, 1, 1);
        // The store has to be stamped one past the barrier counter, which marks the texture as
        // written after the last flush.
        CHECK_EQUAL(unsigned(host->counter + 1), unsigned(host->textures[3].writeStamp));

        // Read through a framebuffer once the stores are visible to it.
        api->glMemoryBarrier(GL_FRAMEBUFFER_BARRIER_BIT);
        // The texture is attached to a temporary framebuffer because glReadPixels reads from a
        // framebuffer, not from a texture.
        GLuint framebuffer = 0;
        api->glGenFramebuffers(1, &framebuffer);
        api->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        api->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        uint8_t pixels[4 * 4 * 4] = {};
        api->glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        api->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        api->glDeleteFramebuffers(1, &framebuffer);
        for (int pixel = 0; pixel < 16; ++pixel)
        {
            CHECK_EQUAL(255, int(pixels[pixel * 4 + 0]));
            // 0.5 in an 8-bit channel is 127.5, which may be stored as 127 or 128, hence the
            // tolerance of 1.
            CHECK_CLOSE(128, int(pixels[pixel * 4 + 1]), 1);
            CHECK_EQUAL(0, int(pixels[pixel * 4 + 2]));
        }
        GLuint name = texture;
        api->DeleteTexture(name);
        api->Invalidate(context);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // The source compiles but lacks a local size, which GLSL requires for a compute program to
    // link. This separates the link failure from a compile failure.
    TEST_FIXTURE(ComputeFixture, KernelWithoutAWorkGroupSize_FailsToLinkWithTheMessage)
    {
        REQUIRE CHECK(HasCompute());
        ComputeProgramHandle program = Build("#version 430\nvoid main() {}\n");
        // A failed link still gives a valid handle, whose cell holds kInvalidValue. A failed
        // compile would give a null handle.
        REQUIRE CHECK(program.IsValid());
        CHECK(log.find("ERROR: Unable to link compute shader!") != std::string::npos);
        CHECK_EQUAL(ApiGLES::kInvalidValue, gles::GetComputeProgramName(program));
        // Dispatching it issues no GL work and so raises no GL error.
        gles::DispatchComputeProgram(*api, *host, program, 1, 1, 1);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }
}
