/*
 * Checks how lights are filtered, hashed and turned into kit values, using real game objects with
 * a light and a transform. The fixture creates the lights, remembers their objects and destroys
 * what is left of them at the end. Tests change a light through its writable data, its setters or
 * its transform and call the free functions again, so a differing result can be traced to that
 * change. Extraction is checked by membership and not by an exact list, so other lights in the
 * light manager don't disturb it.
 */
#include "Runtime/GI/Enlighten/EnlightenLights.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightTestSupport.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
    struct LightFixture : TestFixtureBase
    {
        // Instance IDs and not pointers: an object already destroyed by the time the destructor
        // runs resolves to null and is skipped, where a stored pointer would dangle.
        std::vector<int> objects;

        ~LightFixture()
        {
            for (int instanceID : objects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
        }

        // By default the light is realtime with a bounce of 1, so it passes the realtime filter
        // and its bounce leaves the colour unscaled. The object is listed for destruction before
        // the light is added. The game object owns the light, so the returned pointer must not be
        // deleted.
        Light* NewLight(LightType type, int lightmapping = 4, const Vector3f& position = Vector3f::zero)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            objects.push_back(gameObject->GetInstanceID());
            Light* light = lighttest::AddActiveLight(*gameObject, type, position);
            light->GetWritableLightData().m_Lightmapping = lightmapping;
            light->SetBounceIntensity(1.0f);
            return light;
        }

        // The light is told of the move explicitly after the transform has its new position, so
        // that a hash taken next sees the light where it now stands.
        static void MoveTo(Light& light, const Vector3f& position)
        {
            light.GetTransformPtr()->SetPosition(position);
            light.TransformChanged();
        }

        // Each call starts from an empty array, which is why the returned count, the number
        // appended, must equal the size.
        std::vector<Light*> Extracted(LightmappingMask mask)
        {
            dynamic_array<Light*> lights;
            const int count = ExtractLights(lights, mask);
            CHECK_EQUAL(int(lights.size()), count);
            return std::vector<Light*>(lights.begin(), lights.end());
        }
    };

    bool Contains(const std::vector<Light*>& lights, const Light* light)
    {
        for (const Light* l : lights)
            if (l == light)
                return true;
        return false;
    }
}

