#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/Application/Screenshot.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <png.h>
#include <cstring>
#include <string>
#include <vector>

// Screenshots the player loop takes of a camera's frame on the core device
// over the software renderer: plain, and four times larger through shifted
// tiles. The scene: a thin white line across the view at a slant, and a quad
// of fine stripes, on black. (The software renderer samples the stripes at
// the level their pixels choose whatever the texture's level bias, so the
// texture's part is checked in the device's sampler state per tile.)
namespace screenshotgltest
{
    const int kFactor = 4;

    struct Picture
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;

        bool Read(const std::string& path)
        {
            png_image image;
            memset(&image, 0, sizeof(image));
            image.version = PNG_IMAGE_VERSION;
            if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
                return false;
            image.format = PNG_FORMAT_GRAY;
            width = int(image.width);
            height = int(image.height);
            rgb.resize(PNG_IMAGE_SIZE(image));
            return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
        }
        int At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
    };

    // The textured quad's program: its texture along its coordinates.
    std::vector<uint8_t> TexturedProgramEntry()
    {
        GpuProgramEntryBuilder entry;
        entry.programType = kShaderGpuProgramGLCore32;
        entry.code = "#version 150\n"
                     "#ifdef VERTEX\n"
                     "uniform mat4 glstate_matrix_mvp;\n"
                     "in vec4 in_POSITION0;\n"
                     "in vec2 in_TEXCOORD0;\n"
                     "out vec2 uv;\n"
                     "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0; }\n"
                     "#endif\n"
                     "#ifdef FRAGMENT\n"
                     "uniform sampler2D _MainTex;\n"
                     "in vec2 uv;\n"
                     "out vec4 fragColor;\n"
                     "void main() { fragColor = texture(_MainTex, uv); }\n"
                     "#endif\n";
        entry.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        entry.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelTexCoord0, kVertexCompTexCoord0}};
        return entry.Build();
    }

    // The sampler state the stripes' texture has while a tile is drawn.
    struct SamplerSeen
    {
        ApiGLES* api = nullptr;
        GLuint texture = 0;
        std::vector<GLint> biases;
        std::vector<GLint> anisotropies;
    };
    SamplerSeen gSampler;

    GLint ReadTextureParameter(GLenum parameter)
    {
        GLint value = 0;
        gSampler.api->glBindTexture(GL_TEXTURE_2D, gSampler.texture);
        gSampler.api->glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    }

    // The capture's first slot of each tile.
    void ReadSamplerBeforeTile()
    {
        gSampler.biases.push_back(ReadTextureParameter(GL_TEXTURE_LOD_BIAS));
        gSampler.anisotropies.push_back(ReadTextureParameter(GL_TEXTURE_MAX_ANISOTROPY_EXT));
    }

    struct Fixture : cameratest::SizedFrameFixture<64>
    {
        Fixture()
        {
            cameratest::TheWorld().devices[0].renderingWidth = kSize;
            cameratest::TheWorld().devices[0].renderingHeight = kSize;
        }

        // The screenshot the player loop writes at the end of a frame.
        Picture Capture(const char* name, int superSize)
        {
            const std::string path = AppendPathName(folder.Path(), name);
            QueueScreenshot(path, superSize);
            UpdateCaptureScreenshot();
            Picture picture;
            CHECK(picture.Read(path));
            return picture;
        }

        // 64 x 64 texels of upright stripes two texels wide, with its mip
        // chain: from the second level down every texel is grey.
        Texture2D* FineStripes()
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            texture->InitTexture(64, 64, kTexFormatRGBA32, Texture2D::kMipMapFlag);
            std::vector<ColorRGBA32> texels(64 * 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    texels[size_t(y) * 64 + size_t(x)] = (x / 2) % 2 == 0 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 255);
            texture->SetPixels32(0, texels.data(), int(texels.size()));
            texture->Apply(true, false);
            texture->GetSettings().m_FilterMode = kTexFilterTrilinear;
            texture->ApplySettings();
            return texture;
        }

        playerlooptest::ScopedPlayerLoopCallbacks callbacks;
        logtest::TemporaryFolder folder;
    };

    // The mean of the block of the larger picture over the pixel (x, y).
    int BoxFiltered(const Picture& large, int x, int y)
    {
        int sum = 0;
        for (int j = 0; j < kFactor; ++j)
            for (int i = 0; i < kFactor; ++i)
                sum += large.At(x * kFactor + i, y * kFactor + j);
        return (sum + kFactor * kFactor / 2) / (kFactor * kFactor);
    }

    // The spread of that block: 0 for a pixel copied kFactor times over.
    int BlockSpread(const Picture& large, int x, int y)
    {
        int low = 255, high = 0;
        for (int j = 0; j < kFactor; ++j)
            for (int i = 0; i < kFactor; ++i)
            {
                const int value = large.At(x * kFactor + i, y * kFactor + j);
                low = std::min(low, value);
                high = std::max(high, value);
            }
        return high - low;
    }
}

