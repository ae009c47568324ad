/*
 * Runs real procedural materials from loading to finished pixels and compares these with what the
 * kit renders directly. Typically a test makes a Rock material through the fixture, wakes it,
 * which may queue a request for the worker, and waits for the procedural system before it looks at
 * textures, flags or counters. ExpectedPixels is the yardstick: it feeds the material's current
 * values to the kit without using the material's engine handle. MakeRock replaces the fixture's
 * archive and textures, so a test with two materials has to keep the pointers it still needs.
 */
#include "Platform/ProceduralKit/ProceduralPackage.h"
#include "Platform/ProceduralKit/ProceduralRender.h"
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Serialize/testing/PersistenceScope.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

namespace
{
    // uid becomes internalIdentifier, by which ExpectedPixels pairs the input with the graph's
    // own. Numbers left out are zero.
    SubstanceInput Input(const char* name, int internalType, uint32_t uid, float x = 0.0f, float y = 0.0f, float z = 0.0f, float w = 0.0f)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        input.internalIdentifier = uid;
        input.value.scalar[0] = x;
        input.value.scalar[1] = y;
        input.value.scalar[2] = z;
        input.value.scalar[3] = w;
        return input;
    }

    ProceduralTextureData Output(uint32_t uid, int format)
    {
        ProceduralTextureData data;
        // Both UIDs start out equal. A test that needs the one the engine uses reads
        // substanceShuffledUID from the material's record after linking.
        data.substanceUID = uid;
        data.substanceShuffledUID = uid;
        data.format = format;
        return data;
    }

    // The pixels the kit's function gives the Rock graph's output for the
    // material's current input values.
    std::vector<uint8_t> ExpectedPixels(const ProceduralMaterial& material, size_t outputIndex, uint32_t& width, uint32_t& height,
                                        const uint8_t* maskPixel = nullptr)
    {
        // Reads the package afresh, so nothing that the material's own link computed can leak into
        // the result.
        ProceduralKit::ProceduralPackage package;
        std::string error;
        const std::vector<uint8_t> bytes = BuildRockPackage();
        ProceduralKit::ReadProceduralPackage(bytes.data(), bytes.size(), package, error);
        const ProceduralKit::ProceduralGraph& graph = package.graphs[0];
        // Starting from the defaults leaves a value for a graph input that the material does not
        // list.
        std::vector<ProceduralKit::ProceduralInputValue> values = ProceduralKit::GetDefaultValues(graph);
        for (size_t i = 0; i < graph.inputs.size(); ++i)
        {
            // Inputs are paired by identifier, not by position, as the two lists may differ in
            // order or length. Just the scalars are copied; the image is set apart, below.
            for (const SubstanceInput& input : material.GetInputs())
            {
                if (input.internalIdentifier == graph.inputs[i].uid)
                    std::copy(input.value.scalar, input.value.scalar + 4, values[i].value);
            }
        }
        // The mask is the graph's fourth input, hence index 3. The image points at the caller's
        // pixel, which must outlive the rendering. With null the image stays unset, which gives
        // the same pixels as the white mask of MakeRock.
        if (maskPixel != nullptr)
            values[3].image = ProceduralKit::ProceduralImage{maskPixel, 1, 1};
        ProceduralKit::GetOutputSize(graph, values, width, height);
        // Four bytes per pixel; widening the width first keeps the product from overflowing 32
        // bits. An output of 4 by 8 takes 128 bytes.
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        ProceduralKit::RenderProceduralOutput(graph, graph.outputs[outputIndex], values, width, height, pixels.data());
        return pixels;
    }

    // A readable Rock material over a package asset holding the Rock
    // package, with its two outputs; not awoken. The procedural system's
    // queue starts and ends empty.
    struct RockFixture : TestFixtureBase
    {
        RockFixture() { GetSubstanceSystem().WaitFinished(); }
        // The destructor's body runs before the base fixture is torn down, so the queued work is
        // finished by then.
        ~RockFixture() override { GetSubstanceSystem().WaitFinished(); }

        // Makes a new archive, material and textures at each call and points the members at the
        // latest ones; the white mask is shared. The material comes back before AwakeFromLoad, so
        // a test can still change it before a generation is queued.
        ProceduralMaterial* MakeRock(int behavior, std::vector<uint8_t> package = BuildRockPackage())
        {
            archive = NewTestObject<SubstanceArchive>(true);
            archive->SetName("Rocks");
            // The archive gets its package before it is woken, and is woken before the material
            // refers to it.
            archive->GetArchiveData()->GetPackageData().assign(package.data(), package.data() + package.size());
            archive->AwakeFromLoad(kAwakeDefault);
            ProceduralMaterial* material = NewTestObject<ProceduralMaterial>(true);
            // A made object is awoken empty, which marks it broken; tests
            // start from the flags of a stored material instead.
            material->SetFlags(0);
            material->SetName("Rock");
            material->SetPrototypeName("Rock");
            material->SetSubstancePackage(archive);
            material->SetLoadingBehavior(behavior);
            // A readable material asks for every output in a generation, whichever inputs changed,
            // so these inputs need no lists of altered outputs.
            material->SetReadable(true);
            // The sizes are powers of two: 2 and 3 ask for 4 by 8 pixels. The order matters too,
            // as tests reach inputs by index: 0 is the colour, 2 the size, 3 the mask.
            material->GetInputs() = {Input("color", 3, 10, 0.8f, 0.4f, 0.2f, 1.0f), Input("$randomseed", 4, 11, 7.0f),
                                     Input("$outputsize", 8, 12, 2.0f, 3.0f), Input("mask", 5, 13)};
            // A white mask leaves the colour as it is (no mask would feed zeros).
            material->GetInputs()[3].value.texture = WhiteTexture();
            diffuse = NewTestObject<ProceduralTexture>(true);
            diffuse->SetName("Rock_Diffuse");
            height = NewTestObject<ProceduralTexture>(true);
            height->SetName("Rock_Height");
            // Added in the order of the graph's outputs, because CheckGeneratedPixels takes a
            // texture's index for the output's.
            material->AddTexture(*diffuse, Output(20, 1));
            material->AddTexture(*height, Output(21, 3));
            return material;
        }

        // Fits a material whose textures match the graph's outputs in order, with no more textures
        // than outputs. maskPixel is the colour the mask input is expected to feed, or null for
        // the usual white mask.
        void CheckGeneratedPixels(const ProceduralMaterial& material, const uint8_t* maskPixel = nullptr)
        {
            for (size_t i = 0; i < material.GetTextures().size(); ++i)
            {
                // Resolves the reference. Null means that the texture is gone, and the check below
                // then stops the test before it is used.
                ProceduralTexture* texture = material.GetTextures()[i];
                REQUIRE CHECK(texture != nullptr);
                uint32_t width = 0, height = 0;
                const std::vector<uint8_t> expected = ExpectedPixels(material, i, width, height, maskPixel);
                CHECK_EQUAL(int(width), texture->GetDataWidth());
                CHECK_EQUAL(int(height), texture->GetDataHeight());
                CHECK(texture->HasBeenGenerated());
                CHECK(texture->GetBakedData() == expected);
            }
        }

        Texture2D* WhiteTexture()
        {
            // Made at the first request and then reused, so several materials of one test share
            // the mask.
            if (white == nullptr)
            {
                white = NewTestObject<Texture2D>(true);
                white->InitTexture(1, 1, kTexFormatRGBA32, 0);
                const ColorRGBA32 pixel(255, 255, 255, 255);
                white->SetPixels32(0, &pixel, 1);
            }
            return white;
        }

        SubstanceArchive* archive = nullptr;
        Texture2D* white = nullptr;
        ProceduralTexture* diffuse = nullptr;
        ProceduralTexture* height = nullptr;
    };

    // A load operation that notes, when it is integrated, whether the
    // material's outputs were generated by then.
    class NotingOperation : public LoadOperation
    {
    public:
        explicit NotingOperation(const ProceduralMaterial& material)
            : LoadOperation(NorvoStr("Loading the rock")), m_Material(material)
        {
        }
        // Nothing to read: the material is there already.
        void Perform() override {}
        void IntegrateMainThread() override
        {
            LoadOperation::IntegrateMainThread();
            // Starts true and is narrowed by each texture in turn, so one missing output is enough
            // to make it false.
            generatedWhenIntegrated = true;
            for (const PPtr<ProceduralTexture>& texture : m_Material.GetTextures())
                generatedWhenIntegrated = generatedWhenIntegrated && texture->HasBeenGenerated();
            processingWhenIntegrated = GetSubstanceSystem().IsProcessing();
        }
        // Both start at the failing value, so an operation that was not integrated cannot pass for
        // a good one.
        bool generatedWhenIntegrated = false;
        bool processingWhenIntegrated = true;

    private:
        // Held by reference, so the material must outlive the operation.
        const ProceduralMaterial& m_Material;
    };

    // The old value is read before the new one is set, and comes back when the scope ends. A test
    // may change the setting again in between; the value from before the scope still returns.
    struct WorldPlayingScope
    {
        explicit WorldPlayingScope(bool playing) : saved(IsWorldPlaying()) { SetIsWorldPlaying(playing); }
        ~WorldPlayingScope() { SetIsWorldPlaying(saved); }
        bool saved;
    };
}

