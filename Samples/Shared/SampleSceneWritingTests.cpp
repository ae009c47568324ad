/*
 * Checks the text parsers and the manager tables of the scene writers by what they produce. The
 * shader listing tests write an assets file and a managers file through the fixture, read the
 * registry back as an object and look its shaders up by name. The script listing test stays in
 * memory and decodes the manager's bytes by hand, so its helpers carry their own copy of the
 * stored layout and must change with it. The parser tests are tables of shader text with the
 * expected result beside it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include <cstring>
#include <string>

namespace SampleSceneWritingTestsDetail
{
    const std::int16_t kShaderClassID = 48;

    // A minimal shader text under the given name. Both stages name program entry 0, so one stored
    // program serves them, and Fallback Off goes with the empty dependency lists the tests pass.
    // The name is pasted in unescaped, so it must not contain a quote.
    std::string ShaderText(const char* name)
    {
        return std::string("Shader \"") + name +
               "\" {\n  SubShader {\n    Pass {\n      Program \"vp\" { SubProgram { GpuProgramIndex 0 } }\n"
               "      Program \"fp\" { SubProgram { GpuProgramIndex 0 } }\n    }\n  }\n  Fallback Off\n}\n";
    }

    // Shaders parse their passes for a device, which outlives them.
    struct RecordingDeviceHolder
    {
        // The scope takes the device's address, so device has to stay declared before scope:
        // members are built in declaration order and destroyed in reverse, which ends the scope
        // while its device still exists.
        RecordingDeviceHolder() : scope(&device) {}
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
    };

    // The order of the bases matters: the device holder is built first and destroyed last, so a
    // device is present for as long as the persistent manager fixture and the objects it loads.
    struct ListingFixture : RecordingDeviceHolder, PersistentManagerFixture
    {
    };

    // A managers file whose only object is an empty shader registry.
    SerializedFileBuilder ManagersWithRegistry()
    {
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject,
                                                                          kObjectCreationMainThread));
        mapper->Reset();
        SerializedFileBuilder managers;
        managers.AddType(ScriptMapper::kClassID);
        // Path ID 5 is the one the tests read the registry back from. The mapper is destroyed
        // before the builder is returned, so the builder is used from here on without the live
        // object.
        managers.AddObject(5, *mapper);
        DestroySingleObject(mapper);
        return managers;
    }

    // A script manager's stored form with an empty list of run-time scripts
    // and the bytes that follow it (its assembly names).
    const std::uint8_t kAssemblyNamesTail[] = {1, 0, 0, 0, 3, 0, 0, 0, 'A', '.', 'd', 0};

    SerializedFileBuilder ManagersWithEmptyScriptList()
    {
        // Four zero bytes are the list's count of 0. With the 12 bytes of the tail the object is
        // 16 bytes long, and a listing has to insert its entries between the two parts.
        std::vector<std::uint8_t> data(4, 0);
        data.insert(data.end(), std::begin(kAssemblyNamesTail), std::end(kAssemblyNamesTail));
        SerializedFileBuilder managers;
        managers.AddType(MonoManager::kClassID);
        managers.AddObject(3, MonoManager::kClassID, data.data(), data.size());
        return managers;
    }

    // The (file name, path ID) pairs of the stored list, and its tail.
    std::vector<std::pair<std::string, std::int64_t>> ListedScripts(SerializedFileBuilder& managers,
                                                                    std::vector<std::uint8_t>& tail)
    {
        // Stays empty, as does the tail, when the builder holds no object of the script manager's
        // class.
        std::vector<std::pair<std::string, std::int64_t>> listed;
        for (SerializedFileBuilder::ObjectEntry& entry : managers.GetObjects())
        {
            if (entry.classID != MonoManager::kClassID)
                continue;
            const std::uint8_t* at = entry.data.data();
            std::int32_t count = 0;
            std::memcpy(&count, at, 4);
            at += 4;
            for (std::int32_t i = 0; i < count; ++i)
            {
                // An entry is 12 packed bytes, a 4-byte file ID and then an 8-byte path ID. With
                // the count in front, the path IDs fall at offsets 8, 20, 32 and so on, not all
                // multiples of 8, hence memcpy instead of a cast pointer.
                std::int32_t fileID = 0;
                std::int64_t pathID = 0;
                std::memcpy(&fileID, at, 4);
                std::memcpy(&pathID, at + 4, 8);
                at += 12;
                // File IDs count from 1, so ID 1 is externals[0]. An ID of 0 or one past the table
                // becomes "?", which fails the comparison in the test instead of indexing out of
                // bounds. The sign is tested first because a negative ID would turn huge as
                // size_t.
                const bool external = fileID >= 1 && size_t(fileID) <= managers.GetExternals().size();
                listed.push_back(
                    {external ? managers.GetExternals()[size_t(fileID) - 1].identifier.pathName : "?", pathID});
            }
            // What remains after the last entry: with three entries it starts at 4 + 3 * 12 = 40.
            // The cast gives both ends the same pointer type, which assign needs to deduce its
            // iterator.
            tail.assign(at, static_cast<const std::uint8_t*>(entry.data.data() + entry.data.size()));
        }
        return listed;
    }
}

using namespace SampleSceneWritingTestsDetail;

SUITE(SampleSceneWritingTests)
{
    TEST(ShaderName_IsTheQuotedNameAfterTheKeyword)
    {
        // Beyond the plain form, the cases cover a comment and extra spaces before the name, a
        // later quoted string that must not be taken for it, and texts with an empty, unclosed or
        // absent name, which all give an empty result.
        const struct
        {
            const char* text;
            const char* name;
        } cases[] = {{"Shader \"Nature/Terrain/Diffuse\" {\n}", "Nature/Terrain/Diffuse"},
                     {"// the ground\nShader  \"Diffuse\" { Properties { _Color (\"Ground\", Color) = (1,1,1,1) } }", "Diffuse"},
                     {"Shader \"\" {}", ""},
                     {"Shader \"Unterminated", ""},
                     {"Shader without a name {}", ""},
                     {"", ""}};
        for (const auto& c : cases)
            CHECK_EQUAL(std::string(c.name), SampleShaderName(c.text));
    }

    // Read back as the player reads the global managers, the registry finds
    // each listed shader of the other file by its name, and nothing else.
    TEST_FIXTURE(ListingFixture, ListedShaders_AreFoundByNameInTheAssetsFile)
    {
        SerializedFileBuilder assets;
        assets.AddType(kShaderClassID);
        const char* const names[2] = {"Sample/First", "Hidden/Sample/Second"};
        for (int i = 0; i < 2; ++i)
        {
            // A bare version line is enough GLSL here, since the test looks the shaders up and
            // never draws with them.
            const std::vector<std::uint8_t> bytes = SampleLitProgramShaderBytes(ShaderText(names[i]), "#version 150\n", {});
            assets.AddObject(3 + i, kShaderClassID, bytes.data(), bytes.size());
        }
        WriteFile("sampleassets", assets);

        SerializedFileBuilder managers = ManagersWithRegistry();
        REQUIRE CHECK(ListSampleShaders(managers, "sampleassets", {{names[0], 3}, {names[1], 4}}));
        WriteFile("samplemanagers", managers);

        ScriptMapper* mapper =
            dynamic_cast<ScriptMapper*>(manager.ReadObject(manager.GetInstanceIDFromPathAndFileID("samplemanagers", 5)));
        // The cast gives null both for a failed read and for an object of another type, and
        // REQUIRE ends the test before the pointer is used.
        REQUIRE CHECK(mapper != nullptr);
        for (int i = 0; i < 2; ++i)
        {
            Shader* shader = mapper->FindShader(names[i]);
            REQUIRE CHECK(shader != nullptr);
            CHECK_EQUAL(std::string(names[i]), std::string(shader->GetName()));
            // The name alone could match a different object. Equal instance IDs show that the
            // registry refers to the very object stored at path ID 3 or 4 of the assets file.
            CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("sampleassets", 3 + i), shader->GetInstanceID());
        }
        CHECK(mapper->FindShader("Sample/Missing") == nullptr);
    }

    // A shader of another file (the built-in resources' a game always
    // includes) is found there, beside the assets file's own.
    TEST_FIXTURE(ListingFixture, ListedShadersOfAnotherFile_AreFoundInTheirOwnFile)
    {
        // Both files store their shader at path ID 7, so only the file reference can tell the two
        // apart.
        const char* const files[2] = {"sampleassets", "samplebuiltins"};
        const char* const names[2] = {"Sample/Own", "Sample/AlwaysIncluded"};
        for (int i = 0; i < 2; ++i)
        {
            SerializedFileBuilder assets;
            assets.AddType(kShaderClassID);
            const std::vector<std::uint8_t> bytes = SampleLitProgramShaderBytes(ShaderText(names[i]), "#version 150\n",
                                                                                {});
            assets.AddObject(7, kShaderClassID, bytes.data(), bytes.size());
            WriteFile(files[i], assets);
        }
        SerializedFileBuilder managers = ManagersWithRegistry();
        // The first entry names no file and so belongs to the assets file passed as the second
        // argument, while the second entry brings its own. Each file then needs one external
        // reference, two in all.
        REQUIRE CHECK(ListSampleShaders(managers, files[0], {{names[0], 7}, {names[1], 7, files[1]}}));
        CHECK_EQUAL(2u, managers.GetExternals().size());
        WriteFile("samplemanagers", managers);

        ScriptMapper* mapper = dynamic_cast<ScriptMapper*>(
            manager.ReadObject(manager.GetInstanceIDFromPathAndFileID("samplemanagers", 5)));
        REQUIRE CHECK(mapper != nullptr);
        for (int i = 0; i < 2; ++i)
        {
            Shader* shader = mapper->FindShader(names[i]);
            REQUIRE CHECK(shader != nullptr);
            CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID(files[i], 7), shader->GetInstanceID());
        }
    }

    TEST(ProgramKeywords_AreEachEntrysSubProgramKeywords)
    {
        // The result is indexed by program entry and reaches up to the highest valid index named:
        // indices 2 and 1 give three entries, the first without keywords. {{}} therefore means one
        // entry with no keywords, not an empty list. Entry 1 named by both stages lists POINT
        // once, index 64 is the first one past the limit, and keywords without a program index are
        // dropped.
        const struct
        {
            const char* text;
            std::vector<std::vector<std::string>> keywords;
        } cases[] = {
            {"Program \"vp\" { SubProgram { GpuProgramIndex 0 } }", {{}}},
            {"", {{}}},
            {"Program \"vp\" { SubProgram { GpuProgramIndex 0 } SubProgram { Keywords { \"POINT\" } GpuProgramIndex 1 "
             "}\n"
             "SubProgram { Keywords { \"SPOT\" \"SHADOWS_DEPTH\" } GpuProgramIndex 2 } }\n"
             "Program \"fp\" { SubProgram { Keywords { \"POINT\" } GpuProgramIndex 1 } }",
             {{}, {"POINT"}, {"SPOT", "SHADOWS_DEPTH"}}},
            // An entry no sub-program names has none; keywords of the next
            // sub-program are not this one's.
            {"SubProgram { GpuProgramIndex 2 } SubProgram { Keywords { \"FOG_EXP2\" } GpuProgramIndex 1 }",
             {{}, {"FOG_EXP2"}, {}}},
            // Out of range entries are left out.
            {"SubProgram { GpuProgramIndex 64 } SubProgram { GpuProgramIndex -1 }", {{}}},
            {"SubProgram { Keywords { \"A\" }", {{}}},
        };
        for (const auto& c : cases)
        {
            const std::vector<std::vector<std::string>> keywords = SampleShaderProgramKeywords(c.text);
            // The sizes must agree before the loop, which runs to the result's size and would read
            // past the expected list if the result were longer.
            REQUIRE CHECK_EQUAL(c.keywords.size(), keywords.size());
            for (size_t i = 0; i < keywords.size(); ++i)
                CHECK(c.keywords[i] == keywords[i]);
        }
    }

    // Every script asset the game's files store is listed, each in its own
    // file, so the script manager keeps it loaded; the names after the list
    // stay as they were.
    TEST(ListSampleRuntimeScripts_ListsTheScriptsTheGamesFilesStore)
    {
        using Listed = std::vector<std::pair<std::string, std::int64_t>>;
        const struct
        {
            std::vector<SampleStoredScript> stored;
            Listed listed;
        } cases[] = {
            {{}, {}},
            {{{"sharedassets0.assets", 7}}, {{"sharedassets0.assets", 7}}},
            {{{"sharedassets0.assets", 7}, {"sharedassets0.assets", 9}, {"level1", 4}},
             {{"sharedassets0.assets", 7}, {"sharedassets0.assets", 9}, {"level1", 4}}},
        };
        for (const auto& c : cases)
        {
            // Built anew for each case, because the listing accepts only a script manager whose
            // list is still empty.
            SerializedFileBuilder managers = ManagersWithEmptyScriptList();
            SerializedFileBuilder globalAssets;
            // No classes are passed, so the list can hold nothing but the stored scripts, and the
            // comparison below also fixes their order.
            REQUIRE CHECK(
                ListSampleRuntimeScripts(managers, globalAssets, "globalgamemanagers.assets", {}, "A.dll", c.stored));
            std::vector<std::uint8_t> tail;
            CHECK(c.listed == ListedScripts(managers, tail));
            CHECK(std::vector<std::uint8_t>(std::begin(kAssemblyNamesTail), std::end(kAssemblyNamesTail)) == tail);
        }
    }

    TEST(ListSampleShaders_WithoutARegistry_IsRefusedAndAddsNoReference)
    {
        SerializedFileBuilder managers;
        CHECK(!ListSampleShaders(managers, "sampleassets", {{"Sample/First", 3}}));
        // A refusal must leave the builder as it was: a file reference added before the registry
        // was looked for would remain here.
        CHECK(managers.GetExternals().empty());
    }
}
