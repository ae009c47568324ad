/*
 * Advances a particle system in time: it ages and moves the live particles, lets the modules act
 * on them, emits new ones and replays sub-emitter commands. Update1Incremental is the main loop;
 * it cuts the accumulated time into steps, updates the existing particles in each step and then
 * emits, with StartModules moving each new particle on by its own share of the step. Distance
 * emission and sub-emitter commands go through StartModules too. The functions share
 * ParticleSystemState, above all accumulatedDt, t and emissionState. A first index marks where a
 * call's particles begin, so those before it stay untouched.
 */
#include "Runtime/ParticleSystem/ParticleSystemSimulation.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemProcedural.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    // Capacity grows in multiples of this, so that emitting a few particles per step does not
    // enlarge the store each time.
    const size_t kParticleReserveGranule = 64;

    // With moveWithTransform the particles are stored relative to the transform, so no matrix may
    // be applied at birth; otherwise they are stored in world space and need the emitter's matrix.
    Matrix4x4f EmitterMatrix(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state)
    {
        return readOnlyState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    }

    // The z angle is advanced in any case, x and y only with 3D rotation. Callers check
    // usesRotationalSpeed first, as the speeds are read without a test here.
    void IntegrateRotation(ParticleSystemParticles& particles, size_t i, float dt)
    {
        particles.rotation[2][i] += particles.rotationalSpeed[2][i] * dt;
        if (particles.uses3DRotation)
        {
            particles.rotation[0][i] += particles.rotationalSpeed[0][i] * dt;
            particles.rotation[1][i] += particles.rotationalSpeed[1][i] * dt;
        }
    }

    // The step length: the normal step, or coarse ones through a long
    // backlog, each at most one cycle.
    float StepLength(float accumulatedDt, float step, float lengthInSec)
    {
        // With a cycle of 5 s, a backlog of 1500 s is taken 5 s at a time down to 1000 s, then 1 s
        // at a time down to 100 s, and by the normal step after that.
        if (accumulatedDt > 1000.0F)
            return std::min(lengthInSec, 10.0F);
        if (accumulatedDt > 100.0F)
            return std::min(lengthInSec, 1.0F);
        return step;
    }

    // Longest lifetime a particle of the system can have; bounded, as stored
    // curves may hold anything. Only the system's own modules are read: this
    // may run in its job, where other systems are not to be looked up.
    double LongestLifetime(const ParticleSystem& system)
    {
        // The y of the pair is the maximum. A negative one becomes 0, and an infinite or undefined
        // one becomes 1,000,000 s, so the sums built on it stay finite.
        const float lifetime = system.GetInitialModule().startLifetime.FindMinMax().y;
        return std::isfinite(lifetime) ? std::clamp(double(lifetime), 0.0, 1.0e6) : 1.0e6;
    }

    // A backlog past what the coarse steps work through at a bounded cost (a
    // script fast-forwarding far, or by an endless or undefined time, which
    // float steps never finish) is cut to the time that the particles alive
    // at its end can have seen: a looping system skips whole cycles and
    // counts them, a system that has ended only ages particles that all die
    // within their lifetime. Sub-emitters start nothing for the skipped time.
    void FoldUnseenBacklog(const ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                           ParticleSystemState& state)
    {
        // The caller tests with a negated comparison so that an undefined backlog gets here too.
        // It holds no usable time, and is dropped.
        if (std::isnan(state.accumulatedDt))
        {
            state.accumulatedDt = 0.0F;
            return;
        }
        const double length = std::max(0.0, double(readOnlyState.lengthInSec));
        const double lifetime = LongestLifetime(system);
        if (!readOnlyState.looping)
        {
            // The rest of the run plus one lifetime. With a length of 5, t at 2 and a lifetime of
            // 10, at most 13 s are kept; after those no particle can be left.
            const double left = std::max(0.0, length - double(state.t)) + lifetime;
            state.accumulatedDt = float(std::min(double(state.accumulatedDt), left));
            return;
        }
        const double seen = lifetime + length;
        const double excess = double(state.accumulatedDt) - seen;
        // Cutting whole cycles divides by the length and needs a finite excess. Where either is
        // missing, the backlog is capped at the visible time instead; an endless backlog ends up
        // here.
        if (!std::isfinite(excess) || length <= 0.0)
        {
            if (!(double(state.accumulatedDt) <= seen))
                state.accumulatedDt = float(seen);
            return;
        }
        if (excess <= length)
            return;
        // With a length of 5, a lifetime of 10 and a backlog of 20012 s, seen is 15 and the excess
        // 19997, which holds 3999 whole cycles. 17 s remain. Removing only whole cycles keeps the
        // system at the same point of its cycle, and the loop count is capped before it could
        // overflow an int.
        const double cycles = std::floor(excess / length);
        state.accumulatedDt = float(double(state.accumulatedDt) - cycles * length);
        state.numLoops = int(std::min(double(state.numLoops) + cycles, double(INT32_MAX)));
    }
}

