// The joints' rotation vectors both ways, against double-precision sine,
// cosine and arc tangent: small turns (which take the series) and large ones
// alike, on either side of where the series stop.
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace JointRotationTestsDetail
{
    // The angles crowd 0.1 from both sides and stop short of pi. Past pi the same rotation has a
    // shorter turn the other way, so the vector read back would no longer be the one put in.
    const double kAngles[] = {1e-6, 1e-3, 0.02, 0.0999, 0.1, 0.1001, 0.5, 2.0, 3.1};
    // These must be unit vectors, as the expected quaternion is simply axis times sine: 1/9 + 4/9
    // + 4/9 = 1 and 0.36 + 0.64 = 1.
    const double kAxes[][3] = {{1, 0, 0}, {1.0 / 3, 2.0 / 3, -2.0 / 3}, {0, -0.6, 0.8}};

    // Within a few float roundings of a value of the size `magnitude`.
    bool Near(double got, double want, double magnitude)
    {
        // The bound scales with the value, so tiny turns are held as tightly as large ones: a sine
        // of 5e-7 may be off by 2e-13. A NaN fails the comparison.
        return std::fabs(got - want) <= 4e-7 * magnitude;
    }

    std::string Name(const char* what, int axis, double angle)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%s about axis %d by %g rad", what, axis, angle);
        return text;
    }
}

SUITE(PhysicsSdkJointRotationTests)
{
    using namespace JointRotationTestsDetail;

    TEST(RotationOfVector_IsTheHalfAngleQuaternion_AndRotationVectorOfTakesItBack)
    {
        for (int a = 0; a < 3; ++a)
            for (double angle : kAngles)
            {
                const double* axis = kAxes[a];
                const btVector3 vector(float(axis[0] * angle), float(axis[1] * angle), float(axis[2] * angle));
                const double s = std::sin(0.5 * angle), c = std::cos(0.5 * angle);
                btQuaternion q;
                // The components of q are read after a true return alone, since the default
                // constructor leaves them unset.
                const bool turns = physicssdk::detail::rotationOfVector(vector, q);
                const bool quaternionRight = turns && Near(q.x(), axis[0] * s, s) && Near(q.y(), axis[1] * s, s) &&
                                             Near(q.z(), axis[2] * s, s) && Near(q.w(), c, 1.0);
                const std::string name = Name("quaternion", a, angle);
                // Comparing strings rather than a bool puts the failing axis and angle into the
                // test's output.
                CHECK_EQUAL(name, quaternionRight ? name : name + " is off");

                // Back from the double quaternion, at its length, three times
                // it and negated: the same vector.
                for (float scale : {1.0f, 3.0f, -1.0f})
                {
                    // Tripling the length or negating all four components leaves the rotation the
                    // same, so the vector must not change either.
                    const btQuaternion from(float(axis[0] * s) * scale, float(axis[1] * s) * scale,
                                            float(axis[2] * s) * scale, float(c) * scale);
                    const btVector3 back = physicssdk::detail::rotationVectorOf(from);
                    const bool vectorRight = Near(back.x(), axis[0] * angle, angle) &&
                                             Near(back.y(), axis[1] * angle, angle) &&
                                             Near(back.z(), axis[2] * angle, angle);
                    const std::string backName = Name("rotation vector", a, angle) + " at scale " +
                                                 std::to_string(scale);
                    CHECK_EQUAL(backName, vectorRight ? backName : backName + " is off");
                }
            }
    }

    TEST(RotationOfVector_NoTurn_AtOrBelowTheSmallestAPoseKeeps)
    {
        // It starts away from the identity, so the w of 1 checked below has to have been written
        // by a call.
        btQuaternion q(0.1f, 0.2f, 0.3f, 0.9f);
        CHECK(!physicssdk::detail::rotationOfVector(btVector3(0, 0, 0), q));
        CHECK(!physicssdk::detail::rotationOfVector(btVector3(1e-13f, 0, 0), q));
        CHECK(physicssdk::detail::rotationOfVector(btVector3(0, 1e-11f, 0), q));
        CHECK_CLOSE(1.0f, q.w(), 1e-7f);
        const btVector3 none = physicssdk::detail::rotationVectorOf(btQuaternion::getIdentity());
        // Exactly zero is wanted: dividing by the vanished sine of no turn would give a NaN here.
        CHECK_EQUAL(0.0f, none.length());
    }
}
