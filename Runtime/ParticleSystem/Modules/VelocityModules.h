#pragma once
// The modules that move particles: velocity, inherited emitter velocity,
// force, wind and the speed limit.
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <algorithm>
#include <cstddef>

class ParticleSystemParticles;

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}
    static const char* GetTypeString() { return "VelocityModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    // Sets the module's velocity into animatedVelocity of [first, end).
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;
    // Closed form for every particle at its age: displacement into position,
    // current velocity into animatedVelocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    // The box the displacement reaches within maxLifetime seconds.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
};

// The inherited-velocity factor's random value is that of the particle's seed
// plus this, both at birth and in the per-frame module, so the two agree.
constexpr uint32_t kInheritVelocitySeedOffset = 3401255u;

class InheritVelocityModule : public ParticleSystemModule
{
public:
    enum { kModeInitial = 0, kModeCurrent = 1 };

    InheritVelocityModule() : ParticleSystemModule(false), m_Mode(kModeInitial) {}
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Curve, "m_Curve");
    }

    // Adds the inherited emitter velocity to animatedVelocity of [first,
    // end); world-space systems only. Other modes than the two do nothing.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;

    int m_Mode;
    MinMaxCurve m_Curve;
};

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false) {}
    static const char* GetTypeString() { return "ForceModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    Rand& GetRandom() { return m_Random; }

    // Adds force × deltaTime to velocity of [first, end); with
    // randomizePerFrame the factors come from the module's generator.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float deltaTime);
    // Closed form for every particle at its age.
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
    bool randomizePerFrame;

private:
    Rand m_Random;
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0F) {}
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    // Main thread: room for every zone listed now.
    static void Allocate(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state);
    // In the job: the zones' values at the current time, at most as many as
    // were allocated; the count becomes what was filled.
    static void Cache(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state);
    // Adds the cached zones' wind over deltaTime to velocity of [first, end).
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float deltaTime) const;
    static void FreeCache(ParticleSystemState& state);

    float multiplier;
};

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false), inWorldSpace(false), separateAxis(false), dampen(1.0F) {}
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }

    // Brings the total velocity of [first, end) towards its limit.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float deltaTime) const;

    void CheckConsistency()
    {
        dampen = std::clamp(dampen, 0.0F, 1.0F);
        MinMaxCurve* limits[4] = {&x, &y, &z, &magnitude};
        for (MinMaxCurve* limit : limits)
            limit->SetScalar(std::max(limit->scalar, 0.0F));
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool inWorldSpace;
    bool separateAxis;
    float dampen;
};
