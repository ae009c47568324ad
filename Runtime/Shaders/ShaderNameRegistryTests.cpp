/*
 * Registers small shaders under chosen names and checks how names lead back to shaders, through
 * the global script mapper, a bare name map, the prismal lookup with its caller-owned list, and a
 * stored and reloaded mapper. Lookups try the exact name first and then a table that turns legacy
 * names into current ones. The fixture builds the shaders; tests that use the global mapper
 * register them there first, while the map tests fill a local map and leave the mapper alone.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"

using namespace shadertest;

namespace
{
    struct RegistryFixture : ShaderAssetFixture
    {
        // Only builds the shader, with one sub-shader holding one plain pass. The global mapper
        // does not learn of it, which the local map tests rely on.
        Shader* Named(const std::string& name) { return Make(ShaderText(name, "SubShader { " + PassWith("") + " }")); }
        Shader* RegisteredAs(const std::string& name) { return Register(Named(name), name); }
    };
}

SUITE(ShaderNameRegistryTests)
{
    TEST_FIXTURE(RegistryFixture, FindShader_ExactNamesThenTheLegacyTable)
    {
        Shader* diffuse = RegisteredAs("Legacy Shaders/Diffuse");
        Shader* specular = RegisteredAs("Legacy Shaders/Specular");
        Shader* skybox = RegisteredAs("Skybox/6 Sided");
        const struct
        {
            const char* name;
            Shader* found;
        } cases[] = {
            {"Legacy Shaders/Diffuse", diffuse},
            {"Diffuse", diffuse},
            {"diffuse", nullptr},  // names keep their case
            {" Glossy", specular},
            {"Glossy", nullptr},
            {"RenderFX/Skybox", skybox},
            {"Bumped Diffuse", nullptr},  // in the table, but nothing has the new name
        };
        // "Diffuse" has no exact match, so the table turns it into "Legacy Shaders/Diffuse", which
        // is registered. " Glossy" is a table key with its leading space, so "Glossy" without the
        // space finds nothing.
        for (const auto& test : cases)
            CHECK(GetScriptMapper().FindShader(test.name) == test.found);
        // The table can be asked directly. It answers with the new name even though no shader of
        // that name was registered here.
        CHECK_EQUAL(std::string("Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"),
                    FindBackwardsCompatShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"));
    }

    TEST_FIXTURE(RegistryFixture, Find_AHiddenUnsavedShaderLosesToAnOrdinaryOne_InEitherOrder)
    {
        for (bool hiddenFirst : {true, false})
        {
            NameToObjectMap map;
            Shader* first = Named("Twin");
            Shader* second = Named("Twin");
            (hiddenFirst ? first : second)->SetHideFlags(61);
            map.Add("Twin", PPtr<Shader>(first));
            map.Add("Twin", PPtr<Shader>(second));
            CHECK(map.Find("Twin") == (hiddenFirst ? second : first));
        }
        NameToObjectMap onlyHidden;
        Shader* hidden = Named("Hidden");
        hidden->SetHideFlags(61);
        onlyHidden.Add("Hidden", PPtr<Shader>(hidden));
        // The flags only lower a shader's rank; with no rival under the name it is still found.
        CHECK(onlyHidden.Find("Hidden") == hidden);
    }

    TEST_FIXTURE(RegistryFixture, Add_MovesAShaderToItsNewName)
    {
        NameToObjectMap map;
        Shader* shader = Named("Moving");
        map.Add("Old", PPtr<Shader>(shader));
        // Adding a known shader again moves its entry, so both directions of the map stay at one
        // entry.
        map.Add("New", PPtr<Shader>(shader));
        CHECK(map.Find("Old") == nullptr);
        CHECK(map.Find("New") == shader);
        CHECK_EQUAL(1u, map.GetObjectToName().size());
        CHECK_EQUAL(1u, map.GetNameToObject().size());
        CHECK(map.Remove(PPtr<Shader>(shader)));
        CHECK(!map.Remove(PPtr<Shader>(shader)));
        CHECK(map.Find("New") == nullptr);
    }

    TEST_FIXTURE(RegistryFixture, FindPrismalShader_ListOnlyOrRegistryWithTheFoundShaderListedOnce)
    {
        Shader* registered = RegisteredAs("Legacy Shaders/Diffuse");
        std::vector<PPtr<Shader> > list;
        CHECK(FindPrismalShader("Legacy Shaders/Diffuse", list, true) == nullptr);  // an empty list looks nowhere else

        // The legacy name and the full name lead to the same shader, so two successful lookups
        // must leave one list entry.
        CHECK(FindPrismalShader("Diffuse", list, false) == registered);
        CHECK(FindPrismalShader("Legacy Shaders/Diffuse", list, false) == registered);
        CHECK(list.size() == 1 && list[0].GetInstanceID() == registered->GetInstanceID());

        // A listed shader not parsed yet is parsed to learn its name.
        Shader* unparsed = Make(ShaderText("Legacy Shaders/Specular", "SubShader { " + PassWith("") + " }"), false);
        list.push_back(PPtr<Shader>(unparsed));
        CHECK(FindPrismalShader(" Glossy", list, true) == unparsed);
        CHECK(unparsed->IsSupported() && unparsed->GetShader() != nullptr);
        // The shader was found in the list itself, so the count stays at two.
        CHECK_EQUAL(2u, list.size());
    }

    TEST_FIXTURE(RegistryFixture, StoredForm_KeepsTheNames_AndTheSkipOptionLeavesThemOutUnlessPreloading)
    {
        ScriptMapper* mapper = NewTestObject<ScriptMapper>(true);
        Shader* a = Named("A");
        Shader* b = Named("B");
        mapper->AddShader(*a);
        // The given key is stored, not the shader's own name "B", so the lookups below use
        // "Builtin/B".
        mapper->AddBuiltinShader("Builtin/B", PPtr<Shader>(b));

        const TransferInstructionFlags skip = TransferInstructionFlags(1u << 25);
        const struct
        {
            TransferInstructionFlags flags;
            bool preload;
            bool kept;
        } cases[] = {{kNoTransferInstructionFlags, false, true}, {kNoTransferInstructionFlags, true, true}, {skip, false, false}};
        for (const auto& test : cases)
        {
            mapper->SetPreloadShaders(test.preload);
            dynamic_array<uint8_t> data(kMemTempAlloc);
            WriteObjectToVector(*mapper, &data, test.flags);
            ScriptMapper* copy = NewTestObject<ScriptMapper>(true);
            // The same flags go to both calls, so writer and reader agree on whether names are in
            // the data. The copy starts out new, so the entries it ends with come from that data.
            ReadObjectFromVector(copy, data, test.flags);
            CHECK_EQUAL(test.preload, copy->GetPreloadShaders());
            CHECK_EQUAL(test.kept ? 2u : 0u, copy->GetShaders().GetNameToObject().size());
            CHECK((copy->FindShader("Builtin/B") == b) == test.kept);
            CHECK((copy->FindShader("A") == a) == test.kept);
        }
    }
}