SUITE(EnlightenLightsTests)
{
    TEST_FIXTURE(LightFixture, ExtractLights_TheRealtimeFilterPassesOnlyRealtimeAndUnmarkedLights)
    {
        Light* realtime = NewLight(kLightPoint, 4);
        Light* unmarked = NewLight(kLightPoint, 0);
        Light* mixed = NewLight(kLightPoint, 1);
        Light* baked = NewLight(kLightSpot, 2);
        // The area light carries 4 on purpose: only its type can keep it out of the realtime
        // filter.
        Light* area = NewLight(kLightArea, 4);
        Light* disabled = NewLight(kLightPoint, 4);
        // Its value would pass the filter, so only its disabled state can exclude it.
        disabled->SetEnabled(false);

        const std::vector<Light*> filtered = Extracted(4);
        CHECK(Contains(filtered, realtime));
        CHECK(Contains(filtered, unmarked));
        CHECK(!Contains(filtered, mixed));
        CHECK(!Contains(filtered, baked));
        CHECK(!Contains(filtered, area));
        CHECK(!Contains(filtered, disabled));

        // Mask 0 lets through the value 0 alone, since 4 & 0 is 0 and not 4.
        const std::vector<Light*> onlyUnmarked = Extracted(0);
        CHECK(Contains(onlyUnmarked, unmarked));
        CHECK(!Contains(onlyUnmarked, realtime));

        dynamic_array<Light*> all;
        ExtractLights(all);
        const std::vector<Light*> every(all.begin(), all.end());
        for (const Light* light : {realtime, unmarked, mixed, baked, area})
            CHECK(Contains(every, light));
        // The form without a mask still leaves out disabled lights, as both forms share that test.
        CHECK(!Contains(every, disabled));
    }

    TEST_FIXTURE(LightFixture, Hash_IgnoresADirectionalLightsPositionAndSmallMoves)
    {
        Light* directional = NewLight(kLightDirectional);
        const Hash128 before = ComputeHashForLight(*directional);
        MoveTo(*directional, Vector3f(10.0f, -4.0f, 3.0f));
        CHECK(before == ComputeHashForLight(*directional));

        Light* point = NewLight(kLightPoint);
        const Hash128 atOrigin = ComputeHashForLight(*point);
        // The two moves bracket the quantisation: 0.0002 must fall in with the origin and 0.002
        // must not. The exact step between them is left open.
        MoveTo(*point, Vector3f(0.0002f, 0.0f, 0.0f));
        CHECK(atOrigin == ComputeHashForLight(*point));
        MoveTo(*point, Vector3f(0.002f, 0.0f, 0.0f));
        CHECK(!(atOrigin == ComputeHashForLight(*point)));

        // Any hashed parameter changes it.
        const Hash128 moved = ComputeHashForLight(*point);
        // Each check compares with the hash taken just before it, so it tests one change at a
        // time: the bounce against the moved light, then the range against the light without
        // bounce.
        point->SetBounceIntensity(0.0f);
        const Hash128 noBounce = ComputeHashForLight(*point);
        CHECK(!(moved == noBounce));
        // The new range must differ from the one the light started with, or the hash would rightly
        // stay the same.
        point->GetWritableLightData().m_Range = 5.0f;
        CHECK(!(noBounce == ComputeHashForLight(*point)));
    }

    TEST_FIXTURE(LightFixture, Colour_IsLinearisedAfterIntensityAndBounce)
    {
        Light* light = NewLight(kLightPoint);
        light->GetWritableLightData().m_Color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
        // These values assume that a new light has intensity 1; the fixture sets only the bounce.
        // Half green then gives 0.214, and black stays exactly 0.
        ColorRGBAf colour = GetEnlightenLightColour(*light);
        CHECK_CLOSE(1.0f, colour.r, 1e-6f);
        CHECK_CLOSE(0.214f, colour.g, 5e-4f);
        CHECK_EQUAL(0.0f, colour.b);
        CHECK_EQUAL(1.0f, colour.a);

        light->GetWritableLightData().m_Intensity = 2.0f;
        colour = GetEnlightenLightColour(*light);
        // Red reaches the curve as 2, and 4.595 is 2 to the power 2.2. The sRGB formula used below
        // 1 would give 4.954, and scaling after the conversion would give 2. Alpha shows the plain
        // factor.
        CHECK_CLOSE(4.595f, colour.r, 1e-3f);
        CHECK_EQUAL(2.0f, colour.a);
    }

    TEST(SpotAngles_ConeAndInnerAngleInRadians)
    {
        // At 90 degrees the tangent of the half angle is 1, so the inner angle depends on the
        // scale factor alone.
        const EnlightenSpotAngles angles = GetEnlightenSpotAngles(90.0f);
        CHECK_CLOSE(1.5708f, angles.cone, 1e-4f);
        CHECK_CLOSE(1.2464f, angles.inner, 1e-4f);
    }

    TEST_FIXTURE(LightFixture, KindsAndUsage_FollowTypeAndLightmapping)
    {
        struct Case
        {
            LightType type;
            int lightmapping;
            int kind;
            int usage;
            const char* usageText;
        };
        // The kind follows the type only, so a point light stays 1 whatever its lightmapping,
        // while the usage needs both. The area light is marked realtime yet counts as baked, and a
        // value of 0 is neither.
        const Case cases[] = {
            {kLightSpot, 4, 0, 1, "dynamic"},     {kLightPoint, 4, 1, 1, "dynamic"},
            {kLightDirectional, 4, 2, 1, "dynamic"}, {kLightArea, 4, -1, 0, "baked"},
            {kLightPoint, 1, 1, 0, "baked"},      {kLightPoint, 2, 1, 0, "baked"},
            {kLightPoint, 0, 1, -1, "invalid"},
        };
        for (const Case& c : cases)
        {
            // The lights pile up until the fixture ends, which does no harm because the functions
            // tested here read only the light they are given.
            Light* light = NewLight(c.type, c.lightmapping);
            CHECK_EQUAL(c.kind, GetEnlightenLightKind(*light));
            CHECK_EQUAL(c.usage, GetEnlightenLightUsage(*light));
            CHECK_EQUAL(std::string(c.usageText), GetEnlightenLightUsageString(GetEnlightenLightUsage(*light)));
        }
    }

    TEST_FIXTURE(LightFixture, Axes_ZeroForAPointLightElseTheRotatedForwardAndUp)
    {
        Light* point = NewLight(kLightPoint, 4, Vector3f(1.0f, 2.0f, 3.0f));
        const Vector4f position = V128ToVector4f(GetEnlightenLightPosition(*point));
        CHECK_EQUAL(1.0f, position.x);
        CHECK_EQUAL(3.0f, position.z);
        CHECK_EQUAL(1.0f, position.w);
        const Vector4f none = V128ToVector4f(GetEnlightenLightDirection(*point));
        CHECK_EQUAL(0.0f, none.x + none.y + none.z + none.w);

        // Turned 90 degrees about y: forward (0, 0, 1) becomes (1, 0, 0).
        Light* spot = NewLight(kLightSpot, 4, Vector3f(4.0f, 5.0f, 6.0f));
        spot->GetTransformPtr()->SetRotation(AxisAndAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.14159265f / 2.0f));
        const Vector4f forward = V128ToVector4f(GetEnlightenLightDirection(*spot));
        CHECK_CLOSE(1.0f, forward.x, 1e-5f);
        CHECK_CLOSE(0.0f, forward.z, 1e-5f);
        CHECK_EQUAL(0.0f, forward.w);
        // Up lies along the axis of the turn, so it stays (0, 1, 0).
        const Vector4f up = V128ToVector4f(GetEnlightenLightUp(*spot));
        CHECK_CLOSE(1.0f, up.y, 1e-5f);

        // The rotation's second and third columns exchanged, then the position.
        const Matrix4x4f matrix = GetLightTransformationMatrix(*spot);
        // Forward, (1, 0, 0), lands in column 1 and up, (0, 1, 0), in column 2, so these two
        // elements are 1. Without the exchange both would be 0.
        CHECK_CLOSE(1.0f, matrix.Get(0, 1), 1e-5f);
        CHECK_CLOSE(1.0f, matrix.Get(1, 2), 1e-5f);
        CHECK_EQUAL(4.0f, matrix.Get(0, 3));
        CHECK_EQUAL(6.0f, matrix.Get(2, 3));
        const Matrix4x4f pointMatrix = GetLightTransformationMatrix(*point);
        // A point light skips the exchange: the identity keeps its 1 here, where swapped columns
        // would leave 0.
        CHECK_EQUAL(1.0f, pointMatrix.Get(1, 1));
        CHECK_EQUAL(2.0f, pointMatrix.Get(1, 3));

        CHECK(!GetRectangleLightRotation(*spot, nullptr));
        Quaternionf rectangle;
        CHECK(GetRectangleLightRotation(*spot, &rectangle));
    }

    TEST_FIXTURE(LightFixture, ValidForBaking_RealtimeOnlyLightsNeedABounce)
    {
        Light* light = NewLight(kLightPoint, 4);
        CHECK(IsValidLightForBaking(*light));
        light->SetBounceIntensity(0.0f);
        CHECK(!IsValidLightForBaking(*light));
        // The bounce is still 0, so only the change from 4 to 1 can have made the light valid
        // again.
        light->GetWritableLightData().m_Lightmapping = 1;
        CHECK(IsValidLightForBaking(*light));
        // No intensity rules a light out whatever its lightmapping or bounce.
        light->GetWritableLightData().m_Intensity = 0.0f;
        CHECK(!IsValidLightForBaking(*light));

        CHECK_EQUAL(0.001f, GetNear(*light));
        light->GetWritableLightData().m_Range = 7.5f;
        CHECK_EQUAL(7.5f, GetFar(*light));
        // Relies on a new light starting without shadows; a shadow type other than 0 then counts
        // as having them.
        CHECK(!GetShadows(*light));
        light->GetWritableLightData().m_Shadows.m_Type = 2;
        CHECK(GetShadows(*light));
    }
}
