/*
 * Calls the math functions from managed code through a probe class and checks the text that comes
 * back. Floats travel as the decimal value of their bit patterns, so results can be compared
 * exactly, down to the sign of zero. Where rounding may differ, the text is parsed back into
 * floats and compared within a tolerance instead. Several probes return the results of related
 * calls in one string, so the order of the expected values matters.
 */
#include "Runtime/Bindings/ScriptProbeCall.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <bit>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // Adds to the script frame a callable bound to the probe class, so that a test names only the
    // scenario and its arguments.
    struct MathFixture : scriptframetest::ScriptFrameFixture
    {
        ScriptProbeCall Run{"MathProbe"};
    };

    using scriptprobe::Bits;

    // The floats of a probe's text (bit patterns), skipping "|" separators.
    std::vector<float> Floats(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<float> values;
        // Each remaining word must be an integer, since stoll throws on text such as "True";
        // probes that return booleans are compared as strings. Parsing in 64 bits and then
        // narrowing accepts a pattern written signed or unsigned: 1065353216 becomes 1.0.
        for (std::string word; in >> word;)
            if (word != "|")
                values.push_back(std::bit_cast<float>((int32_t)std::stoll(word)));
        return values;
    }

    void CheckClose(std::initializer_list<float> expected, const std::vector<float>& actual, size_t offset = 0)
    {
        // The offset lets a test check a slice, such as one matrix column. Values past the
        // expected list are ignored, so tests that care about the length check it themselves.
        size_t i = offset;
        for (float value : expected)
        {
            // A failed CHECK records the failure and carries on, so the if below is still needed
            // to avoid reading past the end.
            CHECK(i < actual.size());
            if (i < actual.size())
                CHECK_CLOSE(value, actual[i], 1e-5f);
            ++i;
        }
    }
}