// Appends the staged particles to the main store and empties the staging buffer. The store is
// resized first because the merge writes into slots that must already exist; it starts at the old
// size, so live particles are not overwritten.
void AddStagingBuffer(ParticleSystem& system)
{
    ParticleSystemParticles& staging = system.GetStagingBuffer();
    if (staging.array_size() == 0)
        return;
    ParticleSystemParticles& particles = system.GetParticles();
    const size_t at = particles.array_size();
    particles.array_resize(at + staging.array_size());
    particles.array_merge_preallocated(staging, at, particles.usesAxisOfRotation, particles.numEmitAccumulators > 0);
    staging.array_resize(0);
}

// Makes room for count particles within the limit and returns the index of the first new one. The
// new slots still have to be filled by the caller, through StartModules. If nothing fits, the
// returned index equals the size, so loops from it to the end do nothing. A store already over the
// limit is cut down to it, and a negative limit counts as 0.
size_t AddNewParticles(ParticleSystemParticles& particles, uint32_t count, int maxNumParticles)
{
    const size_t limit = size_t(std::max(0, maxNumParticles));
    const size_t old = particles.array_size();
    if (old > limit)
    {
        particles.array_resize(limit);
        return limit;
    }
    const size_t wanted = std::min(old + size_t(count), limit);
    if (wanted == old)
        return old;
    // With 95 particles, 10 asked for and a limit of 100, wanted is 100, the reserve is rounded up
    // to 128 and 95 is returned.
    particles.array_reserve((wanted + kParticleReserveGranule - 1) / kParticleReserveGranule * kParticleReserveGranule);
    particles.array_resize(wanted);
    return old;
}

// Ages the particles from first on, removes the expired ones, then moves and turns the rest.
// Removal comes first so that no work goes into dead particles. Age is in percent of the start
// lifetime: a step of 0.02 s with a lifetime of 2 s adds 1.
void SimulateParticles(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t first, float dt)
{
    size_t count = particles.array_size();
    const float ageStep = 100.0F * dt;
    for (size_t i = first; i < count;)
    {
        particles.agePercent[i] += ageStep * particles.invStartLifetime[i];
        // An age of exactly 100 survives until the next step. After a kill another particle takes
        // slot i and count is lower, so i must not advance or that particle would miss its ageing.
        if (particles.agePercent[i] > 100.0F)
            KillParticle(readOnlyState, state, particles, i, count);
        else
            ++i;
    }
    particles.array_resize(count);
    for (size_t i = first; i < count; ++i)
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
    if (!particles.usesRotationalSpeed)
        return;
    for (size_t i = first; i < count; ++i)
        IntegrateRotation(particles, i, dt);
}

