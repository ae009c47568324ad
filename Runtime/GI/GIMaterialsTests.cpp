/*
 * Builds small shaders from text, makes materials on them and checks the emission flags,
 * change-detection hashes, material gathering, texture scale and offset, and terrain chunk ranges.
 * The hash tests take one hash, change one material value, take the next and compare the two, so
 * each step starts from the state the step before it left. The fixture supplies materials with
 * chosen passes, while the chunk range test is plain arithmetic and needs no fixture.
 */
#include "Runtime/GI/GIMaterials.h"

#include "Runtime/GI/GIObjectHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    struct GIMaterialFixture : materialtest::MaterialFixture
    {
        // Wraps the passes in a single sub-shader behind the shared property block, so materials
        // from different calls have the same properties and differ in shader name and passes. Null
        // when the shader could not be made, which callers must check before use.
        Norvo::Material* WithPasses(const char* name, const std::string& passes)
        {
            Shader* shader = Make(shadertest::ShaderText(name, materialtest::PropertiesBlock() + " SubShader { " + passes + " }"));
            return shader != nullptr ? MakeMaterial(*shader) : nullptr;
        }

        // A material whose meta pass reads _Color only.
        Norvo::Material* WithMetaReadingColour()
        {
            // The meta pass is found through GetMetaShaderPass, the lookup that GIObjectHelpers
            // provides. If the shader or the pass is missing, pass stays null and the caller gets
            // null instead of a material without the needed setup.
            Norvo::Material* material = WithPasses("MetaColour", shadertest::PassWith("Tags { \"LightMode\" = \"Meta\" }"));
            const Prismal::Pass* pass = nullptr;
            int index = -1;
            if (material != nullptr)
                GetMetaShaderPass(*material, pass, index);
            // The pass is handed out as const, so the cast is what lets the test add a name to its
            // property set. This must happen before the first meta pass hash is taken, or _Color
            // would not count as read by the pass.
            if (pass != nullptr)
                const_cast<Prismal::Pass*>(pass)->GetPropertyNames().Insert(materialtest::N("_Color").index);
            return pass != nullptr ? material : nullptr;
        }
    };

    bool Same(const Hash128& a, const Hash128& b) { return a == b; }
}

