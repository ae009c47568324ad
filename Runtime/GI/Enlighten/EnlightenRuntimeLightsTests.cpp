/*
 * Follows scene lights through the manager to the kit and on to the texels of one small lit
 * system. The tests add a light, run UpdateAndWait and then look at two things: the manager's list
 * of light hashes, which shows what was taken up, and the first atlas texel, which shows what the
 * kit did with it. UseLitSystem has to succeed before a test reads a texel, since it finds the
 * record that Texel reads from. SetEnlightenLight is also called directly, to see which lights are
 * sent at all.
 */
#include "Runtime/Camera/Lighting/LightTestSupport.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/EnlightenLights.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"

#include <cstring>
#include <vector>

namespace
{
    using gitest::SystemHash;

    const float kHalfPi = 1.57079633f;

    // One 4 × 4 system facing up at the corner of an 8-texel atlas, and
    // scene lights of the test's own.
    struct SceneLightFixture : gitest::RuntimeFixture
    {
        ~SceneLightFixture() override
        {
            // Kept by instance ID rather than by pointer, so an object that is already gone is
            // skipped instead of destroyed twice.
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
        }

        bool UseLitSystem()
        {
            if (!builder.WriteSystem(SystemHash(0)))
                return false;
            UseAtlases({{SystemHash(0), 0, 0, 0}}, {8});
            manager->SyncRuntimeData(folderText);
            auto found = manager->GetOutputTextures().find(AtlasHash(0));
            record = found != manager->GetOutputTextures().end() ? found->second : nullptr;
            return record != nullptr;
        }

        // A realtime light; directional and spot lights shine straight down.
        Light* AddLight(LightType type, const Vector3f& position = Vector3f(0.0f, 2.0f, 0.0f))
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjects.push_back(gameObject->GetInstanceID());
            Light* light = lighttest::AddActiveLight(*gameObject, type, position);
            // 4 is the value that GetLightsTypeFilter lets through; lights with 1, 2 or 3 are left
            // out.
            light->GetWritableLightData().m_Lightmapping = 4;
            light->GetWritableLightData().m_Range = 10.0f;
            light->SetBounceIntensity(1.0f);
            // A light shines along its +z axis, and a quarter turn about x carries +z to -y.
            light->GetTransformPtr()->SetRotation(AxisAndAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), kHalfPi));
            light->TransformChanged();
            return light;
        }

        // The first texel of the system's output in the atlas.
        std::vector<uint8_t> Texel() const
        {
            Texture2D* texture = record->GetTexture(kDynamicIrradiance);
            const uint8_t* texel = texture->GetTexData()->GetImageData(0);
            // Returns a copy, so a test can compare it with the texel after a later solve.
            return std::vector<uint8_t>(texel, texel + 4);
        }

        // Gives the default hash both for no light and for more than one, so a test that expects
        // exactly one light checks against Hash128().
        Hash128 OnlyLightHash() const { return manager->GetLights().size() == 1 ? manager->GetLights()[0].hash : Hash128(); }

        std::vector<int> gameObjects;
        DynamicOutputTextures* record = nullptr;
    };

    const std::vector<uint8_t> kBlack(4, 0);
}

