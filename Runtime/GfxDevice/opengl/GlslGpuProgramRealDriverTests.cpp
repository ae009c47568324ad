/*
 * Takes GLSL text through a live GL context and checks what comes back. The first test follows one
 * working program from creation through parameter discovery, binding, a draw's matrix upload and
 * destruction; the second feeds in text that does not compile, then no text at all. Both get their
 * device from the fixture, skip when the driver makes no compatibility context, and end by
 * checking that no GL error is left over. Steps within a test build on each other: uploads need
 * the program bound first, and the cache check needs an earlier upload.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLTestFixture.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgram.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <string>

// Programs compiled and linked by the software renderer, made current and
// fed by the device.
SUITE(GlslGpuProgramRealDriver)
{
    // The uniforms feed gl_Position or gl_FragColor because a linker may drop one that affects no
    // output; it would then have no location and the checks below would fail. That is why the
    // three _Offsets elements are added one by one with constant indices.
    const char* const kProgram =
        "#version 120\n"
        "uniform vec4 _Color;\n"
        "uniform vec4 _Offsets[3];\n"
        "uniform mat4 _Object2World;\n"
        "uniform mat4 _World2Object;\n"
        "uniform sampler2D _MainTex;\n"
        "#ifdef VERTEX\n"
        "attribute vec4 TANGENT;\n"
        "void main() { gl_Position = _Object2World * _World2Object * gl_Vertex + TANGENT * _Color.w + _Offsets[0] + _Offsets[1] + _Offsets[2]; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "void main() { gl_FragColor = _Color * texture2D(_MainTex, vec2(0.5)); }\n"
        "#endif\n";

    dynamic_array<uint8_t> Code(const char* text)
    {
        dynamic_array<uint8_t> code;
        // strlen leaves the terminating zero out, so the program gets the text's characters only.
        code.assign(reinterpret_cast<const uint8_t*>(text), reinterpret_cast<const uint8_t*>(text) + strlen(text));
        return code;
    }

    bool HasValue(const GpuProgramParameters& params, const char* name)
    {
        // Names must match exactly, and array elements are listed without brackets: the second
        // element of _Offsets is found as "_Offsets1".
        for (const auto& param : params.GetValueParamsUnchecked())
        {
            if (strcmp(param.m_Name.GetName(), name) == 0)
                return true;
        }
        return false;
    }

    TEST_FIXTURE(GfxDeviceGLFixture, CompiledProgram_EntersUniformsChannelsAndBuiltinMatrices)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        CreateGpuProgramOutput output;
        GpuProgram* program = CreateGpuProgram(ShaderGpuProgramType(1), Code(kProgram), output);
        CHECK(program != nullptr);
        if (program == nullptr)
            return;
        GlslGpuProgram* glsl = static_cast<GlslGpuProgram*>(program);
        CHECK(glsl->IsSupported());
        CHECK(glsl->GetGLProgram() != 0);
        const GpuProgramParameters& params = *output.GetParams();
        CHECK(HasValue(params, "_Color"));
        CHECK(HasValue(params, "_Offsets0") && HasValue(params, "_Offsets1") && HasValue(params, "_Offsets2"));
        // A built-in matrix goes into the table indexed by kShaderInstanceMat values instead of
        // the named value list, so it must be missing here and have a location there.
        CHECK(!HasValue(params, "_Object2World"));
        CHECK(params.GetBuiltinParams().mat[kShaderInstanceMatObject2World].gpuIndex >= 0);
        CHECK_EQUAL(1u, params.GetTextureParams().size());
        const ChannelAssigns& channels = *output.GetChannelAssigns();
        CHECK_EQUAL(int(kShaderChannelVertex), int(channels.GetSourceForTarget(kVertexCompVertex)));
        // The linker picks the location of a generic attribute, so the test asks for it. Location
        // 3, for example, would make the target component 12 + 3 = 15.
        const GLint tangent = glGetAttribLocationARB(glsl->GetGLProgram(), "TANGENT");
        CHECK_EQUAL(int(kShaderChannelTangent), int(channels.GetSourceForTarget(VertexComponent(kVertexCompAttrib0 + tangent))));

        // Bound through the device, the world matrix reaches the uniform
        // before a draw, and is not sent again while it holds.
        GpuProgram* programs[kShaderTypeCount] = {};
        // Only the vertex entry is filled. The linked object holds both stages, so the fragment
        // stage must count as active too, while geometry must not.
        const GpuProgramParameters* paramList[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        paramList[kShaderVertex] = &params;
        device->SetShadersThreadable(programs, paramList, nullptr);
        CHECK_EQUAL(GLint(glsl->GetGLProgram()), GetInteger(GL_CURRENT_PROGRAM));
        CHECK(device->IsShaderActive(kShaderFragment));
        CHECK(!device->IsShaderActive(kShaderGeometry));
        Matrix4x4f world = Matrix4x4f::identity;
        // Element 12 of a column-major matrix is the x translation. A move by 4 has a move by -4
        // as its inverse, which is the value expected from the world-to-object matrix below.
        world.m_Data[12] = 4.0F;
        device->SetWorldMatrix(world);
        device->BeforeDrawCall();
        const GLint location = params.GetBuiltinParams().mat[kShaderInstanceMatObject2World].gpuIndex;
        float uploaded[16] = {};
        glGetUniformfvARB(glsl->GetGLProgram(), location, uploaded);
        CHECK_EQUAL(4.0F, uploaded[12]);
        // Its inverse goes to the world-to-object matrix.
        const GLint inverseLocation = params.GetBuiltinParams().mat[kShaderInstanceMatWorld2Object].gpuIndex;
        CHECK(inverseLocation >= 0);
        glGetUniformfvARB(glsl->GetGLProgram(), inverseLocation, uploaded);
        CHECK_EQUAL(-4.0F, uploaded[12]);
        // Zeros are written straight to GL, so the uniform cache still believes the translated
        // matrix is there. The next BeforeDrawCall finds the world matrix equal to the cache and
        // sends nothing, so the zeros survive; a repeated upload would bring the 4 back.
        const float zero[16] = {};
        glUniformMatrix4fvARB(location, 1, GL_FALSE, zero);
        device->BeforeDrawCall();
        glGetUniformfvARB(glsl->GetGLProgram(), location, uploaded);
        CHECK_EQUAL(0.0F, uploaded[12]);

        // The program is destroyed while still bound, and the device must stop reporting its
        // stages as active. GL itself keeps a deleted program current until another is used, so
        // the null binding that follows is what brings GL_CURRENT_PROGRAM to 0.
        device->DestroyGpuProgram(program);
        CHECK(!device->IsShaderActive(kShaderFragment));
        device->SetShadersThreadable(nullptr, nullptr, nullptr);
        CHECK_EQUAL(0, GetInteger(GL_CURRENT_PROGRAM));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(GfxDeviceGLFixture, CompileFailure_LogsTheStageWithTheInfoLogAndIsNotSupported)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        CreateGpuProgramOutput output;
        // The expectation is registered first because the warning is logged during creation.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "GLSL shader load error (stage 1 shader ");
        GpuProgram* program = CreateGpuProgram(ShaderGpuProgramType(1), Code("#version 120\nvoid main() { nonsense; }\n"), output);
        // A failed compile still yields an object, only an unsupported one, and it has to be
        // destroyed like a working one.
        CHECK(program != nullptr && !program->IsSupported());
        if (program != nullptr)
            device->DestroyGpuProgram(program);

        // No code at all: nothing to compile, nothing wrong.
        GpuProgram* empty = CreateGpuProgram(ShaderGpuProgramType(1), dynamic_array<uint8_t>(), output);
        CHECK(empty != nullptr && empty->IsSupported());
        if (empty != nullptr)
            device->DestroyGpuProgram(empty);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }
}