SUITE(GIMaterialsTests)
{
    TEST_FIXTURE(GIMaterialFixture, EmissionFlags_BlackEmissionTurnsBothKindsOff)
    {
        Norvo::Material* material = WithPasses("Flags", shadertest::PassWith(""));
        REQUIRE CHECK(material != nullptr);
        struct Case
        {
            uint32_t flags;
            bool realtime, baked, bakedOrRealtime;
        };
        // Bit 2 overrides the other two: 5 is realtime plus black and 6 is baked plus black, and
        // both report nothing. Flag 1 shows the difference the extra argument makes, since
        // realtime alone counts as baked only when alsoRealtime is true.
        const Case cases[] = {
            {5, false, false, false}, {2, false, true, true}, {1, true, false, true},
            {3, true, true, true},    {6, false, false, false}, {0, false, false, false},
        };
        for (const Case& c : cases)
        {
            material->SetGlobalIlluminationFlags(c.flags);
            CHECK_EQUAL(c.realtime, gi::HasRealtimeEmissive(*material));
            CHECK_EQUAL(c.baked, gi::HasBakedEmissive(*material));
            CHECK_EQUAL(c.bakedOrRealtime, gi::HasBakedEmissive(*material, true));
            CHECK_EQUAL(c.baked, gi::HasBakedEmissive(*material, false));
        }
    }

    TEST_FIXTURE(GIMaterialFixture, AllPropsHash_SeesValuesFlagsAndKeywordsButNotTextures)
    {
        Norvo::Material* a = WithPasses("HashA", shadertest::PassWith(""));
        Norvo::Material* b = WithPasses("HashB", shadertest::PassWith(""));
        REQUIRE CHECK(a != nullptr && b != nullptr);
        const Prismal::FastPropertyName mainTex = materialtest::N("_MainTex");
        // Setting the texture slot must leave the two hashes equal. The materials also sit on
        // differently named shaders, so equality shows that the shader name takes no part either.
        a->SetTexture(mainTex, nullptr);
        CHECK(Same(gi::ComputeAllPropsHash(a), gi::ComputeAllPropsHash(b)));
        CHECK(gi::ComputeAllPropsHash(a).IsValid());

        const Hash128 before = gi::ComputeAllPropsHash(a);
        a->SetFloat(materialtest::N("_Gloss"), 0.75f);
        const Hash128 afterFloat = gi::ComputeAllPropsHash(a);
        CHECK(!Same(before, afterFloat));
        a->SetTextureScaleAndOffset(mainTex, Vector2f(2.0f, 1.0f), Vector2f(0.0f, 0.0f));
        const Hash128 afterScale = gi::ComputeAllPropsHash(a);
        CHECK(!Same(afterFloat, afterScale));
        // Flipping bit 0 guarantees that the flags change whatever value they had before.
        a->SetGlobalIlluminationFlags(a->GetGlobalIlluminationFlags() ^ 1u);
        const Hash128 afterFlags = gi::ComputeAllPropsHash(a);
        CHECK(!Same(afterScale, afterFlags));
        a->SetShaderKeywords(NorvoStr("_EMISSION"));
        CHECK(!Same(afterFlags, gi::ComputeAllPropsHash(a)));

        // A null material gives the invalid zero hash, which differs from the valid hash checked
        // above.
        CHECK(!gi::ComputeAllPropsHash(nullptr).IsValid());
    }

    TEST_FIXTURE(GIMaterialFixture, MetaPassHash_SeesOnlyWhatTheMetaPassReads)
    {
        Norvo::Material* material = WithMetaReadingColour();
        REQUIRE CHECK(material != nullptr);
        const Hash128 allBefore = gi::ComputeAllPropsHash(material);
        const Hash128 metaBefore = gi::ComputeMetaPassHash(material);
        CHECK(metaBefore.IsValid());

        // _Gloss is a saved property that the meta pass does not read, so the full hash must move
        // while the meta pass hash stays put.
        material->SetFloat(materialtest::N("_Gloss"), 0.1f);
        CHECK(!Same(allBefore, gi::ComputeAllPropsHash(material)));
        CHECK(Same(metaBefore, gi::ComputeMetaPassHash(material)));

        material->SetColor(materialtest::N("_Color"), ColorRGBAf(0.5f, 0.0f, 0.0f, 1.0f));
        const Hash128 metaColour = gi::ComputeMetaPassHash(material);
        CHECK(!Same(metaBefore, metaColour));
        // Keywords count in the meta pass hash too, although they are not among the properties the
        // pass reads.
        material->SetShaderKeywords(NorvoStr("_EMISSION"));
        CHECK(!Same(metaColour, gi::ComputeMetaPassHash(material)));

        // A material that exists but has no meta pass gives the same invalid hash as a null one.
        Norvo::Material* noMeta = WithPasses("NoMeta", shadertest::PassWith(""));
        REQUIRE CHECK(noMeta != nullptr);
        CHECK(!gi::ComputeMetaPassHash(noMeta).IsValid());
        CHECK(!gi::ComputeMetaPassHash(nullptr).IsValid());
    }

    TEST_FIXTURE(GIMaterialFixture, TextureST_TakesScaleAndOffsetOrTheDefaults)
    {
        Norvo::Material* material = WithPasses("TexST", shadertest::PassWith(""));
        REQUIRE CHECK(material != nullptr);
        material->SetTextureScaleAndOffset(materialtest::N("_MainTex"), Vector2f(2.0f, 3.0f), Vector2f(0.25f, 0.5f));
        const TextureST main(*material, std::string("_MainTex"));
        CHECK_EQUAL(2.0f, main.scale.x);
        CHECK_EQUAL(3.0f, main.scale.y);
        CHECK_EQUAL(0.5f, main.offset.y);

        // An unknown property name must give scale 1 and offset 0, not leave the members unset.
        const TextureST missing(*material, std::string("_NoSuchTexture"));
        CHECK(missing.texture == nullptr);
        CHECK_EQUAL(1.0f, missing.scale.x);
        CHECK_EQUAL(0.0f, missing.offset.x);

        // Built by hand without naming any material, so equal hashes can come only from the copied
        // scale and offset.
        TextureST same;
        same.scale = main.scale;
        same.offset = main.offset;
        CHECK(Same(ComputeHash(main), ComputeHash(same)));
        CHECK(!Same(ComputeHash(main), ComputeHash(missing)));
    }

    TEST_FIXTURE(GIMaterialFixture, GetMaterials_SkipsEmptyAndUnresolvedSlots)
    {
        Norvo::Material* material = WithPasses("Slots", shadertest::PassWith(""));
        REQUIRE CHECK(material != nullptr);
        MeshRenderer* renderer = NewTestObject<MeshRenderer>(true);
        // Slot 0 gets a real material, slot 1 is left unset and slot 2 refers to an ID that no
        // object has. Just one of the three slots may be counted and appended.
        renderer->SetMaterialCount(3);
        renderer->SetMaterial(PPtr<Norvo::Material>(material), 0);
        renderer->SetMaterial(PPtr<Norvo::Material>(987654321), 2);
        dynamic_array<Norvo::Material*> materials;
        CHECK_EQUAL(1, gi::GetMaterials(renderer, materials));
        REQUIRE CHECK(materials.size() == 1u);
        CHECK(materials[0] == material);
        // The casts pick the overload, since a bare nullptr would fit both the renderer and the
        // terrain version.
        CHECK_EQUAL(0, gi::GetMaterials(static_cast<const Renderer*>(nullptr), materials));
        CHECK_EQUAL(0, gi::GetMaterials(static_cast<Terrain*>(nullptr), materials));
    }

    TEST(TerrainChunkRange_FloorsTheStartCeilsTheEndAndClamps)
    {
        struct Case
        {
            float x, y, width, height;
            TerrainChunkRange expected;
        };
        // With 4 chunks, x 0.3 and width 0.2 span 1.2 to 2.0, giving columns 1 up to but not
        // including 2. Width 0.21 ends at 2.04, so the end rounds up to 3. A start of 2.0 clamps
        // both ends to 4, an empty range, and a rectangle larger than the terrain clamps to 0 and
        // 4.
        const Case cases[] = {
            {0.3f, 0.0f, 0.2f, 0.1f, {1, 2, 0, 1}},
            {0.3f, 0.0f, 0.21f, 0.1f, {1, 3, 0, 1}},
            {2.0f, 0.0f, 0.5f, 0.5f, {4, 4, 0, 2}},
            {-1.0f, -1.0f, 3.0f, 3.0f, {0, 4, 0, 4}},
        };
        for (const Case& c : cases)
        {
            const TerrainChunkRange range = ComputeTerrainChunkRange(c.x, c.y, c.width, c.height, 4, 4);
            CHECK_EQUAL(c.expected.x0, range.x0);
            CHECK_EQUAL(c.expected.x1, range.x1);
            CHECK_EQUAL(c.expected.y0, range.y0);
            CHECK_EQUAL(c.expected.y1, range.y1);
        }
    }
}
