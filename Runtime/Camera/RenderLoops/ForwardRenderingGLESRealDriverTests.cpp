#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/testing/CubeFilterShadersGLES.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/threaded/testing/RenderThreadInFront.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include <cmath>
#include <string>
#include <vector>

// Whole camera renders (cull, render loop, forward passes) on the core
// device over the software renderer into a 64 x 64 framebuffer, read back
// and compared with the colours the test shaders' formulas give.
namespace
{
    using ForwardFrameFixture = cameratest::FrameFixture;
    using Lit = scenekit::SceneKitGLES::LambertOptions;
    using cameratest::Bytes;
    using cameratest::ColorName;

    // The point of the unit sphere at the origin seen along +Z through
    // (x, y); false off the sphere.
    bool SphereNormalAt(float x, float y, Vector3f& normal)
    {
        const float zz = 1.0F - x * x - y * y;
        if (zz <= 0.0F)
            return false;
        normal = Vector3f(x, y, -std::sqrt(zz));
        return true;
    }

    // An orthographic camera over a Lambert plane with additive passes at
    // planeDepth, lit by two point lights of one range.
    Camera* LitPlaneUnderTwoPointLights(ForwardFrameFixture& fixture, float viewSize, float range, float planeDepth,
                                        const Vector3f positions[2], const ColorRGBAf colors[2])
    {
        Camera* camera = fixture.NewFrameCamera(true);
        camera->SetOrthographicSize(viewSize);
        for (int i = 0; i < 2; ++i)
            fixture.NewLight(kLightPoint, colors[i], positions[i], Quaternionf::identity(), range);
        Norvo::Material* material = fixture.kit.Lambert(Lit{.forwardAdd = true});
        fixture.NewRenderer(*fixture.kit.Plane(), *material, Vector3f(0, 0, planeDepth), Vector3f(8, 8, 1));
        return camera;
    }
}

namespace forwardframetest
{
    // Two point pixel lights over the lit plane, the brighter one the more
    // important, so the dimmer one draws last; each pixel sums both
    // additive passes.
    struct TwoPixelLightsScene
    {
        const float viewSize = 2.0F, range = 3.0F, planeDepth = 5.0F;
        const Vector3f positions[2] = {Vector3f(-1.0F, 0.3F, 4.0F), Vector3f(1.2F, -0.4F, 4.2F)};
        const ColorRGBAf colors[2] = {ColorRGBAf(0.9F, 0.6F, 0.3F, 1.0F), ColorRGBAf(0.1F, 0.3F, 0.4F, 1.0F)};
        const Vector3f &brightLight = positions[0], &dimLight = positions[1];
        const ColorRGBAf &brightColor = colors[0], &dimColor = colors[1];

        Camera* Build(ForwardFrameFixture& fixture) const
        {
            fixture.quality->SetPixelLightCount(2);
            return LitPlaneUnderTwoPointLights(fixture, viewSize, range, planeDepth, positions, colors);
        }

        // The additive pass: Lambert times 1 - (d / range)^2.
        float Term(const Vector3f& light, const Vector3f& point) const
        {
            const Vector3f normal(0, 0, -1);
            const Vector3f toLight = light - point;
            return std::max(0.0F, Dot(normal, Normalize(toLight))) *
                   std::max(0.0F, 1.0F - SqrMagnitude(toLight) / (range * range));
        }

        // Every sixth pixel of the fixture's read-back picture against the
        // formula; how names the way it was drawn when one is wrong.
        void CheckPicture(const ForwardFrameFixture& fixture, const char* how) const
        {
            const int kSize = ForwardFrameFixture::kSize;
            int wrong = 0;
            for (int y = 2; y < kSize; y += 6)
            {
                for (int x = 2; x < kSize; x += 6)
                {
                    const Vector3f point(((x + 0.5F) / (kSize * 0.5F) - 1.0F) * viewSize,
                                         ((y + 0.5F) / (kSize * 0.5F) - 1.0F) * viewSize, planeDepth);
                    const float bright = Term(brightLight, point), dim = Term(dimLight, point);
                    const ColorRGBA32 expected = Bytes(brightColor.r * bright + dimColor.r * dim,
                                                       brightColor.g * bright + dimColor.g * dim,
                                                       brightColor.b * bright + dimColor.b * dim);
                    CHECK_PIXEL(expected, fixture.At(x, y));
                    wrong += cameratest::NearColor(expected, fixture.At(x, y)) ? 0 : 1;
                }
            }
            if (wrong != 0)
                printf("  drawn %s\n", how);
        }
    };

