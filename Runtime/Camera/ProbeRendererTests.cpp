/*
 * Checks which camera settings a reflection probe renders with, and which faces and levels the
 * cubemap filters draw. The probe tests render through a hook that copies the camera's state and
 * two global settings into gSeen while the camera draws, then compare those records. The second
 * suite swaps in a graphics device that logs an entry per shader property sheet and compares the
 * log as a short string. Both logs only grow, so a test that draws in several steps empties them
 * in between.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/ReflectionProbeTestFixture.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Math/Quaternion.h"
#include <cmath>
#include <cstdio>

using namespace probetest;

namespace
{
    // What the probe camera looked like while it drew.
    struct SeenRender
    {
        Vector3f position;
        Vector3f forward;
        float nearClip, farClip, aspect, orthographicSize, shadowDistance;
        bool orthographic, occlusion;
        uint32_t clearFlags, cullingMask;
        ColorRGBAf background;
        int disableSun;
        bool hasTarget;
        // Objects left of the three offered to the cull filter; -1 means no filter was installed,
        // 0 that it removed them all.
        int visibleAfterFilter;
    };

    std::vector<SeenRender> gSeen;

    // Runs in the middle of a render, when temporary changes to globals can be seen. The shadow
    // distance and the sun flag are therefore copied here, and tests read the globals again
    // afterwards.
    void RecordRender(Camera& camera, const CullResults& results)
    {
        Transform& transform = *camera.GetGameObjectPtr()->GetTransformPtr();
        SeenRender seen;
        seen.position = transform.GetPosition();
        seen.forward = RotateVectorByQuaternion(transform.GetRotation(), Vector3f(0, 0, 1));
        seen.nearClip = camera.GetNear();
        seen.farClip = camera.GetFar();
        seen.aspect = camera.GetAspect();
        seen.orthographicSize = camera.GetOrthographicSize();
        seen.shadowDistance = GetQualitySettings().GetCurrent().shadowDistance;
        seen.orthographic = camera.GetOrthographic();
        seen.occlusion = camera.GetUseOcclusionCulling();
        seen.clearFlags = camera.GetClearFlags();
        seen.cullingMask = camera.GetCullingMask();
        seen.background = camera.GetBackgroundColor();
        seen.disableSun = Skybox::m_DisableSun;
        seen.hasTarget = camera.GetTargetTexture().GetInstanceID() != 0;
        // A filter installed on the cull sees a list of three objects.
        seen.visibleAfterFilter = -1;
        if (results.sceneCullParameters.filterNode != nullptr)
        {
            // The filter shrinks this list in place. Null goes in for the first two arguments, so
            // this suits a filter that does not read them.
            int indices[3] = {0, 1, 2};
            IndexList visible;
            visible.indices = indices;
            visible.size = 3;
            visible.reservedSize = 3;
            results.sceneCullParameters.filterNode(nullptr, nullptr, visible, results.sceneCullParameters.filterNodeUserData);
            seen.visibleAfterFilter = visible.size;
        }
        gSeen.push_back(seen);
    }

    struct ProbeRendererFixture : ProbeFixture
    {
        // The global distance of 40 differs from the 20 that NewConfiguredProbe sets, so a check
        // can tell a probe's own distance from the restored global one.
        ProbeRendererFixture()
        {
            gSeen.clear();
            TheWorld().onRenderResults = &RecordRender;
            GetQualitySettings().SetShadowDistance(40.0F);
        }

        RenderTexture* NewTarget(int size, TextureDimension dimension)
        {
            // Released before the dimension changes and not created again here; NewMippedCube
            // calls Create itself because it needs the surface.
            RenderTexture* texture = NewRenderTexture(size, size);
            texture->Release();
            texture->SetDimension(dimension);
            return texture;
        }

        // CheckProbeSettings repeats these numbers, so change the two together.
        ReflectionProbe* NewConfiguredProbe(int type, const Vector3f& position)
        {
            ReflectionProbe* probe = NewProbe("probe", position);
            probe->SetType(type);
            probe->SetNearClip(0.5F);
            probe->SetFarClip(50.0F);
            probe->SetClearFlags(2);
            // One channel per case of the conversion: 2 is cut to 1, 0.5 is 127.5 of 255 and
            // rounds to 128, -1 is raised to 0, and the alpha of 0.3 gives way to 1.
            probe->SetBackgroundColor(ColorRGBAf(2.0F, 0.5F, -1.0F, 0.3F));
            probe->SetCullingMask(0x13);
            probe->SetShadowDistance(20.0F);
            return probe;
        }
    };

    // Expects occlusion culling off, so it fits only renders started with that argument false.
    void CheckProbeSettings(const SeenRender& seen)
    {
        CHECK_EQUAL(0.5F, seen.nearClip);
        CHECK_EQUAL(50.0F, seen.farClip);
        CHECK_EQUAL(2u, seen.clearFlags);
        CHECK_EQUAL(0x13u, seen.cullingMask);
        CHECK_EQUAL(20.0F, seen.shadowDistance);
        CHECK_EQUAL(1.0F, seen.background.r);
        CHECK_EQUAL(128.0F / 255.0F, seen.background.g);
        CHECK_EQUAL(0.0F, seen.background.b);
        CHECK_EQUAL(1.0F, seen.background.a);
        CHECK(!seen.occlusion);
    }
}

SUITE(ProbeRendererTests)
{
    TEST_FIXTURE(ProbeRendererFixture, CubeProbe_RendersTheMaskedFacesFromItsPosition_WithoutTheSun)
    {
        ReflectionProbe* probe = NewConfiguredProbe(ReflectionProbe::kProbeTypeCube, Vector3f(1, 2, 3));
        RenderTexture* target = NewTarget(16, kTexDimCUBE);
        struct Case
        {
            int mask;
            size_t faces;
        };
        // Each set bit of the mask is one face: 0x21 has bits 0 and 5, hence two renders, and 63
        // has the six lowest.
        for (const Case& c : {Case{1, 1}, Case{0x21, 2}, Case{63, 6}})
        {
            gSeen.clear();
            ProbeRenderer::RenderCube(probe, target, c.mask, false);
            REQUIRE CHECK_EQUAL(c.faces, gSeen.size());
            for (const SeenRender& seen : gSeen)
            {
                CheckProbeSettings(seen);
                CHECK(seen.position == Vector3f(1, 2, 3));
                CHECK_EQUAL(1.0F, seen.aspect);
                CHECK(!seen.orthographic);
                CHECK_EQUAL(1, seen.disableSun);
                CHECK_EQUAL(-1, seen.visibleAfterFilter);
            }
        }
        // The faces saw the flag at 1 and the distance at 20; both globals must be back once
        // RenderCube returns.
        CHECK_EQUAL(0, Skybox::m_DisableSun);
        CHECK_EQUAL(40.0F, GetQualitySettings().GetCurrent().shadowDistance);
    }

    // The probe exists in the world but is not passed on, so its position, clear flags and shadow
    // distance must not show up in the render.
    TEST_FIXTURE(ProbeRendererFixture, SkyOnlyRender_DrawsNoObjectsFromTheOrigin)
    {
        NewConfiguredProbe(ReflectionProbe::kProbeTypeCube, Vector3f(1, 2, 3));
        RenderTexture* target = NewTarget(16, kTexDimCUBE);
        ProbeRenderer::RenderCube(nullptr, target, 63, true);
        REQUIRE CHECK_EQUAL(6u, gSeen.size());
        for (const SeenRender& seen : gSeen)
        {
            CHECK(seen.position == Vector3f::zero);
            CHECK_EQUAL(1u, seen.clearFlags);
            CHECK_EQUAL(0, seen.visibleAfterFilter);
            CHECK_EQUAL(40.0F, seen.shadowDistance);
        }
    }

    TEST_FIXTURE(ProbeRendererFixture, QuadProbe_RendersOrthographicallyAlongItsAxis_ScaledByItsTransform)
    {
        struct Case
        {
            Vector3f scale;
            float size, aspect;
        };
        // Size follows the y scale and aspect is x over y, with a zero scale counted as 0.01: 4 /
        // 2 = 2, 4 / 0.01 = 400 and 0.01 / 2 = 0.005.
        for (const Case& c : {Case{{4, 2, 1}, 2.0F, 2.0F}, Case{{4, 0, 1}, 0.01F, 400.0F}, Case{{0, 2, 1}, 2.0F, 0.005F}})
        {
            gSeen.clear();
            ReflectionProbe* probe = NewConfiguredProbe(ReflectionProbe::kProbeTypeQuad, Vector3f(0, 0, 5));
            probe->GetTransformPtr()->SetLocalScale(c.scale);
            RenderTexture* target = NewTarget(16, kTexDim2D);
            ProbeRenderer renderer(target, nullptr);
            // The face mask does not matter.
            renderer.Render(probe, 1, false);
            // REQUIRE ends the test on a wrong count, so gSeen[0] is not read from an empty
            // vector.
            REQUIRE CHECK_EQUAL(1u, gSeen.size());
            const SeenRender& seen = gSeen[0];
            CheckProbeSettings(seen);
            CHECK(seen.orthographic);
            CHECK_CLOSE(c.size, seen.orthographicSize, 1e-6F);
            CHECK_CLOSE(c.aspect, seen.aspect, 1e-4F);
            CHECK(seen.hasTarget);
            CHECK_EQUAL(0, seen.disableSun);
            // The camera stands at the probe's z of 5 plus the near clip of 0.5 and looks towards
            // -z, so its near plane passes through the probe.
            CHECK(Magnitude(seen.position - Vector3f(0, 0, 5.5F)) < 1e-5F);
            CHECK(Magnitude(seen.forward - Vector3f(0, 0, -1)) < 1e-5F);
            CHECK_EQUAL(40.0F, GetQualitySettings().GetCurrent().shadowDistance);
            DestroyObjectHighLevel(probe->GetGameObjectPtr());
        }
    }

    TEST(BackgroundColour_GoesThroughEightBitsWithOpaqueAlpha)
    {
        struct Case
        {
            ColorRGBAf in, out;
        };
        // The second row holds multiples of 1/255, which must come back unchanged apart from
        // alpha. In the third, 0.001 is 0.255 steps and rounds to 0, while 0.999 is 254.745 steps
        // and rounds to 255.
        const Case cases[] = {
            {{2.0F, 0.5F, -1.0F, 0.3F}, {1.0F, 128.0F / 255.0F, 0.0F, 1.0F}},
            {{49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 0.0F}, {49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 1.0F}},
            {{1.0F, 0.001F, 0.999F, 1.0F}, {1.0F, 0.0F, 1.0F, 1.0F}},
        };
        for (const Case& c : cases)
        {
            const ColorRGBAf out = ProbeBackgroundColor(c.in);
            CHECK_EQUAL(c.out.r, out.r);
            CHECK_EQUAL(c.out.g, out.g);
            CHECK_EQUAL(c.out.b, out.b);
            CHECK_EQUAL(c.out.a, out.a);
        }
    }

    // A width of 128 has levels 0 to 7 and a width of 2 has levels 0 and 1, so two cases ask for a
    // last level and get 7. Other levels can exceed it: level 6 of 1024 gives 14.
    TEST(ResampleLevels_GrowWithRoughness_AndTheLastLevelIsSeven)
    {
        struct Case
        {
            int width, level;
            float lambda;
        };
        // 128, level 1: r = 1/6, x = 256 r^1.9 = 8.50, J = 3.
        const Case cases[] = {{128, 1, 2.0625F}, {128, 7, 7.0F}, {2, 1, 7.0F}, {4, 1, -1.0F}, {1024, 6, 14.0F}};
        for (const Case& c : cases)
            CHECK_CLOSE(c.lambda, ConvolutionResampleLevel(c.width, c.level), 0.01F);
    }

    // This fixture registers no materials for the hidden shaders, unlike FilterFixture, so the
    // blend has to report failure and no render target may be set.
    TEST_FIXTURE(ProbeRendererFixture, Filtering_WithoutTheHiddenShaders_DrawsNothing)
    {
        RenderTexture* a = NewTarget(8, kTexDimCUBE);
        a->SetMipMap(true);
        RenderTexture* b = NewTarget(8, kTexDimCUBE);
        b->SetMipMap(true);
        const size_t setupsBefore = device.setups.size();
        CHECK(!CubemapGPUBlend(a, a, 1.0F, b));
        CubemapGPUConvolution(a, b, false, 63, 0, ~0u, true);
        ProbeRenderer renderer(a, b);
        renderer.Convolve();
        CHECK_EQUAL(setupsBefore, device.setups.size());
    }
}


namespace
{
    // One face drawn by the filters: where it went and what it read.
    struct FaceDraw
    {
        const void* target;
        int mip, face;
        // Both this and the source are -1 when the sheet lacks the property.
        float level;
        int source;
    };

    // Pairs each draw's render target with the sheet sent just before it.
    class FilterRecordingDevice : public RenderTextureTestDevice
    {
    public:
        // Only remembers the target; the log entry is made when a sheet arrives, so the target has
        // to be set first.
        void SetRenderTargets(const GfxRenderTargetSetup& setup) override
        {
            current = setup;
            RenderTextureTestDevice::SetRenderTargets(setup);
        }
        void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override
        {
            Prismal::FastPropertyName levelName, mainTexName;
            levelName.Init("_Level");
            mainTexName.Init("_MainTex");
            const int levelOffset = sheet.FindFloatOffset(levelName);
            const int textureOffset = sheet.FindTextureOffset(mainTexName);
            draws.push_back({current.color[0].object, current.mipLevel, current.cubemapFace,
                             levelOffset >= 0 ? sheet.GetFloatValue(levelOffset) : -1.0F,
                             textureOffset >= 0 ? int(sheet.GetTextureProperty(textureOffset).texEnv.m_TextureID.m_ID) : -1});
            RenderTextureTestDevice::SetShaderPropertiesCopied(sheet);
        }
        void ImmediateVertex(float x, float y, float z) override
        {
            depths.push_back(z);
            RenderTextureTestDevice::ImmediateVertex(x, y, z);
        }

        GfxRenderTargetSetup current;
        std::vector<FaceDraw> draws;
        std::vector<float> depths;
    };

    // Puts the recording device in place and registers a one-pass material under each hidden
    // shader name, without which the filters draw nothing.
    struct FilterFixture : ProbeRendererFixture
    {
        FilterFixture()
        {
            for (const char* name : {"Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur"})
                materials.Register(materials.Make(ShaderWithPasses(name, 1)), name);
        }

        // Mip generation is off so that the levels hold only what the filters draw. Create comes
        // last so that the surface has these settings and Describe can compare its handle.
        RenderTexture* NewMippedCube(int size)
        {
            RenderTexture* texture = NewTarget(size, kTexDimCUBE);
            texture->SetDepthFormat(kDepthFormatNone);
            texture->SetMipMap(true);
            texture->SetGenerateMips(false);
            texture->Create();
            return texture;
        }

        // Draws as (texture letter, mip, level read, source letter) per
        // face run, faces listed once per run.
        std::string Describe(const RenderTexture& a, const RenderTexture& b) const
        {
            auto letter = [&](const void* surface) {
                return surface == a.GetColorSurfaceHandle().object ? "A" : surface == b.GetColorSurfaceHandle().object ? "B" : "?";
            };
            auto sourceLetter = [&](int id) {
                return id == int(a.GetTextureID().m_ID) ? "A" : id == int(b.GetTextureID().m_ID) ? "B" : "-";
            };
            std::string text;
            for (size_t i = 0; i < filters.draws.size(); ++i)
            {
                const FaceDraw& draw = filters.draws[i];
                // A new target, mip or level starts a run. The source is not compared, so a run
                // shows the source of its first face.
                const bool runStart = i == 0 || filters.draws[i - 1].target != draw.target ||
                                      filters.draws[i - 1].mip != draw.mip || filters.draws[i - 1].level != draw.level;
                if (runStart)
                {
                    char run[64];
                    std::snprintf(run, sizeof(run), "%s%s%d<%s%g:", text.empty() ? "" : " ", letter(draw.target),
                                  draw.mip, sourceLetter(draw.source), draw.level);
                    text += run;
                }
                text += std::to_string(draw.face);
            }
            return text;
        }

        // Declared before the scoped device, which is given its address: members are destroyed in
        // reverse order, so the recorder outlives that use.
        FilterRecordingDevice filters;
        ScopedGfxDeviceForTests filterDevice{&filters, &filters};
    };
}

SUITE(CubemapGPUFilteringTests)
{
    TEST_FIXTURE(FilterFixture, ResolutionTwo_BlursLevelOne_AndTheFinishResamplesItAtLevelSeven)
    {
        RenderTexture* a = NewMippedCube(2);
        RenderTexture* b = NewMippedCube(2);
        ProbeRenderer renderer(a, b);
        // The first blur job: level 0 of A into level 1 of B, copied back.
        renderer.Convolve(true, 63, 1, 1, false);
        CHECK_EQUAL("B1<A0:012345 A1<B1:012345", Describe(*a, *b));
        filters.draws.clear();
        // The finishing job: levels 0 and 1 into B, then B resampled.
        renderer.Convolve(true, 63, 2, ~0u, true);
        // Each draw reads the texture it does not write. B first takes both levels, then level 1
        // of A is redrawn from it at the level 7 that ConvolutionResampleLevel gives for width 2,
        // level 1.
        CHECK_EQUAL("B0<A0:012345 B1<A1:012345 A1<B7:012345", Describe(*a, *b));
    }

    TEST_FIXTURE(FilterFixture, BlurredLevels_AlternateBetweenTheTwoTextures)
    {
        RenderTexture* a = NewMippedCube(8);
        RenderTexture* b = NewMippedCube(8);
        // Width 8 has levels 0 to 3. Each blur reads the next larger level from the texture
        // written last, so no copy is needed between blurs.
        CubemapGPUConvolution(a, b, false, 63, 0, ~0u, false);
        // Odd levels land in B, even ones in A; A then gets the odd ones back.
        CHECK_EQUAL("B1<A0:012345 A2<B1:012345 B3<A2:012345 A1<B1:012345 A3<B3:012345", Describe(*a, *b));
        // The depth starts below the far plane and steps down per face.
        REQUIRE CHECK(filters.depths.size() >= 8);
        // A face has four vertices, so index 4 starts the second one. Both values fit a float
        // exactly, which permits an exact comparison.
        CHECK_EQUAL(1.0F - 1.0F / 65536.0F, filters.depths[0]);
        CHECK_EQUAL(1.0F - 2.0F / 65536.0F, filters.depths[4]);
    }

    TEST_FIXTURE(FilterFixture, OneFaceMask_DrawsThatFaceOnly)
    {
        RenderTexture* a = NewMippedCube(2);
        RenderTexture* b = NewMippedCube(2);
        // The value 1 << 2 picks face 2, and the copy back to A keeps to the mask as well.
        CubemapGPUConvolution(a, b, true, 1 << 2, 1, 1, false);
        CHECK_EQUAL("B1<A0:2 A1<B1:2", Describe(*a, *b));
    }

    TEST_FIXTURE(FilterFixture, Blend_DrawsEveryFaceOfEveryLevel)
    {
        RenderTexture* a = NewMippedCube(4);
        RenderTexture* target = NewMippedCube(4);
        // In the string below A is the target, and the dash after < stands for a source not found
        // in the sheet, not for a minus sign: A2<-2 reads level 2.
        CHECK(CubemapGPUBlend(a, a, -2.0F, target));
        // The textures come from the material; the sheet carries the level.
        CHECK_EQUAL("A0<-0:012345 A1<-1:012345 A2<-2:012345", Describe(*target, *a));
    }
}