// Runs the modules that change velocity and rotation on the range from first up to end, before
// positions are advanced. The order matters: the clamp comes after the forces so that it limits
// their result, and rotation by speed comes last, once the velocities are settled.
void UpdateModulesPreSimulationIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                                           ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                                           size_t end, float dt)
{
    if (first == end)
        return;
    const bool rotating = system.GetRotationModule().enabled || system.GetRotationBySpeedModule().enabled;
    const InitialModule& initial = system.GetInitialModule();
    initial.Update(readOnlyState, state, particles, first, end, dt, rotating);
    if (system.GetRotationModule().enabled)
        system.GetRotationModule().Update(particles, initial.randomizeRotationDirection, first, end);
    if (system.GetVelocityModule().enabled)
        system.GetVelocityModule().Update(readOnlyState, state, particles, first, end);
    if (system.GetInheritVelocityModule().enabled)
        system.GetInheritVelocityModule().Update(readOnlyState, state, particles, first, end);
    if (system.GetForceModule().enabled)
        system.GetForceModule().Update(readOnlyState, state, particles, first, end, dt);
    if (system.GetExternalForcesModule().enabled)
        system.GetExternalForcesModule().Update(readOnlyState, state, particles, first, end, dt);
    if (system.GetClampVelocityModule().enabled)
        system.GetClampVelocityModule().Update(readOnlyState, state, particles, first, end, dt);
    if (system.GetRotationBySpeedModule().enabled)
        system.GetRotationBySpeedModule().Update(particles, initial.randomizeRotationDirection, first, end);
}

// One full step for the particles from first on. The simulation may shrink the store, so the later
// stage reads the size again and does not reuse the one from before.
void UpdateModulesIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                              ParticleSystemState& state, ParticleSystemParticles& particles, size_t first, float dt)
{
    UpdateModulesPreSimulationIncremental(system, readOnlyState, state, particles, first, particles.array_size(), dt);
    SimulateParticles(readOnlyState, state, particles, first, dt);
    UpdateModulesPostSimulationIncremental(system, readOnlyState, state, particles, first, dt);
}

// Runs once the particles have moved, so that sub-emitters and collisions work with the new
// positions and the surviving particles.
void UpdateModulesPostSimulationIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                                            ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                                            float dt)
{
    if (system.GetSubModule().enabled)
        system.GetSubModule().Update(readOnlyState, state, particles, first, particles.array_size(), dt);
    if (system.GetCollisionModule().enabled)
        system.GetCollisionModule().Update(readOnlyState, state, particles, first, dt);
}

// Scales each velocity, which holds the direction so far, by the start speed, then adds the
// inherited emitter velocity. Callers pass applyStartSpeed as false when the velocity is to keep
// its own speed.
void StartVelocity(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                   ParticleSystemParticles& particles, size_t first, const Vector3f& emitterVelocity, float t,
                   bool applyStartSpeed)
{
    const float n = t / readOnlyState.lengthInSec;
    const size_t count = particles.array_size();
    if (applyStartSpeed)
    {
        const MinMaxCurve& startSpeed = system.GetInitialModule().startSpeed;
        // The random value comes from the particle's own seed plus a fixed offset, so the same
        // seed gives the same speed, and the inherit curve below draws a different value from it.
        for (size_t i = first; i < count; ++i)
            particles.velocity[i] *= startSpeed.Evaluate(n, GenerateRandom(particles.randomSeed[i] - kStartSpeedSeedOffset));
    }
    const InheritVelocityModule& inherit = system.GetInheritVelocityModule();
    const int16_t state = inherit.m_Curve.minMaxState;
    // Emitter velocity is added at birth only for world-space particles in the initial mode, and
    // only when the curve is a constant or a pair of constants.
    if (readOnlyState.moveWithTransform || !inherit.enabled || inherit.m_Mode != InheritVelocityModule::kModeInitial ||
        (state != kMMCScalar && state != kMMCTwoConstants))
        return;
    for (size_t i = first; i < count; ++i)
        particles.velocity[i] +=
            emitterVelocity * inherit.m_Curve.Evaluate(n, GenerateRandom(particles.randomSeed[i] + kInheritVelocitySeedOffset));
}

