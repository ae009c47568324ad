#pragma once
// The wheels' tyre model: two friction curves per wheel, longitudinal and
// lateral, mapped from slip to force under the tyre load. The vehicle update
// hands the model one address; both curves sit behind it, forward first, in
// one record so that the sideways curve can never be read from unrelated
// memory.
#include <cstddef>

struct WheelFrictionCurve
{
    enum CurveType
    {
        kForwardCurve = 0,
        kSidewaysCurve = 1
    };

    float extremumSlip = 0.0F;
    float extremumValue = 0.0F;
    float asymptoteSlip = 0.0F;
    float asymptoteValue = 0.0F;
    float stiffness = 0.0F;

    // Forward (0.4, 1, 0.8, 0.5, 1), sideways (0.2, 1, 0.5, 0.75, 1); other types change nothing.
    void SetToDefault(int curveType);
    // Force per unit load for a slip magnitude (stiffness not applied).
    float Evaluate(float slip) const;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "m_ExtremumSlip");
        transfer.Transfer(extremumValue, "m_ExtremumValue");
        transfer.Transfer(asymptoteSlip, "m_AsymptoteSlip");
        transfer.Transfer(asymptoteValue, "m_AsymptoteValue");
        transfer.Transfer(stiffness, "m_Stiffness");
    }
};

struct WheelFrictionCurves
{
    WheelFrictionCurve forward;
    WheelFrictionCurve sideways;
};
static_assert(sizeof(WheelFrictionCurve) == 5 * sizeof(float), "a friction curve is five floats");
static_assert(offsetof(WheelFrictionCurves, sideways) == sizeof(WheelFrictionCurve),
              "the sideways curve follows the forward curve directly");

struct WheelTireForces
{
    float wheelTorque = 0.0F;
    float longitudinalForce = 0.0F;
    float lateralForce = 0.0F;
    float aligningMoment = 0.0F;
};

// Forces of one tyre from its slips, radius and load; the friction ellipse
// keeps the combined force within both curves' extremum values.
WheelTireForces ComputeWheelTireForce(const WheelFrictionCurves& curves, float longitudinalSlip, float lateralSlip, float wheelRadius,
                                      float tireLoad);
