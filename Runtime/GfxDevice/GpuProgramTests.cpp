/*
 * Checks which GPU program types count as usable on a given device and how programs are created
 * through a maker installed per family. The usability tests make a recording device current
 * through a scope, then ask CheckGpuProgramUsable, which takes only the type, so the answer
 * follows from the current device and the global capabilities. The creation tests install a fake
 * maker, create programs through it and take it out again. The maker slot, its call counter and
 * the capabilities are shared by the whole process, so a test that changes one has to put it back
 * or reset it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

namespace
{
    // Usable types of 0..30 as a string of 0/1 digits, one per type.
    std::string Usability()
    {
        // The digit's position is the type's number, so "011..." means type 0 is unusable and
        // types 1 and 2 are usable. Adding the answer to '0' gives a readable digit only while the
        // answer is 0 or 1.
        std::string digits;
        for (int type = 0; type <= 30; ++type)
            digits += char('0' + CheckGpuProgramUsable(ShaderGpuProgramType(type)));
        return digits;
    }

    class FakeProgram : public GpuProgram
    {
    public:
        explicit FakeProgram(ShaderGpuProgramType type) { m_GpuProgramType = type; }
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };

    // Counts calls to the fake maker. It is never reset by the maker itself, so a test zeroes it
    // before installing the maker.
    int gMakerCalls = 0;
    GpuProgram* MakeFakeProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>&, CreateGpuProgramOutput& output)
    {
        ++gMakerCalls;
        // Both output objects are filled here so that a test can see that the caller's own output
        // reached the maker.
        output.CreateParams();
        output.CreateChannelAssigns();
        return NORVO_NEW(FakeProgram, kMemShader)(type);
    }

    // Saves the whole GLES capability block and writes it back at the end of the scope, since
    // GetGraphicsCaps hands out the one global object.
    struct GLESCompatibilityScope
    {
        GLESCompatibilityScope() : saved(GetGraphicsCaps().gles) {}
        ~GLESCompatibilityScope() { GetGraphicsCaps().gles = saved; }
        GraphicsCapsGLES saved;
    };
}

SUITE(GpuProgramTests)
{
    TEST(CheckGpuProgramUsable_PerRendererAndLevel)
    {
        //                          types 0         1         2         3
        //                                0123456789012345678901234567890
        const struct
        {
            GfxDeviceRenderer renderer;
            int level;
            const char* usability;
        } cases[] = {
            {kGfxRendererNull, 0, "0000000000000000000000000000000"},
            {kGfxRendererOpenGLCore, 9, "0111110011111111111111111000000"},
            {kGfxRendererOpenGLCore, 13, "0111110001111111111111111000000"},
            {kGfxRendererOpenGLES3x, 4, "0100001111111111111111111000000"},
            {kGfxRendererOpenGLES20, 1, "0111101111111111111111111000000"},
            {kGfxRendererOpenGL, 5, "0011111111111111111111111000000"},
            {kGfxRendererMetal, 0, "0111111111111111111111100000000"},
        };
        for (const auto& c : cases)
        {
            // Each row gets its own device. The scope is declared after it and so ends first,
            // which keeps the device alive for as long as it is current.
            GfxDeviceRecording device(c.renderer, c.level);
            ScopedGfxDeviceForTests scope(&device);
            CHECK_EQUAL(std::string(c.usability), Usability());
        }
    }

    TEST(CheckGpuProgramUsable_CompatibilityExtensionsOpenTheESTypes)
    {
        // Declared first so that it is destroyed last, after the device and its scope are gone.
        GLESCompatibilityScope restore;
        GfxDeviceRecording device(kGfxRendererOpenGLCore, 9);
        ScopedGfxDeviceForTests scope(&device);
        GetGraphicsCaps().gles.hasES3Compatibility = true;
        CHECK_EQUAL(0, CheckGpuProgramUsable(kShaderGpuProgramGLES3));
        CHECK_EQUAL(1, CheckGpuProgramUsable(kShaderGpuProgramGLES31));
        GetGraphicsCaps().gles.hasES31Compatibility = true;
        CHECK_EQUAL(0, CheckGpuProgramUsable(kShaderGpuProgramGLES31AEP));
        CHECK_EQUAL(0, CheckGpuProgramUsable(kShaderGpuProgramGLES31));
    }

    TEST(CreateGpuProgram_UnrecognisedType_Warns)
    {
        GfxDeviceRecording device(kGfxRendererOpenGLCore, 13);
        ScopedGfxDeviceForTests scope(&device);
        dynamic_array<uint8_t> source;
        CreateGpuProgramOutput output;
        // The expectation has to stand before the call, because the warning is logged while
        // CreateGpuProgram runs.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "GpuProgram creation error: shader program type is unrecognised. "
                                                         "You might have a precompiled shader asset from an old Norvo version.");
        CHECK(CreateGpuProgram(ShaderGpuProgramType(30), source, output) == nullptr);
    }

    TEST(CreateGpuProgram_UsesTheRealDevicesMaker_OnlyWhereTheTypeRuns)
    {
        GfxDeviceRecording client(kGfxRendererNull);
        GfxDeviceRecording real(kGfxRendererOpenGLCore, 9);
        // The client's null renderer can run no type at all, as the first row of the usability
        // table shows, so a program can come out only if the type is judged by the real device
        // behind it.
        ScopedGfxDeviceForTests scope(&client, &real);
        dynamic_array<uint8_t> source;

        {
            // No maker yet: the family exists but builds nothing.
            CreateGpuProgramOutput output;
            CHECK(CreateGpuProgram(kShaderGpuProgramGLCore41, source, output) == nullptr);
        }
        gMakerCalls = 0;
        // The slot outlives this test, so it is set back to null below; otherwise later tests
        // would get fake programs.
        SetGpuProgramMaker(kGpuProgramFamilyGLES, &MakeFakeProgram);
        {
            CreateGpuProgramOutput output;
            GpuProgram* program = client.CreateGpuProgram(kShaderGpuProgramGLCore41, source, output);
            CHECK(program != nullptr);
            CHECK(output.GetParams() != nullptr && output.GetChannelAssigns() != nullptr);
            // A failed CHECK is recorded but does not end the test, so the pointer is tested again
            // before it is used.
            if (program != nullptr)
                CHECK_EQUAL(kShaderGpuProgramGLCore41, program->GetGpuProgramType());
            client.DestroyGpuProgram(program);
            // Level 9 has no OpenGL 4.3 programs: no maker call, no message.
            CHECK(CreateGpuProgram(kShaderGpuProgramGLCore43, source, output) == nullptr);
            CHECK(CreateGpuProgram(kShaderGpuProgramGLLegacy, source, output) == nullptr);
        }
        SetGpuProgramMaker(kGpuProgramFamilyGLES, nullptr);
        // Three creations ran while the maker was installed, and only the GLCore41 one may have
        // reached it.
        CHECK_EQUAL(1, gMakerCalls);
    }

    TEST(CreateGpuProgramOutput_TakersKeepWhatTheyTake)
    {
        // Declared outside the block so that it outlives the output it is taken from.
        GpuProgramParameters* taken = nullptr;
        {
            CreateGpuProgramOutput output;
            output.CreateParams();
            output.CreateChannelAssigns();
            taken = output.TakeParams();
            CHECK(output.GetParams() == nullptr);
        }
        // The output freed the channel assignment and left the table alone.
        CHECK(taken != nullptr);
        // Taking the parameters passed ownership to the test, so the test frees them.
        NORVO_DELETE(taken, kMemShader);
    }
}