// Initialises the particles from first to the end: initial values, then the shape, then the start
// speed, which needs the direction that the shape has set. The loop after that handles one
// particle at a time, because each has its own partial step p.
void StartModules(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                  const ParticleSystemEmissionState& emissionState, const Vector3f& emitterVelocity,
                  const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t first, float dt, float t,
                  uint32_t numContinuous, float timeOffset)
{
    system.GetInitialModule().Start(readOnlyState, state, particles, matrix, first, t);
    if (system.GetShapeModule().enabled)
        system.GetShapeModule().Start(readOnlyState, state, particles, matrix, first, true);
    StartVelocity(system, readOnlyState, particles, first, emitterVelocity, t, true);

    // Each new particle is moved on by the part of the step it has lived:
    // rate particles by their birth fraction, burst particles not at all.
    size_t count = particles.array_size();
    for (size_t i = first; i < count;)
    {
        const size_t rel = i - first;
        float f = 0.0F;
        // The first numContinuous particles are the rate ones. With an accumulator of 0.25 and a
        // spacing of 0.5, the first gets 0.125 of the step and the second 0.625; the clamp keeps a
        // particle from living longer than the step.
        if (rel < numContinuous)
            f = std::clamp((emissionState.toEmitAccumulator + float(rel)) * emissionState.particleSpacing, 0.0F, 1.0F);
        const float p = f * dt;
        UpdateModulesPreSimulationIncremental(system, readOnlyState, state, particles, i, i + 1, p);
        // Moves the birth point back along the emitter's path to where the emitter was when the
        // particle was born. timeOffset adds the whole steps that are still to be run.
        particles.position[i] -= emitterVelocity * ((f + timeOffset) * dt);
        particles.agePercent[i] += (p * 100.0F) * particles.invStartLifetime[i];
        if (particles.agePercent[i] > 100.0F)
        {
            // The particle moved into this slot takes its birth fraction.
            KillParticle(readOnlyState, state, particles, i, count);
            // Goes on without advancing i, as this slot now holds a particle that has not been
            // handled yet.
            continue;
        }
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * p;
        if (particles.usesRotationalSpeed)
            IntegrateRotation(particles, i, p);
        if (system.GetSubModule().enabled)
            system.GetSubModule().Update(readOnlyState, state, particles, i, i + 1, p);
        ++i;
    }
    particles.array_resize(count);
}

// Emits once for the whole simDt, apart from the step loop, which skips the distance type so that
// nothing is emitted twice. Time left in accumulatedDt counts towards the emission time.
void UpdateDistanceEmission(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                            ParticleSystemState& state, ParticleSystemParticles& particles, float simDt)
{
    EmissionModule& emission = system.GetEmissionModule();
    const ParticleSystemEmissionData& data = emission.GetEmissionData();
    if (data.type != ParticleSystemEmissionData::kEmissionTypeDistance || state.stopEmitting || !emission.enabled)
        return;
    const float length = readOnlyState.lengthInSec;
    float emissionTime = state.t + state.accumulatedDt;
    // With a length of 5, t at 4.9 and 0.3 s left over, a looping system emits at time 0.2 of its
    // next cycle, while one that does not loop stays at 5.
    emissionTime = readOnlyState.looping ? std::fmod(emissionTime, length) : std::min(emissionTime, length);
    uint32_t count = 0, numContinuous = 0;
    EmissionModule::Emit(state.emissionState, count, numContinuous, emission.GetRandom(), data, state.emitterVelocity,
                         state.t, emissionTime, simDt, length);
    if (count == 0)
        return;
    const size_t first = AddNewParticles(particles, count, system.GetInitialModule().maxNumParticles);
    StartModules(system, readOnlyState, state, state.emissionState, state.emitterVelocity, EmitterMatrix(readOnlyState, state),
                 particles, first, simDt, emissionTime, numContinuous, 0.0F);
}

