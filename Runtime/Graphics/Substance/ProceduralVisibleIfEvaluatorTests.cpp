/*
 * Checks how a visibleIf condition decides whether an input is shown, for well-formed text and for
 * text that logs an error. Both tests walk a table of rows and pass each one to Visible, which
 * writes the row's value of a and its condition into the fixture's material before asking. The
 * rows share that one material, so a row can rely only on what Visible sets and on the
 * constructor's fixed inputs.
 */
#include "Runtime/Graphics/Substance/ProceduralVisibleIfEvaluator.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    // Inputs a (float), b (boolean), v (two floats) and the input under
    // test, "shown", whose condition each case sets.
    struct VisibilityFixture : TestFixtureBase
    {
        VisibilityFixture()
        {
            material = NewTestObject<ProceduralMaterial>(true);
            SubstanceInput a;
            a.name = "a";
            a.type = 1;
            SubstanceInput b;
            b.name = "b";
            b.type = 0;
            // Neither 0 nor 1, so the row that reads input.b shows that a boolean counts as true
            // without being exactly 1.
            b.value.scalar[0] = 0.25f;
            SubstanceInput v;
            v.name = "v";
            v.type = 2;
            v.internalType = SubstanceInput::kTypeFloat2;
            SubstanceInput shown;
            shown.name = "shown";
            // The list takes copies, so later changes must go through the material and not through
            // these locals.
            material->GetInputs() = {a, b, v, shown};
        }

        bool Visible(const char* condition, float a)
        {
            material->FindSubstanceInput("a")->value.scalar[0] = a;
            material->FindSubstanceInput("shown")->visibleIf = condition;
            return IsProceduralInputVisible(*material, "shown");
        }

        ProceduralMaterial* material;
    };
}

SUITE(ProceduralVisibleIfEvaluatorTests)
{
    TEST_FIXTURE(VisibilityFixture, Expressions_ReadInputsOperatorsAndLiterals)
    {
        struct Case
        {
            const char* condition;
            float a;
            bool visible;
        };
        // Some rows pin down a rule through a result that another reading would change. 2 - 1 - 1
        // is 0 grouped from the left but 2 from the right, and 1 + 2 * 3 is 7 only when the
        // product comes first. Dividing 1 by 0 must give something above 1000, as floating-point
        // infinity is.
        const Case cases[] = {
            {"", 0.0f, true},
            {"input.a", 0.0f, false},
            {"input.a", 0.25f, true},
            {"input[\"a\"]", 0.25f, true},
            {"input.a.x", 0.0f, false},
            // A boolean input is true for any value but 0.
            {"input.b", 0.0f, true},
            {"1 + 2 * 3 == 7", 0.0f, true},
            {"2 - 1 - 1 == 0", 0.0f, true},
            {"-input.a < 0", 0.25f, true},
            {"+true == 1", 0.0f, true},
            {"input.missing", 0.0f, true},
            {"!input.missing", 0.0f, false},
            {"(input.a > 0.5 || input.v.y >= 0) && !(input.a != 0.75)", 0.75f, true},
            {"[input.a <= 0.5] && input.b", 0.75f, false},
            {"input.a / 0 > 1000", 1.0f, true},
            {"5", 0.0f, true},
            {"0", 0.0f, false},
            {"false", 0.0f, false},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.visible, Visible(test.condition, test.a));
        CHECK(IsProceduralInputVisible(*material, "none"));
    }

    TEST_FIXTURE(VisibilityFixture, Errors_AreLogged_EvaluationStopsOrShowsTheInput)
    {
        struct Case
        {
            const char* condition;
            float a;
            const char* message;
            bool visible;
        };
        // The stray-text message ends with the unread remainder. For input.a = 1 that is
        // everything after input.a, and the value 0 already read hides the input. For input["a
        // nothing was read, so the whole text is quoted and the input stays shown.
        const Case cases[] = {
            {"input.v.w > 0", 0.0f, "ProceduralInput VisibleIf evaluator error: component w does not exist for input v.", true},
            // What was read before the stray text still counts.
            {"input.a = 1", 0.0f, "ProceduralInput VisibleIf evaluator error: unrecognized token at the end of the visibleIf expression:  = 1", false},
            {"input[\"a", 0.0f, "ProceduralInput VisibleIf evaluator error: unrecognized token at the end of the visibleIf expression: input[\"a", true},
            {"input.a)", 0.0f, "ProceduralInput VisibleIf evaluator error: mismatched parentheses.", true},
            {"input.a input.b", 0.0f, "ProceduralInput VisibleIf evaluator error: too many operands left in the stack at the end of RPN evaluation.", true},
            {"&&", 0.0f, "ProceduralInput VisibleIf evaluator error: not enough operands during RPN evaluation.", true},
            {"!!input.a", 0.0f, "ProceduralInput VisibleIf evaluator error: not enough operands during RPN evaluation.", true},
            {"(input.a", 0.0f, "ProceduralInput VisibleIf evaluator error: mismatched parentheses.", true},
            {"input.a && (input.b || (input.a", 0.0f, "ProceduralInput VisibleIf evaluator error: mismatched parentheses.", true},
        };
        for (const Case& test : cases)
        {
            // Must come before Visible, because the evaluation inside it is what logs the error.
            ExpectLogMessageTriggeredByTest(LogType_Error, test.message);
            CHECK_EQUAL(test.visible, Visible(test.condition, test.a));
        }
    }
}