SUITE(EnlightenRuntimeLightsTests)
{
    TEST_FIXTURE(SceneLightFixture, SceneLight_ReachesTheAtlas_ChangesResendIt_AndDisablingRemovesIt)
    {
        REQUIRE CHECK(UseLitSystem());
        Light* sun = AddLight(kLightDirectional);
        // The system faces up, so a sun that did not point down would leave it black and the texel
        // checks would fail for the wrong reason.
        REQUIRE CHECK_CLOSE(-1.0f, V128ToVector4f(GetEnlightenLightDirection(*sun)).y, 1e-5f);
        UpdateAndWait();
        const Hash128 first = OnlyLightHash();
        REQUIRE CHECK(first == ComputeHashForLight(*sun));
        const std::vector<uint8_t> white = Texel();
        CHECK(white != kBlack);

        sun->SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
        UpdateAndWait();
        // Removed under the old hash and added under the new one.
        const Hash128 red = OnlyLightHash();
        CHECK(red != first && red != Hash128());
        const std::vector<uint8_t> redTexel = Texel();
        CHECK(redTexel != white);
        // Pure red light leaves the green byte at 0.
        CHECK(redTexel[1] == 0 && redTexel[0] != 0);

        sun->SetEnabled(false);
        UpdateAndWait();
        CHECK(manager->GetLights().empty());
        CHECK(Texel() == kBlack);
    }

    TEST_FIXTURE(SceneLightFixture, Moves_ResendAPointLightButNotADirectionalOne)
    {
        REQUIRE CHECK(UseLitSystem());
        struct Case
        {
            LightType type;
            Vector3f to;
            bool resent;
        };
        // Lights start at (0, 2, 0). A directional light has no use for its position, so even a
        // long move keeps its hash. A point light is sent again after moving 0.002 but not after
        // 0.0004, so small jitter costs no update.
        const Case cases[] = {
            {kLightDirectional, Vector3f(40.0f, 7.0f, -3.0f), false},
            {kLightPoint, Vector3f(0.002f, 2.0f, 0.0f), true},
            {kLightPoint, Vector3f(0.0004f, 2.0f, 0.0f), false},
        };
        for (const Case& c : cases)
        {
            Light* light = AddLight(c.type);
            UpdateAndWait();
            const Hash128 before = OnlyLightHash();
            REQUIRE CHECK(before != Hash128());
            light->GetTransformPtr()->SetPosition(c.to);
            light->TransformChanged();
            UpdateAndWait();
            CHECK_EQUAL(c.resent, OnlyLightHash() != before);
            // Leaves the list empty for the next case, since OnlyLightHash needs a single light.
            light->SetEnabled(false);
            UpdateAndWait();
        }
    }

    TEST_FIXTURE(SceneLightFixture, MixedAndBakedLightsAreNotTaken_AZeroBounceIsKeptButNotSent)
    {
        REQUIRE CHECK(UseLitSystem());
        for (int lightmapping : {1, 2, 3})
        {
            Light* light = AddLight(kLightDirectional);
            // Changed before the first update, so the manager never sees the light as a realtime
            // one.
            light->GetWritableLightData().m_Lightmapping = lightmapping;
            UpdateAndWait();
            CHECK(manager->GetLights().empty());
            light->SetEnabled(false);
        }

        Light* dim = AddLight(kLightDirectional);
        dim->SetBounceIntensity(0.0f);
        UpdateAndWait();
        // The light stays on the list although nothing was sent, which keeps it from being tried
        // again every frame.
        CHECK_EQUAL(1u, manager->GetLights().size());
        CHECK(Texel() == kBlack);
        // A new bounce intensity is a new hash, and this time it is sent.
        dim->SetBounceIntensity(1.0f);
        UpdateAndWait();
        CHECK(Texel() != kBlack);
    }

    TEST_FIXTURE(SceneLightFixture, SetEnlightenLight_SendsKitKindsOnly)
    {
        struct Case
        {
            LightType type;
            float bounce;
            bool sent;
        };
        // Area lights are not sent. A bounce of exactly 0 holds a light back, while a negative one
        // is sent.
        const Case cases[] = {
            {kLightDirectional, 1.0f, true}, {kLightPoint, 1.0f, true},  {kLightSpot, 1.0f, true},
            {kLightSpot, -1.0f, true},       {kLightArea, 1.0f, false},  {kLightPoint, 0.0f, false},
        };
        for (const Case& c : cases)
        {
            Light* light = AddLight(c.type);
            light->SetBounceIntensity(c.bounce);
            // Goes straight to the kit, so the result does not depend on the manager's list.
            // Without a kit the answer is false for every kind.
            CHECK_EQUAL(c.sent, SetEnlightenLight(ComputeHashForLight(*light), *light, &Kit()));
            CHECK(!SetEnlightenLight(ComputeHashForLight(*light), *light, nullptr));
            light->SetEnabled(false);
        }
    }

    TEST_FIXTURE(SceneLightFixture, LightsAreSentAgainToANewKit)
    {
        REQUIRE CHECK(UseLitSystem());
        AddLight(kLightDirectional);
        UpdateAndWait();
        REQUIRE CHECK(Texel() != kBlack);
        // Prepare brings in a new kit that knows no lights. If the list were kept, the next
        // comparison would find no difference and the light would not be sent again.
        manager->Prepare();
        CHECK(manager->GetLights().empty());
        UpdateAndWait();
        CHECK_EQUAL(1u, manager->GetLights().size());
    }
}
