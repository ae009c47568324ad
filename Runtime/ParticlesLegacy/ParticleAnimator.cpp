/*
 * Ages, recolours and moves a particle list owned by the caller, and queues the destruction of the
 * game object once that list has run dry. UpdateAnimator is the entry: it deals with an empty
 * list, advances the autodestruct state, then hands the list to UpdateParticles, which drops
 * expired particles and rebuilds the bounds in the shared PrivateParticleInfo. The caller must
 * have filled that info's size, energy, space and emission fields first. Random forces draw from
 * one generator that all animators share and that returns to its seed on the loadSceneFromThread
 * callback.
 */
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticlesLegacy/ParticleColorBytes.h"
#include <algorithm>
#include <cmath>

namespace
{
    Rand gParticleAnimRand(2);

    // Blends two packed keys by w / 256, two channels per 32-bit step.
    uint32_t BlendKeys(uint32_t a, uint32_t b, uint32_t w)
    {
        // Unsigned wrap-around carries channels that fall, and the outer mask drops the fraction
        // bits left between the two. From 10 to 180 with w = 128: 170 * 128 >> 8 = 85, giving 95.
        const uint32_t lo = ((a & 0x00FF00FFu) + ((((b & 0x00FF00FFu) - (a & 0x00FF00FFu)) * w) >> 8)) & 0x00FF00FFu;
        // These channels sit eight bits higher, so the difference is taken shifted down and the
        // multiplication by w brings it back into place.
        const uint32_t hi = ((a & 0xFF00FF00u) + w * (((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8))) & 0xFF00FF00u;
        return lo | hi;
    }
}

Rand& GetParticleAnimatorRand() { return gParticleAnimRand; }

ParticleAnimator::ParticleAnimator(MemLabelId label, ObjectCreationMode mode) : Super(label, mode)
{
    // Keys run from birth to death: white that fades in, is opaque at half life and fades out
    // again.
    m_ColorAnimation[0] = ColorRGBA32(255, 255, 255, 10);
    m_ColorAnimation[1] = ColorRGBA32(255, 255, 255, 180);
    m_ColorAnimation[2] = ColorRGBA32(255, 255, 255, 255);
    m_ColorAnimation[3] = ColorRGBA32(255, 255, 255, 180);
    m_ColorAnimation[4] = ColorRGBA32(255, 255, 255, 10);
}

ParticleAnimator::~ParticleAnimator() = default;

void ParticleAnimator::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<ParticleAnimator>(kClassConcrete);
}

void ParticleAnimator::ResetRandSeed() { gParticleAnimRand.SetSeed(2); }

void ParticleAnimator::InitializeClass()
{
    // The check keeps a repeated call from registering the callback twice.
    if (!GlobalCallbacks::Get().loadSceneFromThread.IsRegistered(&ResetRandSeed))
        GlobalCallbacks::Get().loadSceneFromThread.Register(&ResetRandSeed);
}

void ParticleAnimator::CleanupClass() { GlobalCallbacks::Get().loadSceneFromThread.Unregister(&ResetRandSeed); }

void ParticleAnimator::GetColorAnimation(ColorRGBAf out[5]) const
{
    for (int i = 0; i < 5; ++i)
    {
        const ColorRGBA32& c = m_ColorAnimation[i];
        out[i] = ColorRGBAf(c);
    }
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf in[5])
{
    for (int i = 0; i < 5; ++i)
        m_ColorAnimation[i] = ColorRGBA32(UnitToColorByte(in[i].r), UnitToColorByte(in[i].g), UnitToColorByte(in[i].b),
                                          UnitToColorByte(in[i].a));
}

bool ParticleAnimator::WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const
{
    if (m_Autodestruct == kAutodestructOff || !IsWorldPlaying())
        return false;
    // Once particles have been seen, an empty list is enough. While merely armed, the emitter must
    // also have emitted and stopped, so an effect that has not begun yet is left alone.
    return m_Autodestruct == kAutodestructSeenParticles || (info.hadEverEmitted && !info.isEmitting);
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        if (WillAutoDestructIfNoParticles(info) && GetGameObjectPtr() != nullptr)
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0F);
        return;
    }
    // Comes before the stopSimulation test, so a frozen effect still records that it had
    // particles.
    if (m_Autodestruct == kAutodestructArmed)
        m_Autodestruct = kAutodestructSeenParticles;
    if (stopSimulation)
        return;
    info.aabb.Init();
    UpdateParticles(particles, info, deltaTime);
    // Shrinking particles are largest at birth. Growing ones peak at the end of the longest life:
    // size 0.5, growth 1 and energy 2 give 0.5 * 2^2 = 2.
    if (sizeGrow < 0.0F)
        info.maxParticleSize = info.maxEmitterParticleSize;
    else
        info.maxParticleSize = info.maxEmitterParticleSize * powf(1.0F + sizeGrow, info.maxEnergy);
}

