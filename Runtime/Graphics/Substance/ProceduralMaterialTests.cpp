/*
 * Exercises procedural materials end to end: setting and reading inputs, writing and reading
 * presets as text, counting rebuild requests and reading pixels from generated textures. Most
 * tests start from a fixture that builds one material with four inputs of different types, then
 * change it through its setters and check the values, flags or queue counts that result. All tests
 * share the one global substance system, so the fixture waits for its work to finish before and
 * after each test, and tests that touch other global state compare against or restore the earlier
 * value.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

namespace
{
    // Sets only the name and type; every other field keeps its default, so a caller must add a
    // range, identifier or enum choices itself.
    SubstanceInput MakeSubstanceInput(const char* name, int internalType)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        return input;
    }

    // A material with a ranged float, an int2, an enum and an image input;
    // the procedural system's queue starts and ends empty.
    struct ProceduralMaterialFixture : TestFixtureBase
    {
        ProceduralMaterialFixture()
        {
            // Runs before the material is made, so work left over from an earlier test cannot
            // disturb the queue lengths and rebuild counts checked later.
            GetSubstanceSystem().WaitFinished();
            material = NewTestObject<ProceduralMaterial>(true);
            // A made object is awoken empty, which marks it broken; tests
            // start from the flags of a stored material instead.
            material->SetFlags(0);
            material->SetName("Rock");
            SubstanceInput ranged = MakeSubstanceInput("roughness", SubstanceInput::kTypeFloat1);
            ranged.minimum = 0.0f;
            ranged.maximum = 1.0f;
            // The limits alone are not marked as active; this flag says the input has a range. It
            // is added with an or, so default flags survive.
            ranged.flags |= SubstanceInput::kFlagHasRange;
            // This identifier and the 78 below come back as the uid values in the preset text. The
            // other two inputs leave it unset and are written with uid 0.
            ranged.internalIdentifier = 77;
            SubstanceInput size = MakeSubstanceInput("tiles", SubstanceInput::kTypeInteger2);
            size.internalIdentifier = 78;
            SubstanceInput choice = MakeSubstanceInput("pattern", SubstanceInput::kTypeInteger1);
            // Each choice pairs a stored value with a label. The enum calls work with positions in
            // this list, so the stored 20 set below reads as index 1, not as 20.
            choice.enumValues = {{10, "Bricks"}, {20, "Stones"}};
            choice.value.scalar[0] = 20.0f;
            SubstanceInput image = MakeSubstanceInput("mask", SubstanceInput::kTypeImage);
            material->GetInputs() = {ranged, size, choice, image};
        }
        // Runs before the base fixture's destructor, so rebuild work queued by a test is finished
        // before the base cleans up.
        ~ProceduralMaterialFixture() override { GetSubstanceSystem().WaitFinished(); }

        ProceduralMaterial* material;
    };
}

SUITE(ProceduralMaterialTests)
{
    // The three classes store their bases' fields and then their own, under
    // their own names.
    TEST(Classes_AreRegisteredWithTheirBases_AndStoreMoreThanThemUnderTheirOwnName)
    {
        struct Case
        {
            ClassIDType classID;
            ClassIDType baseID;
            const char* name;
        };
        const Case cases[] = {{184, 130, "SubstanceArchive"}, {185, 21, "ProceduralMaterial"}, {186, 27, "ProceduralTexture"}};
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.baseID, Object::GetSuperClassID(test.classID));
            Object* object = Object::Produce(test.classID, 0, kMemBaseObject, kObjectCreationMainThread);
            Object* base = Object::Produce(test.baseID, 0, kMemBaseObject, kObjectCreationMainThread);
            // Ends the test on failure, because the object is dereferenced right after.
            REQUIRE CHECK(object != nullptr);
            TypeTree tree;
            ProxyTransfer proxy(tree, kNoTransferInstructionFlags, object, Object::ClassIDToRTTI(test.classID)->size);
            // The transfer records the object's fields into the type tree, so the tree can be
            // inspected without serializing data.
            object->VirtualRedirectTransfer(proxy);
            CHECK_EQUAL(test.name, tree.Root().Type().c_str());
            // A base that cannot be produced yields null; then only the parent ID and the type
            // name are checked for that class.
            if (base != nullptr)
            {
                TypeTree baseTree;
                ProxyTransfer baseProxy(baseTree, kNoTransferInstructionFlags, base, Object::ClassIDToRTTI(test.baseID)->size);
                base->VirtualRedirectTransfer(baseProxy);
                // The comparison is strict, so a class that stored just its base's fields would
                // fail here.
                CHECK(baseTree.GetNodeCount() < tree.GetNodeCount());
                DestroySingleObject(base);
            }
            DestroySingleObject(object);
        }
    }

    TEST_FIXTURE(ProceduralMaterialFixture, Setters_ClampRangedInputs_RoundIntegerInputs_IgnoreUnknownNames)
    {
        material->SetSubstanceFloat("roughness", 1.5f);
        CHECK_EQUAL(1.0f, material->GetSubstanceFloat("roughness"));
        material->SetSubstanceFloat("roughness", -3.0f);
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("roughness"));
        // The results match adding a half and then dropping the fraction: 2.6 becomes 3.1 and then
        // 3, while -1.7 becomes -1.2 and then -1. Rounding down instead would give -2 for the
        // second.
        material->SetSubstanceVector("tiles", Vector4f(2.6f, -1.7f, 0.0f, 0.0f));
        const Vector4f tiles = material->GetSubstanceVector("tiles");
        CHECK_EQUAL(3.0f, tiles.x);
        CHECK_EQUAL(-1.0f, tiles.y);
        // On a float input, true is stored as 1. That value replaces the clamped 0 and is what the
        // later checks expect to find untouched.
        material->SetSubstanceBoolean("roughness", true);
        CHECK(material->GetSubstanceBoolean("roughness"));

        // Names match byte for byte: no prefix, no case folding.
        material->SetSubstanceFloat("Roughness", 0.25f);
        material->SetSubstanceFloat("rough", 0.25f);
        CHECK_EQUAL(1.0f, material->GetSubstanceFloat("roughness"));
        CHECK(!material->HasSubstanceProperty("Roughness"));
        CHECK(!material->GetSubstanceBoolean("none"));
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("none"));
        CHECK_EQUAL(0.0f, material->GetSubstanceColor("none").a);
        // An unknown name gives the same -1 as a value missing from the choices, so the result
        // alone does not tell the two cases apart.
        CHECK_EQUAL(-1, material->GetSubstanceEnum("none"));
        CHECK(material->GetSubstanceTexture("none") == nullptr);

        // A broken material takes no input changes.
        material->SetFlags(ProceduralMaterialData::kFlagBroken);
        material->SetSubstanceFloat("roughness", 0.5f);
        CHECK_EQUAL(1.0f, material->GetSubstanceFloat("roughness"));
    }

    TEST_FIXTURE(ProceduralMaterialFixture, Enum_IndicesOutsideTheChoicesAreIgnored_UnlistedValueIsMinusOne)
    {
        CHECK_EQUAL(1, material->GetSubstanceEnum("pattern"));
        // With two choices the valid indices are 0 and 1, so these are the nearest values outside
        // on each side.
        const int ignored[] = {-1, 2};
        for (int index : ignored)
        {
            material->SetSubstanceEnum("pattern", index);
            CHECK_EQUAL(1, material->GetSubstanceEnum("pattern"));
        }
        // Index 0 stores the value of the first choice, which is why the float getter then returns
        // 10 and not 0.
        material->SetSubstanceEnum("pattern", 0);
        CHECK_EQUAL(10.0f, material->GetSubstanceFloat("pattern"));
        CHECK_EQUAL(0, material->GetSubstanceEnum("pattern"));
        // Writes the value directly, since the enum setter can store only listed values. 15 lies
        // between 10 and 20 and must not be matched to either.
        material->FindSubstanceInput("pattern")->value.scalar[0] = 15.0f;
        CHECK_EQUAL(-1, material->GetSubstanceEnum("pattern"));
    }

    TEST_FIXTURE(ProceduralMaterialFixture, CachedFlag_IsBitTwo_ClearCacheDropsEveryInputsAndTellsTheSystem)
    {
        material->CacheSubstanceProperty("roughness", true);
        material->CacheSubstanceProperty("tiles", true);
        CHECK(material->IsSubstancePropertyCached("roughness"));
        // An exact comparison: the range flag set by the fixture must survive caching, and no
        // further flag may appear.
        CHECK_EQUAL(SubstanceInput::kFlagCached | SubstanceInput::kFlagApply | SubstanceInput::kFlagHasRange,
                    material->FindSubstanceInput("roughness")->flags);
        material->CacheSubstanceProperty("tiles", false);
        CHECK(!material->IsSubstancePropertyCached("tiles"));
        // The counter belongs to the shared system and may already be above zero, so the test
        // checks the increase.
        const int clearedBefore = GetSubstanceSystem().GetClearedCacheCount();
        material->ClearCache();
        CHECK(!material->IsSubstancePropertyCached("roughness"));
        CHECK_EQUAL(clearedBefore + 1, GetSubstanceSystem().GetClearedCacheCount());
    }

    TEST_FIXTURE(ProceduralMaterialFixture, Preset_WritesOneLinePerInput_ReadsBackThroughTheSetters)
    {
        material->SetSubstanceFloat("roughness", 0.25f);
        material->SetSubstanceVector("tiles", Vector4f(4.0f, 2.0f, 0.0f, 0.0f));
        const std::string preset = material->GetPreset();
        // The text is compared exactly. Floats carry six decimals, integers none, and components
        // are joined by commas. The enum line holds the stored value 20 rather than index 1, and
        // the image line has an empty value.
        CHECK_EQUAL("<sbspresets formatversion=\"1.0\" count=\"1\">\n"
                    " <sbspreset pkgurl=\"pkg://Rock/Rock\" description=\"Exported from Norvo\" label=\"norvo\">\n"
                    " <presetinput identifier=\"roughness\" uid=\"77\" type=\"0\" value=\"0.250000\"/>\n"
                    " <presetinput identifier=\"tiles\" uid=\"78\" type=\"8\" value=\"4,2\"/>\n"
                    " <presetinput identifier=\"pattern\" uid=\"0\" type=\"4\" value=\"20\"/>\n"
                    " <presetinput identifier=\"mask\" uid=\"0\" type=\"5\" value=\"\"/>\n"
                    " </sbspreset>\n"
                    "</sbspresets>\n",
                    preset);

        // Moves both inputs away from the exported values, so the checks below pass only if the
        // preset really restores them.
        material->SetSubstanceFloat("roughness", 0.75f);
        material->SetSubstanceVector("tiles", Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        CHECK(material->SetPreset(preset));
        CHECK_EQUAL(0.25f, material->GetSubstanceFloat("roughness"));
        CHECK_EQUAL(4.0f, material->GetSubstanceVector("tiles").x);
        CHECK_EQUAL(2.0f, material->GetSubstanceVector("tiles").y);
        // The preset sets several inputs but leaves a single rebuild pending.
        CHECK_EQUAL(1, material->GetQueuedRebuilds());
    }

    TEST_FIXTURE(ProceduralMaterialFixture, Preset_OtherVersionIsRefused_BadLinesAreSkipped_TheRestApplies)
    {
        // The version is a condition for the whole preset: the otherwise valid roughness line is
        // not applied and no rebuild is queued.
        CHECK(!material->SetPreset("<sbspresets formatversion=\"2.0\">\n <presetinput identifier=\"roughness\" type=\"0\" value=\"0.5\"/>\n"));
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("roughness"));
        CHECK_EQUAL(0, material->GetQueuedRebuilds());

        // Traced in order: tiles needs two components but gets one; type 4 does not match the
        // float input's 0; the next two names are not inputs of this material; 0.5 is applied; and
        // 0.9 comes after the closing tag, so it is not read.
        const char* const preset = "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
                                   " <presetinput identifier=\"tiles\" type=\"8\" value=\"3\"/>\n"
                                   " <presetinput identifier=\"roughness\" type=\"4\" value=\"0.5\"/>\n"
                                   " <presetinput identifier=\"$outputsize\" type=\"8\" value=\"9,9\"/>\n"
                                   " <presetinput identifier=\"missing\" type=\"0\" value=\"0.5\"/>\n"
                                   " <presetinput identifier=\"roughness\" type=\"0\" value=\"0.5\"/>\n"
                                   " </sbspreset>\n"
                                   " <presetinput identifier=\"roughness\" type=\"0\" value=\"0.9\"/>\n";
        CHECK(material->SetPreset(preset));
        // A value with too few components is dropped whole; x stays 0 instead of taking the 3.
        CHECK_EQUAL(0.0f, material->GetSubstanceVector("tiles").x);
        CHECK_EQUAL(0.5f, material->GetSubstanceFloat("roughness"));
        CHECK_EQUAL(1, material->GetQueuedRebuilds());
    }

    TEST(MemoryBudget_FollowsTheCacheSize)
    {
        // Indexed by cache size, holding the expected budget. The setter takes a cache size while
        // the budget getter returns a level on another scale: size 0 gives 1, sizes 2 and 3 both
        // give 3, and 4 and 5 give 0. A value passed in is therefore not what the getter returns.
        const int levels[] = {1, 2, 3, 3, 0, 0};
        for (int size = 0; size < 6; ++size)
        {
            SubstanceData data;
            data.SetProceduralMemoryBudget(size);
            CHECK_EQUAL(levels[size], data.GetMemoryBudget());
            CHECK_EQUAL(size, data.GetCacheSize());
        }
        CHECK_EQUAL(0, SubstanceData().GetMemoryBudget());
    }

    // A repeated request before the worker saw the first is merged into it.
    TEST_FIXTURE(ProceduralMaterialFixture, Rebuilds_CountUntilAnswered_RepeatsMerge_StopAnswersDroppedOnes)
    {
        // A second material shows that merging happens per material: three requests leave two
        // queue entries, one for each.
        ProceduralMaterial* other = NewTestObject<ProceduralMaterial>(true);
        other->SetFlags(0);
        material->RebuildTextures();
        material->RebuildTextures();
        other->RebuildTextures();
        CHECK(material->IsProcessing());
        CHECK_EQUAL(1, material->GetQueuedRebuilds());
        CHECK_EQUAL(2u, GetSubstanceSystem().GetQueueLength());

        material->RebuildTexturesImmediately();
        CHECK(!material->IsProcessing());
        // Queues a new request right before the stop, so there is something to drop whatever the
        // immediate rebuild did with the earlier one.
        other->RebuildTextures();
        ProceduralMaterial::StopProcessing(true);
        // A dropped request must count as answered; otherwise the material would report that it is
        // processing forever.
        CHECK(!other->IsProcessing());
        CHECK(!GetSubstanceSystem().IsProcessing());
        CHECK_EQUAL(0u, GetSubstanceSystem().GetQueueLength());

        // The processor usage is static and shared by all materials, so it is saved here and put
        // back at the end. A failed check does not end the test, so the restore still runs.
        const int usage = ProceduralMaterial::GetProceduralProcessorUsage();
        ProceduralMaterial::SetProceduralProcessorUsage(2);
        CHECK_EQUAL(2, ProceduralMaterial::GetProceduralProcessorUsage());
        ProceduralMaterial::SetProceduralProcessorUsage(usage);
    }

    TEST_FIXTURE(ProceduralMaterialFixture, GeneratedTexture_FirstExactNameInListOrder)
    {
        ProceduralTexture* first = NewTestObject<ProceduralTexture>(true);
        ProceduralTexture* second = NewTestObject<ProceduralTexture>(true);
        first->SetName("Rock_Diffuse");
        second->SetName("Rock_Diffuse");
        material->AddTexture(*first, ProceduralTextureData());
        material->AddTexture(*second, ProceduralTextureData());
        // Both textures carry the same name, so only list order decides, and the one added first
        // wins.
        CHECK(material->GetGeneratedTexture("Rock_Diffuse") == first);
        CHECK(material->GetGeneratedTexture("rock_diffuse") == nullptr);
        CHECK(second->GetOwner() == material);
        // Adding a texture appends an entry holding its instance ID and makes the material its
        // owner, so the second texture sits at index 1.
        CHECK_EQUAL(second->GetInstanceID(), material->GetProceduralData().textureData[1].texture);
    }

    TEST_FIXTURE(ProceduralMaterialFixture, GetPixels32_NeedsRawReadableBakedPixels_ReordersARGB_ReadsOnlyStoredRows)
    {
        ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
        ProceduralTextureData raw;
        // Format 1 is the raw output that pixel reading accepts; the check further down switches
        // it to 0 to get the refusal.
        raw.format = 1;
        material->AddTexture(*texture, raw);
        texture->GetTextureParameters() = {2, 2, 1, kTexFormatARGB32};
        // Two rows are claimed, one and a half stored.
        texture->GetBakedParameters() = {2, 2, 1, kTexFormatARGB32};
        // Two rows of two four-byte pixels need 16 bytes, but 12 are stored. The first pixel is
        // alpha 255 followed by red 1, green 2 and blue 3.
        texture->GetBakedData() = {255, 1, 2, 3, 128, 4, 5, 6, 7, 8, 9, 10};
        ColorRGBA32 pixels[4];

        // The expected warning is registered before the call that logs it. The fixture cleared the
        // material's flags, so it is not readable yet.
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "The isReadable property of Substance Rock should be set to true in order to use GetPixels32 on its texture outputs.");
        CHECK(!texture->GetPixels32(0, 0, 1, 1, pixels, 4));
        material->SetFlags(ProceduralMaterialData::kFlagReadable);
        CHECK(texture->GetPixels32(0, 0, 1, 1, pixels, 4));
        CHECK_EQUAL(1, pixels[0].r);
        CHECK_EQUAL(3, pixels[0].b);
        CHECK_EQUAL(255, pixels[0].a);
        CHECK_EQUAL(4, pixels[1].r);
        CHECK_EQUAL(128, pixels[1].a);
        // The third pixel's four bytes are present, but its row is incomplete, so it reads 0
        // rather than the stored red of 8. The call still returns true.
        CHECK_EQUAL(0, pixels[2].r);

        // The material stays readable, so this refusal comes from the output format alone.
        texture->GetOutputData().format = 0;
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Substance Rock should be set to RAW in order to use GetPixels32 on its texture outputs.");
        CHECK(!texture->GetPixels32(0, 0, 1, 1, pixels, 4));
        texture->GetOutputData().format = 1;
        // Raw output is restored first, leaving the baked format as the only obstacle. The
        // texture's own parameters still say ARGB32, so the baked ones decide.
        texture->GetBakedParameters().textureFormat = kTexFormatDXT5;
        CHECK(!texture->GetPixels32(0, 0, 1, 1, pixels, 4));
    }
}