// Uses up accumulatedDt in steps and returns how many ran. A remainder shorter than a step stays
// in the state for the next call. With procedural set, no particle is simulated or stored here;
// only the emission records are aged and added.
int Update1Incremental(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t first, float step, bool procedural)
{
    if (state.delayT > 0.0F)
    {
        // The start delay uses up time first. With a delay of 0.5 s and 0.7 s accumulated, the
        // delay ends and 0.2 s go to the steps; with 0.3 s accumulated, no time is left and 0.2 s
        // of delay remain.
        state.delayT -= state.accumulatedDt;
        state.accumulatedDt = state.delayT < 0.0F ? -state.delayT : 0.0F;
        state.delayT = std::max(0.0F, state.delayT);
    }
    // The coarse steps work through backlogs up to here at a bounded cost.
    if (!(state.accumulatedDt <= 10000.0F))
        FoldUnseenBacklog(system, readOnlyState, state);
    EmissionModule& emission = system.GetEmissionModule();
    const ParticleSystemEmissionData& data = emission.GetEmissionData();
    // Slack for the float sum of equal steps, so that a frame cut into n
    // steps runs all n.
    const float tolerance = step * 0.0001F;
    int steps = 0;
    while (state.accumulatedDt + tolerance >= step)
    {
        const float d = StepLength(state.accumulatedDt, step, readOnlyState.lengthInSec);
        const float previous = state.t;
        state.Tick(readOnlyState, d);
        const float now = state.t;
        // The end of a run stops emission within this same step, as the test below reads
        // stopEmitting. Particles already alive keep being updated.
        if (now >= readOnlyState.lengthInSec && !readOnlyState.looping)
        {
            state.stopped = true;
            state.stopEmitting = true;
        }
        // The closed-form path ages its emission record instead.
        if (procedural)
        {
            for (ParticleSystemEmitReplay& replay : state.emitReplay)
                replay.aliveTime += d;
        }
        else
            UpdateModulesIncremental(system, readOnlyState, state, particles, first, d);

        // Emission follows the update of the older particles, so that new ones do not get this
        // full step on top of their partial one.
        if (data.type != ParticleSystemEmissionData::kEmissionTypeDistance && !state.stopEmitting)
        {
            uint32_t count = 0, numContinuous = 0;
            if (emission.enabled)
                EmissionModule::Emit(state.emissionState, count, numContinuous, emission.GetRandom(), data,
                                     state.emitterVelocity, previous, now, d, readOnlyState.lengthInSec);
            if (procedural)
                StartParticlesProcedural(system, state, now, d, numContinuous, count);
            else if (count > 0)
            {
                // The number of steps still pending after this one. With 0.06 s accumulated and
                // steps of 0.02 s it is 2, so the birth point is moved back by two more steps of
                // emitter movement.
                const float timeOffset = std::max(0.0F, state.accumulatedDt / d - 1.0F);
                const size_t at = AddNewParticles(particles, count, system.GetInitialModule().maxNumParticles);
                StartModules(system, readOnlyState, state, state.emissionState, state.emitterVelocity,
                             EmitterMatrix(readOnlyState, state), particles, at, d, now, numContinuous, timeOffset);
            }
        }
        // The tolerance lets a step run that is slightly longer than the time left, so the
        // difference is kept from going below zero.
        state.accumulatedDt = std::max(0.0F, state.accumulatedDt - d);
        AddStagingBuffer(system);
        if (system.GetExternalForcesModule().enabled && !procedural)
            UpdateBounds(system, particles, state, state.rendererBounds);
        ++steps;
    }
    return steps;
}

