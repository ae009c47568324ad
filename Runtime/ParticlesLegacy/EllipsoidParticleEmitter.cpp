/*
 * Fills in newly emitted particles at points inside an axis-scaled ball around the emitter.
 * SetupParticles receives the whole array but touches just the entries from firstIndex on, passing
 * each to SetupParticle and then growing the bounding box by its position. Random draws come from
 * one generator shared by every ellipsoid emitter, which a scene-load callback puts back to its
 * seed.
 */
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/ParticlesLegacy/LegacyEmissionShapes.h"

namespace
{
    // The seed has to match the one in ResetEllipsoidEmitterRand, or the draws after a reset would
    // differ from those after startup.
    Rand gEllipsoidEmitterRand(3);

    // A vector of almost no length has no usable direction; returning zero drops its velocity
    // share instead of dividing by zero.
    Vector3f NormalizedOrZero(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > Vector3f::epsilon ? v / length : Vector3f(0, 0, 0);
    }
}

Rand& GetEllipsoidEmitterRand() { return gEllipsoidEmitterRand; }

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

EllipsoidParticleEmitter::~EllipsoidParticleEmitter() = default;

void EllipsoidParticleEmitter::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<EllipsoidParticleEmitter>(kClassConcrete);
}

void EllipsoidParticleEmitter::ResetEllipsoidEmitterRand() { gEllipsoidEmitterRand.SetSeed(3); }

void EllipsoidParticleEmitter::InitializeClass()
{
    // Keeps a repeated InitializeClass from registering the callback twice.
    if (!GlobalCallbacks::Get().loadSceneFromThread.IsRegistered(&ResetEllipsoidEmitterRand))
        GlobalCallbacks::Get().loadSceneFromThread.Register(&ResetEllipsoidEmitterRand);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().loadSceneFromThread.Unregister(&ResetEllipsoidEmitterRand);
}

void EllipsoidParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                                              const Matrix3x3f& localRotation, int firstIndex)
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    for (size_t i = size_t(firstIndex); i < particles.size(); ++i)
    {
        SetupParticle(particles[i], velocityOffset, localRotation, deltaTime);
        m_PrivateInfo.aabb.Encapsulate(particles[i].position);
    }
}

// Draws come in a fixed order: life, two for the path, three for the offset, three for the random
// velocity, then spin, then colour and size. Moving one changes the particles that follow from the
// same seed.
void EllipsoidParticleEmitter::SetupParticle(Particle& particle, const Vector3f& velocityOffset, const Matrix3x3f& rotation,
                                             float deltaTime)
{
    Rand& rand = gEllipsoidEmitterRand;
    InitParticleEnergy(rand, particle, deltaTime, m_Settings);

    // Spread along the path flown during the step and the emitter's own movement.
    particle.position = m_PrevEmitterPos;
    particle.position += velocityOffset * RangedRandom(rand, 0.0F, deltaTime);
    particle.position += (m_EmitterPos - m_PrevEmitterPos) * Random01(rand);

    const float z = RangedRandom(rand, -1.0F, 1.0F);
    const float theta = RangedRandom(rand, 0.0F, 2.0F * 3.1415927F);
    // Volume grows with the cube of the radius, so the cube root fills the ball evenly instead of
    // crowding the centre. A minimum range of 0.125 gives radii from 0.5 to 1.
    const float radius = LegacyCubeRoot(RangedRandom(rand, m_MinEmitterRange, 1.0F));
    // The max keeps rounding from handing sqrtf a negative number. With z = 0.6, s is 0.8.
    const float s = sqrtf(std::max(0.0F, 1.0F - z * z));
    const Vector3f offset(cosf(theta) * s * m_Ellipsoid.x * radius, sinf(theta) * s * m_Ellipsoid.y * radius,
                          z * m_Ellipsoid.z * radius);
    particle.position += rotation.MultiplyVector3(offset);

    particle.velocity = velocityOffset;
    particle.velocity += rotation.MultiplyVector3(RandomPointInScaledBall(rand, m_Settings.rndVelocity));
    InitParticleSpin(rand, particle, m_Settings);

    // Around the y axis, the (x, 0, -y) direction, and outward.
    const Vector3f& tangent = m_Settings.tangentVelocity;
    // The direction is built from the unrotated offset and rotated afterwards: (3, 0, 4) gives
    // (0.8, 0, -0.6).
    particle.velocity += rotation.MultiplyVector3(NormalizedOrZero(Vector3f(offset.z, 0.0F, -offset.x)) * tangent.x);
    particle.velocity += rotation.MultiplyVector3(NormalizedOrZero(Vector3f(offset.x, 0.0F, -offset.y)) * tangent.y);
    particle.velocity += rotation.MultiplyVector3(NormalizedOrZero(offset) * tangent.z);

    InitParticleColorAndSize(rand, particle, m_Settings);
}

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", TransferMetaFlags(2048));
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(EllipsoidParticleEmitter)
