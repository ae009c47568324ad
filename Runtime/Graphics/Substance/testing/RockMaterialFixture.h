#pragma once
// Test support: the set-up shared by fixtures that drive Rock materials
// through the procedural system. The package is the one BuildRockPackage
// writes.
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <set>
#include <vector>

struct RockMaterialFixture : TestFixtureBase
{
    // Waits out work left by earlier tests, then loads the package asset.
    RockMaterialFixture()
    {
        GetSubstanceSystem().WaitFinished();
        archive = NewTestObject<SubstanceArchive>(true);
        const std::vector<uint8_t> package = BuildRockPackage();
        archive->GetArchiveData()->GetPackageData().assign(package.data(), package.data() + package.size());
        archive->AwakeFromLoad(kAwakeDefault);
    }
    ~RockMaterialFixture() override { GetSubstanceSystem().WaitFinished(); }

    // A Rock material over the archive with the colour input (uid 10)
    // altering the given outputs, and the raw outputs 20 and 21 as textures.
    // Not yet awoken.
    ProceduralMaterial* NewRockMaterial(uint32_t flags, int behavior, const std::set<uint32_t>& altered)
    {
        ProceduralMaterial* material = NewTestObject<ProceduralMaterial>(true);
        material->SetFlags(flags);
        material->SetName("Rock");
        material->SetPrototypeName("Rock");
        material->SetSubstancePackage(archive);
        material->SetLoadingBehavior(behavior);
        SubstanceInput color;
        color.name = "color";
        color.internalType = SubstanceInput::kTypeFloat4;
        color.internalIdentifier = 10;
        color.alteredTexturesUID = altered;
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
        return material;
    }

    SubstanceArchive* archive;
};