    // A camera frame drawn on device (the fixture's, or a client in front
    // of it), read back through that device.
    void DrawAndReadBackOn(ForwardFrameFixture& fixture, GfxDevice& device, Camera& camera)
    {
        const int kSize = ForwardFrameFixture::kSize;
        scenekit::RenderCameraFrame(device, camera);
        RenderTexture::SetActiveBackBuffer();
        fixture.pixels.assign(kSize * kSize * 4, 0);
        ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, fixture.pixels.data());
        CHECK(device.ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    }
}

namespace
{
    // Reflection probes rendered by the probe manager's hidden camera, with
    // our own hidden filter shaders and blit copy.
    struct ProbeFrameFixture : ForwardFrameFixture
    {
        ProbeFrameFixture()
        {
            ReflectionProbes::CleanupClass();
            ReflectionProbes::InitializeClass();
            if (device == nullptr)
                return;
            using namespace cubefiltertest;
            Register("Hidden/BlitCopy", BlitCopyShader(), kBlitCopyGLSL);
            for (const auto& shader : CubeFilterShaders())
                Register(shader.first, SingleProgramShader(shader.first), shader.second);
        }

        ~ProbeFrameFixture() override
        {
            if (Camera* camera = GetReflectionProbes().GetProbeCameraIfCreated())
                DestroyObjectHighLevel(camera->GetGameObjectPtr());
            // A fresh manager, as the start-up leaves one, for the suites after.
            ReflectionProbes::CleanupClass();
            ReflectionProbes::InitializeClass();
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            RenderTexture::SetActiveBackBuffer();
            if (Norvo::Material* copy = ImageFilters::GetBlitCopyMaterial())
                DestroySingleObject(copy);
            ImageFilters::CleanupImageFilterGlobals();
            CleanupCubemapGPUFilteringMaterials();
            for (RenderTexture* texture : cubes)
                DestroySingleObject(texture);
            for (Shader* shader : registered)
                GetScriptMapper().GetShaders().Remove(PPtr<Shader>(shader));
        }

        void Register(const char* name, const std::string& text, const char* fragment)
        {
            Shader* shader = kit.MakeShader(text, {cubefiltertest::ProgramEntry(fragment)});
            GetScriptMapper().AddBuiltinShader(name, PPtr<Shader>(shader));
            registered.push_back(shader);
        }

        RenderTexture* NewMippedCube(int size)
        {
            RenderTexture* texture = NewTestObject<RenderTexture>(false);
            cubes.push_back(texture);
            return cubefiltertest::MakeMippedCube(texture, size);
        }

        ColorRGBA32 ReadCentre(RenderTexture& texture, int level, int face)
        {
            return cubefiltertest::ReadCentre(*device, texture, level, face);
        }

        std::vector<RenderTexture*> cubes;
        std::vector<Shader*> registered;
    };
}

