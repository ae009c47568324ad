/*
 * Checks a reflection probe's own behaviour: reset values, clamping, stored form, choice of
 * texture by mode, and world box. Each test runs on ProbeFixture, which supplies a fresh manager
 * and generous graphics limits, so a test that needs a tighter limit lowers it itself. StoredProbe
 * spells out the serialized layout without the probe's own transfer code, so a mistake made alike
 * in the probe's reading and writing still shows. Tests that need a transform or an active object
 * call NewProbe; the others make the component directly.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/ReflectionProbeTestFixture.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/NativeTestReporter.h"

using namespace probetest;

namespace
{

    // The stored form of a probe, written field by field apart from the class.
    struct StoredProbe
    {
        // A member rather than a constant, so that a test can store the older version 1 form. Many
        // defaults below differ on purpose from the reset values, such as resolution 64 against
        // 128 and HDR off against on, so a field that a reader skips is noticed.
        int version = 2;
        PPtr<Object> gameObject;
        uint8_t enabled = 1;
        int32_t type = 0, mode = 1, refreshMode = 2, timeSlicingMode = 1, resolution = 64, updateFrequency = 3,
                importance = 4;
        Vector3f boxSize{1, 2, 3}, boxOffset{4, 5, 6};
        float nearClip = 0.5F, farClip = 50.0F, shadowDistance = 20.0F;
        uint32_t clearFlags = 2;
        ColorRGBAf background{0.1F, 0.2F, 0.3F, 0.4F};
        // Bits 0, 1 and 4: neither an empty nor a full mask, so a mask left at its reset value
        // can't pass for this one.
        uint32_t cullingMask = 0x13;
        float intensity = 0.5F, blendDistance = 2.0F;
        bool hdr = false, boxProjection = true, dynamicObjects = true, occlusion = false;
        PPtr<Texture> custom, baked;

        // The stored mask is no bare integer but a nested BitField with a version of its own,
        // holding m_Bits. The reference lets this wrapper be made on the spot around cullingMask.
        struct Mask
        {
            uint32_t& bits;
            static const char* GetTypeString() { return "BitField"; }
            static bool MightContainPPtr() { return false; }
            template<class T>
            void Transfer(T& transfer)
            {
                transfer.SetVersion(2);
                transfer.Transfer(bits, "m_Bits");
            }
        };

        template<class T>
        void Transfer(T& transfer)
        {
            // The order and width of these calls are the layout that the probe's own output is
            // compared with byte for byte, so a field added to the probe needs its line at the
            // same place here.
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            // One byte was written for the flag; this pads up to the boundary where the 32-bit
            // fields begin.
            transfer.Align();
            transfer.SetVersion(version);
            transfer.Transfer(type, "m_Type");
            transfer.Transfer(mode, "m_Mode");
            transfer.Transfer(refreshMode, "m_RefreshMode");
            transfer.Transfer(timeSlicingMode, "m_TimeSlicingMode");
            transfer.Transfer(resolution, "m_Resolution");
            transfer.Transfer(updateFrequency, "m_UpdateFrequency");
            transfer.Transfer(importance, "m_Importance");
            transfer.Transfer(boxSize, "m_BoxSize");
            transfer.Transfer(boxOffset, "m_BoxOffset");
            transfer.Transfer(nearClip, "m_NearClip");
            transfer.Transfer(farClip, "m_FarClip");
            transfer.Transfer(shadowDistance, "m_ShadowDistance");
            transfer.Transfer(clearFlags, "m_ClearFlags");
            transfer.Transfer(background, "m_BackGroundColor");
            Mask mask{cullingMask};
            transfer.Transfer(mask, "m_CullingMask");
            transfer.Transfer(intensity, "m_IntensityMultiplier");
            transfer.Transfer(blendDistance, "m_BlendDistance");
            transfer.Transfer(hdr, "m_HDR");
            transfer.Transfer(boxProjection, "m_BoxProjection");
            transfer.Transfer(dynamicObjects, "m_RenderDynamicObjects");
            transfer.Transfer(occlusion, "m_UseOcclusionCulling");
            // Four one-byte flags precede this and already fill a 32-bit word. The call still
            // belongs to the layout, since it keeps the references aligned if the number of flags
            // changes.
            transfer.Align();
            transfer.Transfer(custom, "m_CustomBakedTexture");
            transfer.Transfer(baked, "m_BakedTexture");
        }
    };
}

SUITE(ReflectionProbeTests)
{
    TEST_FIXTURE(ProbeFixture, NewProbe_HasTheResetValues)
    {
        ReflectionProbe* probe = NewTestObject<ReflectionProbe>(true);
        probe->Reset();
        CHECK_EQUAL(ReflectionProbe::kProbeTypeCube, probe->GetType());
        CHECK_EQUAL(ReflectionProbe::kProbeBaked, probe->GetMode());
        CHECK_EQUAL(128, probe->GetResolution());
        CHECK(probe->GetBoxSize() == Vector3f(10, 10, 10));
        CHECK(probe->GetBoxOffset() == Vector3f::zero);
        CHECK_EQUAL(0.3F, probe->GetNearClip());
        CHECK_EQUAL(1000.0F, probe->GetFarClip());
        CHECK_EQUAL(100.0F, probe->GetShadowDistance());
        CHECK_EQUAL(1u, probe->GetClearFlags());
        const ColorRGBAf& background = probe->GetBackgroundColor();
        // The channels are bytes over 255, 49 / 255 being about 0.19216, so they are compared
        // within a tolerance. Alpha is exactly zero and needs none.
        CHECK_CLOSE(49.0F / 255.0F, background.r, 1e-6F);
        CHECK_CLOSE(77.0F / 255.0F, background.g, 1e-6F);
        CHECK_CLOSE(121.0F / 255.0F, background.b, 1e-6F);
        CHECK_EQUAL(0.0F, background.a);
        CHECK_EQUAL(0xFFFFFFFFu, probe->GetCullingMask());
        CHECK_EQUAL(1, probe->GetImportance());
        CHECK_EQUAL(1.0F, probe->GetIntensity());
        CHECK(probe->GetHDR() && !probe->GetBoxProjection() && probe->GetUseOcclusionCulling());
        CHECK_EQUAL(-1, probe->GetRenderId());
        // A negative slot means that the probe has no entry in the manager's arrays;
        // ForceProbeToUseTexture skips such probes.
        CHECK_EQUAL(-1, probe->GetSampleSlot());
        CHECK_EQUAL(-9999, probe->GetLastFinishedFrame());
        CHECK_EQUAL(8, ReflectionProbe::GetTimeSlicedJobCountPerProbe());
    }

    TEST_FIXTURE(ProbeFixture, CheckConsistency_ClampsOutOfRangeSettings)
    {
        struct Case
        {
            int resolution;
            float nearClip, farClip, intensity;
            int expectedResolution;
            float expectedNear, expectedFar, expectedIntensity;
        };
        // The near plane has to be clamped before the far one. In the first row near goes from 0
        // to 0.01, then far from 0 to 0.01001; measured against the raw near plane, far would end
        // up in front of it. In the second row equal planes are pushed apart, 0.5 and 0.50001. The
        // last row keeps its near plane, which is just above the limit.
        const Case cases[] = {
            {0, 0.0F, 0.0F, -1.0F, 2, 0.01F, 0.01F + 1e-5F, 0.0F},
            {1, 0.5F, 0.5F, 2.0F, 2, 0.5F, 0.5F + 1e-5F, 2.0F},
            {-7, 0.3F, 1000.0F, 0.0F, 2, 0.3F, 1000.0F, 0.0F},
            {256, 0.011F, 0.0F, 1.0F, 256, 0.011F, 0.011F + 1e-5F, 1.0F},
        };
        for (const Case& c : cases)
        {
            ReflectionProbe* probe = NewTestObject<ReflectionProbe>(true);
            probe->SetResolution(c.resolution);
            probe->SetNearClip(c.nearClip);
            probe->SetFarClip(c.farClip);
            probe->SetIntensity(c.intensity);
            probe->SetShadowDistance(-3.0F);
            probe->SetBlendDistance(-1.0F);
            probe->CheckConsistency();
            CHECK_EQUAL(c.expectedResolution, probe->GetResolution());
            CHECK_EQUAL(c.expectedNear, probe->GetNearClip());
            CHECK_EQUAL(c.expectedFar, probe->GetFarClip());
            CHECK_EQUAL(c.expectedIntensity, probe->GetIntensity());
            // Shadow and blend distance get the same negative input in each row, so their result
            // is a fixed zero and needs no column.
            CHECK_EQUAL(0.0F, probe->GetShadowDistance());
            CHECK_EQUAL(0.0F, probe->GetBlendDistance());
        }
    }

    TEST_FIXTURE(ProbeFixture, RenderTextureResolution_IsLimitedToTheLargestTextureOfItsKind)
    {
        GetGraphicsCaps().maxCubemapSize = 512;
        GetGraphicsCaps().maxTextureSize = 1024;
        ReflectionProbe* probe = NewTestObject<ReflectionProbe>(true);
        // 1 << 20 is 1048576, beyond both limits, so the result is the limit itself: 512 while the
        // probe is a cube, 1024 once it is a quad.
        probe->SetResolution(1 << 20);
        CHECK_EQUAL(512, probe->GetRenderTextureResolution());
        probe->SetType(ReflectionProbe::kProbeTypeQuad);
        CHECK_EQUAL(1024, probe->GetRenderTextureResolution());
        probe->SetResolution(64);
        CHECK_EQUAL(64, probe->GetRenderTextureResolution());
        // The stored value itself is kept.
        probe->SetResolution(1 << 20);
        // CheckConsistency raises resolutions that are too low but sets no upper bound. The
        // hardware limit applies only when the render texture is sized, so the setting survives a
        // machine with smaller limits.
        probe->CheckConsistency();
        CHECK_EQUAL(1 << 20, probe->GetResolution());
    }

    TEST_FIXTURE(ProbeFixture, StoredForm_IsReadByEveryReader_AndWrittenBackByteForByte)
    {
        StoredProbe stored;
        const auto expected = WriteStoredForm<false>(stored);
        for (int reader = 0; reader < 3; ++reader)
        {
            // A new probe for each reader, so that values left by one can't hide a field that the
            // next one misses.
            ReflectionProbe* probe = NewTestObject<ReflectionProbe>(true);
            // The streamed readers return how many bytes they consumed. Anything but the full size
            // means that a field was skipped or read with the wrong width.
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *probe));
            else if (reader == 1)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<true>(stored, *probe));
            else
                ReadStoredFormSafely(stored, "ReflectionProbe", *probe);
            CHECK_EQUAL(1, probe->GetMode());
            CHECK_EQUAL(2, probe->GetRefreshMode());
            CHECK_EQUAL(1, probe->GetTimeSlicingMode());
            CHECK_EQUAL(64, probe->GetResolution());
            CHECK_EQUAL(3, probe->GetUpdateFrequency());
            CHECK_EQUAL(4, probe->GetImportance());
            CHECK(probe->GetBoxSize() == Vector3f(1, 2, 3));
            CHECK(probe->GetBoxOffset() == Vector3f(4, 5, 6));
            CHECK_EQUAL(20.0F, probe->GetShadowDistance());
            CHECK_EQUAL(2u, probe->GetClearFlags());
            CHECK_EQUAL(0.4F, probe->GetBackgroundColor().a);
            CHECK_EQUAL(0x13u, probe->GetCullingMask());
            CHECK_EQUAL(0.5F, probe->GetIntensity());
            CHECK_EQUAL(2.0F, probe->GetBlendDistance());
            CHECK(!probe->GetHDR() && probe->GetBoxProjection() && probe->GetRenderDynamicObjects() &&
                  !probe->GetUseOcclusionCulling());

            // Writing back also covers what isn't checked one by one above, such as the clip
            // planes, the type and the texture references.
            const auto written = WriteStoredForm<false>(*probe);
            // REQUIRE ends the test on a mismatch. The array check reads expected.size() bytes
            // from both buffers and would run past the end of a shorter one.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(ProbeFixture, VersionOneIntensity_IsConvertedFromLinearToGamma)
    {
        struct Case
        {
            int version;
            float stored, expected;
        };
        // Near zero the sRGB curve is a straight line: 0.002 * 12.92 = 0.02584. From there up to 1
        // it is 1.055 * v^(1/2.4) - 0.055, so 0.5 gives 0.73536. Above 1 the expected value
        // follows v^(1/2.2), so 2 gives 1.37035. A negative intensity becomes 0, and version 2
        // data is taken as stored.
        const Case cases[] = {{1, 0.5F, 0.73536F}, {1, 2.0F, 1.37035F}, {1, 0.002F, 0.02584F}, {1, 1.0F, 1.0F},
                              {1, -1.0F, 0.0F},     {2, 0.5F, 0.5F}};
        for (const Case& c : cases)
        {
            StoredProbe stored;
            stored.version = c.version;
            stored.intensity = c.stored;
            ReflectionProbe* probe = NewTestObject<ReflectionProbe>(true);
            ReadStoredFormSafely(stored, "ReflectionProbe", *probe);
            CHECK_CLOSE(c.expected, probe->GetIntensity(), 1e-5F);
        }
    }

    TEST_FIXTURE(ProbeFixture, RealtimeHDRProbe_WithoutHDRRenderTextures_IsWarnedAndRendersLDR)
    {
        // The format must be withdrawn before AwakeFromLoad, which is where the probe drops HDR.
        GetGraphicsCaps().supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = false;
        ReflectionProbe* realtime = NewTestObject<ReflectionProbe>(true);
        realtime->SetMode(ReflectionProbe::kProbeRealtime);
        ReflectionProbe* baked = NewTestObject<ReflectionProbe>(true);
        // Announced before the call that logs it. One warning is announced although two probes
        // awake, as the baked one has nothing to report.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "HDR Render Texture not supported, disabling HDR on reflection probe.");
        realtime->AwakeFromLoad(kAwakeDefault);
        baked->AwakeFromLoad(kAwakeDefault);
        CHECK(!realtime->GetHDR());
        // Only realtime probes render.
        CHECK(baked->GetHDR());
    }

    TEST_FIXTURE(ProbeFixture, GetTexture_FollowsTheMode_AndAnUnknownModeIsAnError)
    {
        Cubemap* bakedCube = NewTestObject<Cubemap>(true);
        Cubemap* customCube = NewTestObject<Cubemap>(true);
        ReflectionProbe* probe = NewProbe("probe");
        // Both textures are set before the first look, so a mode that picks the wrong one gives a
        // different cube and not merely an empty reference.
        probe->SetBakedTexture(PPtr<Texture>(bakedCube));
        probe->SetCustomBakedTexture(PPtr<Texture>(customCube));
        CHECK(probe->GetTexture() == PPtr<Texture>(bakedCube));
        probe->SetMode(ReflectionProbe::kProbeCustom);
        CHECK(probe->GetTexture() == PPtr<Texture>(customCube));
        probe->SetMode(ReflectionProbe::kProbeRealtime);
        // Nothing presented yet: the black cube.
        CHECK(probe->GetTexture() == PPtr<Texture>(builtintex::GetBlackCube()));

        // 7 matches no mode, so the result is an empty reference, instance ID 0, and not the black
        // cube that a realtime probe falls back to.
        probe->SetMode(7);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unknown probe mode: 7");
        CHECK(probe->GetTexture().GetInstanceID() == 0);
    }

    TEST_FIXTURE(ProbeFixture, GlobalBox_IgnoresRotationAndScale_AndTakesTheAbsoluteSize)
    {
        ReflectionProbe* probe = NewProbe("probe", Vector3f(1, 2, 3));
        probe->SetBoxSize(Vector3f(-4, 6, 8));
        probe->SetBoxOffset(Vector3f(0, 1, 0));
        Transform& transform = *probe->GetTransformPtr();
        const AABB before = probe->GetGlobalAABB();
        transform.SetRotation(AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 0.7F));
        transform.SetLocalScale(Vector3f(3, 3, 3));
        const AABB after = probe->GetGlobalAABB();
        // Centre is position plus offset, (1, 2, 3) + (0, 1, 0) = (1, 3, 3). Extent is half the
        // absolute size, (-4, 6, 8) giving (2, 3, 4). A rotated offset, or a size scaled by 3,
        // would change the second box.
        for (const AABB& box : {before, after})
        {
            CHECK(box.GetCenter() == Vector3f(1, 3, 3));
            CHECK(box.GetExtent() == Vector3f(2, 3, 4));
        }
    }
}
