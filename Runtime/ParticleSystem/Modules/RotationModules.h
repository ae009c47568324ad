#pragma once
// Rotation over lifetime and rotation by speed: angular velocity from a
// curve of age or of speed.
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include <cstddef>

class ParticleSystemParticles;

// The angular-velocity curves both rotation modules store, in stored order.
template<class TransferFunction>
void TransferAngularVelocityCurves(TransferFunction& transfer, MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& curve, bool& separateAxes)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(curve, "curve");
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
}

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false), separateAxes(false) {}
    static const char* GetTypeString() { return "RotationModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferAngularVelocityCurves(transfer, x, y, curve, separateAxes);
    }

    // Adds the angular velocity at each particle's age to its rotational
    // speed, [from, to); a store without rotational speed is left alone.
    void Update(ParticleSystemParticles& particles, float randomizeDirection, size_t from, size_t to) const;
    // Closed form: the angle turned up to each particle's age, added to its
    // rotation.
    void UpdateProcedural(ParticleSystemParticles& particles, float randomizeDirection) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false), separateAxes(false), range(0.0F, 1.0F) {}
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferAngularVelocityCurves(transfer, x, y, curve, separateAxes);
        transfer.Transfer(range, "range", TransferMetaFlags(0x200000));
    }

    void CheckConsistency() { range.y = std::max(range.y, range.x + 0.001F); }

    // Adds the angular velocity at each particle's speed (range.x maps to
    // curve time 0, range.y to 1), [from, to).
    void Update(ParticleSystemParticles& particles, float randomizeDirection, size_t from, size_t to) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes;
    Vector2f range;
};
