/*
 * Checks the tyre model with the default curves of both directions, so that curve lookup,
 * stiffness, load, sign and the combined limit are tested together. Longitudinal force follows the
 * sign of its slip, lateral force opposes its own, and wheel torque is the longitudinal force
 * times the radius, reversed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Dynamics/WheelTireModel.h"
#include <cmath>

namespace
{
    WheelFrictionCurves DefaultTireCurves()
    {
        WheelFrictionCurves curves;
        curves.forward.SetToDefault(WheelFrictionCurve::kForwardCurve);
        curves.sideways.SetToDefault(WheelFrictionCurve::kSidewaysCurve);
        return curves;
    }
}

SUITE(WheelTireModelTests)
{
    TEST(ForwardCurve_RisesToTheExtremumAndSettlesOnTheAsymptote)
    {
        // Slip 0.6 lies halfway between the extremum at 0.4 and the asymptote at 0.8, and 0.75
        // halfway between 1 and 0.5. Beyond 0.8 the force stays level.
        const struct
        {
            float slip;
            float force;
        } cases[] = {{0.0F, 0.0F}, {0.2F, 0.625F}, {0.4F, 1.0F}, {0.6F, 0.75F}, {0.8F, 0.5F}, {5.0F, 0.5F}, {-0.2F, -0.625F}, {-0.9F, -0.5F}};
        WheelFrictionCurves curves = DefaultTireCurves();
        for (const auto& c : cases)
        {
            // One unit of load, no lateral slip: the ellipse stays inside 1.
            WheelTireForces forces = ComputeWheelTireForce(curves, c.slip, 0.0F, 0.5F, 1.0F);
            CHECK_CLOSE(c.force, forces.longitudinalForce, 1e-5F);
            CHECK_CLOSE(-0.5F * c.force, forces.wheelTorque, 1e-5F);
            CHECK_EQUAL(0.0F, forces.aligningMoment);
        }
    }

    TEST(SidewaysForce_OpposesTheSlipAndReadsTheSecondCurve)
    {
        WheelFrictionCurves curves = DefaultTireCurves();
        // Stiffness 2 and load 100 scale the peak value 1 to 200; at slip -0.5 the asymptote value
        // 0.75 gives 150.
        curves.sideways.stiffness = 2.0F;
        curves.forward.extremumValue = 1.0F;
        // The sideways curve's extremum is at 0.2: a forward curve read in its
        // place would give 0.625 there.
        WheelTireForces forces = ComputeWheelTireForce(curves, 0.0F, 0.2F, 0.3F, 100.0F);
        CHECK_CLOSE(-200.0F, forces.lateralForce, 1e-3F);
        CHECK_EQUAL(0.0F, forces.longitudinalForce);
        forces = ComputeWheelTireForce(curves, 0.0F, -0.5F, 0.3F, 100.0F);
        CHECK_CLOSE(150.0F, forces.lateralForce, 1e-3F);
    }

    TEST(FrictionEllipse_DividesBothForcesWhenBothCurvesPeak)
    {
        WheelFrictionCurves curves = DefaultTireCurves();
        WheelTireForces forces = ComputeWheelTireForce(curves, 0.4F, 0.2F, 1.0F, 10.0F);
        // Each force alone would reach 10; shared equally, each keeps about 7.07, and their
        // combined length is 10 again.
        CHECK_CLOSE(10.0F / std::sqrt(2.0F), forces.longitudinalForce, 1e-4F);
        CHECK_CLOSE(-10.0F / std::sqrt(2.0F), forces.lateralForce, 1e-4F);
        // A curve whose extremum value is 0 gives no NaN.
        curves.sideways.extremumValue = 0.0F;
        forces = ComputeWheelTireForce(curves, 0.2F, 0.0F, 1.0F, 10.0F);
        CHECK(std::isfinite(forces.longitudinalForce) && std::isfinite(forces.lateralForce));
    }

    TEST(SetToDefault_KnowsTwoCurveTypes)
    {
        WheelFrictionCurve curve;
        // Both default curves have stiffness 1, so a 7 that survives shows that type 2 left the
        // field alone.
        curve.stiffness = 7.0F;
        curve.SetToDefault(2);
        CHECK_EQUAL(7.0F, curve.stiffness);
        curve.SetToDefault(WheelFrictionCurve::kSidewaysCurve);
        CHECK_EQUAL(0.75F, curve.asymptoteValue);
    }
}
