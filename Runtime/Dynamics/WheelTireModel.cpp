#include "Runtime/Dynamics/WheelTireModel.h"
#include <cmath>

namespace
{
    // +1 for 0 or more, -1 otherwise (NaN included).
    float TireSlipSign(float slip)
    {
        return slip >= 0.0F ? 1.0F : -1.0F;
    }

    // A curve whose extremum value is 0 adds nothing to the ellipse (instead of 0/0).
    float TireEllipseTerm(float value, float extremumValue)
    {
        if (extremumValue == 0.0F)
            return 0.0F;
        float ratio = value / extremumValue;
        return ratio * ratio;
    }
}

void WheelFrictionCurve::SetToDefault(int curveType)
{
    if (curveType == kForwardCurve)
    {
        extremumSlip = 0.4F;
        extremumValue = 1.0F;
        asymptoteSlip = 0.8F;
        asymptoteValue = 0.5F;
        stiffness = 1.0F;
    }
    else if (curveType == kSidewaysCurve)
    {
        extremumSlip = 0.2F;
        extremumValue = 1.0F;
        asymptoteSlip = 0.5F;
        asymptoteValue = 0.75F;
        stiffness = 1.0F;
    }
}

float WheelFrictionCurve::Evaluate(float slip) const
{
    if (extremumSlip > slip)
    {
        float x = slip / extremumSlip;
        return extremumValue * (x + x * x - x * x * x);
    }
    if (asymptoteSlip > slip)
    {
        float x = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
        return extremumValue + (asymptoteValue - extremumValue) * (3.0F * x * x - 2.0F * x * x * x);
    }
    return asymptoteValue;
}

WheelTireForces ComputeWheelTireForce(const WheelFrictionCurves& curves, float longitudinalSlip, float lateralSlip, float wheelRadius,
                                      float tireLoad)
{
    float longValue = TireSlipSign(longitudinalSlip) * curves.forward.Evaluate(std::fabs(longitudinalSlip));
    float latValue = -TireSlipSign(lateralSlip) * curves.sideways.Evaluate(std::fabs(lateralSlip));
    float fl = longValue * tireLoad;
    float ft = latValue * tireLoad;
    float e = TireEllipseTerm(longValue, curves.forward.extremumValue) + TireEllipseTerm(latValue, curves.sideways.extremumValue);
    if (e > 1.0F)
    {
        float root = std::sqrt(e);
        fl /= root;
        ft /= root;
    }
    WheelTireForces forces;
    forces.longitudinalForce = fl * curves.forward.stiffness;
    forces.lateralForce = ft * curves.sideways.stiffness;
    forces.wheelTorque = -(wheelRadius * forces.longitudinalForce);
    forces.aligningMoment = 0.0F;
    return forces;
}
