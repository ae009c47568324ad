/*
 * Checks the mass split by recomputing what it has to satisfy: the sum and the weighted centre of
 * the returned masses. Further tests cover input that has to fall back to even shares and the
 * choice of the plane from the gravity axis.
 */
#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <vector>

#include "Platform/PhysicsSdk/VehicleSprungMass.h"

using namespace physicssdk;

namespace
{
    // Sum and weighted centre (x, z) of the masses.
    void sprungMassBalance(const std::vector<Vec3>& wheels, const std::vector<float>& masses, float& sum, float& cx, float& cz)
    {
        // Divides by the sum at the end, so the masses must not add up to zero.
        sum = cx = cz = 0.0f;
        for (size_t i = 0; i < wheels.size(); ++i)
        {
            sum += masses[i];
            cx += masses[i] * wheels[i].x;
            cz += masses[i] * wheels[i].z;
        }
        cx /= sum;
        cz /= sum;
    }
}

SUITE(VehicleSprungMass)
{
    TEST(MassesSumToTheBodyAndBalanceOnTheCentre)
    {
        struct Case
        {
            std::vector<Vec3> wheels;
            Vec3 centre;
            std::vector<float> expected;  // empty: only the balance is checked
        } cases[] = {
            {{Vec3(-1, 0, 1.5f), Vec3(1, 0, 1.5f), Vec3(-1, 0, -1.5f), Vec3(1, 0, -1.5f)}, Vec3(0, 0.3f, 0), {375, 375, 375, 375}},
            {{Vec3(0, 0, 0)}, Vec3(5, 0, 5), {1500}},
            {{Vec3(0, 0, -1), Vec3(0, 0, 2)}, Vec3(0, 0, 0), {1000, 500}},
            {{Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(0, 0, 3)}, Vec3(1, 0, 1), {500, 500, 500}},
            {{Vec3(-1, 0, 2), Vec3(1, 0, 2), Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(0, 0, 0), Vec3(0.5f, 0, 1)}, Vec3(0.1f, 0, 0.4f), {}},
        };
        for (const Case& c : cases)
        {
            // Starts at -1 so that an entry left unwritten would upset the sum.
            std::vector<float> masses(c.wheels.size(), -1.0f);
            computeSprungMasses(uint32_t(c.wheels.size()), c.wheels.data(), c.centre, 1500.0f, 1, masses.data());
            float sum, cx, cz;
            sprungMassBalance(c.wheels, masses, sum, cx, cz);
            CHECK_CLOSE(1500.0f, sum, 0.01f);
            // One wheel carries all; two balance only along their axle (z here).
            if (c.wheels.size() >= 3)
                CHECK_CLOSE(c.centre.x, cx, 1e-4f);
            if (c.wheels.size() >= 2)
                CHECK_CLOSE(c.centre.z, cz, 1e-4f);
            for (size_t i = 0; i < c.expected.size(); ++i)
                CHECK_CLOSE(c.expected[i], masses[i], 0.01f);
        }
    }

    TEST(UnbalancedOrUnusableInputCarriesEvenShares)
    {
        // Seen from the centre at z = 3 the wheels lie at -3 and -2. Balance would take -2000 and
        // 3000, so both get 500.
        const Vec3 axle[] = {Vec3(0, 0, 0), Vec3(0, 0, 1)};
        float masses[2];
        // The centre lies beyond both wheels: one would need a negative mass.
        computeSprungMasses(2, axle, Vec3(0, 0, 3), 1000.0f, 1, masses);
        CHECK_EQUAL(500.0f, masses[0]);
        CHECK_EQUAL(500.0f, masses[1]);
        // The NaN spoils the first solve, and the spread comparison with NaN is false, which picks
        // x. Both wheels share one x, so that solve is singular too.
        computeSprungMasses(2, axle, Vec3(0, 0, std::nanf("")), 1000.0f, 1, masses);
        CHECK_EQUAL(500.0f, masses[1]);
        // Every wheel at one point.
        const Vec3 stacked[] = {Vec3(1, 0, 1), Vec3(1, 0, 1), Vec3(1, 0, 1)};
        float three[3];
        // All relative coordinates are zero, so only the row of ones carries information and both
        // solves fail.
        computeSprungMasses(3, stacked, Vec3(1, 0, 1), 900.0f, 1, three);
        CHECK_EQUAL(300.0f, three[2]);
    }

    TEST(GravityAxisChoosesThePlane)
    {
        // Gravity along Z: the wheels spread over x and y.
        const Vec3 wheels[] = {Vec3(-1, -1, 5), Vec3(1, -1, 5), Vec3(-1, 1, 5), Vec3(1, 1, 5)};
        float masses[4];
        computeSprungMasses(4, wheels, Vec3(0.5f, 0, 0), 400.0f, 2, masses);
        // The centre at x = 0.5 needs right minus left to be 200 out of 400, hence 300 on the two
        // wheels at x = 1.
        CHECK_CLOSE(300.0f, masses[1] + masses[3], 0.01f);
        CHECK_CLOSE(masses[0], masses[2], 0.01f);
        CHECK_CLOSE(400.0f, masses[0] + masses[1] + masses[2] + masses[3], 0.01f);
    }
}
