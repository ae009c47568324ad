#pragma once
// Start values of new particles: lifetime, speed, colour, size, rotation,
// gravity and the particle limit.
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <algorithm>
#include <cstddef>

class ParticleSystemParticles;
struct ParticleSystemEmitParams;
struct ParticleSystemParticle;

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule()
        : ParticleSystemModule(true), randomizeRotationDirection(0.0F), gravityModifier(0.0F), inheritVelocity(0.0F),
          maxNumParticles(1000), rotation3D(false)
    {
    }

    static const char* GetTypeString() { return "InitialModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        enabled = true;
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        TransferStartValues(transfer);
        if (transfer.IsVersionSmallerOrEqual(1))
            transfer.Transfer(inheritVelocity, "inheritVelocity");
    }

    void CheckConsistency()
    {
        startLifetime.SetScalar(std::clamp(startLifetime.scalar, 0.05F, 100000.0F));
        startSize.SetScalar(std::max(0.0F, startSize.scalar));
        maxNumParticles = std::max(0, maxNumParticles);
        randomizeRotationDirection = std::clamp(randomizeRotationDirection, 0.0F, 1.0F);
    }

    // Start values for the particles from first to the end of the store,
    // emitted at cycle time t; five draws per particle.
    void Start(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, size_t first, float t);
    // Fills what the flags of a script emission leave open in count
    // records (each a copy of the template), at normalised time 0.
    void StartExternal(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                       const ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix,
                       const ParticleSystemEmitParams& params, ParticleSystemParticle* records, size_t count);
    // Appends the particles of a past emission that are still alive, in
    // emission order, aged by the time since.
    void GenerateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, const ParticleSystemEmitReplay& replay);
    // One step of gravity for [from, to), and the per-step channels cleared
    // for the modules that write them afterwards.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt, bool clearRotationalSpeed) const;
    // Gravity in simulation space, times the modifier.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state) const;

    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnlyState) { ResetSeed(readOnlyState); }
    void ResetSeed(const ParticleSystemReadOnlyState& readOnlyState) { SeedModuleRandom(m_Random, readOnlyState.randomSeed); }
    Rand& GetRandom() { return m_Random; }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection;
    float gravityModifier;
    // Read only from old records; the component turns it into the
    // inherit-velocity module.
    float inheritVelocity;
    int maxNumParticles;
    bool rotation3D;

protected:
    // The start values in stored order, the same in every record version.
    template<class TransferFunction>
    void TransferStartValues(TransferFunction& transfer)
    {
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotationX, "startRotationX");
        transfer.Transfer(startRotationY, "startRotationY");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        transfer.Transfer(rotation3D, "rotation3D");
        transfer.Align();
    }

private:
    // The four random words a new particle takes, in order, and what the
    // first three choose: colour, size and lifetime.
    struct StartDraws
    {
        ColorRGBA32 color;
        float size;
        float lifetime;
        float rotationFraction;
    };
    StartDraws DrawStartValues(float u);

    // What every way of starting a particle writes the same: the animated
    // velocity cleared, size, signed start rotation, cleared speeds and
    // accumulators, colour and seed.
    void WriteCommonStartValues(const ParticleSystemState& state, ParticleSystemParticles& particles, size_t i, float u,
                                float size, ColorRGBA32 color, uint32_t seed, float rotationFraction, bool rotateXY) const;

    Rand m_Random;
};

// The gravity used while no physics module is installed.
Vector3f GetDefaultParticleGravity();
// Lets a test see the once-per-process warning about it again.
void ResetDefaultParticleGravityWarning();