SUITE(ForwardRenderingGLESRealDriver)
{
    TEST_FIXTURE(ForwardFrameFixture, UnlitQuad_CoversExactlyItsProjectedPixels_InItsMaterialColour)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        Norvo::Material* material = kit.UnlitMaterialColor();
        material->SetColor(ColorName(), ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F));
        NewRenderer(*kit.Plane(), *material, Vector3f(0, 0, 5));
        Render(*camera);
        // The unit quad spans half the orthographic view: pixels 16 to 47.
        const ColorRGBA32 inside = Bytes(0.25F, 0.5F, 0.75F);
        const ColorRGBA32 outside(0, 0, 0, 0);
        for (int i = 0; i < kSize; ++i)
        {
            const bool covered = i >= 16 && i < 48;
            CHECK_PIXEL(covered ? inside : outside, At(i, 32));
            CHECK_PIXEL(covered ? inside : outside, At(32, i));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // A mesh without vertex colours and two materials whose shader reads
    // them: each sub-mesh takes the device's default colour, white, however
    // far into the mesh its vertices lie.
    TEST_FIXTURE(ForwardFrameFixture, TwoMaterialMeshWithoutColours_BothSubMeshesReadTheDefaultWhite)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        Shader* shader = kit.MakeShader("Shader \"Test/VertexColor\" { SubShader { " + scenekit::PassUsing(0, "") +
                                            " } }",
                                        {scenekit::VertexColorProgramEntry()});
        Norvo::Material* material = kit.MakeMaterial(*shader);
        // The left quad is vertices 0 to 3; the right one lies at 1000 to
        // 1003, past every vertex the left one draws and past the stand-in
        // stream the device starts with.
        const int kFarVertex = 1000;
        std::vector<Vector3f> positions(kFarVertex + 4, Vector3f(0, 0, 0));
        const Vector3f corners[4] = {Vector3f(-0.5F, -0.5F, 0), Vector3f(0.5F, -0.5F, 0), Vector3f(0.5F, 0.5F, 0),
                                     Vector3f(-0.5F, 0.5F, 0)};
        for (int i = 0; i < 4; ++i)
        {
            positions[size_t(i)] = corners[i] + Vector3f(-0.5F, 0, 0);
            positions[size_t(kFarVertex + i)] = corners[i] + Vector3f(0.5F, 0, 0);
        }
        const std::vector<Vector3f> normals(positions.size(), Vector3f(0, 0, -1));
        const std::vector<Vector2f> uvs(positions.size(), Vector2f(0, 0));
        const uint16_t left[6] = {0, 2, 1, 0, 3, 2};
        Mesh* mesh = kit.BuildMesh(positions.data(), normals.data(), uvs.data(), positions.size(), left, 6);
        mesh->SetSubMeshCount(2, false);
        const uint16_t right[6] = {kFarVertex, kFarVertex + 2, kFarVertex + 1,
                                   kFarVertex, kFarVertex + 3, kFarVertex + 2};
        mesh->SetIndices(left, 6, 0, kPrimitiveTriangles);
        mesh->SetIndices(right, 6, 1, kPrimitiveTriangles);
        MeshRenderer& renderer = NewRenderer(*mesh, *material, Vector3f(0, 0, 5));
        // A material of its own, so the two sub-meshes are not batched into
        // one draw of renumbered vertices.
        renderer.SetMaterialCount(2);
        renderer.SetMaterial(PPtr<Norvo::Material>(kit.MakeMaterial(*shader)), 1);
        Render(*camera);
        const ColorRGBA32 white(255, 255, 255, 255);
        CHECK_PIXEL(white, At(24, 32));
        CHECK_PIXEL(white, At(40, 32));
        // The colours are read from the stream standing in for them, which
        // reaches the right quad's vertices.
        ApiGLES& api = device->GetApi();
        GLint colourStream = 0;
        api.glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &colourStream);
        const GfxBuffer* standIn = device->GetDefaultVertexBuffer(0, 0).buffer;
        REQUIRE CHECK(standIn != nullptr);
        CHECK_EQUAL(GLint(gles::GetBufferGLName(standIn)), colourStream);
        CHECK(standIn->GetBufferSize() >= 8u * (kFarVertex + 4));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(ForwardFrameFixture, LambertSphere_UnderADirectionalLightAndFlatAmbient)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const float viewSize = 1.25F;
        Camera* camera = NewFrameCamera(true);
        camera->SetOrthographicSize(viewSize);
        const ColorRGBAf ambient(0.2F, 0.1F, 0.05F, 1.0F);
        settings->SetAmbientSkyColor(ambient);
        const ColorRGBAf lightColor(0.7F, 0.6F, 0.5F, 1.0F);
        const Quaternionf rotation = EulerToQuaternion(Vector3f(0.5F, -0.6F, 0.0F));
        NewLight(kLightDirectional, lightColor, Vector3f(0, 5, 0), rotation);
        const Vector3f toLight = -(rotation * Vector3f(0, 0, 1));
        Norvo::Material* material = kit.Lambert({});
        const ColorRGBAf albedo(1.0F, 0.8F, 0.6F, 1.0F);
        material->SetColor(ColorName(), albedo);
        NewRenderer(*kit.Sphere(64, 128), *material, Vector3f(0, 0, 5));
        Render(*camera);

        int checkedPixels = 0;
        for (int y = 0; y < kSize; y += 3)
        {
            for (int x = 0; x < kSize; x += 3)
            {
                const float wx = ((x + 0.5F) / (kSize * 0.5F) - 1.0F) * viewSize;
                const float wy = ((y + 0.5F) / (kSize * 0.5F) - 1.0F) * viewSize;
                Vector3f n;
                if (!SphereNormalAt(wx, wy, n))
                {
                    if (wx * wx + wy * wy > 1.1F)
                        CHECK_PIXEL(ColorRGBA32(0, 0, 0, 0), At(x, y));
                    continue;
                }
                // The tessellated outline is not the sphere's.
                if (wx * wx + wy * wy > 0.8F)
                    continue;
                const float lambert = std::max(0.0F, Dot(n, toLight));
                ColorRGBA32 expected = Bytes(albedo.r * (lightColor.r * lambert + ambient.r),
                                             albedo.g * (lightColor.g * lambert + ambient.g),
                                             albedo.b * (lightColor.b * lambert + ambient.b));
                CHECK_PIXEL(expected, At(x, y));
                ++checkedPixels;
            }
        }
        CHECK(checkedPixels > 100);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(ForwardFrameFixture, TransparentQuads_AreBlendedBackToFront_WhateverTheirCreationOrder)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(false);
        const std::string blend = "Blend SrcAlpha OneMinusSrcAlpha ZWrite Off";
        Norvo::Material* nearMaterial = kit.UnlitMaterialColor(blend);
        Norvo::Material* farMaterial = kit.UnlitMaterialColor(blend);
        nearMaterial->SetColor(ColorName(), ColorRGBAf(1.0F, 0.0F, 0.0F, 0.5F));
        farMaterial->SetColor(ColorName(), ColorRGBAf(0.0F, 1.0F, 0.0F, 0.5F));
        nearMaterial->SetCustomRenderQueue(3000);
        farMaterial->SetCustomRenderQueue(3000);
        // The near one first: drawn in that order the far one would cover it.
        NewRenderer(*kit.Plane(), *nearMaterial, Vector3f(-0.3F, 0, 4), Vector3f(2, 2, 1));
        NewRenderer(*kit.Plane(), *farMaterial, Vector3f(0.3F, 0, 6), Vector3f(3, 3, 1));
        Render(*camera);
        // Near only at x = 17 (its quad covers 14..41), both at 32, far only
        // at 45 (its quad covers 21..48).
        CHECK_PIXEL(Bytes(0.5F, 0.0F, 0.0F), At(17, 32));
        CHECK_PIXEL(Bytes(0.5F, 0.25F, 0.0F), At(32, 32));
        CHECK_PIXEL(Bytes(0.0F, 0.5F, 0.0F), At(45, 32));
        CHECK_PIXEL(ColorRGBA32(0, 0, 0, 0), At(5, 32));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(ForwardFrameFixture, LinearFog_MixesTheFogColourInByEyeDepth)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(false);
        const ColorRGBAf ambient(0.6F, 0.5F, 0.4F, 1.0F);
        settings->SetAmbientSkyColor(ambient);
        const ColorRGBAf fogColor(0.1F, 0.2F, 0.9F, 1.0F);
        settings->SetFogMode(kFogLinear);
        settings->SetLinearFogStart(2.0F);
        settings->SetLinearFogEnd(12.0F);
        settings->SetFogColor(fogColor);
        settings->SetUseFog(true);
        Norvo::Material* material = kit.Lambert(Lit{.fog = true});
        MeshRenderer& quad = NewRenderer(*kit.Plane(), *material, Vector3f(0, 0, 4), Vector3f(20, 20, 1));
        struct Case
        {
            float depth;
            float unfogged;
        };
        // Before the start, inside the range, past the end.
        const Case cases[] = {{1.0F, 1.0F}, {4.0F, 0.8F}, {10.0F, 0.2F}, {14.0F, 0.0F}};
        for (const Case& c : cases)
        {
            quad.GetTransform().SetLocalPosition(Vector3f(0, 0, c.depth));
            Render(*camera);
            const ColorRGBA32 expected = Bytes(fogColor.r + (ambient.r - fogColor.r) * c.unfogged,
                                               fogColor.g + (ambient.g - fogColor.g) * c.unfogged,
                                               fogColor.b + (ambient.b - fogColor.b) * c.unfogged);
            CHECK_PIXEL(expected, At(32, 32));
            CHECK_PIXEL(expected, At(10, 50));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(ForwardFrameFixture, TwoPointLights_OnePixelLight_TheBrighterIsAddedPerPixel_TheOtherPerVertex)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        quality->SetPixelLightCount(1);
        const float viewSize = 2.0F, range = 3.0F, planeDepth = 5.0F;
        const Vector3f pixelLight(-1.0F, 0.3F, 4.0F), vertexLight(1.0F, -0.2F, 4.0F);
        const ColorRGBAf pixelColor(0.9F, 0.6F, 0.3F, 1.0F), vertexColor(0.2F, 0.3F, 0.5F, 1.0F);
        const Vector3f positions[2] = {pixelLight, vertexLight};
        const ColorRGBAf colors[2] = {pixelColor, vertexColor};
        Camera* camera = LitPlaneUnderTwoPointLights(*this, viewSize, range, planeDepth, positions, colors);
        Render(*camera);

        const Vector3f normal(0, 0, -1);
        for (int y = 2; y < kSize; y += 6)
        {
            for (int x = 2; x < kSize; x += 6)
            {
                const Vector3f point(((x + 0.5F) / (kSize * 0.5F) - 1.0F) * viewSize,
                                     ((y + 0.5F) / (kSize * 0.5F) - 1.0F) * viewSize, planeDepth);
                // The additive pass: Lambert times 1 - (d / range)^2.
                const Vector3f toPixelLight = pixelLight - point;
                const float pixelTerm = std::max(0.0F, Dot(normal, Normalize(toPixelLight))) *
                                        std::max(0.0F, 1.0F - SqrMagnitude(toPixelLight) / (range * range));
                // The base pass's vertex light: Lambert over 1 + d^2 * 25 / range^2.
                const Vector3f toVertexLight = vertexLight - point;
                const float vertexTerm = std::max(0.0F, Dot(normal, Normalize(toVertexLight))) /
                                         (1.0F + SqrMagnitude(toVertexLight) * 25.0F / (range * range));
                const ColorRGBA32 expected = Bytes(pixelColor.r * pixelTerm + vertexColor.r * vertexTerm,
                                                   pixelColor.g * pixelTerm + vertexColor.g * vertexTerm,
                                                   pixelColor.b * pixelTerm + vertexColor.b * vertexTerm);
                CHECK_PIXEL(expected, At(x, y));
            }
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // Two point lights of one kind each draw their own additive pass: the
    // second keeps the pass the first set up and sends only its own light,
    // so each pixel sums both lights, drawn directly or through the client
    // with its render thread, and the program ends holding the last light.
    TEST_FIXTURE(ForwardFrameFixture, TwoPointPixelLights_EachAdditivePassReadsItsOwnLight)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        typedef void(APIENTRY * GetUniformfv)(GLuint, GLint, GLfloat*);
        const GetUniformfv getUniformfv = reinterpret_cast<GetUniformfv>(glcontext::GetProcAddress("glGetUniformfv"));
        REQUIRE CHECK(getUniformfv != nullptr);
        const forwardframetest::TwoPixelLightsScene scene;
        const Vector3f& dimLight = scene.dimLight;
        const ColorRGBAf& dimColor = scene.dimColor;
        Camera* camera = scene.Build(*this);
        auto checkPicture = [&](const char* how) { scene.CheckPicture(*this, how); };

        Render(*camera);
        checkPicture("directly");
        ApiGLES& api = device->GetApi();
        GLint program = 0;
        api.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        const GLint colorLocation = api.glGetUniformLocation(GLuint(program), "_LightColor0");
        const GLint positionLocation = api.glGetUniformLocation(GLuint(program), "_WorldSpaceLightPos0");
        REQUIRE CHECK(colorLocation >= 0 && positionLocation >= 0);
        GLfloat color[4] = {}, position[4] = {};
        getUniformfv(GLuint(program), colorLocation, color);
        getUniformfv(GLuint(program), positionLocation, position);
        const float kTolerance = 1e-4F;
        CHECK_ARRAY_CLOSE((std::vector<float>{dimColor.r, dimColor.g, dimColor.b}), color, 3, kTolerance);
        CHECK_ARRAY_CLOSE((std::vector<float>{dimLight.x, dimLight.y, dimLight.z, 1.0F}), position, 4, kTolerance);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), api.glGetError());

        {
            RenderThreadInFront client(*device);
            REQUIRE CHECK(client.Get() != nullptr && client.Get()->IsThreaded());
            forwardframetest::DrawAndReadBackOn(*this, *client.Get(), *camera);
        }
        checkPicture("through the render thread");
    }

    // The pass set-ups a client recorded into the materials are not
    // replayed once it is gone: one picture drawn through the render
    // thread, then directly, then through the client without a thread.
    TEST_FIXTURE(ForwardFrameFixture,
                 TwoPointPixelLights_OnePictureThroughTheRenderThreadThenDirectlyThenTheClientAlone)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const forwardframetest::TwoPixelLightsScene scene;
        Camera* camera = scene.Build(*this);
        enum Way
        {
            kRenderThread,
            kDirect,
            kClientAlone
        };
        const struct
        {
            Way way;
            const char* how;
        } cases[] = {
            {kRenderThread, "through the render thread"},
            {kDirect, "directly"},
            {kClientAlone, "through the client without a render thread"},
        };
        std::vector<uint8_t> first;
        for (const auto& c : cases)
        {
            if (c.way == kDirect)
            {
                forwardframetest::DrawAndReadBackOn(*this, *device, *camera);
            }
            else
            {
                RenderThreadInFront client(*device, c.way == kRenderThread);
                REQUIRE CHECK(client.Get() != nullptr && client.Get()->IsThreaded() == (c.way == kRenderThread));
                // The first frame makes what the client has not met yet (so
                // records nothing reusable); the second records and replays.
                scenekit::RenderCameraFrame(*client.Get(), *camera);
                forwardframetest::DrawAndReadBackOn(*this, *client.Get(), *camera);
            }
            scene.CheckPicture(*this, c.how);
            if (first.empty())
                first = pixels;
            int differing = 0;
            for (size_t i = 0; i < pixels.size(); ++i)
                differing += pixels[i] != first[i] ? 1 : 0;
            CHECK_EQUAL(0, differing);
            CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
        }
    }

    TEST_FIXTURE(ForwardFrameFixture, Shadows_AnOccludedPlanePixelGetsAmbientOnly_AnOpenOneIsLit)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        quality->SetShadowDistance(20.0F);
        quality->SetShadowCascades(1);
        const ColorRGBAf ambient(0.2F, 0.2F, 0.3F, 1.0F);
        settings->SetAmbientSkyColor(ambient);
        const ColorRGBAf lightColor(0.6F, 0.5F, 0.4F, 1.0F);
        const float planeDepth = 6.0F, spotRange = 10.0F;
        // A camera at the origin sees the plane at x = (pixel + 0.5 - 32) / 32 * depth * tan 30.
        const auto worldX = [&](int pixel) { return (pixel + 0.5F - 32.0F) / 32.0F * planeDepth * std::tan(0.5235988F); };
        const float worldY = worldX(32);
        struct Case
        {
            LightType type;
            Vector3f position;
            Vector3f forward;
            // Pixels in the cube's shadow beside it, and in the open.
            int occluded;
            int open;
        };
        // The spot sits beside the camera behind the cube and throws its
        // shadow to the left of it; the directional light shines to -x.
        const Case cases[] = {
            {kLightSpot, Vector3f(1.5F, 0, 0), Vector3f(0, 0, 1), 41, 22},
            {kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.4F, 0, 1), 17, 50},
        };
        Camera* camera = NewFrameCamera(false);
        for (const Case& c : cases)
        {
            Quaternionf rotation;
            CHECK(LookRotationToQuaternion(Normalize(c.forward), Vector3f(0, 1, 0), &rotation));
            Light& light = NewLight(c.type, lightColor, c.position, rotation, spotRange);
            light.GetWritableLightData().m_SpotAngle = 90.0F;
            light.Precalc();
            light.SetShadowType(1);
            Lit receiver;
            receiver.forwardAdd = true;
            receiver.receiveShadows = true;
            Lit caster = receiver;
            caster.castShadows = true;
            NewRenderer(*kit.Plane(), *kit.Lambert(receiver), Vector3f(0, 0, planeDepth), Vector3f(20, 20, 1));
            NewRenderer(*kit.Cube(), *kit.Lambert(caster), Vector3f(c.position.x, 0, 3));
            Render(*camera);

            const Vector3f normal(0, 0, -1);
            const Vector3f point(worldX(c.open), worldY, planeDepth);
            float lit;
            if (c.type == kLightSpot)
            {
                const Vector3f toLight = c.position - point;
                lit = Dot(normal, Normalize(toLight)) * (1.0F - SqrMagnitude(toLight) / (spotRange * spotRange));
            }
            else
                lit = Dot(normal, -Normalize(c.forward));
            CHECK_PIXEL(Bytes(ambient.r, ambient.g, ambient.b), At(c.occluded, 32));
            CHECK_PIXEL(Bytes(ambient.r + lightColor.r * lit, ambient.g + lightColor.g * lit, ambient.b + lightColor.b * lit),
                        At(c.open, 32));
            DestroySceneObjects();
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(ForwardFrameFixture, Sky_IsDrawnAfterTheOpaqueObjectsAndBeforeTheTransparentOnes)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(false);
        camera->SetClearFlags(Camera::kSkybox);
        camera->SetFov(90.0F);
        std::string error;
        Skybox* skybox = static_cast<Skybox*>(AddComponent(*camera->GetGameObjectPtr(), Skybox::kClassID, nullptr, &error));
        REQUIRE CHECK(skybox != nullptr);
        skybox->SetMaterial(kit.SixSidedSky());
        Norvo::Material* opaque = kit.UnlitMaterialColor();
        opaque->SetColor(ColorName(), ColorRGBAf(0.0F, 1.0F, 0.0F, 1.0F));
        Norvo::Material* glass = kit.UnlitMaterialColor("Blend SrcAlpha OneMinusSrcAlpha ZWrite Off");
        glass->SetColor(ColorName(), ColorRGBAf(0.0F, 0.0F, 1.0F, 0.5F));
        glass->SetCustomRenderQueue(3000);
        // At 90 degrees a unit quad 5 away covers 6.4 pixels each way.
        NewRenderer(*kit.Plane(), *opaque, Vector3f(-2.0F, 0, 5));
        NewRenderer(*kit.Plane(), *glass, Vector3f(2.0F, 0, 5));
        Render(*camera);
        // The camera looks at the sky's +Z face.
        const ColorRGBA32 sky = scenekit::SixSidedSkyColors()[0];
        CHECK_PIXEL(sky, At(32, 32));
        CHECK_PIXEL(sky, At(32, 60));
        CHECK_PIXEL(Bytes(0.0F, 1.0F, 0.0F), At(19, 32));
        CHECK_PIXEL(Bytes(sky.r / 255.0F * 0.5F, sky.g / 255.0F * 0.5F, 0.5F + sky.b / 255.0F * 0.5F), At(45, 32));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    // The probe camera draws the sky into all six faces, and the blur keeps
    // a uniform sky uniform down the mip chain.
    TEST_FIXTURE(ProbeFrameFixture, SkyOnlyProbe_OfAConstantSky_ReadsBackThatColourOnEveryFaceAndLevel)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        settings->SetSkyboxMaterial(kit.ConstantSky(ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F)));
        RenderTexture* target = NewMippedCube(16);
        RenderTexture* scratch = NewMippedCube(16);
        ProbeRenderer::RenderCube(nullptr, target, 63, false);
        ProbeRenderer renderer(target, scratch);
        renderer.Convolve();
        for (int level = 0; level < 5; ++level)
            for (int face = 0; face < 6; ++face)
                CHECK_PIXEL(ColorRGBA32(64, 128, 191, 255), ReadCentre(*target, level, face));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
