/*
 * Checks the exact-class lookups, the choice of meta pass, the debug colours and the gathering of
 * light-probe groups. Objects and shaders are created through the material fixture, and the colour
 * test replays random draws to know what to expect. The light-probe test counts from the groups
 * already in the scene and destroys the objects it made at the end.
 */
#include "Runtime/GI/GIObjectHelpers.h"

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/LightProbeGroup.h"
#include "Runtime/Graphics/testing/LightProbeGroupTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    typedef materialtest::MaterialFixture HelperFixture;

    std::string MetaPass()
    {
        return shadertest::PassWith("Tags { \"LightMode\" = \"Meta\" }");
    }
}

SUITE(GIObjectHelpersTests)
{
    TEST_FIXTURE(HelperFixture, InstanceIdLookups_MatchTheExactClassOnly)
    {
        MeshRenderer* renderer = NewTestObject<MeshRenderer>(true);
        SkinnedMeshRenderer* skinned = NewTestObject<SkinnedMeshRenderer>(true);
        Light* light = NewTestObject<Light>(true);
        LightProbeGroup* group = NewTestObject<LightProbeGroup>(true);

        CHECK(GetRendererFromInstanceId(renderer->GetInstanceID()) == renderer);
        CHECK(GetRendererFromObject(renderer) == renderer);
        // The skinned renderer is found by the untyped lookup, so the null results that follow
        // come from the class check and not from a missing object.
        CHECK(GetObjectFromInstanceId(skinned->GetInstanceID()) == skinned);
        CHECK(GetRendererFromInstanceId(skinned->GetInstanceID()) == nullptr);
        CHECK(GetRendererFromObject(skinned) == nullptr);
        CHECK(GetRendererFromObject(nullptr) == nullptr);
        CHECK(GetLightFromInstanceId(light->GetInstanceID()) == light);
        CHECK(GetLightFromInstanceId(renderer->GetInstanceID()) == nullptr);
        CHECK(GetLightProbeGroupFromInstanceId(group->GetInstanceID()) == group);
        CHECK(GetTerrainFromInstanceId(group->GetInstanceID()) == nullptr);
        // Compares against the renderer's own answer, so the check holds whether or not a mesh is
        // assigned.
        CHECK(GetMeshFromObject(renderer) == renderer->GetMeshUsedForRendering());
        CHECK(GetMeshFromObject(skinned) == nullptr);

        // Not loaded: nothing, and nothing is loaded.
        MeshRenderer* gone = NewTestObject<MeshRenderer>(false);
        // The ID has to be read before the object is destroyed, as the pointer may not be used
        // afterwards.
        const int goneID = gone->GetInstanceID();
        DestroySingleObject(gone);
        for (int id : {goneID, 0, 987654321, -987654321})
        {
            CHECK(GetObjectFromInstanceId(id) == nullptr);
            CHECK(GetRendererFromInstanceId(id) == nullptr);
            CHECK(GetTerrainFromInstanceId(id) == nullptr);
            CHECK(GetLightFromInstanceId(id) == nullptr);
            CHECK(GetLightProbeGroupFromInstanceId(id) == nullptr);
        }
    }

    TEST_FIXTURE(HelperFixture, MetaPass_IsTheLastMetaPassOfTheActiveSubShader)
    {
        struct Case
        {
            const char* name;
            std::string passes;
            int expected;
        };
        // Indices count from 0 in the order the passes are written. TwoMetas has meta passes at 0
        // and 2 among four, and 2 must win; a search from the front would give 0.
        const Case cases[] = {
            {"NoMeta", shadertest::PassWith("") + " " + shadertest::PassWith(""), -1},
            {"MetaSecond", shadertest::PassWith("") + " " + MetaPass(), 1},
            {"TwoMetas", MetaPass() + " " + shadertest::PassWith("") + " " + MetaPass() + " " + shadertest::PassWith(""), 2},
        };
        for (const Case& c : cases)
        {
            Shader* shader = Make(shadertest::ShaderText(c.name, materialtest::PropertiesBlock() + " SubShader { " + c.passes + " }"));
            REQUIRE CHECK(shader != nullptr);
            Norvo::Material* material = MakeMaterial(*shader);
            // A junk address and index 7 go in, so the checks fail if the function leaves either
            // output untouched when no meta pass exists. The address is only compared, never
            // dereferenced.
            const Prismal::Pass* pass = reinterpret_cast<const Prismal::Pass*>(uintptr_t(8));
            int index = 7;
            GetMetaShaderPass(*material, pass, index);
            CHECK_EQUAL(c.expected, index);
            CHECK_EQUAL(c.expected, GetMetaShaderPassIndex(*material));
            CHECK((pass == nullptr) == (c.expected == -1));
        }
    }

    TEST(DebugColours_AreOpaqueAndMixHalfAndHalf)
    {
        // Red is (1 + 0) / 2 and blue is (0 + 1) / 2. The alphas 0 and 0.3 must both be ignored in
        // favour of 1.
        const ColorRGBAf mixed = GenerateMixedColor(ColorRGBA32(255, 0, 0, 0), ColorRGBAf(0, 0, 1, 0.3f));
        CHECK_EQUAL(0.5f, mixed.r);
        CHECK_EQUAL(0.0f, mixed.g);
        CHECK_EQUAL(0.5f, mixed.b);
        CHECK_EQUAL(1.0f, mixed.a);

        // Every low-23-bit value maps into [0, 1]; all ones is exactly 1.
        CHECK_EQUAL(1.0f, float(0x7FFFFF) * (1.0f / 8388607.0f));
        Rand rand(5);
        for (int i = 0; i < 200; ++i)
        {
            // The copy has the same state as rand, so its first draw is the one
            // GenerateRandomColor uses for red. Drawing from rand itself would shift the sequence.
            Rand copy = rand;
            const uint32_t red = copy.Get();
            const ColorRGBAf color = GenerateRandomColor(rand, nullptr);
            CHECK_CLOSE(float(red & 0x7FFFFF) / 8388607.0f, color.r, 1e-6f);
            CHECK(color.g >= 0.0f && color.g <= 1.0f && color.b >= 0.0f && color.b <= 1.0f);
            CHECK_EQUAL(1.0f, color.a);
        }
        // Equal seeds give both generators the same draws, so the plain colour is exactly what the
        // second call mixes with its argument.
        Rand a(9), b(9);
        const ColorRGBAf plain = GenerateRandomColor(a, nullptr);
        const ColorRGBAf with(1.0f, 0.0f, 0.5f, 0.0f);
        const ColorRGBAf blended = GenerateRandomColor(b, &with);
        CHECK_CLOSE((plain.r + 1.0f) * 0.5f, blended.r, 1e-6f);
        CHECK_CLOSE(plain.g * 0.5f, blended.g, 1e-6f);
        // The argument has alpha 0, so this fails if the averaged alpha is kept.
        CHECK_EQUAL(1.0f, blended.a);
    }

    TEST_FIXTURE(HelperFixture, LightProbeGroups_OfActiveObjectsInListOrder)
    {
        dynamic_array<LightProbeGroup*> groups(kMemTempAlloc);
        gi::ExtractLightProbeGroupsRuntime(groups);
        // The scene may already hold groups from elsewhere, so the later checks are relative to
        // this count.
        const size_t before = groups.size();
        LightProbeGroup* made[2];
        std::vector<int> objects;
        for (LightProbeGroup*& group : made)
        {
            group = lightprobetest::MakeActiveGroup(*this);
            REQUIRE CHECK(group != nullptr);
            objects.push_back(group->GetGameObjectPtr()->GetInstanceID());
        }
        // A leftover entry in the output: the size check below would be one too high if the
        // function appended without emptying the array.
        groups.push_back(nullptr);
        gi::ExtractLightProbeGroupsRuntime(groups);
        REQUIRE CHECK_EQUAL(before + 2, groups.size());
        CHECK(groups[before] == made[0] && groups[before + 1] == made[1]);

        // Once its object is inactive, the first group drops out and the second moves up to its
        // place.
        made[0]->GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        gi::ExtractLightProbeGroupsRuntime(groups);
        REQUIRE CHECK_EQUAL(before + 1, groups.size());
        CHECK(groups[before] == made[1]);
        // Looking the objects up again by ID skips any that no longer exist.
        for (int id : objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object);
    }
}
