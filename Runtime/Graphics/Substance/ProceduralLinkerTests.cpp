/*
 * Builds materials by hand over small test packages, runs PackSubstances on them directly and
 * checks the UIDs, indices, flags and shared data it leaves behind. The fixture's Add creates a
 * material with the package's UIDs filled in, a test may then alter it, and Pack links everything
 * added so far in that order. Results are read partly from the materials and partly from the
 * engine handle they share, which shows what really went into the binary. The cases cover repeated
 * and mixed graphs, output formats, renames, failures of single materials, frozen inputs and
 * stored clone binaries.
 */
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Graphics/Substance/testing/RockMaterialFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Copies of materials over the Rock package (graphs Rock and Sand),
    // linked directly with PackSubstances.
    struct LinkerFixture : RockMaterialFixture
    {
        // The materials go first, giving up their hold on the shared data, and the system is
        // waited for before the base fixture is torn down.
        ~LinkerFixture() override
        {
            copies.clear();
            GetSubstanceSystem().WaitFinished();
        }

        // Rock gets input 10 and outputs 20 and 21, Sand gets input 30 and output 40. The returned
        // reference survives later calls, since the vector holds pointers and only those move when
        // it grows.
        ProceduralMaterialData& Add(const char* graph, int behavior = ProceduralMaterial::kGenerate)
        {
            copies.emplace_back(new ProceduralMaterialData);
            ProceduralMaterialData& copy = *copies.back();
            copy.SetArchiveData(archive->GetArchiveData());
            copy.m_PrototypeName = graph;
            copy.m_LoadingBehavior = behavior;
            const bool rock = std::string(graph) == "Rock";
            SubstanceInput input;
            input.name = rock ? "color" : "tint";
            // Not zero, so PackSubstances takes the identifiers as given and does not link the
            // package alone to find them.
            input.internalIdentifier = rock ? 10 : 30;
            copy.m_Inputs.push_back(input);
            const uint32_t outputs[] = {rock ? 20u : 40u, 21u};
            for (int i = 0; i < (rock ? 2 : 1); ++i)
            {
                ProceduralTextureData output;
                output.substanceUID = outputs[i];
                // Gives each texture a number of its own: 1010 and 1011 for the first material,
                // 1020 and 1021 for the second.
                output.texture = 1000 + int(copies.size()) * 10 + i;
                copy.textureData.push_back(output);
            }
            return copy;
        }

        // Passes every material in the order it was added. That order decides which one pushes a
        // package and which one meets the collisions.
        void Pack()
        {
            std::vector<ProceduralMaterialData*> list;
            for (const auto& copy : copies)
                list.push_back(copy.get());
            ProceduralMaterial::PackSubstances(list);
        }

        // How often the shared handle holds an input of this name: once per
        // copy of its graph in the binary.
        static int InputCount(const ProceduralMaterialData& copy, const char* name)
        {
            SubstanceHandle_* handle = copy.substanceData->GetHandle();
            int count = 0;
            for (unsigned i = 0; i < substanceHandleGetInputCount(handle); ++i)
            {
                SubstanceInputDesc description;
                if (substanceHandleGetInputDesc(handle, i, &description) == 0 && std::string(description.identifier) == name)
                    ++count;
            }
            return count;
        }

        static bool IsBroken(const ProceduralMaterialData& copy) { return (copy.m_Flags & ProceduralMaterialData::kFlagBroken) != 0; }

        std::vector<std::unique_ptr<ProceduralMaterialData> > copies;
    };
}

