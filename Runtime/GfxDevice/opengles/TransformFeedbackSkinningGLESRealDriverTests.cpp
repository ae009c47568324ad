/*
 * Checks skinning results by running it through the real-driver fixture and comparing the floats
 * in the destination buffer with positions, normals and tangents worked out by hand. Skin uploads
 * the same two translation bones for every run, skins with an immediate flush and maps the
 * destination to read it back. The upload method follows from the capabilities a test sets before
 * calling Skin, so the choice must be made first. The fixture keeps the last pose and destination
 * alive afterwards for further checks.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/testing/RealDriverFixtureGLES.h"
#include "Runtime/GfxDevice/testing/ScopedIgnoreDriverAllocationsGL.h"
#include "Runtime/Math/Matrix4x4.h"
#include <cmath>
#include <memory>
#include <vector>

// Skinning on the software renderer: vertices captured into the destination
// buffer and read back are the oracle for the shaders, the bone upload of
// every method and the stream layouts.
namespace
{
    // Owns its GL buffer: the name is created from the given bytes and deleted with the object, so
    // a draw that reads it must be issued before it goes out of scope.
    class OwnedBuffer : public BufferGLES
    {
    public:
        OwnedBuffer(ApiGLES& api, const std::vector<uint8_t>& bytes) : m_Api(api)
        {
            SetGLName(api.CreateBuffer(gl::kArrayBuffer, long(bytes.size()), bytes.data(), GL_STATIC_DRAW));
        }
        ~OwnedBuffer() override
        {
            GLuint name = GetGLName();
            m_Api.DeleteBuffer(name);
        }

    private:
        ApiGLES& m_Api;
    };

    // Packs values back to back as raw bytes, which lets float weights and int32 indices share one
    // stream. Callers spell out T because a list like { 0, 0, 1 } would otherwise deduce int and
    // store integer bits where the shader reads floats.
    template <typename T>
    void Append(std::vector<uint8_t>& bytes, std::initializer_list<T> values)
    {
        for (T value : values)
        {
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), raw, raw + sizeof(T));
        }
    }

    // The arguments run row by row, so the offset sits in the fourth column and survives the
    // upload of only the top three rows.
    Matrix4x4f Translation(float x, float y, float z)
    {
        return Matrix4x4f(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1);
    }

    struct SkinningRealFixture : RealDriverFixtureGLES
    {
        ~SkinningRealFixture()
        {
            if (!Ready())
                return;
            TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
            // Reset by hand because members are destroyed after the destructor body, which would
            // be after the buffer manager is released.
            pose.reset();
            destination.reset();
            ReleaseBufferManagerGLES();
        }

        // Runs one skinning of the two bones below and reads the captured floats.
        std::vector<float> Skin(const std::vector<uint8_t>& vertices, int stride, const std::vector<uint8_t>& skinData,
                                int vertexCount, int bonesPerVertex, unsigned mask)
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            // An empty cache makes this call build its program again, so a build failure shows up
            // in the log captured below.
            TransformFeedbackSkinning::CleanupTransformFeedbackShaders();
            // A pose keeps its method while the capacity fits, so a new one is needed to choose
            // from the capabilities the test has just set.
            pose = std::make_unique<TransformFeedbackSkinPoseBuffer>();
            const Matrix4x4f bones[2] = { Translation(2, 0, 0), Translation(0, 2, 0) };
            pose->Update(bones, 2);
            OwnedBuffer source(*api, vertices);
            OwnedBuffer skin(*api, skinData);
            destination = std::make_unique<DrawBufferGLES>(kGfxBufferTargetVertex, DataBufferGLES::kStaticCopyVertex);
            VertexStreamSource stream;
            stream.buffer = &source;
            stream.stride = uint32_t(stride);
            logtest::LogCapture log;
            // The flush draws at once, while the local source and skin buffers still exist.
            TransformFeedbackSkinning::SkinMesh(stream, &skin, pose.get(), destination.get(), vertexCount, bonesPerVertex,
                                                mask, true);
            // Shader builds report their failures here.
            CHECK_EQUAL(std::string(), log.Text());
            std::vector<float> captured;
            DataBufferGLES* data = destination->GetDataBuffer();
            // No data buffer or a failed map gives an empty result, which the size check in
            // CheckVector turns into a test failure.
            if (data == nullptr)
                return captured;
            const int floats = data->GetSize() / 4;
            const float* mapped =
                static_cast<const float*>(api->MapBuffer(data->GetBuffer(), gl::kCopyReadBuffer, 0, floats * 4, GL_MAP_READ_BIT));
            if (mapped != nullptr)
                captured.assign(mapped, mapped + floats);
            api->UnmapBuffer(data->GetBuffer(), gl::kCopyReadBuffer);
            return captured;
        }

        void CheckVector(const float* expected, const std::vector<float>& got, size_t at, int count)
        {
            // Stops before indexing past a short capture; a longer one is accepted.
            REQUIRE CHECK(got.size() >= at + size_t(count));
            for (int i = 0; i < count; ++i)
                CHECK_CLOSE(expected[i], got[at + size_t(i)], 1e-4f);
        }

        std::unique_ptr<TransformFeedbackSkinPoseBuffer> pose;
        std::unique_ptr<DrawBufferGLES> destination;
    };

    const unsigned kPositionNormal = TransformFeedbackSkinning::kChannelPosition | TransformFeedbackSkinning::kChannelNormal;
}

SUITE(TransformFeedbackSkinningGLESRealDriver)
{
    TEST_FIXTURE(SkinningRealFixture, TwoBonesHalfEach_MoveTheOriginToOneOne_WithEveryBoneUploadMethod)
    {
        REQUIRE CHECK(Ready());
        struct Case
        {
            int maxVertexUniforms;
            bool useUniformBuffers;
            TFMethod::Kind kind;
        };
        // Two bones round up to a capacity of 8. With 40 components the uniform limit is (40 / 4 -
        // 10) / 3 = 0, which forces the buffer or, with that switched off, the texture.
        const Case cases[] = {
            { 16384, true, TFMethod::kUniform },
            { 40, true, TFMethod::kUniformBuffer },
            { 40, false, TFMethod::kTexture },
        };
        // Vertex 0 at the origin, half on each bone; vertex 1 wholly on bone 1.
        std::vector<uint8_t> vertices, skin;
        Append<float>(vertices, { 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1 });
        Append<float>(skin, { 0.5f, 0.5f });
        Append<int32_t>(skin, { 0, 1 });
        Append<float>(skin, { 1.0f, 0.0f });
        Append<int32_t>(skin, { 1, 0 });
        for (const Case& c : cases)
        {
            GetGraphicsCaps().gles.maxVertexUniforms = c.maxVertexUniforms;
            GetGraphicsCaps().gles.useUniformBuffers = c.useUniformBuffers;
            const std::vector<float> out = Skin(vertices, 24, skin, 2, 2, kPositionNormal);
            REQUIRE CHECK(pose->GetMethod() != nullptr);
            CHECK_EQUAL(int(c.kind), int(pose->GetMethod()->GetKind()));
            // Position then normal, 24 bytes a vertex.
            const float expected[12] = { 1, 1, 0, 1, 0, 0, 1, 3, 1, 0, 0, 1 };
            CheckVector(expected, out, 0, 12);
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(SkinningRealFixture, OneAndFourBonesPerVertex_AndTangents_ReadTheirStreamLayouts)
    {
        REQUIRE CHECK(Ready());
        std::vector<uint8_t> vertices;
        Append<float>(vertices, { 0, 0, 0, 1, 0, 0, 0, 1, 0, -1 });

        // With one bone per vertex the stream is just an int32 index, with no weight.
        std::vector<uint8_t> single;
        Append<int32_t>(single, { 1 });
        const unsigned all = kPositionNormal | TransformFeedbackSkinning::kChannelTangent;
        // The stride of 40 bytes is 3 + 3 + 4 floats; the tangent's w of -1 must come through
        // unchanged.
        std::vector<float> out = Skin(vertices, 40, single, 1, 1, all);
        const float onBone1[10] = { 0, 2, 0, 1, 0, 0, 0, 1, 0, -1 };
        CheckVector(onBone1, out, 0, 10);

        // Bones 0 and 1 appear twice at 0.25 each, so they add up to half and half and the origin
        // again lands on (1, 1, 0).
        std::vector<uint8_t> four;
        Append<float>(four, { 0.25f, 0.25f, 0.25f, 0.25f });
        Append<int32_t>(four, { 0, 1, 0, 1 });
        out = Skin(vertices, 40, four, 1, 4, all);
        const float blended[10] = { 1, 1, 0, 1, 0, 0, 0, 1, 0, -1 };
        CheckVector(blended, out, 0, 10);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }
}
