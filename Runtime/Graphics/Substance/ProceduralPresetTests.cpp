/*
 * Runs the value scanner alone on a table of attribute texts, then writes and applies whole
 * presets on a material built by a fixture. Inputs are pushed straight into the material's list,
 * changed through SetPreset and read back through the material's getters, which shows what each
 * line did. The count of queued rebuilds shows that applying a preset asks for one rebuild,
 * however many lines it holds.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralPreset.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    // Gives each test a material named Rock with its flags cleared and no inputs added. The name
    // matters, as it appears in the text that GetPreset is expected to return.
    struct PresetFixture : TestFixtureBase
    {
        PresetFixture()
        {
            GetSubstanceSystem().WaitFinished();
            material = NewTestObject<ProceduralMaterial>(true);
            material->SetFlags(0);
            material->SetName("Rock");
        }
        ~PresetFixture() override { ProceduralMaterial::StopProcessing(true); }

        // The returned reference points into the material's input list. Use it before the next
        // Add, which may move the elements.
        SubstanceInput& Add(const char* name, int internalType)
        {
            SubstanceInput input;
            input.name = name;
            input.internalType = internalType;
            input.flags = 0;
            material->GetInputs().push_back(input);
            return material->GetInputs().back();
        }

        // The uid can stay 0 because SetPreset finds inputs by name and doesn't read it. The line
        // break at the end keeps one element per line.
        static std::string Line(const char* name, int type, const char* value)
        {
            return std::string(" <presetinput identifier=\"") + name + "\" uid=\"0\" type=\"" + std::to_string(type) + "\" value=\"" + value + "\"/>\n";
        }

        static std::string Preset(const std::string& lines)
        {
            return "<sbspresets formatversion=\"1.0\" count=\"1\">\n <sbspreset pkgurl=\"pkg://Rock/Rock\">\n" + lines + " </sbspreset>\n</sbspresets>\n";
        }

        ProceduralMaterial* material;
    };
}

SUITE(ProceduralPresetTests)
{
    TEST(ParseValues_EmptyMiddleValuesCount_ATrailingEmptyOneDoesNot)
    {
        struct Case
        {
            const char* line;
            std::vector<std::string> values;
        };
        // An unclosed value runs to the end of the line. A space before the equals sign, single
        // quotes, or a first match inside novalue all give nothing.
        const Case cases[] = {
            {"value=\"0.5,,1\"", {"0.5", "", "1"}},
            {"value=\"0.5,\"", {"0.5"}},
            {"value=\"\"", {}},
            {"value=\"1,2", {"1", "2"}},
            {"value =\"1\"", {}},
            {"value='1'", {}},
            {"novalue here", {}},
        };
        for (const Case& test : cases)
        {
            // The stale entry shows that the list is emptied even when nothing is parsed.
            std::vector<std::string> values = {"stale"};
            CHECK_EQUAL(test.values.size(), ProceduralPreset_parseValues(values, "value", test.line));
            CHECK(values == test.values);
        }
    }

    TEST_FIXTURE(PresetFixture, WithoutInputs_FourLines)
    {
        const std::string preset = material->GetPreset();
        CHECK_EQUAL(4, int(std::count(preset.begin(), preset.end(), '\n')));
        CHECK_EQUAL("<sbspresets formatversion=\"1.0\" count=\"1\">\n"
                    " <sbspreset pkgurl=\"pkg://Rock/Rock\" description=\"Exported from Norvo\" label=\"norvo\">\n"
                    " </sbspreset>\n"
                    "</sbspresets>\n",
                    preset);
    }

    // Floats are written with six decimals and read back rounded to them.
    TEST_FIXTURE(PresetFixture, RoundTrip_KeepsSixDecimals_AndAMissingMiddleValueReadsAsZero)
    {
        // 0.12345678 is written as 0.123457, which is the value expected back.
        Add("rough", SubstanceInput::kTypeFloat1).value.scalar[0] = 0.12345678f;
        Add("tint", SubstanceInput::kTypeFloat3);
        const std::string written = material->GetPreset();
        // Moves the input away from the written value, so the check below can pass only if
        // SetPreset restored it.
        material->FindSubstanceInput("rough")->value.scalar[0] = 0.9f;
        CHECK(material->SetPreset(written));
        CHECK_EQUAL(0.123457f, material->GetSubstanceFloat("rough"));

        // Type 2 is the three-component float here. The empty middle entry still counts, so the
        // line has the three values the type needs.
        CHECK(material->SetPreset(Preset(Line("tint", 2, "0.5,,1"))));
        const Vector4f tint = material->GetSubstanceVector("tint");
        CHECK_EQUAL(0.5f, tint.x);
        CHECK_EQUAL(0.0f, tint.y);
        CHECK_EQUAL(1.0f, tint.z);
    }

    // Names holding an attribute's key, the size and normal format, images,
    // wrong types and value counts are skipped; the rest applies.
    TEST_FIXTURE(PresetFixture, SkippedLines_LeaveTheirInputs_TheRestApplies)
    {
        Add("mytype", SubstanceInput::kTypeFloat1);
        Add("novalue", SubstanceInput::kTypeFloat1);
        Add("$outputsize", SubstanceInput::kTypeInteger2);
        Add("$normalformat", SubstanceInput::kTypeInteger1);
        Add("mask", SubstanceInput::kTypeImage);
        Add("pair", SubstanceInput::kTypeFloat2);
        Add("plain", SubstanceInput::kTypeFloat1);
        // For mytype the search for type stops inside the name, and for novalue the search for
        // value does. The pair line has five values where two are needed. The first plain line
        // states type 2 for an input of type 0, and the second one matches and sets 0.75.
        const std::string lines = Line("mytype", 0, "0.5") + Line("novalue", 0, "0.5") + Line("$outputsize", 8, "9,9") +
                                  Line("$normalformat", 4, "1") + Line("mask", 5, "") + Line("pair", 1, "1,2,3,4,5") +
                                  Line("plain", 2, "0.5") + Line("plain", 0, "0.75");
        CHECK(material->SetPreset(Preset(lines)));
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("mytype"));
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("novalue"));
        CHECK_EQUAL(0.0f, material->GetSubstanceVector("$outputsize").x);
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("$normalformat"));
        CHECK_EQUAL(0.0f, material->GetSubstanceVector("pair").x);
        CHECK_EQUAL(0.75f, material->GetSubstanceFloat("plain"));
        // Eight lines were read, but the rebuild is queued once, after the loop.
        CHECK_EQUAL(1, material->GetQueuedRebuilds());
    }

    TEST_FIXTURE(PresetFixture, OneLineHoldingTheVersionAndTheEnd_AppliesNothing_ButRebuilds)
    {
        Add("plain", SubstanceInput::kTypeFloat1);
        // The first line already holds the end tag, so the loop never starts and the input on that
        // same line is not read. The version mark is present, so the call still returns true.
        CHECK(material->SetPreset("<sbspresets formatversion=\"1.0\"></sbspreset> <presetinput identifier=\"plain\" type=\"0\" value=\"1\"/>"));
        CHECK_EQUAL(0.0f, material->GetSubstanceFloat("plain"));
        CHECK_EQUAL(1, material->GetQueuedRebuilds());
    }
}
