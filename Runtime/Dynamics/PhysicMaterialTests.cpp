/*
 * Pins down what a new material holds and what its setters accept, reject and report. Each test
 * makes its own material, so none depends on another. Plain values and the limits of a range have
 * to come back as set, while values outside it have to log an error and end on the nearest limit:
 * bounciness runs from 0 to 1, and the two frictions have only a lower limit. The fixture supplies
 * the comparison tolerance and the extreme floats used for those limits.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <limits>
#include <string>

namespace
{
    struct PhysicMaterialFixture : TestFixtureBase
    {
        // Members are initialised in the order they are declared, not the order written here, so
        // largestValue has to stay declared above smallestValue, which is computed from it.
        PhysicMaterialFixture()
            : tolerance(0.000001f), largestValue(std::numeric_limits<float>::max()), smallestValue(-largestValue)
        {}

        // The value as the message prints it ("%f").
        std::string ExpectedText(const char* fixedPart) const
        {
            // std::to_string formats a double as "%f" does, with six decimals and no exponent, so
            // the lowest float is written out in full. The text fits only tests that pass
            // smallestValue to the setter.
            return fixedPart + std::to_string(double(smallestValue));
        }

        // An absolute margin, suited to values around 0 to 1; at the largest float neighbouring
        // values lie much further apart than this.
        float tolerance;
        float largestValue;
        float smallestValue;
    };
}

SUITE(PhysicMaterialTests)
{
    TEST_FIXTURE(PhysicMaterialFixture, PhysicMaterial_DefaultValues)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        CHECK_EQUAL("", material->GetName());
        CHECK_CLOSE(0.0f, material->GetBounciness(), tolerance);
        CHECK_EQUAL(0, material->GetBounceCombine());
        CHECK_CLOSE(0.6f, material->GetDynamicFriction(), tolerance);
        CHECK_EQUAL(0, material->GetFrictionCombine());
        CHECK_CLOSE(0.6f, material->GetStaticFriction(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetName_WithValidValue_ChangesName)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetName("NewPhysicMaterial");
        CHECK_EQUAL("NewPhysicMaterial", material->GetName());
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetBounciness_WithValidValue_ChangesBounciness)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetBounciness(0.42f);
        CHECK_CLOSE(0.42f, material->GetBounciness(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetBounceCombine_WithValidValue_ChangesBounceCombine)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        // Script mode 1 is multiply, which is stored as 2 in layer order. The getter maps 2 back
        // to 1, so the check covers the round trip through the table.
        material->SetBounceCombine(1);
        CHECK_EQUAL(1, material->GetBounceCombine());
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetDynamicFriction_WithValidValue_ChangesDynamicFriction)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetDynamicFriction(0.42f);
        CHECK_CLOSE(0.42f, material->GetDynamicFriction(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetFrictionCombine_WithValidValue_ChangesFrictionCombine)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        // The friction mode makes the same trip from 1 to 2 and back as the bounce mode, on its
        // own field.
        material->SetFrictionCombine(1);
        CHECK_EQUAL(1, material->GetFrictionCombine());
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetStaticFriction_WithValidValue_ChangesStaticFriction)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetStaticFriction(0.42f);
        CHECK_CLOSE(0.42f, material->GetStaticFriction(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetBounciness_CanSetUpperLimit)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        // The limit itself belongs to the range, so 1 has to be kept as it is.
        material->SetBounciness(1.0f);
        CHECK_CLOSE(1.0f, material->GetBounciness(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetDynamicFriction_CanSetUpperLimit)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetDynamicFriction(largestValue);
        // Compared exactly, as friction has no upper limit and the setter must hand the largest
        // float through unchanged.
        CHECK_EQUAL(largestValue, material->GetDynamicFriction());
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetStaticFriction_CanSetUpperLimit)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetStaticFriction(largestValue);
        CHECK_EQUAL(largestValue, material->GetStaticFriction());
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetBounciness_CanSetLowerLimit)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetBounciness(0.0f);
        CHECK_CLOSE(0.0f, material->GetBounciness(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetDynamicFriction_CanSetLowerLimit)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        // Zero is a valid friction; only values below it are an error.
        material->SetDynamicFriction(0.0f);
        CHECK_CLOSE(0.0f, material->GetDynamicFriction(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetStaticFriction_CanSetLowerLimit)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        material->SetStaticFriction(0.0f);
        CHECK_CLOSE(0.0f, material->GetStaticFriction(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetBounciness_WithNegativeValue_ReturnsErrorMessage)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        const std::string expected = ExpectedText("Physics material  cannot have bounciness = ");
        // The expectation has to stand before the setter runs, because the setter logs during the
        // call.
        ExpectLogMessageTriggeredByTest(LogType_Error, expected.c_str());
        material->SetBounciness(smallestValue);
        CHECK_CLOSE(0.0f, material->GetBounciness(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetBounciness_WithValueExceedingUpperBound_ReturnsErrorMessage)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Physics material  cannot have bounciness = 1.000042");
        // The value lies 0.000042 above the limit, 42 times the tolerance, so the check against 1
        // fails if it is stored unclamped.
        material->SetBounciness(1.000042f);
        CHECK_CLOSE(1.0f, material->GetBounciness(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetDynamicFriction_WithNegativeValue_ReturnsErrorMessage)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        const std::string expected = ExpectedText("Physics material  cannot have dynamicFriction = ");
        ExpectLogMessageTriggeredByTest(LogType_Error, expected.c_str());
        // A new material has 0.6 here, so the check tells a friction set to 0 from one where the
        // bad value was merely ignored.
        material->SetDynamicFriction(smallestValue);
        CHECK_CLOSE(0.0f, material->GetDynamicFriction(), tolerance);
    }

    TEST_FIXTURE(PhysicMaterialFixture, SetStaticFriction_WithNegativeValue_ReturnsErrorMessage)
    {
        PhysicMaterial* material = NewTestObject<PhysicMaterial>(true);
        const std::string expected = ExpectedText("Physics material  cannot have staticFriction = ");
        ExpectLogMessageTriggeredByTest(LogType_Error, expected.c_str());
        // Static friction starts at 0.6 as well, so ending at 0 shows that the setter wrote the
        // limit.
        material->SetStaticFriction(smallestValue);
        CHECK_CLOSE(0.0f, material->GetStaticFriction(), tolerance);
    }
}