SUITE(ProceduralMaterialObjectTests)
{
    TEST_FIXTURE(RockFixture, Awake_WithoutOutputs_IsBroken_AndNeverQueued)
    {
        for (int behavior = 0; behavior <= 5; ++behavior)
        {
            ProceduralMaterial* material = NewTestObject<ProceduralMaterial>(true);
            // Creation has already marked the object as broken. Clearing the flags makes sure that
            // the bit found below comes from this wake-up.
            material->SetFlags(0);
            material->SetLoadingBehavior(behavior);
            material->AwakeFromLoad(kAwakeDefault);
            CHECK((material->GetFlags() & ProceduralMaterialData::kFlagBroken) != 0);
            CHECK_EQUAL(0, material->GetQueuedRebuilds());
            CHECK_EQUAL(0u, GetSubstanceSystem().GetQueueLength());
            // The record learns its material's ID even when the material is broken.
            CHECK_EQUAL(material->GetInstanceID(), material->GetProceduralData().materialID);
        }
    }

    // Each texture's output keeps its layout: alpha from the height output
    // (grey or its alpha, maybe inverted), the two normal-map swizzles, an
    // alpha-first texture.
    TEST_FIXTURE(RockFixture, MadeOutputs_KeepTheirChannelLayout)
    {
        // Where one byte of a texture's pixel comes from: one of the two outputs, one of its four
        // channels, and whether the value is inverted.
        struct Byte
        {
            char from;  // 'd' diffuse, 'h' height
            int channel;
            bool inverted;
        };
        struct Case
        {
            const char* what;
            TextureUsageMode usage;
            int alphaSource;
            bool grey;
            bool inverted;
            TextureFormat format;
            Byte bytes[4];
        };
        // With red 200 and green 100, the DXT5nm row gives 155, 155, 155, 200: the inverted green
        // (255 - 100) three times, then red. The plain normal map inverts green in place. With
        // alpha source 1 the alpha comes from the height output: its channel 0 when grey,
        // otherwise its channel 3.
        const Case cases[] = {
            {"own alpha", kTexUsageNone, 0, true, false, kTexFormatRGBA32, {{'d', 0, false}, {'d', 1, false}, {'d', 2, false}, {'d', 3, false}}},
            {"grey alpha", kTexUsageNone, 1, true, false, kTexFormatRGBA32, {{'d', 0, false}, {'d', 1, false}, {'d', 2, false}, {'h', 0, false}}},
            {"inverted alpha", kTexUsageNone, 1, true, true, kTexFormatRGBA32, {{'d', 0, false}, {'d', 1, false}, {'d', 2, false}, {'h', 0, true}}},
            {"source's alpha", kTexUsageNone, 1, false, false, kTexFormatRGBA32, {{'d', 0, false}, {'d', 1, false}, {'d', 2, false}, {'h', 3, false}}},
            {"normal map DXT5nm", kTexUsageNormalmapDXT5nm, 0, true, false, kTexFormatRGBA32, {{'d', 1, true}, {'d', 1, true}, {'d', 1, true}, {'d', 0, false}}},
            {"plain normal map", kTexUsageNormalmapPlain, 0, true, false, kTexFormatRGBA32, {{'d', 0, false}, {'d', 1, true}, {'d', 2, false}, {'d', 3, false}}},
            {"alpha first", kTexUsageNone, 1, true, false, kTexFormatARGB32, {{'h', 0, false}, {'d', 0, false}, {'d', 1, false}, {'d', 2, false}}},
        };
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kGenerate);
        std::vector<ProceduralTexture*> made;
        for (const Case& test : cases)
        {
            ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
            texture->SetUsageModeNoDirtyNoApply(test.usage);
            // The added textures ask for output 20, as diffuse does, so one result of the engine
            // has to serve several layouts.
            ProceduralTextureData data = Output(20, 1);
            data.alphaSource = test.alphaSource;
            data.alphaSourceUID = 21;
            data.alphaSourceIsGrayscale = test.grey;
            data.alphaSourceIsInverted = test.inverted;
            material->AddTexture(*texture, data);
            texture->GetOutputData().outputFormat = test.format;
            made.push_back(texture);
        }
        material->AwakeFromLoad(kAwakeDefault);
        GetSubstanceSystem().WaitFinished(*material);
        // Stops here if the material broke, as the pixels below would then mean nothing.
        REQUIRE CHECK_EQUAL(0u, material->GetFlags() & ProceduralMaterialData::kFlagBroken);

        uint32_t width = 0, height = 0;
        // The kit's plain RGBA pixels of the diffuse and the height output, from which the
        // expected bytes are picked.
        const std::vector<uint8_t> d = ExpectedPixels(*material, 0, width, height);
        const std::vector<uint8_t> h = ExpectedPixels(*material, 1, width, height);
        for (size_t i = 0; i < made.size(); ++i)
        {
            const Case& test = cases[i];
            const std::vector<uint8_t>& pixels = made[i]->GetBakedData();
            // Equal sizes keep the reads from d and h below in range.
            REQUIRE CHECK_EQUAL(d.size(), pixels.size());
            bool same = true;
            for (size_t p = 0; p < pixels.size(); p += 4)
            {
                for (int b = 0; b < 4; ++b)
                {
                    const Byte& byte = test.bytes[b];
                    const uint8_t value = (byte.from == 'd' ? d : h)[p + size_t(byte.channel)];
                    same = same && pixels[p + size_t(b)] == (byte.inverted ? 255 - value : value);
                }
            }
            CHECK(same);
            // The two texts differ, so this check fails too and prints the name of the layout that
            // is wrong.
            if (!same)
                CHECK_EQUAL(test.what, "keeps its layout");
        }
    }

    TEST_FIXTURE(RockFixture, Awake_MissingPackage_BreaksTheMaterial_UnlessItIsBaked)
    {
        ProceduralMaterial* generated = MakeRock(ProceduralMaterial::kGenerate);
        generated->SetSubstancePackage(nullptr);
        generated->AwakeFromLoad(kAwakeDefault);
        CHECK((generated->GetFlags() & ProceduralMaterialData::kFlagBroken) != 0);
        CHECK_EQUAL(0, generated->GetQueuedRebuilds());

        // A baked material can do without its package while the world plays: it holds no package
        // data, yet it is not broken and stays out of the queue.
        ProceduralMaterial* baked = MakeRock(ProceduralMaterial::kBakeAndDiscard);
        baked->SetSubstancePackage(nullptr);
        WorldPlayingScope playing(true);
        baked->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(0u, baked->GetFlags() & ProceduralMaterialData::kFlagBroken);
        CHECK(!baked->GetProceduralData().archiveData);
        CHECK_EQUAL(0, baked->GetQueuedRebuilds());
        GetSubstanceSystem().WaitFinished();
        // Asking for a rebuild by hand must not queue anything either, as there is no package to
        // generate from.
        baked->RebuildTextures();
        CHECK_EQUAL(0, baked->GetQueuedRebuilds());
        CHECK_EQUAL(0u, GetSubstanceSystem().GetQueueLength());
    }

    // Loading queues one request; the worker links the package, generates
    // through the kit and the textures get the kit's pixels; a changed
    // input gives the pixels of the new value.
    TEST_FIXTURE(RockFixture, Awake_LinksAndGenerates_TexturesHoldTheKitsPixels_AndFollowInputChanges)
    {
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kGenerate);
        material->AwakeFromLoad(kAwakeDefault);
        // A request counts until it is finished, hence 1 now and 0 after the wait.
        CHECK_EQUAL(1, material->GetQueuedRebuilds());
        GetSubstanceSystem().WaitFinished(*material);
        CHECK_EQUAL(0, material->GetQueuedRebuilds());
        CHECK(material->GetSubstanceHandle() != nullptr);
        CHECK_EQUAL(0u, material->GetFlags() & ProceduralMaterialData::kFlagBroken);
        CheckGeneratedPixels(*material);
        // The size input's x is 2, and 2 to the power of 2 is 4.
        CHECK_EQUAL(4, diffuse->GetDataWidth());
        // A copy, because the rebuild changes the texture's own bytes.
        const std::vector<uint8_t> before = diffuse->GetBakedData();

        material->SetSubstanceColor("color", ColorRGBAf(0.1f, 0.9f, 0.5f, 0.25f));
        // 3 and 1 ask for 8 by 2 pixels, so the rebuild has to change the size along with the
        // colour.
        material->SetSubstanceVector("$outputsize", Vector4f(3.0f, 1.0f, 0.0f, 0.0f));
        // Returns with the new pixels in place, so no wait is needed before the check.
        material->RebuildTexturesImmediately();
        CheckGeneratedPixels(*material);
        CHECK_EQUAL(8, diffuse->GetDataWidth());
        CHECK(diffuse->GetBakedData() != before);
    }

    // The handle completes an output no texture of this generation asked
    // for (pushed there by someone else; the last generation asked for it):
    // it is named once in a warning and not taken, while the asked-for
    // texture gets the kit's new result.
    TEST_FIXTURE(RockFixture, AnOutputNoTextureAskedFor_IsNamedInAWarning_TheAskedForTextureStillGenerates)
    {
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kGenerate);
        // Not readable, so a generation asks just for the outputs that the changed inputs alter,
        // and the two lists below decide which.
        material->SetReadable(false);
        // The colour alters both outputs, so the first generation makes both. The size alters
        // output 20 alone, so changing it later leaves the height output unasked for.
        material->GetInputs()[0].alteredTexturesUID = {20, 21};
        material->GetInputs()[2].alteredTexturesUID = {20};
        material->AwakeFromLoad(kAwakeDefault);
        GetSubstanceSystem().WaitFinished(*material);
        REQUIRE CHECK(material->GetSubstanceHandle() != nullptr);
        CHECK_EQUAL(4, diffuse->GetDataWidth());
        CHECK_EQUAL(4, height->GetDataWidth());

        // Taken from the record after linking, since the engine knows the output by this UID and
        // not by the 21 it was made with.
        unsigned heightUID = material->GetProceduralData().textureData[1].substanceShuffledUID;
        // Pushes the height output straight into the handle, past the procedural system. The next
        // computation then completes it along with the diffuse output.
        REQUIRE CHECK_EQUAL(
            int(kSubstanceOk),
            substanceHandlePushOutputs(material->GetSubstanceHandle(), kSubstancePushOutputsByUID, &heightUID, 1, 0));
        // The UID is printed with eight hexadecimal digits; a value of 21 would read 00000015.
        const std::string warning = Format("Received Substance output %08x with no associated texture", heightUID);
        ExpectLogMessageTriggeredByTest(LogType_Warning, warning.c_str());
        material->SetSubstanceVector("$outputsize", Vector4f(3.0f, 1.0f, 0.0f, 0.0f));
        material->RebuildTexturesImmediately();
        CHECK_EQUAL(8, diffuse->GetDataWidth());
        CHECK_EQUAL(2, diffuse->GetDataHeight());
        // Still the width of the first generation: the new result for the height output was not
        // taken.
        CHECK_EQUAL(4, height->GetDataWidth());
        CHECK(diffuse->HasBeenGenerated() && height->HasBeenGenerated());
    }

    // The worker asks the main thread for the mask's pixels, once per
    // computation; a texture destroyed meanwhile feeds opaque red silently,
    // one without pixels in memory feeds red with an error naming the
    // material.
    TEST_FIXTURE(RockFixture, ImageInput_GetsTheTexturesPixelsFromTheMainThread_RedWhenTheyCannotBeRead)
    {
        // One colour throughout, so a single pixel is enough as the expected mask, whatever size
        // the engine prefers.
        Texture2D* mask = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(mask->InitTexture(2, 2, kTexFormatRGBA32, 0));
        const ColorRGBA32 orange[4] = {ColorRGBA32(255, 128, 0, 255), ColorRGBA32(255, 128, 0, 255), ColorRGBA32(255, 128, 0, 255),
                                       ColorRGBA32(255, 128, 0, 255)};
        mask->SetPixels32(0, orange, 4);
        // Gets neither a size nor pixels, so there is nothing in memory to read.
        Texture2D* empty = NewTestObject<Texture2D>(true);

        struct Case
        {
            Texture2D* texture;
            bool destroyedAfterLoading;
            // What the mask is expected to feed, handed to ExpectedPixels as an image of one
            // pixel.
            uint8_t pixel[4];
            const char* error;
        };
        const Case cases[] = {
            {mask, false, {255, 128, 0, 255}, nullptr},
            {nullptr, true, {255, 0, 0, 255}, nullptr},
            // No texture: the engine is fed zeros.
            {nullptr, false, {0, 0, 0, 0}, nullptr},
            {empty, false, {255, 0, 0, 255}, "ProceduralMaterial(Rock): Unexpected error (Texture input is not in RAM), try a reimport"},
        };
        for (const Case& test : cases)
        {
            ProceduralMaterial* material = MakeRock(ProceduralMaterial::kGenerate);
            // The destroyed texture has to be made anew for its case, because it goes away in the
            // middle of the loading.
            Texture2D* texture = test.destroyedAfterLoading ? NewTestObject<Texture2D>(false) : test.texture;
            material->GetInputs()[3].value.texture = texture;
            if (test.error != nullptr)
            {
                // Two errors belong to this case: one about the texture, and one that names the
                // material.
                ExpectLogMessageTriggeredByTest(LogType_Error, "Texture is not accessible.");
                ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            }
            material->AwakeFromLoad(kAwakeDefault);
            // The request in flight still names the texture.
            if (test.destroyedAfterLoading)
                DestroySingleObject(texture);
            GetSubstanceSystem().WaitFinished(*material);
            CheckGeneratedPixels(*material, test.pixel);
            const std::vector<int> users = GetSubstanceSystem().GetMaterialsWithImageInput(material->GetSubstanceHandle());
            // The materials of earlier rounds must not show up here, just the one that uses this
            // handle.
            CHECK(users == std::vector<int>({material->GetInstanceID()}));
            // Clearing the cache frees the pixels every user of the handle holds.
            TextureInput& input = material->GetProceduralData().textureInputs[0];
            // Makes sure that there is an image to free, whether or not the generation left one.
            // The mask is the material's one image input, hence index 0.
            input.GetImage();
            material->ClearCache();
            CHECK(!input.HasImage());
            GetSubstanceSystem().WaitFinished();
            // Dropping the link must also take the material off the list of users.
            material->Clean();
            CHECK(GetSubstanceSystem().GetMaterialsWithImageInput(material->GetSubstanceHandle()).empty());
        }
    }

    TEST_FIXTURE(RockFixture, Generation_ADamagedPackage_IsReported_AndBreaksTheMaterial)
    {
        std::vector<uint8_t> damaged = BuildRockPackage();
        // Three bytes short, so the package cannot be read to its end. The archive still wakes
        // without an error; the damage is reported once the material's generation tries to link
        // it.
        damaged.resize(damaged.size() - 3);
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kGenerate, damaged);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
        material->AwakeFromLoad(kAwakeDefault);
        GetSubstanceSystem().WaitFinished(*material);
        CHECK((material->GetFlags() & ProceduralMaterialData::kFlagBroken) != 0);
        CHECK(material->GetSubstanceHandle() == nullptr);
        CHECK(!diffuse->HasBeenGenerated());
        // A broken material refuses later requests as well, so the same error is not logged again.
        material->RebuildTextures();
        CHECK_EQUAL(0, material->GetQueuedRebuilds());
    }

    TEST_FIXTURE(RockFixture, Clone_SharesTexturesUntilItsFirstRebuild_ThenGetsItsOwnTexturesAndLink)
    {
        // No flags, the frozen size and seed, then mixes of that bit with the animated, readable
        // and counted-as-loading bits.
        const uint32_t sourceFlags[] = {0x0, 0x20, 0x1024, 0x8000 | 0x20 | 0x4};
        for (uint32_t flags : sourceFlags)
        {
            ProceduralMaterial* source = MakeRock(ProceduralMaterial::kDoNothing);
            source->AwakeFromLoad(kAwakeDefault);
            // Set after waking, so the clone starts from exactly these bits.
            source->SetFlags(flags | ProceduralMaterialData::kFlagReadable);
            ProceduralMaterial* clone = source->Clone();
            // A clone gains 0x8 and 0x80 and loses 0x20, while the other bits are carried over:
            // 0x1024 becomes 0x108C.
            CHECK_EQUAL(((flags | 0x1000 | 0x8 | 0x80) & ~0x20u), clone->GetFlags());
            CHECK(clone->GetTextures() == source->GetTextures());
            // Both point at the same package data; it is not copied. The clone has no link of its
            // own yet, so its handle is null.
            CHECK(clone->GetProceduralData().archiveData.get() == source->GetProceduralData().archiveData.get());
            CHECK_EQUAL(0, clone->GetQueuedRebuilds());
            CHECK(clone->GetSubstanceHandle() == nullptr);
            DestroySingleObject(clone);
        }

        ProceduralMaterial* source = MakeRock(ProceduralMaterial::kGenerate);
        source->AwakeFromLoad(kAwakeDefault);
        GetSubstanceSystem().WaitFinished(*source);
        ProceduralMaterial* clone = source->Clone();
        // Changes the clone's value alone. The source is checked against its own inputs at the
        // end, so a value that reached it would show.
        clone->SetSubstanceColor("color", ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        // This first rebuild is what gives the clone its own textures and its own handle.
        clone->RebuildTexturesImmediately();
        // Checked first, as the loop below indexes two textures.
        REQUIRE CHECK_EQUAL(2u, clone->GetTextures().size());
        for (size_t i = 0; i < 2; ++i)
        {
            ProceduralTexture* texture = clone->GetTextures()[i];
            REQUIRE CHECK(texture != nullptr);
            CHECK(texture != static_cast<ProceduralTexture*>(source->GetTextures()[i]));
            CHECK(texture->GetOwner() == clone);
            CHECK_EQUAL(source->GetTextures()[i]->GetName(), std::string(texture->GetName()));
        }
        CHECK_EQUAL(0u, clone->GetFlags() & ProceduralMaterialData::kFlagCloneTexturesPending);
        CHECK(clone->GetSubstanceHandle() != nullptr);
        // With two handles, a value sent for the clone leaves the engine's inputs for the source
        // as they were.
        CHECK(clone->GetSubstanceHandle() != source->GetSubstanceHandle());
        CheckGeneratedPixels(*clone);
        // The source's textures keep the source's pixels.
        CheckGeneratedPixels(*source);
        // The rebuild made these textures, not the fixture, so the test destroys them, and does so
        // while the clone can still list them.
        for (const PPtr<ProceduralTexture>& texture : clone->GetTextures())
            DestroySingleObject(texture);
        DestroySingleObject(clone);
    }

    TEST_FIXTURE(RockFixture, Animation_RegeneratesOncePerRate_AndWhenTimeGoesBack)
    {
        // Adds a "$time" input to the inputs and outputs that MakeRock expects. It comes after the
        // mask, so the mask keeps index 3 for ExpectedPixels.
        const std::vector<uint8_t> package = ProceduralPackageBuilder()
                                                 .AddGraph("Rock")
                                                 .AddInput("color", 10, 3, 0.8f, 0.4f, 0.2f, 1.0f)
                                                 .AddInput("$randomseed", 11, 4, 7.0f)
                                                 .AddInput("$outputsize", 12, 8, 2.0f, 3.0f)
                                                 .AddInput("mask", 13, 5)
                                                 .AddInput("$time", 99, 0)
                                                 .AddOutput("Rock_Diffuse", 20, 1, 0)
                                                 .AddOutput("Rock_Height", 21, 3, 1)
                                                 .Build();
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kDoNothing, package);
        // The identifier has to be the 99 given to the package's "$time", which is how the two are
        // matched.
        material->GetInputs().push_back(Input("$time", 0, 99));
        material->AwakeFromLoad(kAwakeDefault);
        struct Step
        {
            float time;
            bool rebuilds;
        };
        // With a new material's rate of 42 milliseconds, 0.03 and 0.04 come too soon and 0.05 is
        // due. 0.06 is just 0.01 later, too soon again, and 0.01 lies before the last step, so it
        // rebuilds at once.
        const Step steps[] = {{0.03f, false}, {0.04f, false}, {0.05f, true}, {0.06f, false}, {0.01f, true}};
        for (const Step& step : steps)
        {
            // Lets the request of the step before finish, so that the counter tells about this
            // step alone.
            GetSubstanceSystem().WaitFinished();
            material->UpdateAnimation(step.time);
            CHECK_EQUAL(step.rebuilds ? 1 : 0, material->GetQueuedRebuilds());
            if (step.rebuilds)
            {
                CHECK_EQUAL(step.time, material->GetSubstanceFloat("$time"));
                CHECK_EQUAL(step.time, material->GetLastAnimationTime());
            }
        }
        GetSubstanceSystem().WaitFinished();
        // A rate of 0 stops the animation: even at 10 seconds nothing is queued, and "$time" keeps
        // the 0.01 of the last step.
        material->SetAnimationUpdateRate(0);
        material->UpdateAnimation(10.0f);
        CHECK_EQUAL(0, material->GetQueuedRebuilds());
        CHECK_EQUAL(0.01f, material->GetSubstanceFloat("$time"));
    }

    // The frame step feeds animated materials the game time while the world
    // plays: a last step later than any game time counts as time gone back.
    TEST_FIXTURE(RockFixture, Animation_AnimatedMaterialsAreSteppedByTheFrame_UnlessItSkipsAnimation)
    {
        WorldPlayingScope playing(false);
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kDoNothing);
        // Lacks the animated bit, so the frame has to leave it alone.
        ProceduralMaterial* still = MakeRock(ProceduralMaterial::kDoNothing);
        material->SetFlags(material->GetFlags() | ProceduralMaterialData::kFlagAnimated);
        material->AwakeFromLoad(kAwakeDefault);
        still->AwakeFromLoad(kAwakeDefault);
        CHECK(GetSubstanceSystem().IsAnimated(*material));
        CHECK(!GetSubstanceSystem().IsAnimated(*still));
        // A direct call works without the animated bit too, so both materials get a last step far
        // ahead of the game time.
        material->UpdateAnimation(1.0e6f);
        still->UpdateAnimation(1.0e6f);
        // Brings the counters back to 0, so the 1 found at the end was queued by the frame.
        GetSubstanceSystem().WaitFinished();
        // The world is not playing, so this frame must not step the material.
        SubstanceSystem::Update(false);
        CHECK_EQUAL(1.0e6f, material->GetLastAnimationTime());
        SetIsWorldPlaying(true);
        // The world plays now, but this frame is told to skip animation.
        SubstanceSystem::Update(true);
        CHECK_EQUAL(1.0e6f, material->GetLastAnimationTime());
        // Nothing stands in the way now: the game time lies before 1.0e6, which counts as gone
        // back, so a rebuild is queued.
        SubstanceSystem::Update(false);
        CHECK(material->GetLastAnimationTime() < 1.0e6f);
        CHECK_EQUAL(1, material->GetQueuedRebuilds());
        CHECK_EQUAL(1.0e6f, still->GetLastAnimationTime());
        CHECK_EQUAL(0, still->GetQueuedRebuilds());
    }

    // A texture with neither a generated nor a baked upload keeps its
    // material from being regenerated; the others are unloaded all the same.
    TEST_FIXTURE(RockFixture, ReloadAll_UnloadsGeneratedTextures_AndRegeneratesOnlyFullyUploadedMaterials)
    {
        ProceduralMaterial* complete = MakeRock(ProceduralMaterial::kGenerate);
        // Kept here because the second MakeRock points diffuse and height at the partial
        // material's textures.
        ProceduralTexture* completeDiffuse = diffuse;
        complete->AwakeFromLoad(kAwakeDefault);
        ProceduralMaterial* partial = MakeRock(ProceduralMaterial::kGenerate);
        partial->AwakeFromLoad(kAwakeDefault);
        GetSubstanceSystem().WaitFinished();
        // One texture without a real upload is enough to keep the whole of partial from being
        // regenerated.
        height->GetOutputData().uploadState = ProceduralTexture::kPlaceholder;
        // Emptied, so the pixels found afterwards must have been generated anew.
        completeDiffuse->GetBakedData().clear();

        Texture::ReloadAll(true, true, false);
        // Unloaded and not made again, unlike completeDiffuse below.
        CHECK_EQUAL(0, diffuse->GetDataWidth());
        // The placeholder is left as it is.
        CHECK_EQUAL(4, height->GetDataWidth());
        // The regeneration is over when ReloadAll returns, so there is no wait before this check.
        CHECK(completeDiffuse->GetDataWidth() != 0);
        CheckGeneratedPixels(*complete);
        CHECK_EQUAL(0, partial->GetQueuedRebuilds());
        CHECK_EQUAL(0, complete->GetQueuedRebuilds());
    }

    TEST_FIXTURE(RockFixture, SetSize_WritesTheOutputSizeInput_WithoutQueuing)
    {
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kDoNothing);
        // Cleared, so that a change mark set by SetSize would show below.
        material->GetInputs()[2].flags = 0;
        material->SetSize(10, 8);
        CHECK_EQUAL(10, material->GetWidth());
        CHECK_EQUAL(8, material->GetHeight());
        const Vector4f size = material->GetSubstanceVector("$outputsize");
        // The numbers arrive as they were given, 10 and 8; SetSize does not turn them into pixels
        // or exponents.
        CHECK_EQUAL(10.0f, size.x);
        CHECK_EQUAL(8.0f, size.y);
        CHECK_EQUAL(0u, material->GetInputs()[2].flags);
        CHECK_EQUAL(0u, GetSubstanceSystem().GetQueueLength());
    }

    TEST_FIXTURE(RockFixture, SetData_KeepsTheValuesOfTheCommonLeadingInputs_TakesTheRest)
    {
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kDoNothing);
        ProceduralMaterialData copy = material->GetProceduralData();
        // Drops the size and the mask, so the two lists have their first two inputs in common. The
        // copy decides how many inputs remain, the material which values these have.
        copy.m_Inputs.resize(2);
        copy.m_Inputs[0].value.scalar[0] = 0.0f;
        copy.m_Inputs[0].flags = 0;
        // Differs from the material's 7, which has to win.
        copy.m_Inputs[1].value.scalar[0] = 99.0f;
        // Unlike the values, the material's flags are taken from the copy.
        copy.m_Flags = 0x40;
        material->SetData(copy);
        REQUIRE CHECK_EQUAL(2u, material->GetInputs().size());
        CHECK_EQUAL(0.8f, material->GetInputs()[0].value.scalar[0]);
        CHECK_EQUAL(7.0f, material->GetInputs()[1].value.scalar[0]);
        // The material's value is not the one the copy took to the engine:
        // it stays marked as changed.
        CHECK_EQUAL(uint32_t(SubstanceInput::kFlagChanged), material->GetInputs()[0].flags);
        CHECK_EQUAL(0x40u, material->GetFlags());

        // A copy that carried the material's values brings its marks back.
        ProceduralMaterialData same = material->GetProceduralData();
        // The values agree this time, so the cleared mark is taken over and the input no longer
        // counts as changed.
        same.m_Inputs[0].flags = 0;
        same.m_Flags = 0x1000;
        material->SetData(same);
        CHECK_EQUAL(0u, material->GetInputs()[0].flags);
        CHECK_EQUAL(0x1000u, material->GetFlags());
    }

    TEST_FIXTURE(TestFixtureBase, Properties_TextureFormatsAndLoadTimeGeneration)
    {
        // Pairs of a stored format and the texture format it gives; 3 and 7 lead to the same one
        // as 1.
        const int formats[][2] = {{0, 12}, {1, 4}, {2, 10}, {3, 4}, {7, 4}};
        for (const auto& format : formats)
            CHECK_EQUAL(format[1], int(GetSubstanceTextureFormat(format[0])));

        struct Case
        {
            int behavior;
            uint32_t flags;
            bool generated;
        };
        // Behaviours 0 and 5 do not generate at load, but the animated bit (0x4) turns that round
        // for 0. 1, 3 and 4 generate without it.
        const Case cases[] = {{0, 0, false}, {5, 0, false}, {0, 0x4, true}, {1, 0, true}, {3, 0, true}, {4, 0, true}};
        for (const Case& test : cases)
        {
            ProceduralMaterial* material = NewTestObject<ProceduralMaterial>(true);
            material->SetLoadingBehavior(test.behavior);
            material->SetFlags(test.flags);
            CHECK_EQUAL(test.generated, material->IsLoadTimeGenerated());
            // The setter overwrites the behaviour and does not remember a 3 or 4: on gives 1 and
            // off gives 0, whatever was there before.
            material->SetLoadTimeGenerated(true);
            CHECK_EQUAL(1, material->GetLoadingBehavior());
            material->SetLoadTimeGenerated(false);
            CHECK_EQUAL(0, material->GetLoadingBehavior());
        }
    }

    // A load operation counts as integrated only once the procedural work in
    // flight is done; the preload manager alone steps the procedural system
    // meanwhile, so the outputs are there when the operation integrates.
    TEST_FIXTURE(RockFixture, Loading_IntegratesOnlyOnceProceduralWorkIsDone)
    {
        ProceduralMaterial* material = MakeRock(ProceduralMaterial::kGenerate);
        material->AwakeFromLoad(kAwakeDefault);
        // The test says something just while work is in flight, so it stops if the request is
        // already done.
        REQUIRE CHECK(GetSubstanceSystem().IsProcessing());
        PreloadManager manager;
        // The test drops its reference at the very end, after the operation's notes have been
        // read.
        NotingOperation* operation = new NotingOperation(*material);
        manager.AddToQueue(operation);
        // The loop calls nothing but UpdatePreloading, so that call has to move the procedural
        // work along as well, or the operation would not get done.
        REQUIRE CHECK(testwait::StepUntil([&] { manager.UpdatePreloading(); }, [&] { return operation->IsDone(); }));
        CHECK(operation->generatedWhenIntegrated);
        CHECK(!operation->processingWhenIntegrated);
        CHECK_EQUAL(0, material->GetQueuedRebuilds());
        CheckGeneratedPixels(*material);
        operation->Release();
    }

    // The whole path: a stored package asset, material and textures load
    // through the persistent manager, and the textures get the pixels the
    // kit gives the stored inputs.
    TEST_FIXTURE(RockFixture, StoredMaterialAndPackage_LoadThroughThePersistentManager_AndGenerate)
    {
        PersistenceScope persistence;
        logtest::TemporaryFolder folder;
        ProceduralMaterial* stored = MakeRock(ProceduralMaterial::kGenerate);
        // The mask's texture is not stored; without the input the graph's
        // image stays unfed.
        stored->GetInputs().pop_back();
        // Not the 0.4 that MakeRock sets, so a loaded material that has it took it from the file.
        stored->GetInputs()[0].value.scalar[1] = 0.75f;
        // SetSize writes the size input as well; the next line gives it the same 3 and 2 through
        // the input's own setter.
        stored->SetSize(3, 2);
        stored->SetSubstanceVector("$outputsize", Vector4f(3.0f, 2.0f, 0.0f, 0.0f));
        SerializedFileBuilder file;
        file.AddType(SubstanceArchive::kClassID);
        file.AddType(ProceduralMaterial::kClassID);
        file.AddType(ProceduralTexture::kClassID);
        ObjectFileWriter writer(file);
        // The number is the object's ID in the file; the material's 2 is the one asked for when
        // loading.
        writer.Add(1, *archive);
        writer.Add(2, *stored);
        writer.Add(3, *diffuse);
        writer.Add(4, *height);
        writer.Write();
        const std::string path = folder / "sharedassets0.assets";
        REQUIRE CHECK(file.WriteToFile(path));
        const std::string assets = "substancefile/sharedassets0.assets";
        PersistentManager& persistent = GetPersistentManager();
        // The load uses the asset name, and the remap leads that name to the file in the temporary
        // folder.
        persistent.SetPathRemap(assets, path);

        ProceduralMaterial* loaded =
            dynamic_cast<ProceduralMaterial*>(ReadObjectFromPersistentManager(persistent.GetInstanceIDFromPathAndFileID(assets, 2)));
        REQUIRE CHECK(loaded != nullptr);
        // Loading has to make new objects: getting back the ones still in memory would leave the
        // file untested.
        CHECK(loaded != stored);
        CHECK_EQUAL("Rock", loaded->GetPrototypeName());
        REQUIRE CHECK_EQUAL(2u, loaded->GetTextures().size());
        ProceduralTexture* texture = loaded->GetTextures()[0];
        REQUIRE CHECK(texture != nullptr);
        CHECK(texture != diffuse);
        CHECK_EQUAL(20u, texture->GetOutputData().substanceUID);
        // Loading has woken the material and queued its generation, so there is no call to
        // AwakeFromLoad here, just the wait.
        GetSubstanceSystem().WaitFinished(*loaded);
        CHECK(loaded->GetSubstanceHandle() != nullptr);
        // 2 to the power of 3 is 8, and for the height 2 to the power of 2 is 4.
        CHECK_EQUAL(8, texture->GetDataWidth());
        CHECK_EQUAL(4, texture->GetDataHeight());
        CheckGeneratedPixels(*loaded);

        // Fetched before the material is destroyed, as the reference to the package goes with it.
        SubstanceArchive* package = loaded->GetSubstancePackage();
        for (const PPtr<ProceduralTexture>& output : loaded->GetTextures())
            DestroySingleObject(output);
        DestroySingleObject(loaded);
        DestroySingleObject(package);
        // Comes once the loaded objects are gone, and before the temporary folder goes out of
        // scope.
        persistent.UnloadStream(assets, true);
    }
}
