/*
 * Tests the script bindings of procedural materials and their textures by running named scenarios
 * of a managed probe class and comparing the one-line text each returns. The fixture builds a
 * material by hand for tests of descriptions, values and flags, and can also make a second one
 * over a real package when generated pixels are needed. Arguments travel from a test through
 * SubstanceProbe to the script, whose calls change the same native objects that the test then
 * inspects. Generation runs on a worker shared by all tests, so WaitFinished has to be called
 * before results are read or objects destroyed.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    // A procedural material with a ranged float, a vector, a colour, an
    // enum and an image input, its package data, and two outputs.
    struct SubstanceBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // Fills the material directly, without a package or an awake call, so the input and output
        // lists hold just what is written here and the expected strings can be worked out from it.
        SubstanceBindingsFixture()
        {
            // Drains work still in flight in the shared substance system, so that queue and
            // processing checks see only this test's requests.
            GetSubstanceSystem().WaitFinished();
            material = NewTestObject<ProceduralMaterial>(true);
            // A made object is awoken empty, which marks it broken; tests
            // start from the flags of a stored material instead.
            material->SetFlags(0);
            material->SetName("Rock");
            SubstanceInput roughness;
            roughness.name = "roughness";
            roughness.label = "Roughness";
            roughness.group = "Surface";
            roughness.type = 1;
            roughness.minimum = 0.0f;
            roughness.maximum = 2.0f;
            roughness.step = 0.5f;
            // The range flag is what makes this input report a range; the limits of 0 and 2 and
            // the step of 0.5 come back as 0, 2000 and 500 in the Descriptions probe.
            roughness.flags |= SubstanceInput::kFlagHasRange;
            SubstanceInput tint;
            tint.name = "tint";
            tint.type = 4;
            tint.internalType = SubstanceInput::kTypeFloat4;
            tint.componentLabels = {"X", "Y", "Z", "W"};
            tint.flags = 0;
            // Copied after tint is complete, so glow has the same type, float4 storage and cleared
            // flags; only its name and its empty label list differ.
            SubstanceInput glow = tint;
            glow.name = "glow";
            glow.componentLabels.clear();
            SubstanceInput pattern;
            pattern.name = "pattern";
            pattern.type = 7;
            pattern.internalType = SubstanceInput::kTypeInteger1;
            // The stored values 0, 5 and 9 differ from the list positions 0, 1 and 2, so a binding
            // that mixed up value and index would be noticed.
            pattern.enumValues = {{0, "Bricks"}, {5, "Stones"}, {9, "Tiles"}};
            SubstanceInput mask;
            mask.name = "mask";
            mask.type = 8;
            mask.internalType = SubstanceInput::kTypeImage;
            material->GetInputs() = {roughness, tint, glow, pattern, mask};
            // The one image input's texture record, as awaking would make it.
            material->GetProceduralData().textureInputs.resize(1);
            // The cache size is kept in this data, and CacheSize_ReadsTheBudgetLevel drops it
            // again to see the answer without it.
            material->GetProceduralData().substanceData = SubstanceDataRef::Create();

            diffuse = NewTestObject<ProceduralTexture>(true);
            normal = NewTestObject<ProceduralTexture>(true);
            diffuse->SetName("Rock_Diffuse");
            normal->SetName("Rock_Normal");
            ProceduralTextureData rawDiffuse;
            rawDiffuse.type = 1;
            rawDiffuse.format = 1;
            // The order of the AddTexture calls is the order of the outputs: diffuse first, normal
            // second.
            material->AddTexture(*diffuse, rawDiffuse);
            ProceduralTextureData compressedNormal;
            compressedNormal.type = 2;
            compressedNormal.format = 2;
            material->AddTexture(*normal, compressedNormal);
        }
        // Runs before the base fixture's destructor, so generation has ended by the time the base
        // part is torn down.
        ~SubstanceBindingsFixture() override { GetSubstanceSystem().WaitFinished(); }

        // The adders stand for the script method's arguments and are passed on in the order given,
        // after the scenario name.
        template<class... Adders>
        std::string SubstanceProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("ProceduralMaterialProbe", scenario, adders...);
        }

        MonoObject* Script() { return Scripting::ScriptingWrapperFor(material); }

        // A readable material over a real package: one colour input (uid
        // 10, default 0.8, 0.4, 0.2, 1), a 2 × 1 size and one raw output,
        // generated at load; its generation is left in flight unless waited.
        ProceduralMaterial* NewGeneratedTile(bool waitForGeneration = true)
        {
            // The identifiers tie the package to the objects built below: 10 and 12 return as
            // internalIdentifier of the two inputs and 20 as substanceUID of the output. Change
            // them together.
            const std::vector<uint8_t> bytes = ProceduralPackageBuilder()
                                                   .AddGraph("Tile")
                                                   .AddInput("color", 10, 3, 0.8f, 0.4f, 0.2f, 1.0f)
                                                   .AddInput("$outputsize", 12, 8, 1.0f, 0.0f)
                                                   .AddOutput("Tile_Diffuse", 20, 1, 0)
                                                   .Build();
            SubstanceArchive* archive = NewTestObject<SubstanceArchive>(true);
            archive->GetArchiveData()->GetPackageData().assign(bytes.data(), bytes.data() + bytes.size());
            // The archive gets its bytes before it is awoken, and is awoken before the material
            // that refers to it.
            archive->AwakeFromLoad(kAwakeDefault);
            ProceduralMaterial* tile = NewTestObject<ProceduralMaterial>(true);
            tile->SetFlags(ProceduralMaterialData::kFlagReadable);
            tile->SetName("Tile");
            tile->SetPrototypeName("Tile");
            tile->SetSubstancePackage(archive);
            tile->SetLoadingBehavior(ProceduralMaterial::kGenerate);
            SubstanceInput color;
            color.name = "color";
            color.internalType = SubstanceInput::kTypeFloat4;
            color.internalIdentifier = 10;
            // Names output 20 as the one that depends on the colour, which links a changed colour
            // to a rebuild of Tile_Diffuse.
            color.alteredTexturesUID = {20};
            const float initial[4] = {0.8f, 0.4f, 0.2f, 1.0f};
            std::copy(initial, initial + 4, color.value.scalar);
            SubstanceInput size;
            size.name = "$outputsize";
            size.internalType = SubstanceInput::kTypeInteger2;
            size.internalIdentifier = 12;
            // The size is given as powers of two: 1 and 0 stand for 2 and 1 pixels, hence the "of
            // 2" after the pixels in the expected strings.
            size.value.scalar[0] = 1.0f;
            tile->GetInputs() = {color, size};
            ProceduralTexture* output = NewTestObject<ProceduralTexture>(true);
            output->SetName("Tile_Diffuse");
            ProceduralTextureData raw;
            raw.substanceUID = 20;
            raw.format = 1;
            tile->AddTexture(*output, raw);
            // Awaking starts the generation, so the package, behaviour, inputs and output all have
            // to be in place by now.
            tile->AwakeFromLoad(kAwakeDefault);
            // Waits for this material alone. Callers that pass false get it with its request still
            // pending.
            if (waitForGeneration)
                GetSubstanceSystem().WaitFinished(*tile);
            return tile;
        }

        ProceduralMaterial* material;
        ProceduralTexture* diffuse;
        ProceduralTexture* normal;
    };
}

SUITE(SubstanceUtilityBindingsTests)
{
    TEST_FIXTURE(SubstanceBindingsFixture, Descriptions_OnePerInputInOrder_ListsNeverNull)
    {
        // Numbers are printed in thousandths. Inputs without a range show False with the widest
        // limits and a step of 0, and a missing label or enum list prints as [] rather than as
        // null.
        CHECK_EQUAL("roughness|Roughness|Surface|1|True|0|2000|500|[]|[];"
                    "tint|||4|False|-max|max|0|[]|[X,Y,Z,W];"
                    "glow|||4|False|-max|max|0|[]|[];"
                    "pattern|||7|False|-max|max|0|[Bricks,Stones,Tiles]|[];"
                    "mask|||8|False|-max|max|0|[]|[];",
                    SubstanceProbe("Descriptions", Obj(Script())));
        material->GetInputs().clear();
        CHECK_EQUAL("0", SubstanceProbe("Count", Obj(Script())));
    }

    TEST_FIXTURE(SubstanceBindingsFixture, Values_SettersClampAndQueue_GettersReadAtOnce_UnknownNamesAreNeutral)
    {
        // Also sets up the next checks: it leaves the pattern input at index 2, stored as 9. The
        // leading 2000 is the roughness maximum of 2.0 in thousandths.
        CHECK_EQUAL("2000 500,2000 500,750 True 2 True False 0 -1 True", SubstanceProbe("Values", Obj(Script())));
        // Just outside the valid positions 0 to 2 on either side. Both sets are ignored, so the
        // index stays at the 2 left by the Values scenario.
        const int ignored[] = {-1, 3};
        for (int index : ignored)
            CHECK_EQUAL("2", SubstanceProbe("Enum", Obj(Script()), Int(index)));
        CHECK_EQUAL("1", SubstanceProbe("Enum", Obj(Script()), Int(1)));
        // 4 is none of the stored values 0, 5 and 9, so the getter finds no position and answers
        // -1. Index 7 is out of range, so the probe's own set does not replace the 4.
        material->FindSubstanceInput("pattern")->value.scalar[0] = 4.0f;
        CHECK_EQUAL("-1", SubstanceProbe("Enum", Obj(Script()), Int(7)));
    }

    TEST_FIXTURE(SubstanceBindingsFixture, CacheSize_ReadsTheBudgetLevel_FourWithoutPackageData)
    {
        // Pairs the size that the script sets with the level it should read back; the two are
        // numbered differently.
        struct Case
        {
            int size;
            const char* level;
        };
        // The order matters: the last case leaves size 1 behind, which the check after the loop
        // expects in the native data although the script reads it as level 2.
        const Case cases[] = {{0, "1"}, {3, "3"}, {4, "0"}, {1, "2"}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.level, SubstanceProbe("CacheSize", Obj(Script()), Int(test.size)));
        CHECK_EQUAL(1, material->GetProceduralData().substanceData->GetCacheSize());
        material->GetProceduralData().substanceData.reset();
        // With the data gone, setting size 0 no longer gives level 1 as in the table; the getter
        // falls back to 4.
        CHECK_EQUAL("4", SubstanceProbe("CacheSize", Obj(Script()), Int(0)));
    }

    TEST_FIXTURE(SubstanceBindingsFixture, Flags_LoadTimeGenerationFollowsFlagOrBehaviour_ReadableIsBitTwelve)
    {
        material->SetFlags(0x4);
        material->SetLoadingBehavior(ProceduralMaterial::kDoNothingAndCache);
        CHECK_EQUAL("True False True 0 True 1 True False 17 True False", SubstanceProbe("Flags", Obj(Script())));
        // The script switched readability on without disturbing the 0x4 bit that was there before.
        CHECK_EQUAL(0x4u | ProceduralMaterialData::kFlagReadable, material->GetFlags());
        // Second run with the bit cleared and the same behaviour set again. Only the first and
        // third answers change from True to False, so those two follow the bit.
        material->SetFlags(0);
        material->SetLoadingBehavior(ProceduralMaterial::kDoNothingAndCache);
        CHECK_EQUAL("False False False 0 True 1 True False 17 True False", SubstanceProbe("Flags", Obj(Script())));
    }

    // The request stopped before the worker saw it stays counted until the
    // worker drops and answers it.
    TEST_FIXTURE(SubstanceBindingsFixture, Rebuilds_ProcessUntilAnswered_StopDropsTheWaitingRequest)
    {
        CHECK_EQUAL("True False True All", SubstanceProbe("Rebuilds", Obj(Script())));
        // Gives the worker time to drop the stopped request; after that neither the material nor
        // the queue may still count it.
        GetSubstanceSystem().WaitFinished();
        CHECK(!material->IsProcessing());
        CHECK_EQUAL(0u, GetSubstanceSystem().GetQueueLength());
    }

    // From the script: a changed colour shows only once rebuilt, and the
    // waiting rebuild returns with the new colour's pixels (0.2, 0.4, 0.6
    // of 255) in the readable output.
    TEST_FIXTURE(SubstanceBindingsFixture, RebuildTexturesImmediately_ReturnsWithThePixelsOfTheNewValue)
    {
        ProceduralMaterial* tile = NewGeneratedTile();
        // Stops the test here if the package gave no substance, since there would be no pixels to
        // compare.
        REQUIRE CHECK(tile->GetSubstanceHandle() != nullptr);
        // 0.8, 0.4 and 0.2 times 255 are 204, 102 and 51. They appear twice because setting the
        // colour alone leaves the pixels as they were; the last group holds 51, 102 and 153 after
        // the rebuild.
        CHECK_EQUAL("204,102,51,255 of 2 204,102,51,255 of 2 False 51,102,153,255 of 2",
                    SubstanceProbe("RebuildImmediately", Obj(Scripting::ScriptingWrapperFor(tile)), Str("Tile_Diffuse")));
    }

    // A material that a resource load reads is still being generated when
    // it awakes; the load returns only once nothing is in flight, so the
    // script reads its pixels at once (LoadAll the same).
    TEST_FIXTURE(SubstanceBindingsFixture, ResourcesLoad_ReturnsOnceTheFoundMaterialIsGenerated)
    {
        ProceduralMaterial* tile = NewGeneratedTile(false);
        // If the generation had already ended, the load would have nothing to wait for and the
        // test would prove nothing.
        REQUIRE CHECK(GetSubstanceSystem().IsProcessing());
        ResourceManager* resources = NewTestObject<ResourceManager>(true);
        // The key is lower case while the script asks for Tiles/Tile, so the lookup has to work
        // regardless of case.
        resources->GetContainer().insert(std::make_pair(NorvoStr("tiles/tile"), PPtr<Object>(tile->GetInstanceID())));
        // The resource manager is global to the context, so the previous one is kept and put back
        // at the end. A failed CHECK does not leave the test, so the restore is still reached.
        Object* previous = GetManagerPtrFromContext(ManagerContext::kResourceManager);
        SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
        CHECK_EQUAL("False 204,102,51,255 of 2; 1 False 204,102,51,255 of 2",
                    SubstanceProbe("ResourcesLoaded", Str("Tiles/Tile"), Str("Tile_Diffuse")));
        SetManagerPtrInContext(ManagerContext::kResourceManager, previous);
    }

    // A script's own material of a renderer is a procedural clone: it keeps
    // the inputs and regenerates its own textures, the shared one keeps its.
    TEST_FIXTURE(SubstanceBindingsFixture, RendererMaterial_IsAProceduralCloneThatRegeneratesOnItsOwn)
    {
        ProceduralMaterial* tile = NewGeneratedTile();
        REQUIRE CHECK(tile->GetSubstanceHandle() != nullptr);
        const bool wasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        std::string error;
        Norvo::GameObject& holder = CreateGameObject("Holder", "Transform", nullptr);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(
            AddComponent(holder, MeshRenderer::kClassID, nullptr, &error));
        REQUIRE CHECK(renderer != nullptr);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Norvo::Material>(tile), 0);
        // The result is kept in a string so that the playing state can be put back before the
        // comparison.
        const std::string seen = SubstanceProbe("RendererInstance", Obj(Scripting::ScriptingWrapperFor(renderer)),
                                                Str("Tile_Diffuse"));
        SetIsWorldPlaying(wasPlaying);
        // The first part shows the clone with the inherited colour in thousandths, the second its
        // own pixels after the change to 0.2, 0.4, 0.6, and the third the shared material's
        // pixels, still those of 0.8, 0.4, 0.2.
        CHECK_EQUAL("ProceduralMaterial Tile (Instance) 800,400,200 True True | 51,102,153,255 of 2 | 204,102,51,255 "
                    "of 2 True 200",
                    seen);

        // The script's access has replaced the renderer's slot 0, so it now yields the clone
        // instead of the material assigned above.
        ProceduralMaterial* instance = dynamic_cast<ProceduralMaterial*>(
            static_cast<Norvo::Material*>(renderer->GetMaterial(0)));
        REQUIRE CHECK(instance != nullptr && instance != tile);
        CHECK(instance->GetSubstancePackage() == tile->GetSubstancePackage());
        // The clone and its textures are destroyed by hand below, so no generation may still be
        // running for them.
        GetSubstanceSystem().WaitFinished();
        DestroyObjectHighLevel(&holder, true);
        // The texture list belongs to the clone, so the textures go first and the clone last.
        for (const PPtr<ProceduralTexture>& texture : instance->GetTextures())
            DestroySingleObject(texture);
        DestroySingleObject(instance);
    }

    TEST_FIXTURE(SubstanceBindingsFixture, Preset_RoundTripsThroughTheScriptString)
    {
        material->SetSubstanceFloat("roughness", 1.5f);
        // A null string makes this call only read the preset; the later call with text applies it.
        const std::string written = SubstanceProbe("Preset", Obj(Script()), Str(nullptr));
        CHECK_EQUAL(material->GetPreset(), written);
        // Moves the value away from 1.5, so that finding 1.5 at the end can only come from the
        // applied preset.
        material->SetSubstanceFloat("roughness", 0.5f);
        SubstanceProbe("Preset", Obj(Script()), Str(written.c_str()));
        CHECK_EQUAL(1.5f, material->GetSubstanceFloat("roughness"));
    }

    TEST_FIXTURE(SubstanceBindingsFixture, Textures_ImageInputsOnly_OutputsInOrder_TextureFacts)
    {
        Texture2D* image = NewTestObject<Texture2D>(true);
        CHECK_EQUAL("True True", SubstanceProbe("ImageInput", Obj(Script()), Obj(Scripting::ScriptingWrapperFor(image))));
        // Of the five inputs, mask is the only image, and it must now refer to the very texture
        // the script passed.
        CHECK_EQUAL(image->GetInstanceID(), material->FindSubstanceInput("mask")->value.texture.GetInstanceID());
        CHECK_EQUAL("2: ProceduralTexture ProceduralTexture True True", SubstanceProbe("Outputs", Obj(Script())));

        // Raw and readable: the baked RGBA pixels, the whole texture whatever the region.
        material->SetFlags(ProceduralMaterialData::kFlagReadable);
        diffuse->GetTextureParameters() = {2, 1, 1, kTexFormatRGBA32};
        diffuse->GetBakedParameters() = {2, 1, 1, kTexFormatRGBA32};
        // Two pixels of four bytes each: 9, 8, 7, 6 and 5, 4, 3, 2. The probe then reports 2
        // pixels, with 9 and 6 as the red and alpha of the first.
        diffuse->GetBakedData() = {9, 8, 7, 6, 5, 4, 3, 2};
        CHECK_EQUAL("1 True 4 2 9,6", SubstanceProbe("Texture", Obj(Scripting::ScriptingWrapperFor(diffuse))));
        // Has to be announced before the probe that triggers it. The normal output is compressed,
        // so reading its pixels warns and gives zeros; the second read below needs its own
        // announcement.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Substance Rock should be set to RAW in order to use GetPixels32 on its texture outputs.");
        CHECK_EQUAL("2 False 10 1 0,0", SubstanceProbe("Texture", Obj(Scripting::ScriptingWrapperFor(normal))));
        // Baked materials report what the device holds.
        material->SetLoadingBehavior(ProceduralMaterial::kBakeAndKeep);
        // Only now does the reported format follow the texture parameters: it changes from 10 to
        // 5.
        normal->GetTextureParameters().textureFormat = kTexFormatARGB32;
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Substance Rock should be set to RAW in order to use GetPixels32 on its texture outputs.");
        CHECK_EQUAL("2 False 5 1 0,0", SubstanceProbe("Texture", Obj(Scripting::ScriptingWrapperFor(normal))));
    }

    TEST_FIXTURE(SubstanceBindingsFixture, DestroyedSelf_RaisesNullReference_WorkerThreadIsRefused)
    {
        MonoObject* script = Script();
        const char* const message = "SetProceduralFloat can only be called from the main thread.";
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        const std::string seen = SubstanceProbe("OnWorker", Obj(script));
        // Position 0 means that the text starts with the exception's type and message; whatever
        // follows it is not compared.
        CHECK_EQUAL(0u, seen.find(std::string("System.ArgumentException: ") + message));
        // The refused call must not have written anything, so roughness still has its initial 0.
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("roughness"));

        ProceduralMaterial* doomed = NewTestObject<ProceduralMaterial>(false);
        // The wrapper is fetched while the native object is alive. It outlasts the destruction,
        // which lets the script call a method on a self that is gone.
        MonoObject* destroyed = Scripting::ScriptingWrapperFor(doomed);
        DestroySingleObject(doomed);
        CHECK_EQUAL("System.NullReferenceException: ", SubstanceProbe("OnDestroyed", Obj(destroyed)));
    }
}
