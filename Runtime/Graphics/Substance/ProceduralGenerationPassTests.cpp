#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <map>
#include <set>

namespace
{
    // A Rock material linked and generated once by the procedural system;
    // the pass then runs on copies of its record while the worker is idle.
    struct GenerationPassFixture : TestFixtureBase
    {
        GenerationPassFixture()
        {
            GetSubstanceSystem().WaitFinished();
            archive = NewTestObject<SubstanceArchive>(true);
            const std::vector<uint8_t> package = BuildRockPackage();
            archive->GetArchiveData()->GetPackageData().assign(package.data(), package.data() + package.size());
            archive->AwakeFromLoad(kAwakeDefault);
            material = NewTestObject<ProceduralMaterial>(true);
            material->SetFlags(0);
            material->SetName("Rock");
            material->SetPrototypeName("Rock");
            material->SetSubstancePackage(archive);
            material->SetLoadingBehavior(ProceduralMaterial::kGenerate);
            SubstanceInput color;
            color.name = "color";
            color.internalType = SubstanceInput::kTypeFloat4;
            color.internalIdentifier = 10;
            color.alteredTexturesUID = {20};
            material->GetInputs() = {color};
            const uint32_t uids[] = {20, 21};
            for (uint32_t uid : uids)
            {
                ProceduralTexture* texture = NewTestObject<ProceduralTexture>(true);
                ProceduralTextureData output;
                output.substanceUID = uid;
                output.format = 1;
                material->AddTexture(*texture, output);
            }
            material->AwakeFromLoad(kAwakeDefault);
            GetSubstanceSystem().WaitFinished(*material);
            copy.CopyFromMaterial(*material);
        }
        ~GenerationPassFixture() override { GetSubstanceSystem().WaitFinished(); }

        std::set<uint32_t> Requested() const
        {
            std::set<uint32_t> uids;
            for (const auto& entry : GetSubstanceSystem().GetOutputsByUID())
                uids.insert(entry.second.substanceUID);
            return uids;
        }

        SubstanceArchive* archive;
        ProceduralMaterial* material;
        ProceduralMaterialData copy;
        std::map<int, SubstanceTexture_> outputs;
    };
}

SUITE(ProceduralGenerationPassTests)
{
    TEST_FIXTURE(GenerationPassFixture, NothingChanged_EverythingGenerated_NotReadable_ComputesNothing)
    {
        REQUIRE CHECK(copy.substanceData);
        CHECK(copy.textureData[0].generated && copy.textureData[1].generated);
        CHECK_EQUAL(0u, copy.m_Inputs[0].flags & (SubstanceInput::kFlagChanged | SubstanceInput::kFlagApply));
        CHECK(!copy.ProcessTextures(outputs));
        CHECK(Requested().empty());
    }

    // Which outputs a pass requests: those a changed or reapplied input
    // alters, those not generated yet, every one of a readable material;
    // the hint pass clears the input's marks.
    TEST_FIXTURE(GenerationPassFixture, Requests_TheAlteredAndTheMissingOutputs_EveryOneWhenReadable)
    {
        struct Case
        {
            uint32_t inputFlags;
            bool firstGenerated;
            bool readable;
            std::set<uint32_t> requested;
        };
        const Case cases[] = {
            {SubstanceInput::kFlagChanged, true, false, {20}},
            {SubstanceInput::kFlagApply, true, false, {20}},
            {0, false, false, {20}},
            {0, true, true, {20, 21}},
        };
        for (const Case& test : cases)
        {
            ProceduralMaterialData pass;
            pass.CopyFromData(copy);
            pass.m_Inputs[0].flags = test.inputFlags;
            pass.textureData[0].generated = test.firstGenerated;
            if (test.readable)
                pass.m_Flags |= ProceduralMaterialData::kFlagReadable;
            CHECK(pass.ProcessTextures(outputs));
            CHECK(Requested() == test.requested);
            CHECK_EQUAL(0u, pass.m_Inputs[0].flags);
        }
    }

    TEST_FIXTURE(GenerationPassFixture, ABrokenCopy_ReturnsAtOnce)
    {
        copy.m_Flags |= ProceduralMaterialData::kFlagBroken;
        copy.m_Inputs[0].flags = SubstanceInput::kFlagChanged;
        CHECK(copy.ProcessTextures(outputs));
        CHECK_EQUAL(uint32_t(SubstanceInput::kFlagChanged), copy.m_Inputs[0].flags);
    }
}