// Carries out one sub-emitter command on its target: it builds a matrix from the command's
// position and direction of travel, starts the particles with it, then lets them catch up on the
// time since the command was recorded.
void Emit(ParticleSystem& target, const SubEmitterEmitCommand& command, ParticleSystemEmitMode mode)
{
    if (command.particlesToEmit < 1)
        return;
    const ParticleSystemReadOnlyState& readOnlyState = target.GetReadOnlyState();
    ParticleSystemState& state = target.GetState();

    const Vector3f direction = NormalizeSafe(command.velocity);
    const float c = std::fabs(Dot(direction, Vector3f(0.0F, 0.0F, 1.0F)));
    // The up vector must not be parallel to the direction. For a direction along z, c is 1 and up
    // becomes y; for one along x, c is 0 and up is z; between these the two are blended. If no
    // rotation can be built, the identity is used.
    const Vector3f up = Vector3f(0.0F, 0.0F, 1.0F) * (1.0F - c) + Vector3f(0.0F, 1.0F, 0.0F) * c;
    Matrix3x3f rotation;
    if (!LookRotationToMatrix(direction, up, &rotation))
        rotation = Matrix3x3f::identity;
    Matrix4x4f matrix(rotation);
    matrix.Get(0, 3) = command.position.x;
    matrix.Get(1, 3) = command.position.y;
    matrix.Get(2, 3) = command.position.z;
    Vector3f velocity = command.velocity;
    // The command is in world space. A target that simulates relative to its transform needs both
    // the matrix and the velocity converted into its own space.
    if (readOnlyState.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices3x4(state.worldToLocal, matrix, local);
        matrix = local;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    float time = command.parentT;
    if (readOnlyState.looping)
        time = std::fmod(time, readOnlyState.lengthInSec);

    // Staged particles reach the main store later, through AddStagingBuffer; the other mode writes
    // to the main store directly.
    ParticleSystemParticles& store = mode == kParticleSystemEmitIntoStaging ? target.GetStagingBuffer() : target.GetParticles();
    const size_t first = AddNewParticles(store, uint32_t(command.particlesToEmit), target.GetInitialModule().maxNumParticles);
    StartModules(target, readOnlyState, state, command.emissionState, velocity, matrix, store, first, command.deltaTime, time,
                 uint32_t(std::max(0, command.particlesToEmitContinuous)), 0.0F);
    // The store was empty before this command, so the target has to be told to go on updating.
    if (first == 0)
        target.KeepUpdating();

    // Particles of a command recorded earlier in the frame have aged since.
    const float fixedDt = GetTimeManager().GetFixedDeltaTime();
    // The loop below subtracts fixedDt each time round, so a step of zero would never end it and a
    // tiny one would take very many rounds.
    if (fixedDt <= 0.0001F)
        return;
    // With timeAlive at 0.05 s and a fixed step of 0.02 s, two steps run and the last 0.01 s is
    // dropped. Only particles from first on are advanced, as the older ones have had their own
    // update.
    for (float remaining = command.timeAlive; fixedDt <= remaining; remaining -= fixedDt)
        UpdateModulesIncremental(target, readOnlyState, state, store, first, fixedDt);
}

// Replays the recorded commands in order, straight into the main store of each target, then
// empties the buffer. Mesh data is acquired for the whole replay and released after it, not once
// per command.
void PlaybackSubEmitterCommandBuffer(ParticleSystem& system, ParticleSystemState& state)
{
    ParticleSystem* targets[3][SubModule::kSlotsPerType];
    int counts[3];
    for (int type = 0; type < 3; ++type)
        counts[type] = system.GetSubModule().GetSubEmitterPtrs(ParticleSystemSubType(type), targets[type]);
    // A target whose own frame ended before this one has handed its mesh
    // back: the shape holds it again while the emissions are replayed.
    ParticleSystem* pinned[3 * SubModule::kSlotsPerType];
    int pinnedCount = 0;
    for (int type = 0; type < 3 && state.numSubEmitterCommands > 0; ++type)
        for (int index = 0; index < counts[type]; ++index)
        {
            ShapeModule& shape = targets[type][index]->GetShapeModule();
            // Only shapes that do not hold their mesh are pinned, so the release at the end gives
            // back just what was acquired here. A target that sits in two slots already holds its
            // mesh at the second one and is not listed twice.
            if (shape.enabled && shape.IsMeshShape() && !shape.HoldsMeshData())
            {
                shape.AcquireMeshData();
                pinned[pinnedCount++] = targets[type][index];
            }
        }
    for (int i = 0; i < state.numSubEmitterCommands; ++i)
    {
        const SubEmitterEmitCommand& command = state.subEmitterCommands[i];
        const int type = command.subEmitterType;
        // Type and index come from the recorded command and are checked against the arrays before
        // use; a command that matches no slot is skipped.
        if (type < 0 || type > 2)
            continue;
        const int index = command.subEmitterIndex;
        if (index >= 0 && index < counts[type] && targets[type][index] != nullptr)
            Emit(*targets[type][index], command, kParticleSystemEmitIntoMain);
    }
    for (int i = 0; i < pinnedCount; ++i)
        pinned[i]->GetShapeModule().ReleaseMeshData();
    // Resetting the count is what empties the buffer; without it the same commands would be played
    // again at the next call.
    state.numSubEmitterCommands = 0;
}