void ParticleAnimator::UpdateParticles(ParticleArray& particles, PrivateParticleInfo& info, float dt) const
{
    const Vector3f forceStep = force * dt;
    const Vector3f rndStep = rndForce * dt;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    Vector3f axis;
    // Velocities are in simulation space, so whichever axis belongs to the other space is turned
    // into it before the two are added.
    if (info.useWorldSpace)
        axis = worldRotationAxis + (transform != nullptr ? transform->TransformDirection(localRotationAxis) : localRotationAxis);
    else
        axis = (transform != nullptr ? transform->InverseTransformDirection(worldRotationAxis) : worldRotationAxis) + localRotationAxis;
    axis = axis * dt;
    // Powers of dt make the loss per second independent of the step length: damping 0.25 over half
    // a second keeps 0.5 of the velocity.
    const float dampFactor = powf(damping, dt);
    const float growFactor = powf(sizeGrow + 1.0F, dt);
    // Keys from death to birth.
    const uint32_t keys[5] = {m_ColorAnimation[4].GetPacked(), m_ColorAnimation[3].GetPacked(), m_ColorAnimation[2].GetPacked(),
                              m_ColorAnimation[1].GetPacked(), m_ColorAnimation[0].GetPacked()};
    Rand& rand = gParticleAnimRand;

    size_t n = particles.size();
    for (size_t j = 0; j < n;)
    {
        Particle& p = particles[j];
        p.energy -= dt;
        if (p.energy <= 0.0F)
        {
            // The last particle fills the gap, so the order is not kept. The index stays put,
            // because the particle moved here has not been aged yet in this update.
            p = particles[n - 1];
            particles.resize_uninitialized(--n);
            continue;
        }
        if (doesAnimateColor)
        {
            // NaN and infinite ratios (a start energy of 0) show the birth colour.
            float v = 4.0F * p.energy / p.startEnergy;
            // Holding v below 4 keeps i at 3 or less, so keys[i + 1] stays inside the array.
            v = v < 3.99999F ? v : 3.99999F;
            if (!(v >= 0.0F))
                v = 3.99999F;
            const int i = int(v);
            // The weight reaches 255, not 256, so the birth colour is still mixed with 1/256 of
            // the next key.
            const uint32_t w = uint32_t(int((v - float(i)) * 255.0F + 0.5F));
            p.color = ColorRGBA32::FromPacked(BlendKeys(keys[i], keys[i + 1], w));
        }
        // Three draws per surviving particle, even with no random force, so the sequence does not
        // depend on rndForce.
        const float u1 = rand.GetFloat(), u2 = rand.GetFloat(), u3 = rand.GetFloat();
        // The random term equals rndStep * (1 - 2u), which spans -rndStep to +rndStep; u = 0.25
        // gives half of rndStep.
        const Vector3f v(p.velocity.x * dampFactor + forceStep.x + ((1.0F - u1) * rndStep.x - rndStep.x * u1),
                         p.velocity.y * dampFactor + forceStep.y + ((1.0F - u2) * rndStep.y - rndStep.y * u2),
                         p.velocity.z * dampFactor + forceStep.z + ((1.0F - u3) * rndStep.z - rndStep.z * u3));
        // Adding the cross product turns the velocity to first order in the step. The position
        // then moves with this new velocity, not the old one.
        p.velocity = v + Cross(axis, v);
        p.position += p.velocity * dt;
        p.size *= growFactor;
        info.aabb.Encapsulate(p.position);
        p.rotation += p.angularVelocity * dt;
        ++j;
    }
}

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const TransferMetaFlags shown = TransferMetaFlags(2048);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kKeyNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                             "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(m_ColorAnimation[i], kKeyNames[i], shown);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow", shown);
    transfer.Transfer(rndForce, "rndForce", shown);
    transfer.Transfer(force, "force", shown);
    transfer.Transfer(damping, "damping", shown);
    transfer.Transfer(stopSimulation, "stopSimulation", kMetaHidden);
    // Stored as a plain flag. A stored true only arms an animator that was off, so one that has
    // already seen particles keeps that state.
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    if (!autodestruct)
        m_Autodestruct = kAutodestructOff;
    else if (m_Autodestruct == kAutodestructOff)
        m_Autodestruct = kAutodestructArmed;
    // NaN keeps no velocity, as values below 0 do.
    damping = damping > 0.0F ? std::min(damping, 1.0F) : 0.0F;
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(ParticleAnimator)