SUITE(ProceduralLinkerTests)
{
    // The package goes in once per material of one graph; the second
    // material's UIDs are renamed, and both share one SubstanceData.
    TEST_FIXTURE(LinkerFixture, TwoMaterialsOfOneGraph_PushThePackageTwice_AndGetRenamedUIDs)
    {
        ProceduralMaterialData& first = Add("Rock");
        ProceduralMaterialData& second = Add("Rock");
        Pack();
        // REQUIRE ends the test when the check fails, so the lines below can dereference the
        // shared data.
        REQUIRE CHECK(first.substanceData && second.substanceData);
        CHECK(first.substanceData.get() == second.substanceData.get());
        CHECK_EQUAL(2, InputCount(first, "color"));
        // The first push meets no other UIDs and keeps its number; the second collides with it and
        // is renamed.
        CHECK_EQUAL(10u, first.m_Inputs[0].shuffledIdentifier);
        CHECK(second.m_Inputs[0].shuffledIdentifier != 10u);
        CHECK(first.m_Inputs[0].internalIndex != second.m_Inputs[0].internalIndex);
        CHECK(first.textureData[0].substanceShuffledUID != second.textureData[0].substanceShuffledUID);
        // Renaming touches the link UID only, the stored one stays as the package has it.
        CHECK_EQUAL(20u, second.textureData[0].substanceUID);
        const uint32_t counted = ProceduralMaterialData::kFlagCountedAsLoading;
        CHECK_EQUAL(counted, first.m_Flags & counted);
        CHECK(first.substanceData->AreMaterialsLoading());
        // One reference for each material: PackSubstances has given back its own.
        CHECK_EQUAL(2, first.substanceData->GetRefCount());
        // The package's per-link state is gone.
        CHECK(!archive->GetArchiveData()->IsPushed());
        CHECK(archive->GetArchiveData()->GetLinkedNames().empty());
    }

    // The kit is told the format each texture is uploaded in.
    TEST_FIXTURE(LinkerFixture, MadeOutputs_CarryTheEngineOutputFormatOfTheirTexture)
    {
        struct Case
        {
            TextureFormat texture;
            uint32_t engine;
        };
        const Case cases[] = {{kTexFormatDXT1, 1},        {kTexFormatDXT5, 17},         {kTexFormatPVRTC_RGB4, 7}, {kTexFormatPVRTC_RGBA4, 7},
                              {kTexFormatETC_RGB4, 11},   {kTexFormatRGBA32, 0},        {kTexFormatARGB32, 0},     {kTexFormatNone, 0}};
        ProceduralMaterialData& copy = Add("Sand");
        // Eight textures over the same package output, 40. Each still gets an output made for it,
        // so each can have a format of its own.
        copy.textureData.resize(std::size(cases), copy.textureData[0]);
        for (size_t i = 0; i < std::size(cases); ++i)
            copy.textureData[i].outputFormat = cases[i].texture;
        Pack();
        REQUIRE CHECK(copy.substanceData);
        SubstanceHandle_* handle = copy.substanceData->GetHandle();
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            bool found = false;
            for (unsigned index = 0; index < substanceHandleGetOutputCount(handle); ++index)
            {
                SubstanceOutputDesc description;
                // Outputs are found by link UID, not by position, as their order in the handle is
                // not what is tested here.
                if (substanceHandleGetOutputDesc(handle, index, &description) != 0 ||
                    description.outputId != copy.textureData[i].substanceShuffledUID)
                    continue;
                found = true;
                CHECK_EQUAL(cases[i].engine, description.format);
            }
            // Without this, a texture whose output is absent from the binary would skip the format
            // check and pass.
            CHECK(found);
        }
    }

    TEST_FIXTURE(LinkerFixture, TwoGraphsOfOnePackage_PushItOnce_BakedMaterialsStayOut)
    {
        ProceduralMaterialData& rock = Add("Rock");
        ProceduralMaterialData& sand = Add("Sand");
        ProceduralMaterialData& baked = Add("Rock", ProceduralMaterial::kBakeAndDiscard);
        Pack();
        REQUIRE CHECK(rock.substanceData);
        CHECK(rock.substanceData.get() == sand.substanceData.get());
        // A second push would make this 2. Both names are found through the Rock material because
        // the two graphs sit in one shared binary.
        CHECK_EQUAL(1, InputCount(rock, "color"));
        CHECK_EQUAL(1, InputCount(rock, "tint"));
        CHECK(!baked.substanceData);
        // A baked material is passed over, which is no failure: it gets no shared data but is not
        // marked broken either.
        CHECK(!IsBroken(baked));
    }

    // A package of its own whose UIDs are the Rock package's numbers links
    // first; the Sand material then pushes the Rock package, whose UIDs are
    // renamed, and the Rock material after it, which pushes nothing, must
    // take the same renames: its input is its own graph's and its outputs
    // can be made.
    TEST_FIXTURE(LinkerFixture, AGraphOfAPackagePushedForAnother_TakesThePushsRenames)
    {
        SubstanceArchive* quarry = NewTestObject<SubstanceArchive>(true);
        const std::vector<uint8_t> package = ProceduralPackageBuilder()
                                                 .AddGraph("Stone")
                                                 .AddInput("grain", 10, 3)
                                                 .AddOutput("Stone_Diffuse", 20)
                                                 .Build();
        quarry->GetArchiveData()->GetPackageData().assign(package.data(), package.data() + package.size());
        quarry->AwakeFromLoad(kAwakeDefault);
        copies.emplace_back(new ProceduralMaterialData);
        ProceduralMaterialData& stone = *copies.back();
        stone.SetArchiveData(quarry->GetArchiveData());
        stone.m_PrototypeName = "Stone";
        stone.m_LoadingBehavior = ProceduralMaterial::kGenerate;
        SubstanceInput grain;
        grain.name = "grain";
        grain.internalIdentifier = 10;
        stone.m_Inputs.push_back(grain);
        ProceduralTextureData output;
        output.substanceUID = 20;
        output.texture = 999;
        stone.textureData.push_back(output);
        // The order matters. Stone takes the numbers first, Sand pushes the other package and
        // causes the renames, and Rock comes last, when that package is already in the link.
        ProceduralMaterialData& sand = Add("Sand");
        ProceduralMaterialData& rock = Add("Rock");
        Pack();
        CHECK(!IsBroken(stone));
        CHECK(!IsBroken(sand));
        REQUIRE CHECK(!IsBroken(rock));
        REQUIRE CHECK(rock.substanceData);
        CHECK(rock.m_Inputs[0].shuffledIdentifier != 10u);
        SubstanceInputDesc description;
        // The changed UID alone would not show that the index is right. Without the renames Rock
        // would look for 10 and find Stone's "grain"; the name shows that it found its own input.
        REQUIRE CHECK_EQUAL(0, substanceHandleGetInputDesc(rock.substanceData->GetHandle(),
                                                           rock.m_Inputs[0].internalIndex, &description));
        CHECK_EQUAL(std::string("color"), std::string(description.identifier));
        CHECK(rock.textureData[0].substanceShuffledUID != stone.textureData[0].substanceShuffledUID);
    }

    // One material's output cannot be made, one lost its package (a relink
    // whose package no longer resolved): only they are broken.
    TEST_FIXTURE(LinkerFixture, AMaterialWithAnUnknownOutput_IsBroken_TheOthersLink)
    {
        ProceduralMaterialData& good = Add("Rock");
        ProceduralMaterialData& bad = Add("Rock");
        // The package has no output 999, so making the second texture's output fails after the
        // first has succeeded. The whole material is dropped, not just that texture.
        bad.textureData[1].substanceUID = 999;
        ProceduralMaterialData& missing = Add("Sand");
        // Nothing before the link looks at this identifier, so the material is pushed and linked
        // and fails only when its input is looked up in the finished binary.
        missing.m_Inputs[0].internalIdentifier = 77;
        ProceduralMaterialData& orphan = Add("Rock");
        // A material without a package is broken without a log message, which is why only two
        // errors are expected below.
        orphan.SetArchiveData(nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to pack substance (ShuffleOutputs, 3)");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to pack substances (SubstanceInputDesc)");
        Pack();
        CHECK(!IsBroken(good));
        CHECK(good.substanceData);
        CHECK(IsBroken(bad));
        CHECK(!bad.substanceData);
        CHECK(IsBroken(missing));
        CHECK(!missing.substanceData);
        CHECK(IsBroken(orphan));
        CHECK(!orphan.substanceData);
        // Only the good material holds the data; the one that failed at its input was never
        // attached.
        CHECK_EQUAL(1, good.substanceData->GetRefCount());
    }

    // Frozen into the link, the size is no input of the binary, and that
    // is no error.
    TEST_FIXTURE(LinkerFixture, FrozenSize_IsLeftOutOfTheInputs_WithoutBreakingTheMaterial)
    {
        ProceduralMaterialData& copy = Add("Rock");
        SubstanceInput size;
        size.name = "$outputsize";
        // Not the first input, so the test also shows that the one before it is still looked up as
        // usual.
        size.internalIdentifier = 12;
        size.internalType = SubstanceInput::kTypeInteger2;
        // Not a whole number, so the value goes through the truncation done before an input is
        // frozen.
        size.value.scalar[0] = 3.9f;
        copy.m_Inputs.push_back(size);
        // Without this flag the input would not be frozen in the linker.
        copy.m_Flags |= ProceduralMaterialData::kFlagConstantSizeAndSeed;
        Pack();
        CHECK(!IsBroken(copy));
        REQUIRE CHECK(copy.substanceData);
        // The marker stays because a constant input is passed over in the lookup, and being frozen
        // excuses it from the missing check.
        CHECK_EQUAL(kNotLinkedInputIndex, copy.m_Inputs[1].internalIndex);
        CHECK(copy.m_Inputs[0].internalIndex != kNotLinkedInputIndex);
    }

    // A single clone links its graph once and stores the binary in the
    // package; the next single clone of that graph reuses it unlinked.
    TEST_FIXTURE(LinkerFixture, SingleClones_StoreTheLinkedBinary_AndReuseIt)
    {
        for (int clone = 0; clone < 2; ++clone)
        {
            // Drops the clone of the previous round. Two clones packed together would not count as
            // a single one, and the binary would be neither stored nor reused.
            copies.clear();
            ProceduralMaterialData& copy = Add("Rock");
            copy.m_Flags |= ProceduralMaterialData::kFlagClone;
            Pack();
            REQUIRE CHECK(copy.substanceData);
            REQUIRE CHECK(archive->GetArchiveData()->IsCloneDataAvailable("Rock"));
            // Compares addresses, not contents: in both rounds the shared data must use the bytes
            // kept in the package and not a copy.
            CHECK(copy.substanceData->GetBinary() == archive->GetArchiveData()->GetLinkedBinaryData("Rock"));
            CHECK(copy.substanceData->GetHandle() != nullptr);
        }
    }
}