SUITE(ScreenshotGLESRealDriver)
{
    using namespace screenshotgltest;

    TEST_FIXTURE(Fixture, SuperSizedCapture_AntiAliasesTheLinesEdge_SharpensTheTexturePerTile_ThenPutsTheCameraBack)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        Norvo::Material* white = kit.UnlitColor(ColorRGBAf(1, 1, 1, 1));
        // 0.06 wide: two pixels of the 64 the view's 2 units span, slanted.
        MeshRenderer& line = NewRenderer(*kit.Plane(), *white, Vector3f(0.3F, 0, 5), Vector3f(0.06F, 2.4F, 1));
        line.GetTransform().SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 0.5F)));
        Norvo::Material* stripes = kit.MakeMaterial(*kit.MakeShader(
            "Shader \"Test/Textured\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader { " +
                scenekit::PassUsing(0, "Cull Off") + " } }",
            {TexturedProgramEntry()}));
        Prismal::FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        Texture2D* texture = FineStripes();
        stripes->SetTexture(mainTex, texture);
        // A quad of 16 x 16 pixels at the left: four texels to a pixel,
        // each pixel's centre on a texel's centre.
        NewRenderer(*kit.Plane(), *stripes, Vector3f(-19.125F / 32.0F, 0.3F, 5), Vector3f(0.5F, 0.5F, 1));
        GetRenderManager().UpdateAllRenderers();

        gSampler = SamplerSeen();
        gSampler.api = &device->GetApi();
        gSampler.texture = GLuint(device->GetNativeTexturePointer(texture->GetTextureID()));
        gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = &ReadSamplerBeforeTile;
        const Rectf viewport = camera->GetNormalizedViewportRect();
        const Matrix4x4f projection = camera->GetProjectionMatrix();
        // A plain screenshot reads the frame drawn; a larger one draws its tiles.
        GetRenderManager().RenderCameras(0);
        const Picture plain = Capture("plain.png", 1);
        const Picture large = Capture("large.png", kFactor);
        REQUIRE CHECK_EQUAL(kSize, plain.width);
        REQUIRE CHECK_EQUAL(kSize * kFactor, large.width);
        REQUIRE CHECK_EQUAL(kSize * kFactor, large.height);

        // The picture's rows run top-down: the quad's pixels and a margin.
        auto nearQuad = [](int x, int y) { return x >= 3 && x < 23 && y >= 12 && y < 33; };
        int edgeRows = 0, antiAliasedRows = 0, antiAliased = 0, flat = 0, flatMatches = 0;
        for (int y = 1; y < kSize - 1; ++y)
        {
            bool rowHasEdge = false, rowAntiAliased = false;
            for (int x = 1; x < kSize - 1; ++x)
            {
                if (nearQuad(x, y))
                    continue;
                const int here = plain.At(x, y);
                bool edge = false;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        edge |= plain.At(x + i, y + j) != here;
                if (!edge)
                {
                    ++flat;
                    flatMatches += std::abs(BoxFiltered(large, x, y) - here) <= 2 ? 1 : 0;
                    continue;
                }
                rowHasEdge = true;
                // Part of the pixel's samples see the line and part do not.
                if (BlockSpread(large, x, y) > 0 && std::abs(BoxFiltered(large, x, y) - here) > 16)
                {
                    ++antiAliased;
                    rowAntiAliased = true;
                }
            }
            edgeRows += rowHasEdge ? 1 : 0;
            antiAliasedRows += rowHasEdge && rowAntiAliased ? 1 : 0;
        }
        // The line crosses the picture from top to bottom.
        CHECK(edgeRows >= kSize - 4);
        // Along its edge the larger picture, filtered down, is anti-aliased
        // on every row: nowhere there is it the plain picture copied over.
        CHECK_EQUAL(edgeRows, antiAliasedRows);
        CHECK(antiAliased >= edgeRows);
        // Away from any edge it is the plain picture.
        CHECK(flat > kSize * kSize / 2);
        CHECK_EQUAL(flat, flatMatches);
        // The texture samples levels 1 + log2(4) finer in every tile, with
        // the capture's anisotropy, and has its own settings back after.
        CHECK_EQUAL(size_t(kFactor * kFactor), gSampler.biases.size());
        const int anisotropy = GetGraphicsCaps().supportsAnisotropicFiltering ? std::min(16, GetGraphicsCaps().maxAnisotropy) : 1;
        for (size_t tile = 0; tile < gSampler.biases.size(); ++tile)
        {
            CHECK_EQUAL(-3, gSampler.biases[tile]);
            CHECK_EQUAL(anisotropy, gSampler.anisotropies[tile]);
        }
        CHECK_EQUAL(0, ReadTextureParameter(GL_TEXTURE_LOD_BIAS));

        CHECK(camera->GetNormalizedViewportRect() == viewport);
        CHECK(camera->IsProjectionImplicit());
        CHECK_EQUAL(0, memcmp(projection.m_Data, camera->GetProjectionMatrix().m_Data, sizeof(projection.m_Data)));
        // The next frame's plain picture is the first again.
        GetRenderManager().RenderCameras(0);
        const Picture again = Capture("again.png", 1);
        CHECK(again.rgb == plain.rgb);
    }
}
