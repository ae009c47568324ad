/*
 * Exercises lights through their public methods: value limits, cookies, shared records, stored
 * forms, halos, flares, list order and animation binding. Most tests get their lights from
 * LightFixture, which destroys the game objects it made and puts the global effect settings and
 * color space back. A light's values sit in a reference-counted record, so many tests take a
 * reference of their own, write through the light and check that it moved to a private copy. The
 * serialization tests start from StoredLight, which spells out the layout by hand, and read it
 * into a real light.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/RecordingAnimation.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cmath>
#include <string>
#include <vector>

namespace
{

    // The stored form of a light, written field by field apart from the class.
    struct StoredLight
    {
        // Version 6 is the form that the light writes back byte for byte. Tests lower this number,
        // or the mask's own version below, to get an older form from the same fields.
        int version = 6;
        int bitFieldVersion = 2;
        // Changes only the name under which the bounce intensity is stored; its value and its
        // place in the order stay the same.
        bool oldBounceName = false;

        PPtr<Object> gameObject;
        uint8_t enabled = 1;
        int32_t type = 0;
        ColorRGBAf color{0.5F, 0.25F, 1.0F, 1.0F};
        // Many of these values differ on purpose from a new light's, such as range 42 against 10
        // and spot angle 60 against 30. A field that a reader skips therefore fails a check
        // instead of matching by luck.
        float intensity = 0.25F;
        float range = 42.0F;
        float spotAngle = 60.0F;
        float cookieSize = 3.0F;
        int32_t shadowType = 2, shadowResolution = 1;
        float shadowStrength = 0.75F, shadowBias = 0.1F, shadowNormalBias = 0.5F, shadowNearPlane = 0.3F;
        PPtr<Texture> cookie;
        bool drawHalo = true;
        bool actuallyLightmapped = true;
        PPtr<Flare> flare;
        int32_t renderMode = 1;
        // Bits 0 and 5 are set, so the light draws layers 0 and 5. Bit 5 matters to the version 1
        // mask test, which expects it to switch on the upper layers.
        uint32_t cullingMask = 0x21;
        int32_t lightmapping = 2;
        float bounceIntensity = 1.5F;

        struct Shadows
        {
            // Refers back to the flat record, so this wrapper can be a local in
            // StoredLight::Transfer and holds no values itself. It exists to nest the shadow
            // fields under their own name and type.
            StoredLight& s;
            static const char* GetTypeString() { return "ShadowSettings"; }
            static bool MightContainPPtr() { return false; }
            template<class T>
            void Transfer(T& transfer)
            {
                transfer.Transfer(s.shadowType, "m_Type");
                transfer.Transfer(s.shadowResolution, "m_Resolution");
                transfer.Transfer(s.shadowStrength, "m_Strength");
                transfer.Transfer(s.shadowBias, "m_Bias");
                transfer.Transfer(s.shadowNormalBias, "m_NormalBias");
                transfer.Transfer(s.shadowNearPlane, "m_NearPlane");
            }
        };
        struct Mask
        {
            StoredLight& s;
            static const char* GetTypeString() { return "BitField"; }
            static bool MightContainPPtr() { return false; }
            template<class T>
            void Transfer(T& transfer)
            {
                // The mask has a version apart from the light's, so a version 1 mask can sit
                // inside a version 6 light.
                transfer.SetVersion(s.bitFieldVersion);
                transfer.Transfer(s.cullingMask, "m_Bits");
            }
        };

        template<class T>
        void Transfer(T& transfer)
        {
            // The order of these calls is the byte layout. It has to match the order in which the
            // light transfers its own fields, or the streamed readers would take one field's bytes
            // for another's.
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            // Pads after the one-byte enabled flag, so that the wider fields behind it start
            // aligned.
            transfer.Align();
            transfer.SetVersion(version);
            transfer.Transfer(type, "m_Type");
            transfer.Transfer(color, "m_Color");
            transfer.Transfer(intensity, "m_Intensity");
            transfer.Transfer(range, "m_Range");
            transfer.Transfer(spotAngle, "m_SpotAngle");
            transfer.Transfer(cookieSize, "m_CookieSize");
            Shadows shadows{*this};
            transfer.Transfer(shadows, "m_Shadows");
            transfer.Transfer(cookie, "m_Cookie");
            transfer.Transfer(drawHalo, "m_DrawHalo");
            transfer.Transfer(actuallyLightmapped, "m_ActuallyLightmapped");
            // Two one-byte flags come just before, so padding is needed again ahead of the flare
            // reference.
            transfer.Align();
            transfer.Transfer(flare, "m_Flare");
            transfer.Transfer(renderMode, "m_RenderMode");
            Mask mask{*this};
            transfer.Transfer(mask, "m_CullingMask");
            transfer.Transfer(lightmapping, "m_Lightmapping");
            transfer.Transfer(bounceIntensity, oldBounceName ? "m_IndirectIntensity" : "m_BounceIntensity");
        }
    };

    struct LightFixture : TestFixtureBase
    {
        // Takes copies of both globals before the test body runs, so a test may change the halo
        // strength or the color space without undoing it.
        LightFixture() : savedEffects(GetLightEffectSettings()), savedColorSpace(GetCachedActiveColorSpace()) {}
        ~LightFixture() override
        {
            // Ids are kept instead of pointers, so a game object that is already gone when the
            // test ends gives null here and is skipped.
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            GetLightEffectSettings() = savedEffects;
            SetActiveColorSpaceForTests(savedColorSpace);
        }

        // An enabled light on an active game object with a transform.
        Light* NewLight(LightType type = kLightPoint, int layer = 0)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            Light* light = static_cast<Light*>(AddComponent(*gameObject, Light::kClassID, nullptr, &error));
            // The layer is set before activation, so the light already finds it when it becomes
            // active. The halo and flare tests read this layer back as a bit mask.
            gameObject->SetLayer(layer);
            if (!gameObject->IsActive())
                gameObject->Activate();
            light->SetType(type);
            return light;
        }

        Texture2D* NewTexture(int width, int height)
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            texture->InitTexture(width, height, kTexFormatRGBA32, 0);
            return texture;
        }

        Cubemap* NewCube(int size)
        {
            Cubemap* cube = NewTestObject<Cubemap>(true);
            cube->InitTexture(size, size, kTexFormatRGBA32, 0, 6, -1, 0);
            return cube;
        }

        LightEffectSettings savedEffects;
        ColorSpace savedColorSpace;
        std::vector<int> gameObjects;
    };

    // Goes through both binding steps, from path to GenericBinding and from there to BoundCurve.
    // The owner is filled in last, because SetFloatValue and GetFloatValue are handed the curve
    // and not the light. Neither step's result is checked, so callers must pass a path that the
    // binding knows.
    BoundCurve Bind(const LightPropertyBinding& binding, Light& light, const char* path)
    {
        GenericBinding generic;
        binding.GenerateBinding(path, false, generic);
        BoundCurve curve;
        binding.BindValue(light, generic, curve);
        curve.owner = &light;
        return curve;
    }
}

SUITE(LightTests)
{
    TEST_FIXTURE(LightFixture, NewLight_HasTheResetValues_AndTheSpotValuesOfThirtyDegrees)
    {
        Light* light = NewLight();
        const SharedLightData& data = light->GetLightData();
        CHECK_EQUAL(int(kLightPoint), data.m_Type);
        CHECK_EQUAL(10.0F, data.m_Range);
        CHECK_EQUAL(30.0F, data.m_SpotAngle);
        CHECK_EQUAL(4, data.m_Lightmapping);
        // All 32 bits are set, so a new light draws each layer.
        CHECK_EQUAL(~0u, data.m_CullingMask);
        CHECK_EQUAL(1.0F, light->GetBounceIntensity());
        // Both values come from half the spot angle. For 30 degrees that is 15 degrees, whose
        // cotangent is 3.7320508 and whose inverse cosine factor, 1 / cos, is 1.0352762.
        CHECK_CLOSE(3.7320508F, data.m_SpotCotangent, 1e-5F);
        CHECK_CLOSE(1.0352762F, data.m_SpotInverseCosine, 1e-6F);
        // The two handles mark "none" differently: 0 for a halo, but -1 for a flare, where 0 is a
        // valid index.
        CHECK_EQUAL(0, light->GetHaloHandle());
        CHECK_EQUAL(-1, light->GetFlareHandle());
        CHECK_EQUAL(light->GetInstanceID(), data.m_Owner);
    }

    TEST_FIXTURE(LightFixture, SettersAndConsistency_ClampEveryValueIntoItsRange)
    {
        Light* light = NewLight(kLightSpot);
        // The setter limits intensity to 0 through 8 at once, with no CheckConsistency call.
        light->SetIntensity(12.0F);
        CHECK_EQUAL(8.0F, light->GetIntensity());
        light->SetIntensity(-1.0F);
        CHECK_EQUAL(0.0F, light->GetIntensity());

        struct Case
        {
            float spotAngle;
            int lightmapping;
            float expectedAngle;
            int expectedLightmapping;
        };
        // Spot angles are held between 1 and 179 degrees. Of the lightmapping values tried, 1, 2
        // and 4 are kept, while 0, 3 and 8 fall back to 4.
        const Case cases[] = {{0.0F, 3, 1.0F, 4}, {200.0F, 0, 179.0F, 4}, {45.0F, 8, 45.0F, 4}, {30.0F, 1, 30.0F, 1},
                              {30.0F, 2, 30.0F, 2}, {30.0F, 4, 30.0F, 4}};
        for (const Case& c : cases)
        {
            // Writing into the record goes past the setters, so here CheckConsistency alone has to
            // bring the values into range.
            SharedLightData& data = light->GetWritableLightData();
            data.m_SpotAngle = c.spotAngle;
            data.m_Lightmapping = c.lightmapping;
            light->CheckConsistency();
            CHECK_EQUAL(c.expectedAngle, light->GetSpotAngle());
            CHECK_EQUAL(c.expectedLightmapping, light->GetLightData().m_Lightmapping);
        }

        SharedLightData& data = light->GetWritableLightData();
        // A type that is too large is lowered to 3, not reset to a default. The shadow values
        // below have limits of their own: bias 20 becomes 10, and a near plane of 0 becomes 0.1.
        data.m_Type = 7;
        data.m_Range = -5.0F;
        data.m_CookieSize = -1.0F;
        data.m_Shadows.m_Bias = 20.0F;
        data.m_Shadows.m_NormalBias = -1.0F;
        data.m_Shadows.m_NearPlane = 0.0F;
        data.m_Shadows.m_Strength = 4.0F;
        light->CheckConsistency();
        const SharedLightData& checked = light->GetLightData();
        CHECK_EQUAL(3, checked.m_Type);
        CHECK_EQUAL(0.0F, checked.m_Range);
        CHECK_EQUAL(0.0F, checked.m_CookieSize);
        CHECK_EQUAL(10.0F, checked.m_Shadows.m_Bias);
        CHECK_EQUAL(0.0F, checked.m_Shadows.m_NormalBias);
        CHECK_EQUAL(0.1F, checked.m_Shadows.m_NearPlane);
        // Shadow strength has no upper limit here: 4 comes back as 4, and the animation test
        // likewise stores 5 as 5.
        CHECK_EQUAL(4.0F, checked.m_Shadows.m_Strength);
    }

    TEST_FIXTURE(LightFixture, Cookies_OfTheWrongKindAreDropped_AndSpotCookiesMustBeSquare)
    {
        Texture2D* square = NewTexture(32, 32);
        Texture2D* wide = NewTexture(64, 32);
        Cubemap* cube = NewCube(16);
        struct Case
        {
            LightType type;
            Texture* cookie;
            bool kept;
        };
        // A spot light takes a square 2D texture, a point light takes a cube map, and a
        // directional light takes a 2D texture of any shape, here 64 by 32. The other pairings are
        // dropped.
        const Case cases[] = {{kLightSpot, square, true},  {kLightSpot, cube, false},       {kLightDirectional, cube, false},
                              {kLightPoint, square, false}, {kLightPoint, cube, true},       {kLightDirectional, wide, true}};
        for (const Case& c : cases)
        {
            Light* light = NewLight(c.type);
            light->SetCookie(c.cookie);
            CHECK_EQUAL(c.kept, light->GetCookie() == c.cookie);
            // The shared record carries its own flag for the cookie, which must agree with what
            // the light itself holds.
            CHECK_EQUAL(c.kept, light->GetLightData().m_HasCookie);
        }

        Light* spot = NewLight(kLightSpot);
        // The expected message has to be announced before SetCookie logs it, or the error would
        // count against the test.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Spotlight cookies must be square (width and height must be equal)");
        spot->SetCookie(wide);
        CHECK(spot->GetCookie() == nullptr);

        // A type change keeps the cookie until the next check.
        Light* changing = NewLight(kLightSpot);
        changing->SetCookie(square);
        changing->SetType(kLightPoint);
        CHECK(changing->GetCookie() == square);
        changing->CheckConsistency();
        CHECK(changing->GetCookie() == nullptr);
    }

    TEST_FIXTURE(LightFixture, HeldRecord_IsNeverChanged_AndTheLightGetsAPrivateCopySharingItsBuffers)
    {
        Light* light = NewLight(kLightSpot);
        light->GetWritableLightData().m_Range = 42.0F;
        RenderingCommandBuffer* before = new RenderingCommandBuffer();
        RenderingCommandBuffer* after = new RenderingCommandBuffer();
        light->AddCommandBuffer(kRenderLightEventBeforeShadowMap, before);
        light->AddCommandBuffer(kRenderLightEventAfterShadowMap, after);

        const SharedLightData* held = &light->GetLightData();
        // The test becomes a second holder, which raises the count to 2 and forces the next write
        // to copy. The cast is needed because GetLightData gives a const view.
        const_cast<SharedLightData*>(held)->AddRef();
        // This first write makes the private copy and gives up the light's reference to the held
        // record. SetIntensity then finds a record with one holder and changes it in place, so
        // both records end with a count of 1.
        light->SetType(kLightPoint);
        light->SetIntensity(2.0F);

        const SharedLightData& current = light->GetLightData();
        CHECK(&current != held);
        CHECK_EQUAL(1, current.GetRefCount());
        CHECK_EQUAL(1, held->GetRefCount());
        CHECK_EQUAL(0, held->m_Type);
        CHECK_EQUAL(42.0F, held->m_Range);
        CHECK_EQUAL(1.0F, held->m_Intensity);
        CHECK_EQUAL(2.0F, current.m_Intensity);
        CHECK(current.m_Events.GetCommandBuffers(kRenderLightEventBeforeShadowMap)[0] == before);
        // The three references are the test's own from creation, one from the held record's list
        // and one from the copy's list. The buffer itself is not duplicated.
        CHECK_EQUAL(3, before->GetRefCount());

        // Changing the light's lists leaves the held record's lists alone.
        light->RemoveCommandBuffer(kRenderLightEventBeforeShadowMap, before);
        CHECK_EQUAL(1, light->GetLightData().m_Events.GetCommandBufferCount());
        light->RemoveAllCommandBuffers();
        CHECK_EQUAL(0, light->GetLightData().m_Events.GetCommandBufferCount());
        // REQUIRE ends the test on failure, so the lines below cannot index an empty list.
        REQUIRE CHECK_EQUAL(1u, held->m_Events.GetCommandBuffers(kRenderLightEventBeforeShadowMap).size());
        CHECK(held->m_Events.GetCommandBuffers(kRenderLightEventBeforeShadowMap)[0] == before);
        CHECK(held->m_Events.GetCommandBuffers(kRenderLightEventAfterShadowMap)[0] == after);
        // The light's list has given up its reference; the test's and the held record's remain.
        CHECK_EQUAL(2, before->GetRefCount());

        // The last holder's release destroys the old record and its references.
        const_cast<SharedLightData*>(held)->MainThreadCleanup();
        // This drops the last reference, so held must not be used below. Each buffer is left with
        // the test's own reference, released at the end.
        const_cast<SharedLightData*>(held)->Release();
        CHECK_EQUAL(1, before->GetRefCount());
        before->Release();
        after->Release();
    }

    TEST_FIXTURE(LightFixture, Unshare_CopiesOnlyWhileSomebodyElseHoldsTheRecord)
    {
        Light* light = NewLight();
        const SharedLightData* original = &light->GetLightData();
        // The light is the sole holder, so the record stays at the same address.
        light->UnshareLightData();
        CHECK(&light->GetLightData() == original);

        const_cast<SharedLightData*>(original)->AddRef();
        light->UnshareLightData();
        const SharedLightData* copy = &light->GetLightData();
        // The copy made by the call before is already private, so a second call must not copy
        // again.
        light->UnshareLightData();
        CHECK(copy != original);
        CHECK(&light->GetLightData() == copy);
        // The light has moved to its copy, which leaves this as the original's last reference.
        const_cast<SharedLightData*>(original)->Release();
    }

    TEST_FIXTURE(LightFixture, AcquiredRecord_KeepsItsValuesAndCount_WhileTheLightMovesToAPrivateCopy)
    {
        Light* light = NewTestObject<Light>(false);
        light->SetType(kLightSpot);
        light->UnshareLightData();
        // GetSharedLightData hands out the record as it is, without copying. A direct write
        // therefore needs UnshareLightData before it, or other holders would see the change, and
        // is followed by Precalc.
        light->GetSharedLightData()->m_Range = 42.0F;
        light->Precalc();
        SharedLightData* first = light->GetSharedLightData();
        CHECK_EQUAL(0, first->m_Type);
        CHECK_EQUAL(42.0F, first->m_Range);
        first->AddRef();
        CHECK_EQUAL(2, first->GetRefCount());
        // The light and the AddRef above account for 2. Nine acquires then take the count from 3
        // to 11, each returning the same record with one more reference for the caller to release.
        for (int count = 3; count <= 11; ++count)
        {
            SharedLightData* acquired = light->AcquireSharedLightData();
            CHECK_EQUAL(first, acquired);
            CHECK_EQUAL(0, acquired->m_Type);
            CHECK_EQUAL(count, acquired->GetRefCount());
        }

        // The record has other holders, so the light moves to a copy and gives up its reference.
        // That leaves 10 on the first record, which is where the release loop below starts.
        light->SetType(kLightPoint);
        SharedLightData* second = light->GetSharedLightData();
        REQUIRE CHECK(second != first);
        CHECK_EQUAL(42.0F, second->m_Range);
        light->UnshareLightData();
        CHECK_EQUAL(second, light->GetSharedLightData());
        second->m_Range = 99.0F;
        light->Precalc();
        // Keeps the second record alive beyond the light, which is destroyed further down.
        second->AddRef();
        CHECK_EQUAL(2, second->m_Type);
        CHECK_EQUAL(99.0F, second->m_Range);
        CHECK_EQUAL(2, second->GetRefCount());

        // The values are checked before each release, so the record is last read at a count of 1
        // and is gone after the final pass.
        for (int count = 10; count >= 1; --count)
        {
            CHECK_EQUAL(0, first->m_Type);
            CHECK_EQUAL(count, first->GetRefCount());
            first->Release();
        }
        // The light was made without a game object, so it is destroyed directly. Its reference
        // goes with it, and the second record drops from 2 to 1.
        DestroySingleObject(light);
        CHECK_EQUAL(2, second->m_Type);
        CHECK_EQUAL(99.0F, second->m_Range);
        CHECK_EQUAL(1, second->GetRefCount());
        second->Release();
    }

    TEST_FIXTURE(LightFixture, PrivateCopy_SharesTheEventBuffers_AndTheHeldRecordKeepsItsLists)
    {
        Light* light = NewTestObject<Light>(false);
        RenderingCommandBuffer* cleared = new RenderingCommandBuffer();
        cleared->SetName("AfterShadowCmdBuffer1");
        cleared->AddClearRenderTarget(1, ColorRGBAf(1.0F, 1.0F, 1.0F, 0.5F), 0.5F, 255);
        // The sizes serve as fingerprints. They are compared again once the light is gone, to show
        // that the buffers kept their recorded commands.
        const uint32_t clearedSize = cleared->GetBufferSize();
        RenderingCommandBuffer* empty = new RenderingCommandBuffer();
        empty->SetName("AfterShadowCmdBuffer2");
        const uint32_t emptySize = empty->GetBufferSize();
        CHECK(clearedSize > emptySize);

        light->UnshareLightData();
        light->GetSharedLightData()->m_Events.AddCommandBuffer(kRenderLightEventAfterShadowMap, cleared);
        light->UnshareLightData();
        light->GetSharedLightData()->m_Events.AddCommandBuffer(kRenderLightEventAfterShadowMap, empty);
        SharedLightData* first = light->AcquireSharedLightData();
        CHECK_EQUAL(2, first->GetRefCount());

        // The acquire above made the count 2, so this call copies the record. The copy lists the
        // same two buffers in the same order.
        light->UnshareLightData();
        SharedLightData* second = light->GetSharedLightData();
        REQUIRE CHECK(second != first);
        const RenderEventsContext::CommandBufferList& shared = second->m_Events.GetCommandBuffers(kRenderLightEventAfterShadowMap);
        REQUIRE CHECK_EQUAL(2u, shared.size());
        CHECK(shared[0] == cleared && shared[1] == empty);
        CHECK_EQUAL(3, cleared->GetRefCount());
        // Empties the list that shared refers to, so shared is not read after this. The first
        // record's list must stay as it was.
        second->m_Events.RemoveAllCommandBuffers();
        CHECK_EQUAL(0u, light->GetSharedLightData()->m_Events.GetCommandBuffers(kRenderLightEventAfterShadowMap).size());
        // Takes the second record along, which leaves the first record's list and the test's own
        // references holding the buffers.
        DestroySingleObject(light);

        const RenderEventsContext::CommandBufferList& kept = first->m_Events.GetCommandBuffers(kRenderLightEventAfterShadowMap);
        REQUIRE CHECK_EQUAL(2u, kept.size());
        CHECK_EQUAL("AfterShadowCmdBuffer1", kept[0]->GetName());
        CHECK_EQUAL("AfterShadowCmdBuffer2", kept[1]->GetName());
        CHECK_EQUAL(clearedSize, kept[0]->GetBufferSize());
        CHECK_EQUAL(emptySize, kept[1]->GetBufferSize());
        CHECK_EQUAL(1, first->GetRefCount());
        first->Release();
        // Destroying the first record released its list's references, so the one from creation is
        // left for the test to drop.
        CHECK_EQUAL(1, cleared->GetRefCount());
        cleared->Release();
        empty->Release();
    }

    TEST_FIXTURE(LightFixture, StoredForm_VersionSix_IsReadByEveryReader_AndWrittenBackByteForByte)
    {
        StoredLight stored;
        const auto expected = WriteStoredForm<false>(stored);
        // The streamed readers must consume exactly as many bytes as were written, which catches a
        // missing or extra field even at the end. The third reader reports no size and is judged
        // by the values alone.
        for (int reader = 0; reader < 3; ++reader)
        {
            Light* light = NewTestObject<Light>(true);
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *light));
            else if (reader == 1)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<true>(stored, *light));
            else
                ReadStoredFormSafely(stored, "Light", *light);
            const SharedLightData& data = light->GetLightData();
            CHECK_EQUAL(0, data.m_Type);
            CHECK_EQUAL(0.25F, data.m_Intensity);
            CHECK_EQUAL(42.0F, data.m_Range);
            CHECK_EQUAL(3.0F, data.m_CookieSize);
            CHECK_EQUAL(0.75F, data.m_Shadows.m_Strength);
            CHECK_EQUAL(0.3F, data.m_Shadows.m_NearPlane);
            CHECK(data.m_DrawHalo && data.m_ActuallyLightmapped);
            CHECK_EQUAL(1, data.m_RenderMode);
            CHECK_EQUAL(0x21u, data.m_CullingMask);
            CHECK_EQUAL(2, data.m_Lightmapping);
            CHECK_EQUAL(1.5F, light->GetBounceIntensity());

            // Writing the light out again also covers fields without a check of their own, such as
            // the color and the shadow bias.
            const auto written = WriteStoredForm<false>(*light);
            // The sizes must agree first, because the array check reads as many bytes from written
            // as expected holds.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(LightFixture, OlderStoredForms_AreConverted)
    {
        // Version 5 stored half the intensity; linear projects convert it to gamma.
        struct Case
        {
            int version;
            ColorSpace space;
            float intensity;
        };
        for (const Case& c : {Case{5, kColorSpaceGamma, 0.5F}, Case{5, kColorSpaceLinear, 0.73536F}, Case{6, kColorSpaceLinear, 0.25F}})
        {
            // Has to come before the read, since the conversion depends on the active color space.
            // The stored 0.25 doubles to 0.5 for version 5, and in linear space that becomes
            // 0.73536. Version 6 keeps 0.25.
            SetActiveColorSpaceForTests(c.space);
            StoredLight stored;
            stored.version = c.version;
            Light* light = NewTestObject<Light>(true);
            ReadStoredFormSafely(stored, "Light", *light);
            CHECK_CLOSE(c.intensity, light->GetIntensity(), 1e-5F);
            // Both versions keep the stored cookie size, unlike version 2 below.
            CHECK_EQUAL(3.0F, light->GetCookieSize());
        }

        // Version 2 had no cookie size: it is twice the spot angle.
        StoredLight noCookieSize;
        noCookieSize.version = 2;
        Light* old = NewTestObject<Light>(true);
        ReadStoredFormSafely(noCookieSize, "Light", *old);
        // The stored spot angle of 60 gives 120. StoredLight still writes its cookie size of 3,
        // which must be ignored for this version.
        CHECK_EQUAL(120.0F, old->GetCookieSize());

        // A version 1 mask that drew layer 5 draws the layers added later too.
        StoredLight oldMask;
        oldMask.bitFieldVersion = 1;
        Light* masked = NewTestObject<Light>(true);
        ReadStoredFormSafely(oldMask, "Light", *masked);
        // The stored mask is 0x21. Bit 5 is set, so the upper 16 bits are switched on while the
        // lower 16 stay as stored.
        CHECK_EQUAL(0xFFFF0021u, masked->GetLightData().m_CullingMask);

        StoredLight renamed;
        renamed.oldBounceName = true;
        // Differs from the 1.0 of a new light, so a value lost under the old name would show.
        renamed.bounceIntensity = 2.5F;
        Light* bounce = NewTestObject<Light>(true);
        ReadStoredFormSafely(renamed, "Light", *bounce);
        CHECK_EQUAL(2.5F, bounce->GetBounceIntensity());
    }

    TEST_FIXTURE(LightFixture, Halo_FollowsTheLightAndTheHaloStrength)
    {
        Light* light = NewLight(kLightPoint, 3);
        light->GetWritableLightData().m_DrawHalo = true;
        light->SetColor(ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F));
        light->SetIntensity(2.0F);
        const int handle = light->GetHaloHandle();
        // Ends the test here if there is no halo, since the lookup below is dereferenced.
        REQUIRE CHECK(handle != 0);
        REQUIRE CHECK(GetHaloManager().FindHalo(handle) != nullptr);
        const HaloManager::Halo& halo = *GetHaloManager().FindHalo(handle);
        CHECK_EQUAL(255, int(halo.color.r));
        // The first 0.5 is the halo strength and 2 the intensity, so together they scale by 1.
        // Green 0.5 becomes about 0.735 in gamma space, which gives 188 after rounding. Red stays
        // 255.
        CHECK_EQUAL(int(0.5F * 2.0F * LinearToGammaSpace(0.5F) * 255.0F + 0.5F), int(halo.color.g));
        CHECK_EQUAL(0, int(halo.color.b));
        // The size is the strength times the light's range of 10, so 5.
        CHECK_EQUAL(0.5F * 10.0F, halo.size);
        CHECK_EQUAL(1u << 3, halo.layers);
        CHECK_EQUAL(handle, halo.id);

        // Strength 0 keeps the halo, black and of size 0.
        GetLightEffectSettings().haloStrength = 0.0F;
        // The strength is a global setting, so the light is told to set its halo up again. The
        // halo is updated under its old handle, not replaced.
        light->SetupHalo();
        CHECK_EQUAL(handle, light->GetHaloHandle());
        REQUIRE CHECK(GetHaloManager().FindHalo(handle) != nullptr);
        // Looked up afresh, so the check does not rely on the entry having stayed at the same
        // address.
        const HaloManager::Halo& dark = *GetHaloManager().FindHalo(handle);
        // No channel can be negative, so a sum of 0 means that each one is 0, alpha included.
        CHECK_EQUAL(0, int(dark.color.r) + int(dark.color.g) + int(dark.color.b) + int(dark.color.a));
        CHECK_EQUAL(0.0F, dark.size);

        light->SetEnabled(false);
        CHECK_EQUAL(0, light->GetHaloHandle());
        CHECK(GetHaloManager().FindHalo(handle) == nullptr);
    }

    TEST_FIXTURE(LightFixture, Flare_IsRegisteredWithTheLightsDirectionOrPosition)
    {
        Flare* flare = NewTestObject<Flare>(true);
        Light* sun = NewLight(kLightDirectional, 4);
        sun->SetFlare(flare);
        // The handle is used as an index into the flare list on the next line, so -1 must stop the
        // test here.
        REQUIRE CHECK(sun->GetFlareHandle() >= 0);
        const FlareManager::FlareEntry& state = GetFlareManager().GetFlares()[sun->GetFlareHandle()];
        CHECK(state.used);
        CHECK_EQUAL(flare->GetInstanceID(), state.flare);
        CHECK(state.directional);
        // For a directional light the position field holds a direction; with the transform left
        // unrotated, that is the z axis.
        CHECK_EQUAL(1.0F, state.position.z);
        CHECK_EQUAL(6u, state.ignoreLayers);
        CHECK_EQUAL(1u << 4, state.layers);

        // Saved first, because clearing the flare resets the light's handle to -1. The slot itself
        // stays in the list and is marked unused.
        const int handle = sun->GetFlareHandle();
        sun->SetFlare(nullptr);
        CHECK_EQUAL(-1, sun->GetFlareHandle());
        CHECK(!GetFlareManager().GetFlares()[handle].used);
    }

    TEST_FIXTURE(LightFixture, LightManager_ListsLightsInAddOrder_ByTypeAndLayer)
    {
        Light* a = NewLight(kLightPoint, 0);
        Light* b = NewLight(kLightSpot, 0);
        Light* c = NewLight(kLightPoint, 0);
        // Leaves c visible on layer 2 alone, while the other three lights keep the full mask.
        // Layer 0 therefore finds a and d among the point lights, and layer 2 finds a, c and d.
        c->GetWritableLightData().m_CullingMask = 1u << 2;
        Light* d = NewLight(kLightPoint, 0);
        CHECK(a->GetListNode().IsInList());

        dynamic_array<Light*> points = GetLightManager().GetLights(kLightPoint, 0);
        REQUIRE CHECK_EQUAL(2u, points.size());
        CHECK(points[0] == a && points[1] == d);
        // The counts are exact, so they hold only while no light from outside this test is in the
        // manager's list.
        CHECK_EQUAL(3u, GetLightManager().GetLights(kLightPoint, 2).size());
        CHECK_EQUAL(1u, GetLightManager().GetLights(kLightSpot, 0).size());

        a->SetEnabled(false);
        CHECK(!a->GetListNode().IsInList());
        // Enabling adds the light at the end of the list, so a now comes after d.
        a->SetEnabled(true);
        points = GetLightManager().GetLights(kLightPoint, 0);
        REQUIRE CHECK_EQUAL(2u, points.size());
        CHECK(points[0] == d && points[1] == a);
        (void)b;
    }

    TEST_FIXTURE(LightFixture, ShadowResolution_MinusOneFollowsTheQualityLevel)
    {
        Light* light = NewLight();
        light->GetWritableLightData().m_Shadows.m_Resolution = 7;
        CHECK_EQUAL(7, light->GetLightData().GetFinalShadowResolution());
        light->GetWritableLightData().m_Shadows.m_Resolution = -1;
        // Without quality settings, the expected resolution is 0.
        const int quality = GetQualitySettingsPtr() != nullptr ? GetQualitySettingsPtr()->GetCurrent().shadowResolution : 0;
        CHECK_EQUAL(quality, light->GetLightData().GetFinalShadowResolution());
    }

    TEST(AnimationBinding_IsRegisteredOnlyWithAnAnimationModule)
    {
        IAnimation* saved = GetIAnimation();
        // Drops a binding that may already exist, so that the null check below tests the
        // initialization and not what was there before.
        CleanupLightAnimationBindingInterface();
        SetIAnimation(nullptr);
        InitializeLightAnimationBindingInterface();
        CHECK(GetLightAnimationBinding() == nullptr);

        // Lives on the stack, so the saved interface must be put back before this test returns.
        RecordingAnimation animation;
        SetIAnimation(&animation);
        InitializeLightAnimationBindingInterface();
        REQUIRE CHECK_EQUAL(1u, animation.registrations.size());
        CHECK_EQUAL(108, animation.registrations[0].classID);
        CHECK_EQUAL(25, animation.registrations[0].type);
        CHECK(animation.registrations[0].binding == GetLightAnimationBinding());
        // The binding is cleaned up while the recording animation is still installed, and the old
        // interface returns after that.
        CleanupLightAnimationBindingInterface();
        CHECK(GetLightAnimationBinding() == nullptr);
        SetIAnimation(saved);
    }

    TEST_FIXTURE(LightFixture, AnimationBinding_RecognisesTheTwelvePaths)
    {
        LightPropertyBinding binding;
        // Pins the hash to a fixed number. The attribute in a binding is this hash of the path, so
        // a changed hash function would no longer match the bindings made before.
        CHECK_EQUAL(0x969C9947u, ComputeBindingPathHash("m_Color.r"));
        Light* light = NewLight();
        const char* const floats[] = {"m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a", "m_CookieSize", "m_Intensity",
                                      "m_Range", "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias",
                                      "m_SpotAngle"};
        for (const char* path : floats)
        {
            GenericBinding generic;
            CHECK(binding.GenerateBinding(path, false, generic));
            BoundCurve curve;
            // The eleven float paths bind as 100002 and the halo flag as 100001, while -1 means
            // that nothing was bound.
            CHECK_EQUAL(100002, binding.BindValue(*light, generic, curve));
            // The curve carries the attribute along, which is how a later read or write can tell
            // which property it is for.
            CHECK_EQUAL(generic.attribute, NorvoEngine::Animation::GetBoundCurveCustomValue(curve));
        }
        GenericBinding halo;
        CHECK(binding.GenerateBinding("m_DrawHalo", true, halo));
        BoundCurve haloCurve;
        CHECK_EQUAL(100001, binding.BindValue(*light, halo, haloCurve));

        GenericBinding unknown;
        CHECK(!binding.GenerateBinding("m_Flare", false, unknown));
        // A path that is not recognised still gets its hash as the attribute, so BindValue has to
        // refuse it by itself.
        CHECK_EQUAL(ComputeBindingPathHash("m_Flare"), unknown.attribute);
        BoundCurve unbound;
        CHECK_EQUAL(-1, binding.BindValue(*light, unknown, unbound));

        GenericBinding reference;
        binding.GenerateBinding("m_Intensity", false, reference);
        // The path is a known one, so the refusal below comes from the reference flag alone. A
        // refused curve keeps its custom value of 0.
        reference.isPPtrCurve = true;
        BoundCurve untouched;
        CHECK_EQUAL(-1, binding.BindValue(*light, reference, untouched));
        CHECK_EQUAL(0u, NorvoEngine::Animation::GetBoundCurveCustomValue(untouched));
    }

    TEST_FIXTURE(LightFixture, AnimatedValues_GoThroughTheLightsSetters)
    {
        LightPropertyBinding binding;
        Light* light = NewLight(kLightSpot);
        light->SetColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
        // Writing one channel must keep the others, so the binding has to start from the light's
        // present color.
        binding.SetFloatValue(Bind(binding, *light, "m_Color.r"), 0.9F);
        CHECK_EQUAL(0.9F, light->GetColor().r);
        CHECK_EQUAL(0.2F, light->GetColor().g);
        CHECK_EQUAL(0.4F, light->GetColor().a);

        struct Case
        {
            const char* path;
            float value;
            float stored;
        };
        // The limits are those of the setters: intensity 20 becomes 8 and spot angle 0 becomes 1.
        // Strength 5 passes unchanged. For the halo flag, 0.2 counts as on and reads back as 1,
        // and just 0 turns it off.
        const Case cases[] = {{"m_Range", -3.0F, 0.0F},           {"m_Intensity", 20.0F, 8.0F},
                              {"m_SpotAngle", 0.0F, 1.0F},         {"m_Shadows.m_Strength", 5.0F, 5.0F},
                              {"m_DrawHalo", 0.2F, 1.0F},          {"m_DrawHalo", 0.0F, 0.0F},
                              {"m_CookieSize", -2.0F, 0.0F},       {"m_Shadows.m_Bias", 0.5F, 0.5F}};
        for (const Case& c : cases)
        {
            const BoundCurve curve = Bind(binding, *light, c.path);
            binding.SetFloatValue(curve, c.value);
            CHECK_EQUAL(c.stored, binding.GetFloatValue(curve));
        }
        // The table left the spot angle at 1 degree, so half of it is 0.5 degrees and the
        // cotangent is about 114.59. This shows that the animated angle also renewed the derived
        // value; the tolerance is wide because the number is large.
        CHECK_CLOSE(1.0F / std::tan(0.5F * 3.1415927F / 180.0F), light->GetLightData().m_SpotCotangent, 1e-2F);

        // A held snapshot keeps its value.
        const SharedLightData* held = &light->GetLightData();
        const_cast<SharedLightData*>(held)->AddRef();
        binding.SetFloatValue(Bind(binding, *light, "m_Intensity"), 2.0F);
        // 8 is the limited intensity that the table above left behind.
        CHECK_EQUAL(8.0F, held->m_Intensity);
        CHECK_EQUAL(2.0F, light->GetIntensity());
        const_cast<SharedLightData*>(held)->Release();
    }
}
