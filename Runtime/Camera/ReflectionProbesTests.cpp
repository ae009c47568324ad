/*
 * Checks what the reflection probe manager answers when no probe lights an object, and how it
 * counts realtime probes. Default textures set on the global manager are turned into a stored
 * default sample, which the tests read back directly, through both GetSample overloads and through
 * the renderer and queue helpers. Because the manager outlives each test, the fixture resets its
 * default texture and the colour space, and the counting test takes its own probes off the list
 * again. Samples are mostly compared as raw bytes, which works because a new sample has even its
 * padding zeroed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererProbeSampling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
    // The least that makes BaseRenderer concrete: it draws nothing and has no materials, since the
    // sampling test uses only its reflection probe usage.
    class SampledRenderer : public BaseRenderer
    {
    public:
        SampledRenderer() : BaseRenderer(kRendererLine) {}
        void Render(int, const ChannelAssigns&) override {}
        int GetLayer() const override { return 0; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Norvo::Material> GetMaterial(int) const override { return PPtr<Norvo::Material>(); }
        void UpdateTransformInfo() override {}
    };

    struct ReflectionFixture : TestFixtureBase
    {
        ReflectionFixture() : savedColorSpace(GetCachedActiveColorSpace())
        {
            ReflectionProbes& probes = GetReflectionProbes();
            savedTexture = PPtr<Texture>(probes.GetDefaultTexture());
            savedIntensity = probes.GetDefaultIntensity();
        }
        // This body runs before the members are destroyed, so the recording device is still in
        // place for these calls. The null texture makes the manager let go of the cube a test has
        // set.
        ~ReflectionFixture() override
        {
            GetReflectionProbes().SetDefaultTexture(PPtr<Texture>(), savedIntensity);
            SetActiveColorSpaceForTests(savedColorSpace);
        }

        // No pixels are written, as the tests compare just the cube's identity and the decode
        // values that follow from its usage mode and colour space.
        Cubemap* NewCube(TextureUsageMode usage)
        {
            Cubemap* cube = NewTestObject<Cubemap>(true);
            cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
            cube->SetUsageMode(usage);
            return cube;
        }

        // Must stay declared before the scope that points to it: members are built in order and
        // destroyed in reverse, so the device outlives the scope. Both exist before the
        // constructor body, which may create the manager.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope{&device, &device};
        ColorSpace savedColorSpace;
        PPtr<Texture> savedTexture;
        float savedIntensity;
    };

    // Stricter than comparing fields, as padding and the sign of a zero count too.
    bool SameBytes(const ReflectionSample& a, const ReflectionSample& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

    // An infinite box around the origin contains every position, so the default entry applies
    // wherever the object is.
    void CheckInfiniteDefaultEntry(const ReflectionSampleEntry& entry, TextureID texture, const Vector4f& decode)
    {
        CHECK(entry.box.GetCenter() == Vector3f::zero);
        CHECK(std::isinf(entry.box.GetExtent().x) && std::isinf(entry.box.GetExtent().y) && std::isinf(entry.box.GetExtent().z));
        CHECK_EQUAL(texture.m_ID, entry.texture.m_ID);
        CHECK(entry.hdrDecode == decode);
        CHECK(entry.probePosition == Vector3f::zero);
        CHECK_EQUAL(0.0F, entry.boxProjection);
    }
}

SUITE(ReflectionProbesTests)
{
    TEST(ReflectionSample_StartsAndInvalidatesToZeroBytes_PaddingIncluded)
    {
        alignas(ReflectionSample) unsigned char storage[sizeof(ReflectionSample)];
        // The fill is non-zero, so a byte the constructor skips, padding included, would show up
        // as 171 instead of 0. A different fill before Invalidate checks that call on its own.
        std::memset(storage, 0xAB, sizeof(storage));
        ReflectionSample* sample = new (storage) ReflectionSample();
        for (unsigned char byte : storage)
            CHECK_EQUAL(0, int(byte));
        std::memset(storage, 0xCD, sizeof(storage));
        sample->Invalidate();
        for (unsigned char byte : storage)
            CHECK_EQUAL(0, int(byte));
    }

    TEST_FIXTURE(ReflectionFixture, DefaultSample_IsTheDefaultCubeInAnInfiniteBox_OrTheBlackCube)
    {
        ReflectionProbes& probes = GetReflectionProbes();
        probes.SetDefaultTexture(PPtr<Texture>(), 2.0F);
        ReflectionSample sample = probes.GetDefaultSample();
        // Without a texture of its own the decode ignores the intensity.
        const Vector4f plain = GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear);
        CheckInfiniteDefaultEntry(sample.first, builtintex::GetBlackCubeTextureID(), plain);
        CheckInfiniteDefaultEntry(sample.second, builtintex::GetBlackCubeTextureID(), plain);
        CHECK_EQUAL(0.0F, sample.blendWeight);

        // RGBM usage makes the decode depend on the intensity, so a manager that dropped either
        // would not match the expected values.
        Cubemap* cube = NewCube(kTexUsageRGBMEncoded);
        probes.SetDefaultTexture(PPtr<Texture>(cube), 2.0F);
        sample = probes.GetDefaultSample();
        const Vector4f decoded = GetTextureDecodeValuesWithIntensity(kTexUsageRGBMEncoded, kTexColorSpaceLinear, 2.0F);
        CheckInfiniteDefaultEntry(sample.first, cube->GetTextureID(), decoded);
        CheckInfiniteDefaultEntry(sample.second, cube->GetTextureID(), decoded);
        CHECK(probes.GetDefaultTexture() == cube);
        CHECK(probes.CalculateHDRDecodeValuesForDefaultTexture() == decoded);

        // In linear space the texture's own colour space decides the decode.
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        // GetDefaultSample returns a stored copy, so the sample is built again here to pick up the
        // new colour space.
        probes.UpdateSampleData();
        CHECK(probes.GetDefaultSample().first.hdrDecode ==
              GetTextureDecodeValuesWithIntensity(kTexUsageRGBMEncoded, cube->GetStoredColorSpace(), 2.0F));
    }

    TEST_FIXTURE(ReflectionFixture, GetSample_WithoutCubeSlots_AnswersTheDefaultSample)
    {
        ReflectionProbes& probes = GetReflectionProbes();
        probes.SetDefaultTexture(PPtr<Texture>(NewCube(kTexUsageNone)), 1.0F);
        const AABB bounds(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
        // Every usage except none; with no cube slots, each of them has to fall back to the
        // default.
        for (int usage : {1, 2, 3})
        {
            ReflectionSample sample;
            // The default sample has weight 0, so a 7 that survives would reveal a call that never
            // wrote its output.
            sample.blendWeight = 7.0F;
            probes.GetSample(bounds, PPtr<Transform>(), usage, sample);
            CHECK(SameBytes(probes.GetDefaultSample(), sample));
            sample.blendWeight = 7.0F;
            probes.GetSample(bounds, bounds, ~0u, -1, usage, sample);
            CHECK(SameBytes(probes.GetDefaultSample(), sample));
        }
    }

    TEST_FIXTURE(ReflectionFixture, RendererSampling_UsageOffGivesTheCallersDefault_OnAsksTheManager)
    {
        GetReflectionProbes().SetDefaultTexture(PPtr<Texture>(NewCube(kTexUsageNone)), 1.0F);
        ReflectionSample callersDefault;
        // Weight 0.5 and box projection 1 differ from the manager's default, which has 0 for both,
        // so the bytes tell which of the two was returned.
        callersDefault.blendWeight = 0.5F;
        callersDefault.first.boxProjection = 1.0F;
        const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

        RenderNodeQueue queue(kMemTempAlloc);
        RenderNode& node = queue.GetNode(queue.AddNode());
        node.worldAABB = bounds;
        // The node is filled by hand rather than from a renderer, so the absence of an anchor has
        // to be written explicitly.
        node.probeAnchorValues[0] = -1;
        node.probeAnchorValues[1] = -1;

        SampledRenderer renderer;
        struct Case
        {
            int usage;
            bool fromManager;
        };
        // Usage -1 lies outside the enum and must count as off, just like 0.
        for (const Case& c : {Case{0, false}, Case{-1, false}, Case{1, true}, Case{3, true}})
        {
            // One branch is a temporary and the other a named object, so the result is a copy
            // whose life the reference extends to the end of the pass.
            const ReflectionSample& expected = c.fromManager ? GetReflectionProbes().GetDefaultSample() : callersDefault;
            renderer.SetReflectionProbeUsage(c.usage);
            ReflectionSample sample;
            GetReflectionSample(renderer, bounds, callersDefault, sample);
            CHECK(SameBytes(expected, sample));

            queue.GetNode(0).reflectionProbeUsage = c.usage;
            ReflectionSample fromNode;
            GetReflectionSample(queue, 0, bounds, callersDefault, fromNode);
            CHECK(SameBytes(expected, fromNode));
        }
    }

    // Only listed probes in the realtime mode count, whatever else is listed.
    TEST_FIXTURE(ReflectionFixture, RealtimeReflectionProbeCount_CountsListedRealtimeProbes)
    {
        ReflectionProbes& probes = GetReflectionProbes();
        // The global manager may already list probes, so the checks are relative to this count.
        const int before = probes.RealtimeReflectionProbeCount();
        const int modes[] = {ReflectionProbe::kProbeRealtime, ReflectionProbe::kProbeBaked,
                             ReflectionProbe::kProbeRealtime, ReflectionProbe::kProbeCustom};
        std::vector<ReflectionProbe*> listed;
        for (int mode : modes)
        {
            ReflectionProbe* probe = NewTestObject<ReflectionProbe>(true);
            probe->SetMode(mode);
            probes.AddProbe(PPtr<ReflectionProbe>(probe));
            listed.push_back(probe);
        }
        // Never added to the manager: if mere existence counted, the next check would see three
        // more instead of two.
        ReflectionProbe* unlisted = NewTestObject<ReflectionProbe>(true);
        unlisted->SetMode(ReflectionProbe::kProbeRealtime);
        CHECK_EQUAL(before + 2, probes.RealtimeReflectionProbeCount());
        // The first probe is realtime, so the count drops by one and just the third still adds to
        // it.
        probes.RemoveProbe(PPtr<ReflectionProbe>(listed[0]));
        CHECK_EQUAL(before + 1, probes.RealtimeReflectionProbeCount());
        // The manager keeps raw pointers, so no probe of this test may stay listed after it ends.
        for (size_t i = 1; i < listed.size(); ++i)
            probes.RemoveProbe(PPtr<ReflectionProbe>(listed[i]));
        CHECK_EQUAL(before, probes.RealtimeReflectionProbeCount());
    }
}
