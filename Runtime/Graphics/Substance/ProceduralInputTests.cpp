/*
 * Checks what the setters of a procedural material store, which marks they leave on its inputs and
 * when they queue the material for a new link. Most tests build the inputs by hand on an unlinked
 * material, set values by name and read back values and flags; the last one adds a real package
 * and archive data. The procedural system's queue is shared by all tests, so the fixture drains it
 * before and after each one, and the relinking test empties it again for each case.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

#include <string>

namespace
{
    // The value, the identifiers and the enum items keep the defaults of SubstanceInput; a test
    // that needs others sets them on the result.
    SubstanceInput MakeInput(const char* name, int internalType, uint32_t flags = 0, float minimum = 0.0f, float maximum = 0.0f)
    {
        SubstanceInput input;
        input.name = name;
        input.internalType = internalType;
        input.flags = flags;
        input.minimum = minimum;
        input.maximum = maximum;
        return input;
    }

    // A material that is neither broken nor linked, over the given inputs;
    // the procedural system's queue starts and ends empty.
    struct InputFixture : TestFixtureBase
    {
        // The wait comes first, so that work queued earlier is done before the new material
        // exists. The name is part of the error text that one test expects.
        InputFixture()
        {
            GetSubstanceSystem().WaitFinished();
            material = NewTestObject<ProceduralMaterial>(true);
            material->SetFlags(0);
            material->SetName("Rock");
        }
        ~InputFixture() override
        {
            // A setter may have queued the material, so the queue is stopped before the next test
            // starts.
            ProceduralMaterial::StopProcessing(true);
        }

        // The lookup result is used unchecked, so the name must be one of the material's inputs.
        uint32_t FlagsOf(const char* name) const { return material->FindSubstanceInput(name)->flags; }

        ProceduralMaterial* material;
    };
}

SUITE(ProceduralInputTests)
{
    TEST_FIXTURE(InputFixture, SetFloat_ClampsRangedInputs_RoundsIntegers_KeepsPlainFloats)
    {
        material->GetInputs() = {MakeInput("rangedInt", SubstanceInput::kTypeInteger1, SubstanceInput::kFlagHasRange, 0.0f, 10.0f),
                                 MakeInput("plainInt", SubstanceInput::kTypeInteger1),
                                 MakeInput("plainFloat", SubstanceInput::kTypeFloat1),
                                 MakeInput("rangedFloat", SubstanceInput::kTypeFloat1, SubstanceInput::kFlagHasRange, 0.2f, 0.8f)};
        struct Case
        {
            const char* input;
            float set;
            float stored;
        };
        // The expected integers agree with adding 0.5 and truncating toward zero: 3.4 becomes 3.9
        // and then 3, 3.5 becomes 4, and -1.7 becomes -1.2 and then -1, not -2. With a range the
        // result also stays inside it, so 10.6 is stored as 10. A float such as 2.5 is kept
        // unrounded.
        const Case cases[] = {
            {"rangedInt", 10.6f, 10.0f}, {"rangedInt", 3.4f, 3.0f},   {"rangedInt", 3.5f, 4.0f},     {"rangedInt", -0.7f, 0.0f},
            {"plainInt", 2.5f, 3.0f},    {"plainInt", -1.7f, -1.0f},  {"plainFloat", 2.5f, 2.5f},    {"rangedFloat", 1.5f, 0.8f},
            {"rangedFloat", -1.0f, 0.2f},
            // Beyond what an integer holds, and no number at all.
            {"plainInt", 3e9f, 2147483648.0f}, {"plainInt", -3e9f, -2147483648.0f}, {"plainInt", std::nanf(""), 0.0f},
            {"rangedInt", 3e9f, 10.0f},
        };
        for (const Case& test : cases)
        {
            material->SetSubstanceFloat(test.input, test.set);
            // The comparison is exact, so a clamped float must equal the bound itself, such as
            // 0.8f for 1.5f.
            CHECK_EQUAL(test.stored, material->GetSubstanceFloat(test.input));
        }
    }

    TEST_FIXTURE(InputFixture, Enumeration_StoresListedValues_FallsBackToTheFirstItem_IgnoresIndexesOutside)
    {
        // The items' values 1, 5 and 9 differ from their indexes 0, 1 and 2, so a mix-up of value
        // and index would show.
        SubstanceInput choice = MakeInput("pattern", SubstanceInput::kTypeInteger1);
        choice.type = SubstanceInput::kPropertyEnum;
        choice.enumValues = {{1, "One"}, {5, "Five"}, {9, "Nine"}};
        SubstanceInput empty = choice;
        empty.name = "empty";
        empty.enumValues.clear();
        material->GetInputs() = {choice, empty, MakeInput("number", SubstanceInput::kTypeFloat1)};

        // 5.9 truncates to a listed value, so it is stored as it is.
        material->SetSubstanceFloat("pattern", 5.9f);
        CHECK_EQUAL(5.9f, material->GetSubstanceFloat("pattern"));
        // The getter returns the index of the item, not its value: 5.9 truncates to 5, which is
        // the item at index 1.
        CHECK_EQUAL(1, material->GetSubstanceEnum("pattern"));
        // 7 is not listed, so the value of the first item, 1, is stored and the index becomes 0.
        material->SetSubstanceFloat("pattern", 7.0f);
        CHECK_EQUAL(1.0f, material->GetSubstanceFloat("pattern"));
        CHECK_EQUAL(0, material->GetSubstanceEnum("pattern"));
        material->SetSubstanceEnum("pattern", 2);
        CHECK_EQUAL(9.0f, material->GetSubstanceFloat("pattern"));
        // The last index is 2, so 3 is ignored and the 9 from the call before remains.
        material->SetSubstanceEnum("pattern", 3);
        CHECK_EQUAL(9.0f, material->GetSubstanceFloat("pattern"));

        // With no items there is no index to return, and the answer is -1. Asking a float input
        // for a texture gives null.
        CHECK_EQUAL(-1, material->GetSubstanceEnum("empty"));
        CHECK(material->GetSubstanceTexture("number") == nullptr);
    }

    // Only the components the input's type has are compared and stored; an
    // equal value is not marked again, a texture always is.
    TEST_FIXTURE(InputFixture, ChangedMark_OnlyForADifferentValue_AlwaysForATexture_AndTheCacheNoLongerMatches)
    {
        SubstanceInput image = MakeInput("mask", SubstanceInput::kTypeImage);
        image.type = SubstanceInput::kPropertyTexture;
        material->GetInputs() = {MakeInput("colour", SubstanceInput::kTypeFloat3), image};
        // An image input keeps its texture in the entry of textureInputs at its position among the
        // image inputs, so one image needs one entry.
        material->GetProceduralData().textureInputs.resize(1);
        // A three-component input has no use for the fourth scalar. The 7 placed there shows
        // whether a set writes past the type's components.
        material->FindSubstanceInput("colour")->value.scalar[3] = 7.0f;
        material->SetLoadingBehavior(ProceduralMaterial::kCache);

        // A single float fills the first component and sets the others of the type to zero, giving
        // 0.5, 0, 0 with the 7 left in place.
        material->SetSubstanceFloat("colour", 0.5f);
        const Vector4f stored = material->GetSubstanceVector("colour");
        CHECK_EQUAL(0.5f, stored.x);
        CHECK_EQUAL(0.0f, stored.y);
        CHECK_EQUAL(0.0f, stored.z);
        CHECK_EQUAL(7.0f, stored.w);
        CHECK_EQUAL(uint32_t(SubstanceInput::kFlagChanged), FlagsOf("colour"));
        CHECK((material->GetFlags() & ProceduralMaterialData::kFlagChangedSinceCache) != 0);

        // The mark is removed by hand, so that a mark found after the second, equal set could only
        // come from that set.
        material->FindSubstanceInput("colour")->flags = 0;
        material->SetSubstanceFloat("colour", 0.5f);
        CHECK_EQUAL(0u, FlagsOf("colour"));

        Texture2D* texture = NewTestObject<Texture2D>(true);
        // The second round sets the texture that is already there and still expects the mark,
        // unlike the float above.
        for (int time = 0; time < 2; ++time)
        {
            material->FindSubstanceInput("mask")->flags = 0;
            material->SetSubstanceTexture("mask", texture);
            CHECK_EQUAL(uint32_t(SubstanceInput::kFlagChanged), FlagsOf("mask"));
            CHECK(material->GetSubstanceTexture("mask") == texture);
            CHECK_EQUAL(texture->GetInstanceID(), material->GetProceduralData().textureInputs[0].textureID);
        }
        CHECK(material->HasNonVoidImageInput());
        // Null is a valid value: it resets the stored ID to 0, and the input no longer counts as a
        // filled image.
        material->SetSubstanceTexture("mask", nullptr);
        CHECK_EQUAL(0, material->GetProceduralData().textureInputs[0].textureID);
        CHECK(!material->HasNonVoidImageInput());

        // Without a texture input of its own the input takes nothing.
        material->GetProceduralData().textureInputs.clear();
        material->SetSubstanceTexture("mask", texture);
        CHECK(material->GetSubstanceTexture("mask") == nullptr);
    }

    TEST_FIXTURE(InputFixture, AnInputWithoutComponents_IsRefusedWithAnError_AndKeepsItsValue)
    {
        material->GetInputs() = {MakeInput("label", SubstanceInput::kTypeString)};
        // The expectation has to be registered before the call that logs the error. The 6 in the
        // text is the number of kTypeString.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Procedural input label of material Rock has no value of its own type 6 and was not set");
        material->SetSubstanceFloat("label", 3.0f);
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("label"));
        CHECK_EQUAL(0u, FlagsOf("label"));
    }

    // Size and seed frozen into the link: setting either, even to its
    // current value, drops the link and asks for a new one; a package that
    // no longer resolves leaves no archive data behind.
    TEST_FIXTURE(InputFixture, SizeOrSeedOfAFrozenLink_DropsTheLinkAndRelinks)
    {
        // Builds a package with a seed and an ordinary input, then sets one of them to its own
        // current value in each case. Since an equal value is otherwise not marked, a dropped link
        // can only be due to the input being a frozen one.
        SubstanceArchive* archive = NewTestObject<SubstanceArchive>(true);
        const std::vector<uint8_t> package =
            ProceduralPackageBuilder().AddGraph("Rock").AddInput("$randomseed", 1, 4).AddInput("other", 2, 0).AddOutput("Diffuse", 20).Build();
        archive->GetArchiveData()->GetPackageData().assign(package.data(), package.data() + package.size());
        archive->AwakeFromLoad(kAwakeDefault);
        SubstanceInput seed = MakeInput("$randomseed", SubstanceInput::kTypeInteger1);
        seed.value.scalar[0] = 4.0f;
        // The identifiers 1 and 2 repeat the numbers given to AddInput for the same names.
        seed.internalIdentifier = 1;
        SubstanceInput other = MakeInput("other", SubstanceInput::kTypeFloat1);
        other.internalIdentifier = 2;
        material->GetInputs() = {seed, other};
        material->SetLoadingBehavior(ProceduralMaterial::kGenerate);

        struct Case
        {
            bool packageResolves;
            const char* input;
            bool relinks;
        };
        // The seed relinks with and without a package, while the ordinary input leaves the frozen
        // link as it is.
        const Case cases[] = {{true, "$randomseed", true}, {true, "other", false}, {false, "$randomseed", true}};
        for (const Case& test : cases)
        {
            // Empties the queue, so that the length of 1 checked below comes from this case alone.
            ProceduralMaterial::StopProcessing(true);
            material->SetSubstancePackage(test.packageResolves ? archive : nullptr);
            // Earlier cases may have dropped the flag and the archive data, so both are put back
            // to make the material look linked again.
            material->SetFlags(ProceduralMaterialData::kFlagConstantSizeAndSeed);
            material->GetProceduralData().SetArchiveData(archive->GetArchiveData());
            material->FindSubstanceInput(test.input)->flags = 0;
            material->SetSubstanceFloat(test.input, material->GetSubstanceFloat(test.input));
            CHECK_EQUAL(test.relinks, (material->GetFlags() & ProceduralMaterialData::kFlagConstantSizeAndSeed) == 0);
            if (!test.relinks)
                continue;
            // The seed was set, yet the other input carries the apply mark: a new link has to be
            // given the values of the remaining inputs too.
            CHECK_EQUAL(uint32_t(SubstanceInput::kFlagApply), material->FindSubstanceInput("other")->flags);
            CHECK_EQUAL(test.packageResolves, material->GetProceduralData().archiveData.get() == archive->GetArchiveData());
            // The line above would also pass for a different archive; this one requires that no
            // data at all is held when the package is gone.
            CHECK_EQUAL(test.packageResolves, bool(material->GetProceduralData().archiveData));
            // The request for a new link is queued once, even when there is no package to resolve.
            CHECK_EQUAL(1u, GetSubstanceSystem().GetQueueLength());
        }
    }
}
