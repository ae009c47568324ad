#pragma once
// The legacy emitter that places particles inside an ellipsoid around the
// emitter, or in a shell near its surface.
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15)
    DECLARE_OBJECT_SERIALIZE()
public:
    EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~EllipsoidParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass();
    static void ResetEllipsoidEmitterRand();

    const Vector3f& GetEllipsoid() const { return m_Ellipsoid; }
    void SetEllipsoid(const Vector3f& ellipsoid) { m_Ellipsoid = ellipsoid; }
    float GetMinEmitterRange() const { return m_MinEmitterRange; }
    void SetMinEmitterRange(float range) { m_MinEmitterRange = range; }

protected:
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& localRotation,
                        int firstIndex) override;

private:
    void SetupParticle(Particle& particle, const Vector3f& velocityOffset, const Matrix3x3f& localRotation, float deltaTime);

    // Half-extents along the emitter's axes.
    Vector3f m_Ellipsoid = Vector3f(1, 1, 1);
    // Inner limit as a fraction of the cubed radius: 0 the whole volume, 1 the surface.
    float m_MinEmitterRange = 0.0F;
};

Rand& GetEllipsoidEmitterRand();

void RegisterClass_EllipsoidParticleEmitter();
