/*
 * Checks the graphics settings from their stored bytes to the materials and warm-ups they lead to.
 * The fixture supplies a fresh settings object and shaders with a chosen number of passes; tests
 * change the settings through the accessors and then look at bytes, pointers or logged errors. Two
 * tests build the expected bytes by hand with AppendInt, so they pin the layout independently of
 * the Transfer code. The last test uses no fixture, since it takes the global render manager down
 * and up again.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/Warmup/ShaderVariantCollection.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <vector>

namespace
{
    struct SettingsFixture : materialtest::MaterialFixture
    {
        SettingsFixture() { settings = NewTestObject<GraphicsSettings>(true); }

        // Builds a shader with one sub-shader holding the given number of passes, the count that
        // CreateMaterialIfNeeded compares with its minimum. The closing brace is added only when
        // the text is handed to ShaderText.
        Shader* ShaderWithPasses(const char* name, int passes)
        {
            std::string body = "SubShader { ";
            for (int i = 0; i < passes; ++i)
                body += shadertest::PassWith("") + " ";
            return Make(shadertest::ShaderText(name, body + "}"));
        }

        GraphicsSettings* settings = nullptr;
    };

    // Appends the low bytes of value, least significant first: 13100 is 0x332C, so with size 4 it
    // gives 2C 33 00 00. Converting to unsigned before the shift fills the upper bytes of a wider
    // field predictably.
    void AppendInt(std::vector<uint8_t>& bytes, int64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(uint64_t(value) >> (8 * i)));
    }
}

SUITE(GraphicsSettingsTests)
{
    // Pins the whole layout byte for byte, then reads the same bytes into a second object. The
    // modes 2 and 0 and the flag differ from their defaults, so a field that was not transferred
    // would show up.
    TEST_FIXTURE(SettingsFixture, StoredForm_IsTheVersion5Layout_AndReadsBack)
    {
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Mode =
            BuiltinShaderSettings::kBuiltinShaderModeCustom;
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Mode =
            BuiltinShaderSettings::kBuiltinShaderModeDisabled;
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>());
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>());
        settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>());
        settings->GetShaderSettings().useScreenSpaceShadows = true;

        std::vector<uint8_t> expected;
        // One round for each setting in stored order: deferred, reflections, legacy. Each is a
        // 4-byte mode and a null reference made of a 4-byte file index and an 8-byte path ID, 16
        // bytes together and 48 for the three.
        for (int mode : {2, 0, 1})
        {
            AppendInt(expected, mode, 4);
            AppendInt(expected, 0, 4);
            AppendInt(expected, 0, 8);
        }
        // Arrays store a 4-byte count before their elements. Two null references at 12 bytes each
        // give the 24 zeros; the preloaded list follows with a count of 1 and 12 zeros.
        AppendInt(expected, 2, 4);
        expected.insert(expected.end(), 24, 0);
        AppendInt(expected, 1, 4);
        expected.insert(expected.end(), 12, 0);
        // The flag's byte and the three bytes of padding from Align bring the total to 48 + 28 +
        // 16 + 4 = 96.
        expected.push_back(1);
        expected.insert(expected.end(), 3, 0);

        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToVector(*settings, &written, kNoTransferInstructionFlags);
        CHECK_EQUAL(expected.size(), written.size());
        // A failed CHECK doesn't end the test, so the size is tested again here to keep memcmp
        // from reading past the shorter buffer.
        CHECK(written.size() == expected.size() && std::memcmp(written.data(), expected.data(), expected.size()) == 0);

        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(*settings, &tree, kNoTransferInstructionFlags);
        // The root node carries the version that GraphicsSettings::Transfer sets.
        CHECK_EQUAL(5, int(tree.GetNode(0).m_Version));

        // Reading into a new object means the custom and disabled modes found below can only have
        // come from the bytes.
        GraphicsSettings* read = NewTestObject<GraphicsSettings>(true);
        ReadObjectFromVector(read, written, kNoTransferInstructionFlags);
        CompletedReadObjectFromVector(*read);
        CHECK_EQUAL(2, int(read->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Mode));
        // Reflections stay switched off whatever shader they name.
        CHECK_EQUAL(0, int(read->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Mode));
        CHECK_EQUAL(1, int(read->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Mode));
        CHECK_EQUAL(2u, read->GetAlwaysIncludedShaders().size());
        CHECK_EQUAL(1u, read->GetPreloadedShaders().size());
        CHECK(read->GetShaderSettings().useScreenSpaceShadows);
    }

    // As the sample builder writes a game's list: each shader a reference
    // into the built-in resources, whose index follows the managers file's
    // other externals; a file already among them is not added again.
    TEST_FIXTURE(SettingsFixture, AlwaysIncludedShaders_WrittenAsReferencesIntoTheirFiles)
    {
        SerializedFileBuilder managers;
        // Registered first, so this file takes position 0 among the externals and is referred to
        // as file index 1.
        managers.AddExternal("sharedassets0.assets");
        ObjectFileWriter writer(managers);
        Shader* builtin = ShaderWithPasses("Test/Builtin", 1);
        Shader* shared = ShaderWithPasses("Test/Shared", 1);
        // This file is new to the list and goes to position 1, giving file index 2. The next
        // mapping finds its file already listed and reuses index 1, which is why the externals
        // number two and not three.
        writer.MapToExternal(*builtin, "library/norvo default resources", 13100);
        writer.MapToExternal(*shared, "sharedassets0.assets", 7);
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>(builtin));
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>(shared));
        writer.Add(31, *settings);
        writer.Write();

        REQUIRE CHECK_EQUAL(2u, managers.GetExternals().size());
        CHECK_EQUAL(std::string("library/norvo default resources"), managers.GetExternals()[1].identifier.pathName);
        REQUIRE CHECK_EQUAL(1u, managers.GetObjects().size());
        const dynamic_array<std::uint8_t>& data = managers.GetObjects()[0].data;
        // After the three built-in shader settings: the count, then each
        // reference's file index and path ID.
        std::vector<uint8_t> expected;
        // The count of 2, then the references in list order: file 2 with path ID 13100, file 1
        // with path ID 7. That makes 4 + 12 + 12 = 28 bytes.
        AppendInt(expected, 2, 4);
        AppendInt(expected, 2, 4);
        AppendInt(expected, 13100, 8);
        AppendInt(expected, 1, 4);
        AppendInt(expected, 7, 8);
        // The comparison starts at byte 48, after three settings of 16 bytes, so the data must
        // hold at least 76 bytes before memcmp may run.
        REQUIRE CHECK(data.size() >= 48 + expected.size());
        CHECK(std::memcmp(data.data() + 48, expected.data(), expected.size()) == 0);
    }

    TEST_FIXTURE(SettingsFixture, BuiltinShaderTypes_OtherValuesAnswerDeferredShading)
    {
        // Calls through this reference pick the const overload, so both overloads are compared
        // with the same addresses.
        const GraphicsSettings& constSettings = *settings;
        struct Case
        {
            int type;
            const BuiltinShaderSettings* expected;
        };
        const Case cases[] = {
            {0, &settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading)},
            {1, &settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections)},
            {2, &settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting)},
            {3, &settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading)},
            {-1, &settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading)},
        };
        // The expected addresses come from the accessor itself, so matching them proves little
        // unless the settings are distinct; this shows that reflections have a member apart from
        // the other two.
        CHECK(cases[0].expected != cases[1].expected && cases[1].expected != cases[2].expected);
        for (const Case& test : cases)
        {
            CHECK(&settings->GetBuiltinShaderSettings(GraphicsSettings::BuiltinShaderType(test.type)) == test.expected);
            CHECK(&constSettings.GetBuiltinShaderSettings(GraphicsSettings::BuiltinShaderType(test.type)) == test.expected);
        }
    }

    // Takes one material pointer through the outcomes in turn: nothing to do, refused, made, left
    // alone, moved to another shader, and refused again. Each step relies on the state the
    // previous one left, so their order matters.
    TEST_FIXTURE(SettingsFixture, CreateMaterialIfNeeded_MakesOnce_MovesToANewShader_RefusesTooFewPasses)
    {
        BuiltinShaderSettings& setting = settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting);
        Norvo::Material* material = nullptr;

        // No reference, or one that names nothing: untouched and silent.
        setting.m_Shader = PPtr<Shader>();
        setting.CreateMaterialIfNeeded(&material, 2);
        CHECK(material == nullptr);
        // The ID is non-zero, so this passes the first check in CreateMaterialIfNeeded and stops
        // at the one for an unresolved shader.
        setting.m_Shader.SetInstanceID(-987654);
        setting.CreateMaterialIfNeeded(&material, 2);
        CHECK(material == nullptr);

        // Too few passes: reported on every request, nothing made.
        Shader* onePass = ShaderWithPasses("Test/OnePass", 1);
        setting.m_Shader = PPtr<Shader>(onePass);
        for (int request = 0; request < 2; ++request)
        {
            // Announced before each call and once per round, because the error is logged again on
            // every refusal.
            ExpectLogMessageTriggeredByTest(LogType_Error, "This custom render path shader needs to have at least 2 passes.");
            setting.CreateMaterialIfNeeded(&material, 2);
            CHECK(material == nullptr);
        }

        Shader* twoPasses = ShaderWithPasses("Test/TwoPasses", 2);
        setting.m_Shader = PPtr<Shader>(twoPasses);
        setting.CreateMaterialIfNeeded(&material, 2);
        CHECK(material != nullptr);
        if (material == nullptr)
            return;
        // The code under test made this material, not a fixture helper, so it is handed to the
        // fixture explicitly; the return above keeps null from getting here.
        Track(material);
        CHECK(material->GetShader() == twoPasses);
        CHECK_EQUAL(61, material->GetHideFlags());
        Norvo::Material* made = material;
        // With the same shader and an existing material neither branch applies, so the pointer
        // must stay the same.
        setting.CreateMaterialIfNeeded(&material, 2);
        CHECK(material == made);

        // A changed shader is set on the material already made.
        Shader* otherTwoPasses = ShaderWithPasses("Test/OtherTwoPasses", 3);
        // This shader has three passes, despite its name, which also shows that the minimum of 2
        // is a lower bound and not an exact count.
        setting.m_Shader = PPtr<Shader>(otherTwoPasses);
        setting.CreateMaterialIfNeeded(&material, 2);
        CHECK(material == made);
        CHECK(material->GetShader() == otherTwoPasses);

        // A refusal keeps the material made earlier.
        setting.m_Shader = PPtr<Shader>(onePass);
        ExpectLogMessageTriggeredByTest(LogType_Error, "This custom render path shader needs to have at least 2 passes.");
        setting.CreateMaterialIfNeeded(&material, 2);
        CHECK(material == made && material->GetShader() == otherTwoPasses);
    }

    // Matching goes by instance ID alone, so null is treated like any other entry: refused while
    // the list holds only a real shader, accepted once a null reference is added.
    TEST_FIXTURE(SettingsFixture, AlwaysIncludedShader_MatchesByInstanceID_NullOnlyWhenListed)
    {
        Shader* listed = ShaderWithPasses("Test/Listed", 1);
        Shader* other = ShaderWithPasses("Test/Other", 1);
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>(listed));
        CHECK(settings->IsAlwaysIncludedShader(PPtr<Shader>(listed)));
        CHECK(!settings->IsAlwaysIncludedShader(PPtr<Shader>(other)));
        CHECK(!settings->IsAlwaysIncludedShader(PPtr<Shader>()));
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>());
        CHECK(settings->IsAlwaysIncludedShader(PPtr<Shader>()));
    }

    TEST_FIXTURE(SettingsFixture, SmartReset_PutsModesAndFlagBack_KeepsReferencesAndLists)
    {
        Shader* shader = ShaderWithPasses("Test/Kept", 2);
        for (int type = 0; type < 3; ++type)
        {
            BuiltinShaderSettings& setting = settings->GetBuiltinShaderSettings(GraphicsSettings::BuiltinShaderType(type));
            // Disabled differs from the value SmartReset restores, so the check for 1 afterwards
            // can't pass by default.
            setting.m_Mode = BuiltinShaderSettings::kBuiltinShaderModeDisabled;
            setting.m_Shader = PPtr<Shader>(shader);
        }
        settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>(shader));
        settings->GetShaderSettings().useScreenSpaceShadows = true;
        settings->SmartReset();
        for (int type = 0; type < 3; ++type)
        {
            const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSettings(GraphicsSettings::BuiltinShaderType(type));
            CHECK_EQUAL(1, int(setting.m_Mode));
            CHECK_EQUAL(shader->GetInstanceID(), setting.m_Shader.GetInstanceID());
        }
        CHECK_EQUAL(1u, settings->GetAlwaysIncludedShaders().size());
        CHECK(!settings->GetShaderSettings().useScreenSpaceShadows);
    }

    // The two unusable entries come before the real collection, so a loop that stopped at the
    // first of them, instead of skipping it, would leave the collection cold.
    TEST_FIXTURE(SettingsFixture, Warmup_SkipsNullAndMissingEntries_WarmsTheRest)
    {
        ShaderVariantCollection* collection = NewTestObject<ShaderVariantCollection>(true);
        PPtr<ShaderVariantCollection> missing;
        // Unlike the default reference, this one has an ID and isn't null; it is dropped only when
        // it resolves to no object.
        missing.SetInstanceID(-987653);
        settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>());
        settings->GetPreloadedShaders().push_back(missing);
        settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(collection));
        // Confirms the starting state, so that the check after the call shows the effect of the
        // warm-up.
        CHECK(!collection->IsWarmedUp());
        settings->WarmupPreloadedShaders();
        CHECK(collection->IsWarmedUp());
    }

    // Works on the process-wide render manager, so it notes whether one existed and leaves the
    // same state behind: the one made here stays if there was one before, and is cleaned up
    // otherwise.
    TEST(ClassStartUpAndCleanUp_BringTheRenderManagerUpAndDown)
    {
        const bool hadManager = GetRenderManagerPtr() != nullptr;
        GraphicsSettings::CleanupClass();
        CHECK(GetRenderManagerPtr() == nullptr);
        GraphicsSettings::InitializeClass();
        CHECK(GetRenderManagerPtr() != nullptr);
        if (!hadManager)
            GraphicsSettings::CleanupClass();
    }
}
