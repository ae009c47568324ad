/*
 * Runs compute program creation, loose uniforms, resource resolving and dispatch against a fake GL
 * driver that records the calls it receives. Every test creates its program through the fixture,
 * which captures the creation log and then empties the call record, so that compile and link calls
 * do not mix with those of the step being checked. Failures are provoked by changing the driver's
 * status fields or the caps before creation. The barrier tests also go through the binding
 * functions, because a dispatch acts on what earlier bindings left pending in the host.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/ComputeProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeResourcesGLES.h"
#include "Runtime/GfxDevice/opengles/testing/ComputeFakeFixtureGLES.h"
#include "Runtime/Shaders/ComputeShaderRecords.h"
#include <cstring>
#include <string>
#include <vector>

SUITE(ComputeProgramGLES)
{
    // One invocation per group and no resources: the tests steer the compile and link results
    // through the driver's status fields, not through this text.
    const char kKernel[] = "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n";

    struct ProgramFixture : ComputeFakeFixtureGLES
    {
        // Keeps what creation logged in the fixture's log, where the link failure test looks for
        // its message.
        ComputeProgramHandle Create()
        {
            logtest::LogCapture capture;
            ComputeProgramHandle program =
                gles::CreateComputeProgram(api, reinterpret_cast<const uint8_t*>(kKernel), strlen(kKernel));
            log = capture.Text();
            driver.ClearCalls();
            return program;
        }

        // Offset 5 serves as the uniform's location and is checked again in the recorded call;
        // being neither 0 nor 1, it cannot be confused with a default or with the count.
        ComputeShaderParam Param(int type, int rows, int columns, int arraySize = 1)
        {
            ComputeShaderParam param;
            param.type = type;
            param.offset = 5;
            param.rowCount = rows;
            param.colCount = columns;
            param.arraySize = arraySize;
            return param;
        }

        // Sets the uniform with elements floats; returns what was logged.
        std::string Set(ComputeProgramHandle program, const ComputeShaderParam& param, size_t elements)
        {
            // The extra float keeps the vector non-empty even for an element count of 0. Integer
            // setters get the same float bits, since the tests look at the call and not at the
            // values.
            std::vector<float> data(elements + 1, 1.0f);
            logtest::LogCapture capture;
            // Makes calls[0] the setter's own call and lets a test use Set several times without
            // adding up counts.
            driver.ClearCalls();
            gles::SetComputeUniform(api, program, param, elements * 4, data.data());
            return capture.Text();
        }

        std::string log;
    };

    TEST_FIXTURE(ProgramFixture, UniformSetter_IsChosenByTypeRowsAndColumns)
    {
        ComputeProgramHandle program = Create();
        const GLuint name = gles::GetComputeProgramName(program);
        struct Case
        {
            int type, rows, columns;
            const char* entry;
        };
        // GL names matrix setters by columns first, so 3 rows and 2 columns give Matrix2x3, while
        // 2 rows and 4 columns give Matrix4x2. Square ones carry a single number.
        const Case cases[] = {
            { 0, 1, 1, "glProgramUniform1fv" },
            { 0, 4, 1, "glProgramUniform4fv" },
            { 0, 3, 2, "glProgramUniformMatrix2x3fv" },
            { 0, 2, 4, "glProgramUniformMatrix4x2fv" },
            { 0, 3, 3, "glProgramUniformMatrix3fv" },
            { 1, 3, 1, "glProgramUniform3iv" },
            { 5, 2, 1, "glProgramUniform2uiv" },
            // Any other type goes through the unsigned setters.
            { 2, 1, 1, "glProgramUniform1uiv" },
        };
        for (const Case& c : cases)
        {
            const std::string logged = Set(program, Param(c.type, c.rows, c.columns), size_t(c.rows * c.columns));
            CHECK_EQUAL("", logged);
            // Stops the test here when no call was made, as the lines below index calls[0].
            REQUIRE CHECK_EQUAL(1u, unsigned(driver.calls.size()));
            CHECK_EQUAL(c.entry, driver.calls[0].name);
            // The glProgramUniform setters take the program as their first argument, so no program
            // has to be in use for them.
            CHECK_EQUAL(int64_t(name), driver.calls[0].args[0]);
            CHECK_EQUAL(5, driver.calls[0].args[1]); // location
            CHECK_EQUAL(1, driver.calls[0].args[2]); // count
            // Matrix setters alone have a transpose argument, at index 3; for vector setters that
            // place holds the data pointer.
            if (c.columns > 1)
                CHECK_EQUAL(GL_FALSE, driver.calls[0].args[3]);
        }
        gles::DestroyComputeProgram(api, program);
        // Destroying takes the handle by reference and leaves it null for the caller.
        CHECK(!program.IsValid());
    }

    TEST_FIXTURE(ProgramFixture, UniformWithoutSetter_IsReportedAndSetsNothing)
    {
        ComputeProgramHandle program = Create();
        struct Case
        {
            int type, rows, columns;
        };
        const Case cases[] = {
            { 0, 1, 2 }, // a single-row matrix
            { 0, 0, 1 }, { 0, 5, 1 }, { 0, 2, 0 }, { 0, 1, 5 },
            { 1, 2, 2 }, // no integer matrices
            { 5, 0, 1 },
        };
        for (const Case& c : cases)
        {
            // The message for too few elements ends in the same words. The largest shape here
            // needs 5 elements, so passing 16 makes sure that the missing setter is what gets
            // reported.
            const std::string logged = Set(program, Param(c.type, c.rows, c.columns), 16);
            CHECK(logged.find("Could not set uniform.") != std::string::npos);
            CHECK(driver.calls.empty());
        }
        gles::DestroyComputeProgram(api, program);
    }

    TEST_FIXTURE(ProgramFixture, Float4x4ArrayOfTwo_Expects32Elements)
    {
        ComputeProgramHandle program = Create();
        // 4 rows by 4 columns by 2 array entries make 32 floats, but the count handed to GL is in
        // matrices, hence the 2 expected in args[2].
        const ComputeShaderParam matrices = Param(0, 4, 4, 2);

        CHECK_EQUAL("", Set(program, matrices, 32));
        REQUIRE CHECK_EQUAL(1, driver.Count("glProgramUniformMatrix4fv"));
        CHECK_EQUAL(2, driver.calls[0].args[2]);

        // One float too many is only a warning: both matrices are still set and the 33rd float is
        // dropped.
        const std::string excess = Set(program, matrices, 33);
        CHECK(excess.find("ComputeShader: Trying to set uniform with 33 elements whereas only 32 were expected. "
                          "The excess data is being discarded.") != std::string::npos);
        REQUIRE CHECK_EQUAL(1, driver.Count("glProgramUniformMatrix4fv"));
        CHECK_EQUAL(2, driver.calls[0].args[2]);

        // One float too few refuses the whole write; the first matrix, though complete, is not set
        // by itself.
        const std::string shortage = Set(program, matrices, 31);
        CHECK(shortage.find("ComputeShader: Trying to set uniform with 31 elements whereas 32 were expected. "
                            "Could not set uniform.") != std::string::npos);
        CHECK(driver.calls.empty());
        gles::DestroyComputeProgram(api, program);
    }

    TEST_FIXTURE(ProgramFixture, LinkFailure_IsReportedAndTheHandleDoesNothing)
    {
        // Has to be set before Create, which is where the link happens.
        driver.linkStatus = 0;
        ComputeProgramHandle program = Create();
        CHECK(log.find("ERROR: Unable to link compute shader!") != std::string::npos);
        // A failed link still gives a valid handle, unlike a failed compile, so callers have to
        // look at the name to tell that nothing can run.
        REQUIRE CHECK(program.IsValid());
        CHECK_EQUAL(ApiGLES::kInvalidValue, gles::GetComputeProgramName(program));

        ComputeShaderKernel kernel;
        // The single texture entry is a marker: with resolved false the lists would be rebuilt
        // from the program, so finding it afterwards shows that resolving left the kernel alone.
        kernel.textures.resize(1);
        std::vector<ComputeShaderCB> constantBuffers;
        std::vector<ComputeShaderParam> uniforms;
        gles::ResolveComputeProgramResources(api, *host, program, kernel, constantBuffers, uniforms, false);
        gles::DispatchComputeProgram(api, *host, program, 1, 1, 1);
        Set(program, Param(0, 1, 1), 1);
        CHECK(driver.calls.empty());
        CHECK_EQUAL(1u, unsigned(kernel.textures.size()));

        // The handle is released as usual, but its name is the invalid value, so no GL program may
        // be deleted for it.
        gles::DestroyComputeProgram(api, program);
        CHECK(driver.Count("glDeleteProgram") == 0);
    }

    TEST_FIXTURE(ProgramFixture, CompileFailureOrNoComputeSupport_GiveANullHandle)
    {
        driver.compileStatus = 0;
        CHECK(!Create().IsValid());
        // Compiling works again from here, so the second null handle can only come from the
        // missing compute support.
        driver.compileStatus = 1;
        Caps().supportsComputeShaders = false;
        CHECK(!Create().IsValid());
    }

    TEST_FIXTURE(ProgramFixture, WriteThenReadDispatches_GetOneStorageBarrierBeforeTheSecond)
    {
        ComputeProgramHandle program = Create();
        buffers->Create(ComputeBufferID(1), 16, 4, 0);
        const ComputeBufferID id(1);
        const ComputeBufferCounter noCounter;
        const uint32_t binding = 0;
        const int inBinding = 0;

        // Binds the buffer as an output only. The null outTextures is not read, because binding 0
        // lacks the image bit and takes the buffer path.
        gles::UpdateComputeResources(api, *host, *buffers, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                     nullptr, 1, &id, nullptr, &binding, &noCounter);
        gles::DispatchComputeProgram(api, *host, program, 4, 1, 1);
        // The same buffer is now an input, so the read depends on what the first dispatch wrote
        // and a barrier falls due.
        gles::UpdateComputeResources(api, *host, *buffers, 0, nullptr, nullptr, nullptr, nullptr, 1, &id, &inBinding,
                                     &noCounter, 0, nullptr, nullptr, nullptr, nullptr);
        gles::DispatchComputeProgram(api, *host, program, 4, 1, 1);

        // Three calls in all also prove that the first dispatch had no barrier of its own, as
        // nothing had been written before it.
        const std::vector<FakeCallGLES> work = CallsOf({ "glDispatchCompute", "glMemoryBarrier" });
        REQUIRE CHECK_EQUAL(3u, unsigned(work.size()));
        CHECK_EQUAL("glDispatchCompute", work[0].name);
        CHECK_EQUAL("glMemoryBarrier", work[1].name);
        // Equality, not a bit test: a buffer read back as a storage buffer owes this one bit and
        // no others.
        CHECK_EQUAL(int64_t(Bits(gl::kBarrierShaderStorage)), work[1].args[0]);
        CHECK_EQUAL("glDispatchCompute", work[2].name);
        // Issuing the barrier puts the mask back to its default, whereas a dispatch with nothing
        // pending leaves the dispatch mask, as the next test checks.
        CHECK_EQUAL(ComputeHostGLES::kDefaultBarrierMask, host->mask);
        gles::DestroyComputeProgram(api, program);
    }

    TEST_FIXTURE(ProgramFixture, DispatchWithNothingPending_IssuesNoBarrierAndKeepsTheDispatchMask)
    {
        ComputeProgramHandle program = Create();
        // Three different group counts, so that a swapped axis would show; args[1] must be the y
        // count of 3.
        gles::DispatchComputeProgram(api, *host, program, 2, 3, 4);
        CHECK_EQUAL(0, driver.Count("glMemoryBarrier"));
        REQUIRE CHECK_EQUAL(1, driver.Count("glDispatchCompute"));
        CHECK_EQUAL(3, driver.Calls("glDispatchCompute")[0].args[1]);
        CHECK_EQUAL(ComputeHostGLES::kDispatchBarrierMask, host->mask);
        gles::DestroyComputeProgram(api, program);

        ComputeProgramHandle none;
        gles::DispatchComputeProgram(api, *host, none, 1, 1, 1);
        // The count is still 1 from the dispatch above: a null handle adds none.
        CHECK_EQUAL(1, driver.Count("glDispatchCompute"));
    }
}
