/*
 * Checks skinning against a fake driver by inspecting the GL calls it records, so no vertex is
 * really transformed. Tests set capabilities, make poses and destinations through the fixture, and
 * call SkinMesh with or without a flush. They then look at the chosen upload method, the queue and
 * program cache counts, the generated shader text and the recorded arguments. The queue and cache
 * are static state shared by all tests, which is why the fixture empties them when it is
 * destroyed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <memory>
#include <vector>

// GPU skinning on the fake driver: the pose upload method, the generated
// programs and what a flush issues.
namespace
{
    // Only carries a GL name, without creating a buffer for it; the tests look at recorded calls
    // and never at source contents.
    class NamedBuffer : public BufferGLES
    {
    public:
        explicit NamedBuffer(GLuint name) { SetGLName(name); }
    };

    struct SkinningFixture : FakeApiFixtureGLES
    {
        SkinningFixture() : source(10), skin(11)
        {
            Init();
            driver.mappedBytes.resize(64 * 1024);
            stream.buffer = &source;
            // 24 bytes hold a float3 position and a float3 normal.
            stream.stride = 24;
        }
        ~SkinningFixture()
        {
            // Queued requests go before the poses and destinations they were made with, and those
            // go before the buffer manager. Left to member destruction, the last two would outlive
            // the manager.
            TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
            poses.clear();
            destinations.clear();
            ReleaseBufferManagerGLES();
        }

        // The returned reference stays valid when the vector grows, since only the unique_ptr
        // moves and not the pose. Destination relies on the same thing, so a test can hold several
        // at once.
        TransformFeedbackSkinPoseBuffer& Pose(int bones)
        {
            poses.push_back(std::make_unique<TransformFeedbackSkinPoseBuffer>());
            UpdatePose(*poses.back(), bones);
            return *poses.back();
        }

        void UpdatePose(TransformFeedbackSkinPoseBuffer& pose, int bones)
        {
            std::vector<Matrix4x4f> matrices(static_cast<size_t>(bones));
            // Gives every matrix element a value that tells its bone and index, such as 104 for
            // element 4 of bone 1, so a swapped row or bone shows up in the upload.
            for (int bone = 0; bone < bones; ++bone)
                for (int i = 0; i < 16; ++i)
                    matrices[size_t(bone)].m_Data[i] = float(bone * 100 + i);
            pose.Update(matrices.data(), bones);
        }

        DrawBufferGLES& Destination()
        {
            destinations.push_back(std::make_unique<DrawBufferGLES>(kGfxBufferTargetVertex, DataBufferGLES::kStaticCopyVertex));
            return *destinations.back();
        }

        // Transform-feedback buffers bound to binding 0, in order (0 included).
        std::vector<int64_t> FeedbackBindings() const
        {
            std::vector<int64_t> names;
            // The recorded arguments are target, binding index and buffer name.
            for (const FakeCallGLES& call : driver.Calls("glBindBufferBase"))
                if (call.args[0] == GL_TRANSFORM_FEEDBACK_BUFFER && call.args[1] == 0)
                    names.push_back(call.args[2]);
            return names;
        }

        NamedBuffer source;
        NamedBuffer skin;
        VertexStreamSource stream;
        // Held until the fixture ends, so a request queued without a flush still has its pose and
        // destination when a later call draws it.
        std::vector<std::unique_ptr<TransformFeedbackSkinPoseBuffer>> poses;
        std::vector<std::unique_ptr<DrawBufferGLES>> destinations;
    };

    const unsigned kPositionNormal = TransformFeedbackSkinning::kChannelPosition | TransformFeedbackSkinning::kChannelNormal;
    const unsigned kAllChannels = kPositionNormal | TransformFeedbackSkinning::kChannelTangent;
}

SUITE(TransformFeedbackSkinningGLES)
{
    TEST_FIXTURE(SkinningFixture, PoseCapacity_RoundsToEight_AndKeepsItsMethodUntilTheCapacityStopsFitting)
    {
        // (280 / 4 - 10) / 3 = 20 bones in plain uniforms.
        Caps().gles.maxVertexUniforms = 280;
        Caps().gles.useUniformBuffers = true;
        Caps().gles.maxUniformBlockSize = 65536;
        // 9 bones round up to 16, which is within the 20 that plain uniforms can hold.
        TransformFeedbackSkinPoseBuffer& pose = Pose(9);
        CHECK_EQUAL(16, pose.GetBoneCount());
        TFMethod* first = pose.GetMethod();
        REQUIRE CHECK(first != nullptr);
        CHECK_EQUAL(int(TFMethod::kUniform), int(first->GetKind()));
        UpdatePose(pose, 16);
        CHECK_EQUAL(16, pose.GetBoneCount());
        // The same pointer, not just the same kind: an update that fits must reuse the method
        // object.
        CHECK(pose.GetMethod() == first);
        // 17 bones round up to 24, past the limit of 20, so the pose has to change method. The
        // method is read from the pose again below, because the change may leave the earlier
        // pointer dangling.
        UpdatePose(pose, 17);
        CHECK_EQUAL(24, pose.GetBoneCount());
        REQUIRE CHECK(pose.GetMethod() != nullptr);
        CHECK_EQUAL(int(TFMethod::kUniformBuffer), int(pose.GetMethod()->GetKind()));
    }

    TEST_FIXTURE(SkinningFixture, MethodChoice_UniformsThenUniformBufferThenTexture)
    {
        struct Case
        {
            int bones;
            bool useUniformBuffers;
            int blockSize;
            TFMethod::Kind expected;
        };
        // With 1024 components the uniform limit is (256 - 10) / 3 = 82.
        const Case cases[] = {
            { 80, true, 65536, TFMethod::kUniform },
            { 81, true, 65536, TFMethod::kUniformBuffer },
            { 81, true, 88 * 48, TFMethod::kUniformBuffer },
            { 81, true, 88 * 48 - 1, TFMethod::kTexture },
            { 81, false, 65536, TFMethod::kTexture },
        };
        for (const Case& c : cases)
        {
            // The capabilities must be in place before Pose, whose update picks the method.
            Caps().gles.maxVertexUniforms = 1024;
            Caps().gles.useUniformBuffers = c.useUniformBuffers;
            Caps().gles.maxUniformBlockSize = c.blockSize;
            TransformFeedbackSkinPoseBuffer& pose = Pose(c.bones);
            REQUIRE CHECK(pose.GetMethod() != nullptr);
            CHECK_EQUAL(int(c.expected), int(pose.GetMethod()->GetKind()));
        }
    }

    TEST_FIXTURE(SkinningFixture, UniformMethod_SendsTheTopThreeRowsOfEachBone)
    {
        TransformFeedbackSkinPoseBuffer& pose = Pose(2);
        REQUIRE CHECK_EQUAL(int(TFMethod::kUniform), int(pose.GetMethod()->GetKind()));
        DrawBufferGLES& destination = Destination();
        TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &destination, 3, 2, kPositionNormal, true);
        const std::vector<FakeCallGLES> uniforms = driver.Calls("glUniform4fv");
        REQUIRE CHECK_EQUAL(1u, uniforms.size());
        // The count is in vec4 rows and covers the whole capacity: 2 bones round up to 8, at 3
        // rows each.
        CHECK_EQUAL(8 * 3, uniforms[0].args[1]);
        // The call records the address and not the floats, so this reads the uploaded memory
        // itself and needs the pose to be still alive.
        const float* floats = reinterpret_cast<const float*>(intptr_t(uniforms[0].args[2]));
        // The source matrix is stored by columns and the upload by rows. For bone 1, row 2, column
        // 3, the value 100 + 3 * 4 + 2 = 114 is expected at float 12 + 8 + 3 = 23.
        for (int bone = 0; bone < 2; ++bone)
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column)
                    CHECK_EQUAL(float(bone * 100 + column * 4 + row), floats[bone * 12 + row * 4 + column]);
        // Bones past the pose's own count are zero.
        CHECK_EQUAL(0.0f, floats[2 * 12]);
    }

    TEST_FIXTURE(SkinningFixture, Flush_DrawsQueuedRequestsOfOneProgramInOrder_ThenRestoresState)
    {
        TransformFeedbackSkinPoseBuffer& pose = Pose(4);
        DrawBufferGLES& first = Destination();
        DrawBufferGLES& second = Destination();
        // Without a flush the request only waits in the queue; no capture may start yet.
        TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &first, 3, 4, kPositionNormal, false);
        CHECK_EQUAL(1u, TransformFeedbackSkinning::GetQueuedCount());
        CHECK_EQUAL(0, driver.Count("glBeginTransformFeedback"));
        TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &second, 5, 4, kPositionNormal, true);
        CHECK_EQUAL(0u, TransformFeedbackSkinning::GetQueuedCount());
        // Both requests share mask, bones per vertex, capacity and method, so one linked program
        // serves them.
        CHECK_EQUAL(1u, TransformFeedbackSkinning::GetCachedShaderCount());
        CHECK_EQUAL(1, driver.Count("glLinkProgram"));

        const std::vector<FakeCallGLES> draws = driver.Calls("glDrawArrays");
        REQUIRE CHECK_EQUAL(2u, draws.size());
        CHECK_EQUAL(int64_t(GL_POINTS), draws[0].args[0]);
        // The third argument is the vertex count; using 3 and 5 makes the drawing order visible.
        CHECK_EQUAL(3, draws[0].args[2]);
        CHECK_EQUAL(5, draws[1].args[2]);
        REQUIRE CHECK(first.GetDataBuffer() != nullptr && second.GetDataBuffer() != nullptr);
        // Each destination holds its vertices' position and normal.
        CHECK(first.GetDataBuffer()->GetSize() >= 3 * 24);
        CHECK(second.GetDataBuffer()->GetSize() >= 5 * 24);
        const std::vector<int64_t> bindings = FeedbackBindings();
        // One binding for each destination, then 0 to unbind, so the last destination is not left
        // attached as a capture target.
        REQUIRE CHECK_EQUAL(3u, bindings.size());
        CHECK_EQUAL(int64_t(first.GetDataBuffer()->GetBuffer()), bindings[0]);
        CHECK_EQUAL(int64_t(second.GetDataBuffer()->GetBuffer()), bindings[1]);
        CHECK_EQUAL(0, bindings[2]);
        CHECK(!api.IsEnabled(gl::kRasterizerDiscard));
        const std::vector<FakeCallGLES> enables = driver.Calls("glEnable");
        // Rasteriser discard is switched on once for the whole flush, not once per draw, and is
        // off again by the end.
        REQUIRE CHECK_EQUAL(1u, enables.size());
        CHECK_EQUAL(int64_t(GL_RASTERIZER_DISCARD), enables[0].args[0]);
        // Skin stream: four weights, then four integer indices at offset 16.
        bool integerIndices = false;
        for (const FakeCallGLES& call : driver.Calls("glVertexAttribIPointer"))
            integerIndices |= call.args[0] == 4 && call.args[1] == 4 && call.args[3] == 32 && call.args[4] == 16;
        CHECK(integerIndices);
    }

    TEST_FIXTURE(SkinningFixture, Captures_OnlyTheChannelsTheMeshHas)
    {
        TransformFeedbackSkinPoseBuffer& pose = Pose(1);
        DrawBufferGLES& destination = Destination();
        TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &destination, 1, 1, kPositionNormal, true);
        // The tangent bit changes the shader's outputs, so this request needs a second program and
        // a second varyings call.
        TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &destination, 1, 1, kAllChannels, true);
        const std::vector<FakeCallGLES> varyings = driver.Calls("glTransformFeedbackVaryings");
        REQUIRE CHECK_EQUAL(2u, varyings.size());
        // The second argument is the number of captured outputs: position and normal here, with
        // the tangent added in the next call.
        CHECK_EQUAL(2, varyings[0].args[1]);
        CHECK_EQUAL(3, varyings[1].args[1]);
        CHECK_EQUAL(int64_t(GL_INTERLEAVED_ATTRIBS), varyings[0].args[3]);

        const std::string plain = TransformFeedbackSkinning::GenerateVertexShaderSource(kPositionNormal, 1, 8, TFMethod::kUniform);
        // A mesh without tangents must get a shader that does not mention them at all, neither as
        // input nor as output.
        CHECK(plain.find("tangent") == std::string::npos);
        CHECK(plain.find("out vec3 out_normal;\n") != std::string::npos);
        CHECK(plain.find("layout(location=4) in int in_boneIndices;\n") != std::string::npos);
        const std::string full = TransformFeedbackSkinning::GenerateVertexShaderSource(kAllChannels, 4, 24, TFMethod::kTexture);
        CHECK(full.find("const int max_bone_count = 24;\n") != std::string::npos);
        CHECK(full.find("layout(location=3) in vec4 in_tangent;\n") != std::string::npos);
        // The fourth index component is read when there are four bones per vertex.
        CHECK(full.find("in_boneIndices.w") != std::string::npos);
        CHECK(full.find("uniform sampler2D bones;\n") != std::string::npos);
    }

    TEST_FIXTURE(SkinningFixture, UnsupportedBonesPerVertex_IsNotQueued_ButTheFlushStillDrawsTheQueue)
    {
        TransformFeedbackSkinPoseBuffer& pose = Pose(4);
        DrawBufferGLES& destination = Destination();
        // One valid request waits in the queue, so the refusals below can be seen to leave it
        // alone.
        TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &destination, 3, 2, kPositionNormal, false);
        for (int bones : { 0, 3, 5, 8 })
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "GPU skinning supports 1, 2 or 4 bones per vertex");
            TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &destination, 3, bones, kPositionNormal, false);
        }
        CHECK_EQUAL(1u, TransformFeedbackSkinning::GetQueuedCount());
        // Still the one program of the valid request: a bad bone count is refused before any
        // shader is built for it.
        CHECK_EQUAL(1u, TransformFeedbackSkinning::GetCachedShaderCount());
        ExpectLogMessageTriggeredByTest(LogType_Error, "GPU skinning supports 1, 2 or 4 bones per vertex");
        // The request itself is refused, yet its flush draws the earlier one, hence a single
        // capture.
        TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &destination, 3, 3, kPositionNormal, true);
        CHECK_EQUAL(1, driver.Count("glBeginTransformFeedback"));
        CHECK_EQUAL(0u, TransformFeedbackSkinning::GetQueuedCount());

        // A pose never updated has no method to bind: refused as well.
        TransformFeedbackSkinPoseBuffer fresh;
        ExpectLogMessageTriggeredByTest(LogType_Error, "GPU skinning needs an updated pose");
        TransformFeedbackSkinning::SkinMesh(stream, &skin, &fresh, &destination, 3, 2, kPositionNormal, true);
        // Unchanged from before, so even with a flush the refused pose starts no capture.
        CHECK_EQUAL(1, driver.Count("glBeginTransformFeedback"));
    }

    TEST_FIXTURE(SkinningFixture, ShaderFailures_AreReported_NothingCachedOrQueued)
    {
        struct Case
        {
            GLint compile;
            GLint link;
            const char* message;
            // The failed shader or the unlinked program's vertex shader.
            int deletedShaders;
        };
        // The first case fails at compiling; the second compiles and fails at linking, which still
        // has to delete the vertex shader.
        const Case cases[] = {
            { 0, 1, "ERROR: Unable to compile Transform Feedback fragment shader!", 1 },
            { 1, 0, "ERROR: Unable to link Transform Feedback shader!", 1 },
        };
        TransformFeedbackSkinPoseBuffer& pose = Pose(4);
        DrawBufferGLES& destination = Destination();
        for (const Case& c : cases)
        {
            driver.compileStatus = c.compile;
            driver.linkStatus = c.link;
            // The counts below then cover this case alone.
            driver.ClearCalls();
            logtest::LogCapture log;
            TransformFeedbackSkinning::SkinMesh(stream, &skin, &pose, &destination, 3, 2, kPositionNormal, true);
            CHECK(log.Text().find(c.message) != std::string::npos);
            // Both cases ask for the same program, so an entry left by the first would keep the
            // second from reaching its link step.
            CHECK_EQUAL(0u, TransformFeedbackSkinning::GetCachedShaderCount());
            CHECK_EQUAL(0u, TransformFeedbackSkinning::GetQueuedCount());
            CHECK_EQUAL(0, driver.Count("glBeginTransformFeedback"));
            CHECK_EQUAL(c.deletedShaders, driver.Count("glDeleteShader"));
        }
    }
}