SUITE(MathBindingsTests)
{
    TEST_FIXTURE(MathFixture, Quaternion_AxisAngleInverseAndLookRotation)
    {
        // The axis has length 2 and must be normalised: y is the sine of 45 degrees, not twice
        // that.
        CHECK_EQUAL(Bits({0.0f, 0.70710677f, 0.0f, 0.70710677f}), Run("AngleAxis", 90.0f, Vector3f(0, 2, 0)));
        CHECK_EQUAL(Bits({0.0f, 0.0f, 0.0f, 1.0f}), Run("AngleAxis", 90.0f, Vector3f(0, 0, 0)));
        // The conjugate, not the true inverse of a non-unit quaternion.
        CHECK_EQUAL(Bits({-0.0f, -0.0f, -0.0f, 2.0f}), Run("Inverse", Quaternionf(0, 0, 0, 2)));

        // Announced before the call that logs it, so that the message counts as expected.
        ExpectLogMessageTriggeredByTest(LogType_Log, "Look rotation viewing vector is zero");
        CHECK_EQUAL(Bits({0.0f, 0.0f, 0.0f, 1.0f}), Run("LookRotation", Vector3f(0, 0, 0), Vector3f(0, 1, 0)));
        // Forward along the up hint: the plain rotation from +Z onto forward.
        CheckClose({-0.70710677f, 0.0f, 0.0f, 0.70710677f}, Floats(Run("LookRotation", Vector3f(0, 3, 0), Vector3f(0, 1, 0))));
        // Turning +Z onto +X is 90 degrees about Y, hence equal y and w.
        CheckClose({0.0f, 0.70710677f, 0.0f, 0.70710677f}, Floats(Run("LookRotation", Vector3f(1, 0, 0), Vector3f(0, 1, 0))));

        // Axis and angle of a rotation; a zero quaternion reads as the identity.
        CheckClose({0.0f, 1.0f, 0.0f, 57.29578f}, Floats(Run("AxisAngle", Quaternionf(0, std::sin(0.5f), 0, std::cos(0.5f)))));
        // Normalising gives the identity, and an angle of zero then reports the X axis.
        CHECK_EQUAL(Bits({1.0f, 0.0f, 0.0f, 0.0f}), Run("AxisAngle", Quaternionf(0, 0, 0, 0)));
    }

    TEST_FIXTURE(MathFixture, Quaternion_LerpTakesTheShortWayAndNormalises)
    {
        const Quaternionf a(0, 0, 0, 1), b(0, 0.6f, 0, 0.8f);
        // Clamped t = 2 is b; unclamped it is the normalised 2b - a.
        const std::vector<float> far = Floats(Run("Lerp", a, b, 2.0f));
        // The first four values are the clamped result, the last four the unclamped one: (0, 1.2,
        // 0, 0.6) divided by its length 1.3416.
        CheckClose({0.0f, 0.6f, 0.0f, 0.8f, 0.0f, 0.8944272f, 0.0f, 0.4472136f}, far);
        // b and -b are one rotation: the blend goes toward whichever is nearer a.
        CheckClose({0.0f, 0.6f, 0.0f, 0.8f}, Floats(Run("Lerp", a, Quaternionf(0, -0.6f, 0, -0.8f), 1.0f)));

        // Inside 0 to 1 the clamped and unclamped forms agree, so the same vector appears twice.
        CheckClose({0.70710677f, 0.70710677f, 0.0f, 0.70710677f, 0.70710677f, 0.0f}, Floats(Run("Slerp", Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0.5f)));
        // Clamped t = 2 stops at b; unclamped it turns on to the far side.
        CheckClose({0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f}, Floats(Run("Slerp", Vector3f(1, 0, 0), Vector3f(0, 1, 0), 2.0f)));
        // The first vector is only scaled to length 1. The second loses its part along the first,
        // so (1, 1, 0) becomes (0, 1, 0).
        CheckClose({1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}, Floats(Run("OrthoNormalize", Vector3f(2, 0, 0), Vector3f(1, 1, 0))));
    }

    TEST_FIXTURE(MathFixture, Quaternion_EulerOrderIsZThenXThenY)
    {
        // Turns degrees into half angles in radians, as quaternion components are built from half
        // angles: pi / 360 per degree.
        const float h = 3.14159265f / 360.0f;
        const float sx = std::sin(30 * h), cx = std::cos(30 * h), sy = std::sin(20 * h), cy = std::cos(20 * h);
        // Y·X for the degrees (30, 20, 0); the round trip gives them back.
        const std::vector<float> values = Floats(Run("EulerRoundTrip", Vector3f(30.0f, 20.0f, 0.0f)));
        CheckClose({cy * sx, sy * cx, -sy * sx, cy * cx}, values);
        // Four quaternion components and three angles. The angles are in degrees and have been
        // through trigonometry both ways, so they get a wider tolerance.
        CHECK_EQUAL(7u, values.size());
        if (values.size() == 7)
        {
            CHECK_CLOSE(30.0f, values[4], 1e-3f);
            CHECK_CLOSE(20.0f, values[5], 1e-3f);
            CHECK_CLOSE(0.0f, values[6], 1e-3f);
        }
    }

    TEST_FIXTURE(MathFixture, Matrix4x4_InverseIdentityAndStructAddress)
    {
        const std::string zeros = Bits({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // A singular matrix must report failure and still leave zeros, not a partly computed
        // inverse.
        CHECK_EQUAL("False " + zeros + " | " + zeros, Run("Matrix", "zero row"));

        // TRS(p, 90° about z, 2): the inverse takes p back to the origin.
        const std::vector<float> inverse = Floats(Run("Matrix", "trs inverse"));
        CHECK_EQUAL(17u, inverse.size());
        // Elements 12 to 15 are the translation column. With p = (1, 2, 3), turning back by 90
        // degrees gives (2, -1, 3); halving for the scale and negating gives (-1, 0.5, -1.5).
        CheckClose({-1.0f, 0.5f, -1.5f, 1.0f}, inverse, 12);
        // The last value is the determinant: a scale of 2 on three axes gives 2 * 2 * 2, and the
        // rotation adds nothing.
        CHECK_CLOSE(8.0f, inverse[16], 1e-4f);

        // The getter reads the struct through its address: a wrong passing
        // convention would read garbage here.
        CHECK_EQUAL("True True False False", Run("Matrix", "identity"));
    }

    TEST_FIXTURE(MathFixture, Bounds_ContainsDistanceClosestPointAndRay)
    {
        struct Case
        {
            Vector3f point, direction;
            std::string expected;
        };
        // Expected text holds the contains flag, squared distance, closest point, ray hit and ray
        // distance. The box reaches from -1 to 1, and the second row shows that a point on its
        // face counts as inside.
        const Case cases[] = {
            {{0.5f, 0, 0}, {1, 0, 0}, "True " + Bits({0.0f, 0.5f, 0.0f, 0.0f}) + " True " + Bits(-1.5f)},
            {{1, 0, 0}, {0, 1, 0}, "True " + Bits({0.0f, 1.0f, 0.0f, 0.0f}) + " True " + Bits(-1.0f)},
            {{3, 0, 0}, {-1, 0, 0}, "False " + Bits({4.0f, 1.0f, 0.0f, 0.0f}) + " True " + Bits(2.0f)},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Run("Bounds", c.point, c.direction));
        const std::string miss = Run("Bounds", Vector3f(3, 0, 0), Vector3f(1, 0, 0));
        // The ray points away from the box. The last word, the distance, is cut off because it
        // means nothing on a miss.
        CHECK_EQUAL("False " + Bits({4.0f, 1.0f, 0.0f, 0.0f}) + " False", miss.substr(0, miss.rfind(' ')));
    }

    TEST_FIXTURE(MathFixture, Mathf_PowersOfTwoGammaHalvesAndNoise)
    {
        struct Power
        {
            int value;
            const char* expected;  // closest, next, is a power
        };
        // 6 and 12 are ties and go up; 0 and -5 go through the unsigned wrap.
        const Power powers[] = {{0, "0 0 True"}, {1, "1 1 True"}, {3, "4 4 False"}, {5, "4 8 False"}, {6, "8 8 False"},
                                {8, "8 8 True"}, {12, "16 16 False"}, {-5, "0 0 False"}, {1 << 30, "1073741824 1073741824 True"}};
        for (const Power& p : powers)
            CHECK_EQUAL(p.expected, Run("PowersOfTwo", p.value));

        struct Gamma
        {
            float value, toLinear, toGamma;
        };
        // The rows reach each branch of both curves. Expected values repeat the same float
        // formulas, so the comparison can be exact.
        const Gamma gammas[] = {
            {1.0f, 1.0f, 1.0f},
            {2.0f, powf(2.0f, 2.2f), powf(2.0f, 0.45454547f)},
            {-1.0f, -1.0f / 12.92f, 0.0f},
            {0.002f, 0.002f / 12.92f, 0.002f * 12.92f},
            {0.5f, powf((0.5f + 0.055f) / 1.055f, 2.4f), 1.055f * powf(0.5f, 0.4166667f) - 0.055f},
        };
        for (const Gamma& g : gammas)
            CHECK_EQUAL(Bits({g.toLinear, g.toGamma}), Run("Gamma", g.value));

        struct Half
        {
            float value;
            int half;
        };
        // Truncated, never rounded up.
        const Half halves[] = {{65520.0f, 0x7BFF}, {65536.0f, 0x7C00}, {1e-8f, 0}, {1.00146484375f, 0x3C01}, {-2.0f, 0xC000}, {1.0f, 0x3C00}};
        // 65520 lies halfway between the largest finite half, 65504, and 65536; rounding to
        // nearest would give infinity, truncation gives 0x7BFF. 1e-8 is below the smallest half
        // and becomes 0.
        for (const Half& h : halves)
            CHECK_EQUAL(std::to_string(h.half), Run("ToHalf", h.value));
        // The lowest bit alone is the smallest subnormal half, 2^-24.
        CHECK_EQUAL(Bits(std::ldexp(1.0f, -24)), Run("FromHalf", 0x0001));
        CHECK_EQUAL(Bits(-0.0f), Run("FromHalf", 0x8000));
        CHECK_EQUAL(Bits(INFINITY), Run("FromHalf", 0x7C00));
        CHECK_EQUAL(Bits(-1.0f), Run("FromHalf", 0xBC00));

        // The raw noise at this point is -0.25, so this pins the shift and scale as well as the
        // noise itself.
        CHECK_EQUAL(Bits((-0.25f + 0.69f) / 1.483f), Run("Perlin", 0.5f, 0.5f));
    }
}
