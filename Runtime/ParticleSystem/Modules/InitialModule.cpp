/*
 * Gives particles their start values and applies gravity in each step. New particles come about in
 * three ways: Start fills slots already added to the arrays, StartExternal completes records
 * supplied by a caller, and GenerateProcedural recreates an earlier emission and keeps what is
 * still alive. The first and last share DrawStartValues and WriteCommonStartValues. Values are
 * drawn from one generator, m_Random, so the number and order of draws decide what every later
 * particle looks like.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/ParticleSystem/ParticleSystemEmitParams.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/LogAssert.h"
#include <atomic>

namespace
{
    // Shared by all particle systems, and atomic so that simultaneous callers still produce a
    // single warning.
    std::atomic<bool> s_DefaultGravityWarned{false};

    // Offset of the per-particle sign draw of the start rotation.
    const uint32_t kRotationSignSeedOffset = 13913692u;

    // NaN fails the comparison too and becomes 0.
    float PositiveOrZero(float v)
    {
        return v > 0.0F ? v : 0.0F;
    }
}

Vector3f GetDefaultParticleGravity()
{
    return Vector3f(0.0F, -9.81F, 0.0F);
}

// Lets the next use of the default gravity warn again.
void ResetDefaultParticleGravityWarning()
{
    s_DefaultGravityWarned.store(false);
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state) const
{
    // Leaves before physics is consulted, so a system without gravity never triggers the warning.
    if (gravityModifier == 0.0F)
        return Vector3f(0.0F, 0.0F, 0.0F);
    Vector3f gravity;
    if (IPhysics* physics = GetIPhysics())
        gravity = physics->GetGravity();
    else
    {
        gravity = GetDefaultParticleGravity();
        // The exchange returns the previous value, so exactly one caller sees false and warns.
        if (!s_DefaultGravityWarned.exchange(true))
            WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
                          "default value for gravity. Disable stripping in Player Settings to fix this.");
    }
    gravity = gravity * gravityModifier;
    // Velocities are in the emitter's space here, so gravity is turned into its axes; as a
    // direction it takes no translation.
    if (readOnlyState.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

// Fills the slots from first to the end of the arrays, which the caller must have resized
// beforehand.
void InitialModule::Start(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                          ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, size_t first, float t)
{
    // Start curves run over the system's length: 1 second into a 5 second system reads them at
    // 0.2. The length must not be 0.
    const float u = t / readOnlyState.lengthInSec;
    const Vector3f direction = NormalizeSafe(emitterMatrix.MultiplyVector3(Vector3f(0.0F, 0.0F, 1.0F)));
    const Vector3f position = emitterMatrix.GetPosition();
    const size_t count = particles.array_size();
    for (size_t i = first; i < count; ++i)
    {
        const StartDraws draws = DrawStartValues(u);
        const float lifetime = draws.lifetime;
        const uint32_t seed = m_Random.Get();

        particles.position[i] = position;
        particles.velocity[i] = direction;
        particles.agePercent[i] = 0.0F;
        // A drawn lifetime of zero or less is not divided by; the large inverse makes the particle
        // expire almost at once.
        particles.invStartLifetime[i] = lifetime > Vector3f::epsilon ? 1.0F / lifetime : 100000.0F;
        WriteCommonStartValues(state, particles, i, u, draws.size, draws.color, seed, draws.rotationFraction, rotation3D);
    }
}

// Fills in only the fields whose flag is clear and leaves the caller's values alone. No playback
// time is passed in, so the curves are read at their start.
void InitialModule::StartExternal(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                                  const ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix,
                                  const ParticleSystemEmitParams& params, ParticleSystemParticle* records, size_t count)
{
    // Flag by flag, record by record: the draws follow which flags are clear.
    if (!params.positionSet)
    {
        const Vector3f position = emitterMatrix.GetPosition();
        for (size_t i = 0; i < count; ++i)
            records[i].position = position;
    }
    if (!params.velocitySet)
    {
        const Vector3f direction = emitterMatrix.MultiplyVector3(Vector3f(0.0F, 0.0F, 1.0F));
        for (size_t i = 0; i < count; ++i)
            records[i].velocity = direction;
    }
    if (!params.axisOfRotationSet && particles.usesAxisOfRotation)
    {
        for (size_t i = 0; i < count; ++i)
            records[i].axisOfRotation = Vector3f(0.0F, 0.0F, 1.0F);
    }
    if (!params.rotationSet)
    {
        for (size_t i = 0; i < count; ++i)
        {
            // A record with 3D rotation takes four draws and a flat one takes one. Changing either
            // number shifts every value drawn afterwards.
            const float z = startRotation.Evaluate(0.0F, RandomWordFraction(m_Random.Get()));
            if (particles.uses3DRotation)
            {
                const float x = startRotationX.Evaluate(0.0F, RandomWordFraction(m_Random.Get()));
                const float y = startRotationY.Evaluate(0.0F, RandomWordFraction(m_Random.Get()));
                const float z3 = startRotation.Evaluate(0.0F, RandomWordFraction(m_Random.Get()));
                records[i].rotation = Vector3f(x, y, z3);
            }
            else
                records[i].rotation = Vector3f(0.0F, 0.0F, z);
        }
    }
    if (!params.rotationalSpeedSet)
    {
        for (size_t i = 0; i < count; ++i)
            records[i].rotationalSpeed = Vector3f(0.0F, 0.0F, 0.0F);
    }
    if (!params.startSizeSet)
    {
        for (size_t i = 0; i < count; ++i)
            records[i].size = PositiveOrZero(startSize.Evaluate(0.0F, RandomWordFraction(m_Random.Get())));
    }
    if (!params.startColorSet)
    {
        for (size_t i = 0; i < count; ++i)
            records[i].color = startColor.Evaluate(0.0F, RandomWordByte(m_Random.Get()));
    }
    if (!params.randomSeedSet)
    {
        for (size_t i = 0; i < count; ++i)
            records[i].randomSeed = m_Random.Get();
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (params.startLifetimeSet)
        {
            // A lifetime set by the caller is the full one, so the time left starts out equal to
            // it and no draw is taken.
            records[i].lifetime = records[i].startLifetime;
            continue;
        }
        float lifetime = startLifetime.Evaluate(0.0F, RandomWordFraction(m_Random.Get()));
        // Written as a negation so that NaN is raised to the minimum as well. The lifetime thus
        // stays above zero and can be divided by.
        if (!(lifetime > 1e-5F))
            lifetime = 1e-5F;
        records[i].startLifetime = lifetime;
        records[i].lifetime = lifetime;
    }
}

void InitialModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                           ParticleSystemParticles& particles, size_t from, size_t to, float dt,
                           bool clearRotationalSpeed) const
{
    const Vector3f step = GetGravity(readOnlyState, state) * dt;
    // Compares the squared length, so velocity changes shorter than about 0.0001 are dropped and
    // the loop is saved when there is no gravity.
    if (SqrMagnitude(step) > 9.999999e-9F)
    {
        for (size_t i = from; i < to; ++i)
            particles.velocity[i] += step;
    }
    // Animated velocity is rebuilt in every step. Modules that add to it, such as
    // InheritVelocityModule, must run later, or their share is lost.
    for (size_t i = from; i < to; ++i)
        particles.animatedVelocity[i] = Vector3f(0.0F, 0.0F, 0.0F);
    if (!clearRotationalSpeed || !particles.usesRotationalSpeed)
        return;
    const int axes = particles.uses3DRotation ? 3 : 1;
    // Three axes start at index 0, a single one at index 2, which is z.
    for (int axis = 3 - axes; axis < 3; ++axis)
        std::fill(particles.rotationalSpeed[axis].begin() + from, particles.rotationalSpeed[axis].begin() + to, 0.0F);
}

// Appends the survivors of one past emission, aged to the present. replay.t is the playback time
// at which the start curves are read, and replay.aliveTime the time passed since.
void InitialModule::GenerateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                       ParticleSystemParticles& particles, const ParticleSystemEmitReplay& replay)
{
    const float u = replay.t / readOnlyState.lengthInSec;
    const Matrix4x4f& emitterMatrix = readOnlyState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    const Vector3f direction = emitterMatrix.MultiplyVector3(Vector3f(0.0F, 0.0F, 1.0F));
    const Vector3f position = emitterMatrix.GetPosition();
    const size_t wanted = particles.array_size() + replay.numParticles;
    // Rounds up to a multiple of 64, so 70 becomes 128. Reserving for all of them up front spares
    // the one-by-one resize below from reallocating.
    particles.array_reserve((wanted + 63) / 64 * 64);
    for (uint32_t k = 0; k < replay.numParticles; ++k)
    {
        const StartDraws draws = DrawStartValues(u);
        const float lifetime = PositiveOrZero(draws.lifetime);
        float remaining = lifetime - replay.aliveTime;
        // Continuous particles come first in the count and were spread over the emission step, so
        // each is one spacing older than the one before; burst particles all share aliveTime. With
        // lifetime 5, aliveTime 1, accumulator 0.5 and spacing 0.1, particle 2 has 5 - 1 - 0.25 =
        // 3.75 left, which is an age of 25 percent.
        if (k < replay.numContinuous)
            remaining -= (float(k) + replay.emissionAccumulator) * replay.emissionSpacing;
        // Skips expired particles before the arrays grow, so they leave no gap. With aliveTime at
        // least 0, passing this test also means lifetime is above 0 for the divisions below.
        if (!(remaining > 0.0F))
            continue;

        const size_t i = particles.array_size();
        particles.array_resize(i + 1);
        const uint32_t seed = m_Random.Get();
        particles.position[i] = position;
        particles.velocity[i] = direction;
        particles.agePercent[i] = (1.0F - remaining / lifetime) * 100.0F;
        particles.invStartLifetime[i] = 1.0F / lifetime;
        // Regenerated particles take both extra rotation axes whatever rotation3D holds.
        WriteCommonStartValues(state, particles, i, u, draws.size, draws.color, seed, draws.rotationFraction, true);
    }
}

InitialModule::StartDraws InitialModule::DrawStartValues(float u)
{
    // All four words are taken before any is used, which fixes their roles: color, size, lifetime,
    // rotation. Swapping two draws changes the look of every system with a given seed.
    const uint32_t d1 = m_Random.Get();
    const uint32_t d2 = m_Random.Get();
    const uint32_t d3 = m_Random.Get();
    const uint32_t d4 = m_Random.Get();
    StartDraws draws;
    draws.color = startColor.Evaluate(u, RandomWordByte(d1));
    draws.size = PositiveOrZero(startSize.Evaluate(u, RandomWordFraction(d2)));
    // Not limited here, unlike the size; each caller deals with zero and negative lifetimes in its
    // own way.
    draws.lifetime = startLifetime.Evaluate(u, RandomWordFraction(d3));
    draws.rotationFraction = RandomWordFraction(d4);
    return draws;
}

// Writes the channels that Start and GenerateProcedural have in common. Optional ones are written
// only when in use.
void InitialModule::WriteCommonStartValues(const ParticleSystemState& state, ParticleSystemParticles& particles, size_t i,
                                           float u, float size, ColorRGBA32 color, uint32_t seed, float rotationFraction,
                                           bool rotateXY) const
{
    // The sign is derived from the particle's own seed and costs no draw from m_Random. The
    // subtraction may wrap around, which is well defined for unsigned values.
    const float sign = GenerateRandom(seed - kRotationSignSeedOffset) > randomizeRotationDirection ? 1.0F : -1.0F;
    const bool with3D = particles.uses3DRotation;
    particles.animatedVelocity[i] = Vector3f(0.0F, 0.0F, 0.0F);
    particles.size[i] = size;
    // One fraction serves all three axes, so they sit at the same point between their limits and
    // turn in the same direction.
    particles.rotation[2][i] = startRotation.Evaluate(u, rotationFraction) * sign;
    if (with3D)
    {
        // The x and y channels exist even if the module rotates only about z, so they need an
        // explicit 0.
        particles.rotation[0][i] = rotateXY ? startRotationX.Evaluate(u, rotationFraction) * sign : 0.0F;
        particles.rotation[1][i] = rotateXY ? startRotationY.Evaluate(u, rotationFraction) * sign : 0.0F;
    }
    if (particles.usesRotationalSpeed)
    {
        particles.rotationalSpeed[2][i] = 0.0F;
        if (with3D)
        {
            particles.rotationalSpeed[0][i] = 0.0F;
            particles.rotationalSpeed[1][i] = 0.0F;
        }
    }
    // Records the emitter's velocity at birth, which InheritVelocityModule scales over the
    // particle's life in its initial mode.
    if (particles.usesInitialVelocity)
        particles.initialVelocity[i] = state.emitterVelocity;
    particles.color[i] = color;
    particles.randomSeed[i] = seed;
    if (particles.usesAxisOfRotation)
        particles.axisOfRotation[i] = Vector3f(0.0F, 0.0F, 1.0F);
    // A reused slot could still hold a fraction from another particle, so each accumulator starts
    // at 0.
    for (int a = 0; a < particles.numEmitAccumulators; ++a)
        particles.emitAccumulator[a][i] = 0.0F;
}
