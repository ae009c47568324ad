#pragma once
// Size over lifetime and size by speed: factors applied when particles are
// drawn; the stored size stays.
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include <algorithm>
#include <cstddef>

class ParticleSystemParticles;
struct ParticleSystemParticle;

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }

    // Multiplies sizes[from, to) by the curve at each particle's age.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const;
    void UpdateSingle(const ParticleSystemParticle& particle, float& size) const;

    MinMaxCurve curve;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false), range(0.0F, 1.0F) {}
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }

    // The speed range never collapses, so the mapping never divides by 0.
    void CheckConsistency() { range.x = std::min(range.x, range.y - 0.001F); }

    // Multiplies sizes[from, to) by the curve at each particle's speed,
    // mapped by range.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const;
    void UpdateSingle(const ParticleSystemParticle& particle, float& size) const;

    MinMaxCurve curve;
    Vector2f range;
};
