/*
 * Exercises shader objects along two routes: stored bytes put together by a builder and read back,
 * and source text parsed straight into a shader. The stored route checks blob lookup, damaged
 * input, writing back and the awake steps; the text route checks fallback to the error shader,
 * shadow passes, tags, LOD choice and memory ownership. Several tests touch state shared by all
 * shaders, such as the default shader, the built-in registrations, the error lists and the LOD
 * limit, so the order of steps inside them matters.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Misc/BuiltinResourceManager.h"

#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PrismalModule.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>

using namespace shadertest;

namespace
{
    // Copies the builder's bytes into the array type the object reader takes. The copy is in
    // temporary memory, so use it at once and don't keep it.
    dynamic_array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
    {
        dynamic_array<uint8_t> array(kMemTempAlloc);
        array.assign(bytes.data(), bytes.data() + bytes.size());
        return array;
    }

    // Wraps a piece of program code in one stored entry, leaving the entry builder's other fields
    // at their defaults.
    std::vector<uint8_t> Entry(const std::string& code)
    {
        GpuProgramEntryBuilder entry;
        entry.code = code;
        return entry.Build();
    }

    struct StoredShaderFixture : ShaderAssetFixture
    {
        // A shader read from its stored form, not yet awakened.
        Shader* Read(const ShaderAssetBuilder& builder)
        {
            // Awakening is left to the caller because it uses up the blob: the test that awakens a
            // loaded shader finds the blob empty afterwards, so lookups must be checked in this
            // earlier state.
            Shader* shader = MakeEmpty();
            ReadObjectFromVector(shader, ToArray(builder.Build()), kNoTransferInstructionFlags);
            return shader;
        }
    };
}

SUITE(ShaderTests)
{
    TEST_FIXTURE(StoredShaderFixture, Blob_EntriesReadBack_IndexNOrPastTheEndFindsNothing)
    {
        ShaderAssetBuilder builder;
        builder.entries = {Entry("first"), Entry("second program")};
        Shader* shader = Read(builder);
        // BuildBlob gives the plain bytes, so equal sizes show that the shader holds the blob
        // already decompressed after reading.
        const std::vector<uint8_t> blob = ShaderAssetBuilder::BuildBlob(builder.entries);
        CHECK_EQUAL(blob.size(), shader->GetSubProgramBlob().size());
        for (unsigned i = 0; i < 2; ++i)
        {
            const uint8_t* data = nullptr;
            unsigned size = 0;
            CHECK(shader->GetBlobData(i, data, size));
            // The size is compared first, so memcmp never reads beyond the expected entry when the
            // lengths differ.
            CHECK(size == builder.entries[i].size() && data != nullptr && std::memcmp(data, builder.entries[i].data(), size) == 0);
        }
        // Both outputs start with junk values, so the check below proves that a failed lookup
        // resets them rather than leaving them untouched. With two entries the valid indexes are 0
        // and 1, which makes 2 the first bad one.
        const uint8_t* data = reinterpret_cast<const uint8_t*>(1);
        unsigned size = 7;
        CHECK(!shader->GetBlobData(2, data, size));
        CHECK(data == nullptr && size == 0);
    }

    TEST_FIXTURE(StoredShaderFixture, Blob_SizesAndTablesTheBytesCannotBackUp_GiveNoEntry)
    {
        const std::vector<uint8_t> good = ShaderAssetBuilder::BuildBlob({Entry("code")});
        // Overwrites the head of a valid one-entry blob: the count at byte 0, the first entry's
        // offset at byte 4 and its size at byte 8. With one entry the table therefore ends at byte
        // 12, the offset used below for data that begins right after it.
        auto withTable = [&](uint32_t count, uint32_t offset, uint32_t size) {
            std::vector<uint8_t> blob = good;
            std::memcpy(&blob[0], &count, 4);
            std::memcpy(&blob[4], &offset, 4);
            std::memcpy(&blob[8], &size, 4);
            return blob;
        };
        struct Case
        {
            const char* what;
            ShaderAssetBuilder builder;
        };
        // Each case starts from a default builder and changes just the fields that cause its
        // failure.
        std::vector<Case> cases(8);
        cases[0].what = "size 0";
        cases[0].builder.entries = {Entry("code")};
        cases[0].builder.overrideDecompressedSize = true;
        cases[1].what = "empty array";
        cases[1].builder.overrideCompressed = true;
        cases[1].builder.overrideDecompressedSize = true;
        cases[1].builder.decompressedSize = 64;
        cases[2].what = "more than LZ4 can make of the bytes";
        cases[2].builder.useRawBlob = true;
        cases[2].builder.rawBlob = good;
        cases[2].builder.overrideDecompressedSize = true;
        // LZ4 yields at most about 255 bytes for each input byte, so a blob this short can't grow
        // to nearly 4 GiB, and the claimed size has to be refused.
        cases[2].builder.decompressedSize = 0xFFFFFFF0u;
        cases[3].what = "a decode shorter than the size";
        cases[3].builder.useRawBlob = true;
        cases[3].builder.rawBlob = good;
        cases[3].builder.overrideDecompressedSize = true;
        // The compressed bytes are valid here and decode fully, but the result is one byte short
        // of the stored size, so success of the decode alone is not enough.
        cases[3].builder.decompressedSize = uint32_t(good.size() + 1);
        cases[4].what = "not LZ4 at all";
        cases[4].builder.overrideCompressed = true;
        cases[4].builder.compressed = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        cases[4].builder.overrideDecompressedSize = true;
        cases[4].builder.decompressedSize = 100;
        cases[5].what = "a count whose table passes the end";
        cases[5].builder.useRawBlob = true;
        // At eight bytes per table entry, 0x20000000 entries need 0x100000000 bytes, which is 0 in
        // 32 bits. A bounds check done in 32-bit arithmetic would take this table for one that
        // fits.
        cases[5].builder.rawBlob = withTable(0x20000000u, 12, 4);
        cases[6].what = "an entry past the end";
        cases[6].builder.useRawBlob = true;
        // Offset 12 lies inside the blob, but 12 plus the whole blob's size ends 12 bytes past it,
        // so offset and size must be checked together.
        cases[6].builder.rawBlob = withTable(1, 12, uint32_t(good.size()));
        cases[7].what = "an offset that wraps in 32 bits";
        cases[7].builder.useRawBlob = true;
        // 0xFFFFFFFC + 8 is 0x100000004, which wraps to 4 in 32 bits and would look like an end
        // inside the blob.
        cases[7].builder.rawBlob = withTable(1, 0xFFFFFFFCu, 8);
        for (const Case& test : cases)
        {
            Shader* shader = Read(test.builder);
            const uint8_t* data = nullptr;
            unsigned size = 0;
            const bool found = shader->GetBlobData(0, data, size);
            // Names the case that found an entry.
            CHECK_EQUAL("", found ? test.what : "");
            CHECK(data == nullptr && size == 0);
        }
    }

    TEST_FIXTURE(StoredShaderFixture, StoredForm_WrittenBackHoldsNoBlobTheSameDependenciesAndCountsAsBaked)
    {
        ShaderAssetBuilder builder;
        builder.name = "Obj";
        builder.script = "text";
        builder.entries = {Entry("code")};
        // The all-zero pair must be kept as an entry of its own: the count below stays 2, and the
        // written bytes are expected to hold both pairs.
        builder.dependencies = {{7, 0}, {0, 0}};
        Shader* shader = Read(builder);
        CHECK(!shader->GetShaderIsBaked());
        CHECK_EQUAL(2u, shader->GetDependencies().size());

        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToVector(*shader, &written, kNoTransferInstructionFlags);
        // The expected bytes come from a builder with no program entries and with baked set,
        // although the shader was read with entries and not baked. Comparing whole byte vectors
        // also pins the order and size of the other fields.
        ShaderAssetBuilder expected;
        expected.name = "Obj";
        expected.script = "text";
        expected.dependencies = builder.dependencies;
        expected.baked = true;
        CHECK(std::vector<uint8_t>(written.begin(), written.end()) == expected.Build());

        // Reading the written bytes into a fresh shader shows that the form without a blob can be
        // loaded again.
        Shader* copy = MakeEmpty();
        ReadObjectFromVector(copy, written, kNoTransferInstructionFlags);
        CHECK(copy->GetSubProgramBlob().empty());
        CHECK(copy->GetShaderIsBaked());
        CHECK(copy->GetDependencies() == shader->GetDependencies());
    }

    TEST_FIXTURE(StoredShaderFixture, LoadedBeforeTheErrorShaderExists_ParsesWhenAwakened)
    {
        ShaderAssetBuilder builder;
        builder.script = ShaderText("Loaded", "SubShader { " + PassWith("") + " }");
        builder.entries = ProgramEntries();
        Shader* shader = Read(builder);
        // No error shader has been installed at this point, so the threaded step leaves the text
        // unparsed, with the needs-parsing flag set and no runtime shader. AwakeFromLoad then does
        // the parsing, and the order of the two calls must stay as it is.
        shader->AwakeFromLoadThreaded();
        CHECK(shader->GetNeedsParsing());
        CHECK(shader->GetShader() == nullptr);
        shader->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK(shader->GetShader() != nullptr);
        CHECK(shader->IsSupported());
        // The builder's name was left unset; the name expected here is the one in the script text.
        // The blob is gone once parsing has used its programs.
        CHECK_EQUAL("Loaded", shader->GetName());
        CHECK(shader->GetSubProgramBlob().empty());
    }

    // Unloading frees a shader later on the batch-delete thread: an unloaded
    // built-in must stop being handed out here at once, not once it is freed.
    TEST_FIXTURE(ShaderAssetFixture, UnloadedBuiltinShader_IsNoLongerHandedOutAtOnce)
    {
        struct Case
        {
            const char* resource;
            Shader* (*handOut)();
        };
        const Case cases[] = {{"Internal-ErrorShader.shader", &Shader::GetDefault},
                              {"Internal-Clear.shader", &Shader::GetScreenClearShader}};
        for (const Case& c : cases)
        {
            Shader* shader = Make(ShaderText("Hidden/Unloaded", "SubShader { " + PassWith("") + " }"));
            // Takes the new shader off the fixture's list, because this test deletes it below and
            // the list would otherwise keep a pointer to a freed object.
            shaders.pop_back();
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, c.resource, shader->GetInstanceID());
            // Asking for the shader once while it is registered gives the getter a chance to
            // remember it, which is the state the unload has to undo.
            REQUIRE CHECK(c.handOut() == shader);
            // As the error shader leaves: its parsed form is the shared default one.
            if (c.handOut == &Shader::GetDefault)
                Shader::DeleteDefaultPrismalShader();
            // Registering instance 0 removes the way to find the shader by lookup, so after the
            // unload just a remembered pointer could still bring it back.
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, c.resource, 0);
            const int instanceID = shader->GetInstanceID();
            BatchDeleteObjectInternal(&instanceID, 1);
            // This runs before waiting for the worker, since the shader must be dropped whether or
            // not it has been freed yet. Just the addresses are compared; the old object is not
            // read.
            CHECK(c.handOut() != shader);
            // Waits for the deletion to finish so that it can't overlap the next case.
            if (BatchDeleteWorker* worker = GetBatchDeleteWorker())
                worker->WaitForCommittedBatches();
        }
    }

    TEST_FIXTURE(ShaderAssetFixture, SetScript_UnusableTextFallsToTheErrorShaderWithOneConsoleLine)
    {
        // The fallback needs a default to fall to, so the error shader is installed before any
        // text is set.
        InstallErrorShader();
        Shader* shader = Make(ShaderText("Fine", "SubShader { " + PassWith("") + " }"));
        CHECK(shader->IsSupported());
        // Capturing starts after the good shader is made, so the text searched below comes from
        // the failing SetScript call.
        logtest::LogCapture capture;
        // A pass without programs cannot run, so nothing of the shader can.
        CHECK(!shader->SetScript(NorvoStr(ShaderText("Broken", "SubShader { Pass { } }").c_str())));
        CHECK(!shader->IsSupported());
        CHECK(shader->GetShader() == Shader::GetDefaultPrismalShader());
        CHECK(capture.Text().find("WARNING: Shader Unsupported: 'Broken' - Setting to default shader.\n") != std::string::npos);
        // The name follows the rejected text even though the shader now runs the shared default.
        CHECK_EQUAL("Broken", shader->GetName());
    }

    TEST_FIXTURE(ShaderAssetFixture, ShadowCaster_FoundInAnySubShader_AndUsedWhenASubShaderHasNone)
    {
        Shader* shader = Make(ShaderText("Casting", "SubShader { " + PassWith("") + " } SubShader { " + PassWith("") + " " +
                                                        PassWith("Tags { \"LightMode\" = \"ShadowCaster\" }") + " }"));
        CHECK(shader->GetShadowCasterPass() != nullptr);
        // The index counts passes within their own subshader: the second subshader has a plain
        // pass at 0 and the caster at 1.
        CHECK_EQUAL(1, shader->GetShadowCasterPassIndex());
        int passIndex = -1;
        // Subshader 0 has no caster of its own, so the one found in the other subshader is
        // returned along with its index.
        CHECK(shader->GetShadowCasterPassToUse(0, passIndex) == shader->GetShadowCasterPass());
        CHECK_EQUAL(1, passIndex);

        Shader* notCasting = Make(ShaderText("NotCasting", "SubShader { Tags { \"ForceNoShadowCasting\" = \"True\" } " +
                                                              PassWith("Tags { \"LightMode\" = \"ShadowCaster\" }") + " }"));
        // The subshader's tag wins over the caster pass it contains. The index comes back as 0,
        // which is also a valid index, so callers must test the returned pointer and not the
        // index.
        CHECK(notCasting->GetShadowCasterPassToUse(0, passIndex) == nullptr);
        CHECK_EQUAL(0, passIndex);
    }

    TEST_FIXTURE(ShaderAssetFixture, HandleShadersWithErrors_ReplacesAShaderOnBothListsOnce_AndEmptiesThem)
    {
        InstallErrorShader();
        Shader* broken = Make(ShaderText("Broken", "SubShader { " + PassWith("") + " }"));
        Shader* fine = Make(ShaderText("Fine", "SubShader { " + PassWith("") + " }"));
        // Remembered so that the check after handling can show the unmarked shader kept the very
        // same runtime object.
        Prismal::IntShader* fineRuntime = fine->GetShader();
        Shader::MarkShaderHasErrors(broken);
        Shader::MarkShaderStateNotSupported(broken);
        Shader::MarkShaderHasErrors(broken);
        Shader::MarkShaderHasErrors(nullptr);
        // Just one real shader is marked here, yet the error list reaches 3, so marking does not
        // weed out repeats and the handling has to cope with meeting the same shader again.
        CHECK_EQUAL(3u, Shader::GetShadersWithErrors().size());

        Shader::HandleShadersWithErrors();
        CHECK(broken->GetShader() == Shader::GetDefaultPrismalShader());
        CHECK(!broken->IsSupported());
        CHECK(broken->GetShadowCasterPass() == nullptr);
        CHECK(fine->GetShader() == fineRuntime);
        CHECK(Shader::GetShadersWithErrors().empty());
        CHECK(Shader::GetShadersWithUnsupportedStates().empty());
        // With both lists empty, a second run must leave the replaced shader on the shared
        // default.
        Shader::HandleShadersWithErrors();
        CHECK(broken->GetShader() == Shader::GetDefaultPrismalShader());
    }

    TEST_FIXTURE(ShaderAssetFixture, ShaderDisablesBatching_FollowsTheTagAndTheLodFade)
    {
        const struct
        {
            const char* tag;
            float lodFade;
            bool disables;
        } cases[] = {
            {"", 0.5F, false},
            {"Tags { \"DisableBatching\" = \"True\" }", 0.0F, true},
            {"Tags { \"DisableBatching\" = \"LodFading\" }", 0.0F, false},
            {"Tags { \"DisableBatching\" = \"LodFading\" }", 0.5F, true},
            {"Tags { \"DisableBatching\" = \"False\" }", 0.5F, false},
        };
        for (const auto& test : cases)
        {
            // The first literal is made a std::string because two plain character pointers can't
            // be added.
            Shader* shader = Make(ShaderText("Batching", std::string("SubShader { ") + test.tag + " " + PassWith("") + " }"));
            CHECK_EQUAL(test.disables, ShaderDisablesBatching(shader, test.lodFade));
        }
    }

    TEST_FIXTURE(ShaderAssetFixture, GlobalMaximumLOD_ReselectsEveryShader_AndTheSameValueDoesNothing)
    {
        // The limit is shared by all shaders, so it is saved here and put back at the end for the
        // tests that follow.
        const int saved = Shader::GetGlobalMaximumShaderLOD();
        Shader* shader = Make(ShaderText("Lods", "SubShader { LOD 600 " + PassWith("") + " } SubShader { LOD 200 " + PassWith("") + " }"));
        CHECK_EQUAL(0, shader->GetActiveSubShaderIndex());
        // A limit of 300 rules out LOD 600 and admits LOD 200, so the existing shader moves to
        // index 1 without being parsed again by the test.
        Shader::SetGlobalMaximumShaderLOD(300);
        CHECK_EQUAL(1, shader->GetActiveSubShaderIndex());
        // Both LODs exceed 100, and the choice then falls back to the first subshader instead of
        // to none.
        Shader::SetGlobalMaximumShaderLOD(100);
        CHECK_EQUAL(0, shader->GetActiveSubShaderIndex());  // none qualifies
        Shader::SetGlobalMaximumShaderLOD(saved);
        CHECK_EQUAL(saved, Shader::GetGlobalMaximumShaderLOD());
    }

    // A parsed shader's passes, grab passes too, are charged to the shader
    // language's owner, not to the shader being parsed.
    TEST_FIXTURE(ShaderAssetFixture, ParsedPasses_BelongToTheShaderLanguagesOwner)
    {
        AllocationRootReference* language = CreateMemLabel(kMemShaderId, Prismal::GetPrismalContainer()).rootReference;
        CHECK(language != nullptr);
        // Grab passes need render textures of any size.
        GetGraphicsCaps().supportsRenderTextures = true;
        GetGraphicsCaps().npotSupport = 2;
        const std::string bodies[] = {"SubShader { " + PassWith("") + " }", "SubShader { GrabPass { } }"};
        for (const std::string& body : bodies)
        {
            Shader* shader = Make(ShaderText("PassOwner", body));
            // The following lines dereference the runtime shader and its first pass, so the test
            // stops here if parsing gave none.
            REQUIRE CHECK(shader->GetShader() != nullptr);
            Prismal::SubShader& subShader = shader->GetShader()->GetSubShader(0);
            REQUIRE CHECK_EQUAL(1, subShader.GetValidPassCount());
            AllocationRootReference* own = CreateMemLabel(kMemShaderId, static_cast<void*>(shader)).rootReference;
            // The two owners must differ, or the last check could not tell whose account the pass
            // was charged to.
            CHECK(own != nullptr && own != language);
            CHECK(CreateMemLabel(kMemShaderId, static_cast<void*>(subShader.GetPass(0))).rootReference == language);
        }
    }

    TEST_FIXTURE(ShaderAssetFixture, GetSubShaderWithTagValue_MatchesTagAndValueExactly)
    {
        Shader* shader = Make(ShaderText("Tagged", "SubShader { Tags { \"RenderType\" = \"Opaque\" } " + PassWith("") +
                                                       " } SubShader { Tags { \"RenderType\" = \"Transparent\" } " + PassWith("") + " }"));
        const int renderType = shadertag::GetShaderTagID("RenderType");
        // Both the tag name and its value are compared as ids from the same function. A value that
        // no subshader has gives -1, since 0 is a real subshader index.
        CHECK_EQUAL(1, shader->GetSubShaderWithTagValue(renderType, shadertag::GetShaderTagID("Transparent")));
        CHECK_EQUAL(-1, shader->GetSubShaderWithTagValue(renderType, shadertag::GetShaderTagID("Cutout")));
    }
}
