/*
 * Checks which outputs a generation pass requests, by running ProcessTextures directly on copies
 * of a record that the procedural system has already generated. Each test sets flags on a copy,
 * runs the pass and reads the requests back from the system's map of outputs by UID. That map is
 * shared with the worker, so the fixture waits for the material to finish before anything is
 * copied or run.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Graphics/Substance/testing/RockMaterialFixture.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <map>
#include <set>

namespace
{
    // A Rock material linked and generated once by the procedural system;
    // the pass then runs on copies of its record while the worker is idle.
    struct GenerationPassFixture : RockMaterialFixture
    {
        GenerationPassFixture()
        {
            // Flags of 0 leave the material not readable, so a pass has no standing reason to
            // request outputs. The copy is taken after the wait, when its textures are already
            // marked as generated.
            material = NewRockMaterial(0, ProceduralMaterial::kGenerate, {20});
            material->AwakeFromLoad(kAwakeDefault);
            GetSubstanceSystem().WaitFinished(*material);
            copy.CopyFromMaterial(*material);
        }
        ~GenerationPassFixture() override { GetSubstanceSystem().WaitFinished(); }

        // The map is keyed by shuffled UID, so the plain UIDs are taken from its values to compare
        // with 20 and 21.
        std::set<uint32_t> Requested() const
        {
            std::set<uint32_t> uids;
            for (const auto& entry : GetSubstanceSystem().GetOutputsByUID())
                uids.insert(entry.second.substanceUID);
            return uids;
        }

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
        // Either mark on the input requests output 20 but not 21. In the third case no input is
        // marked and 20 is requested because it is missing; in the last one nothing changed, yet
        // readable asks for both.
        const Case cases[] = {
            {SubstanceInput::kFlagChanged, true, false, {20}},
            {SubstanceInput::kFlagApply, true, false, {20}},
            {0, false, false, {20}},
            {0, true, true, {20, 21}},
        };
        for (const Case& test : cases)
        {
            // A new copy for each case, since a pass clears the marks it acts on.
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
        // True does not mean that anything was computed: the pass returns before ApplyInputs,
        // which is why the changed mark is still there below.
        CHECK(copy.ProcessTextures(outputs));
        CHECK_EQUAL(uint32_t(SubstanceInput::kFlagChanged), copy.m_Inputs[0].flags);
    }
}
