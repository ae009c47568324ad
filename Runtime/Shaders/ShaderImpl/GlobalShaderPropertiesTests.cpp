/*
 * Checks the time and colour-space vectors that WriteGlobalShaderProperties puts into a
 * BuiltinShaderParamValues, then the UpdateGlobalShaderProperties path that writes into the
 * current device. The first three tests pass explicit inputs to local value objects, so their
 * results depend on neither a device nor the clock. CHECK_VECTOR compares component by component
 * with absolute tolerances, and Bits serves the one constant that has to match exactly.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/ShaderImpl/GlobalShaderProperties.h"
#include <cmath>
#include <cstring>

namespace
{
    // Gives the float's bit pattern for an exact comparison. The copy goes through memcpy because
    // reading a float through a uint32_t pointer would break the aliasing rules.
    uint32_t Bits(float value)
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

}

// Reciprocals of small times are large: y and w get a wider tolerance.
#define CHECK_VECTOR(expected, actual)                   \
    do                                                   \
    {                                                    \
        const Vector4f e = (expected), a = (actual);     \
        CHECK_CLOSE(e.x, a.x, 1e-6f);                    \
        CHECK_CLOSE(e.y, a.y, 1e-4f);                    \
        CHECK_CLOSE(e.z, a.z, 1e-6f);                    \
        CHECK_CLOSE(e.w, a.w, 1e-4f);                    \
    } while (0)

SUITE(GlobalShaderPropertiesTests)
{
    TEST(DeltaTimes_AreLimitedToFiveMillisecondsAndAFifth)
    {
        const struct
        {
            // Raw delta and smoothed delta; the expected vector holds the limited delta, its
            // reciprocal, the limited smoothed delta and its reciprocal. In the first row 1.0 is
            // cut to 0.2, giving 1 / 0.2 = 5. In the second a smoothed delta of 0 is raised to
            // 0.005, so its reciprocal is 200 instead of a division by zero.
            float dt, sdt;
            Vector4f expected;
        } kCases[] = {
            {1.0f, 0.1f, Vector4f(0.2f, 5.0f, 0.1f, 10.0f)},
            {0.001f, 0.0f, Vector4f(0.005f, 200.0f, 0.005f, 200.0f)},
            {0.02f, 0.5f, Vector4f(0.02f, 50.0f, 0.2f, 5.0f)},
        };
        for (const auto& row : kCases)
        {
            BuiltinShaderParamValues values;
            WriteGlobalShaderProperties(values, 0.0f, row.dt, row.sdt, kColorSpaceGamma);
            CHECK_VECTOR(row.expected, values.GetVectorParam(kShaderVecNorvoDeltaTime));
        }
    }

    TEST(TimeVectors_FollowTheShaderTime)
    {
        BuiltinShaderParamValues values;
        const float t = 10.0f;
        WriteGlobalShaderProperties(values, t, 0.02f, 0.02f, kColorSpaceGamma);
        // The components are t / 20, t, 2t and 3t.
        CHECK_VECTOR(Vector4f(0.5f, 10.0f, 20.0f, 30.0f), values.GetVectorParam(kShaderVecTime));
        // Sine and cosine both take t / 8, t / 4, t / 2 and t.
        CHECK_VECTOR(Vector4f(sinf(1.25f), sinf(2.5f), sinf(5.0f), sinf(10.0f)), values.GetVectorParam(kShaderVecSinTime));
        CHECK_VECTOR(Vector4f(cosf(1.25f), cosf(2.5f), cosf(5.0f), cosf(10.0f)), values.GetVectorParam(kShaderVecCosTime));
        const float pi = 3.1415927f;
        // One to four times t, each wrapped below pi: 10 leaves about 0.575 after three whole
        // turns of pi.
        CHECK_VECTOR(Vector4f(fmodf(10.0f, pi), fmodf(20.0f, pi), fmodf(30.0f, pi), fmodf(40.0f, pi)),
                     values.GetVectorParam(kShaderVecPiTime));
    }

    TEST(ColorSpaceValues_DependOnTheActiveSpace)
    {
        BuiltinShaderParamValues linear, gamma, unset;
        WriteGlobalShaderProperties(linear, 0.0f, 0.02f, 0.02f, kColorSpaceLinear);
        WriteGlobalShaderProperties(gamma, 0.0f, 0.02f, 0.02f, kColorSpaceGamma);
        WriteGlobalShaderProperties(unset, 0.0f, 0.02f, 0.02f, kColorSpaceUnset);

        CHECK_VECTOR(Vector4f(0.21404114f, 0.21404114f, 0.21404114f, 0.5f), linear.GetVectorParam(kShaderVecNorvoColorSpaceGrey));
        CHECK_VECTOR(Vector4f(4.5947938f, 4.5947938f, 4.5947938f, 2.0f), linear.GetVectorParam(kShaderVecNorvoColorSpaceDouble));
        const Vector4f dielectric = linear.GetVectorParam(kShaderVecNorvoColorSpaceDielectricSpec);
        // Compared by bits, since CHECK_VECTOR's tolerance would let a change in the last places
        // of this value pass.
        CHECK_EQUAL(0x3D23D706u, Bits(dielectric.x));
        CHECK_EQUAL(1.0f - dielectric.x, dielectric.w);
        CHECK_VECTOR(Vector4f(0.03968192f, 0.45802179f, 0.0060965396f, 1.0f),
                     linear.GetVectorParam(kShaderVecNorvoColorSpaceLuminance));

        // Every space but linear counts as gamma.
        for (const BuiltinShaderParamValues* values : {&gamma, &unset})
        {
            CHECK_VECTOR(Vector4f(0.5f, 0.5f, 0.5f, 0.5f), values->GetVectorParam(kShaderVecNorvoColorSpaceGrey));
            CHECK_VECTOR(Vector4f(2.0f, 2.0f, 2.0f, 2.0f), values->GetVectorParam(kShaderVecNorvoColorSpaceDouble));
            CHECK_VECTOR(Vector4f(0.2209163f, 0.2209163f, 0.2209163f, 1.0f - 0.2209163f),
                         values->GetVectorParam(kShaderVecNorvoColorSpaceDielectricSpec));
            // w tells the two spaces apart: 0 here, 1 in the linear vector above.
            CHECK_VECTOR(Vector4f(0.22f, 0.707f, 0.071f, 0.0f), values->GetVectorParam(kShaderVecNorvoColorSpaceLuminance));
        }
    }

    TEST(Update_WritesTheCurrentDevicesValues_AndIsQuietWithoutADevice)
    {
        // Runs before the recording device exists, to show that the call returns quietly with
        // nothing to write to.
        UpdateGlobalShaderProperties(2.0f);
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope(&device);
        UpdateGlobalShaderProperties(2.0f);
        const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        CHECK_VECTOR(Vector4f(0.1f, 2.0f, 4.0f, 6.0f), values.GetVectorParam(kShaderVecTime));
        const Vector4f delta = values.GetVectorParam(kShaderVecNorvoDeltaTime);
        // The deltas are not passed in on this path, so only their limits can be checked, not
        // exact values.
        CHECK(delta.x >= 0.005f && delta.x <= 0.2f && delta.z >= 0.005f && delta.z <= 0.2f);
    }
}
