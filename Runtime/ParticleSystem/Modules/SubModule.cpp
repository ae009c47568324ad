/*
 * Connects a particle system to the systems it triggers on birth, collision and death.
 * SetupSubEmitters gathers the live targets of each type into arrays of records in the state;
 * Update then walks the birth records and records emission for living parent particles. Init and
 * the record's destructor pair up to acquire and release a target's mesh data. The remaining
 * functions estimate a particle count and the longest lifetime through chains of targets.
 */
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"
#include <cfloat>
#include <cmath>
#include <new>

namespace
{
    // Longer chains than this many systems are not followed further, and a
    // web of targets is walked at most this many times.
    const int kMaxSubEmitterChainDepth = 64;
    // Depth alone would not bound the work, because a system can name several targets and the
    // number of paths multiplies at each level.
    const int kMaxSubEmitterChainVisits = 4096;

    // The records are built in raw memory, so their destructors must be run explicitly before the
    // block is freed. A count of 0 gives null.
    ParticleSystemSubEmitterData* AllocateSubEmitterData(int count)
    {
        if (count == 0)
            return nullptr;
        auto* data = static_cast<ParticleSystemSubEmitterData*>(
            NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(ParticleSystemSubEmitterData) * count, 16));
        for (int i = 0; i < count; ++i)
            new (&data[i]) ParticleSystemSubEmitterData();
        return data;
    }
}

// Packs live targets to the front and leaves the rest null, so a position in targets is not a slot
// number: with the first slot empty and the second set, the second's system is targets[0] and the
// result is 1.
int SubModule::GetSubEmitterPtrs(ParticleSystemSubType type, ParticleSystem* targets[kSlotsPerType]) const
{
    const PPtr<ParticleSystem>* slots[3][kSlotsPerType] = {{&subEmitterBirth, &subEmitterBirth1},
                                                           {&subEmitterCollision, &subEmitterCollision1},
                                                           {&subEmitterDeath, &subEmitterDeath1}};
    for (int i = 0; i < kSlotsPerType; ++i)
        targets[i] = nullptr;
    if (type < 0 || type > 2)
        return 0;
    int count = 0;
    for (int i = 0; i < kSlotsPerType; ++i)
    {
        if (ParticleSystem* target = *slots[type][i])
            targets[count++] = target;
    }
    return count;
}

// Each type appends at targets + count. The inner call clears kSlotsPerType entries from there,
// which stays inside the array because count is at most type * kSlotsPerType at that point.
int SubModule::GetSubEmitterPtrs(ParticleSystem* targets[3 * kSlotsPerType]) const
{
    for (int i = 0; i < 3 * kSlotsPerType; ++i)
        targets[i] = nullptr;
    int count = 0;
    for (int type = 0; type < 3; ++type)
        count += GetSubEmitterPtrs(ParticleSystemSubType(type), targets + count);
    return count;
}

int SubModule::GetSubEmitterTypeCount(int type) const
{
    if (type < 0 || type > 2)
        return 0;
    ParticleSystem* targets[kSlotsPerType];
    return GetSubEmitterPtrs(ParticleSystemSubType(type), targets);
}

void SubModule::Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt) const
{
    const int targets = std::min(state.subEmitterCount[kParticleSystemSubTypeBirth], particles.numEmitAccumulators);
    for (int j = 0; j < targets; ++j)
    {
        const ParticleSystemSubEmitterData& data = state.subEmitterData[kParticleSystemSubTypeBirth][j];
        dynamic_array<float>& accumulator = particles.emitAccumulator[j];
        for (size_t k = fromIndex; k < toIndex; ++k)
        {
            // Seconds the parent particle has lived past the target's delay.
            const float age = particles.agePercent[k] * 0.01F / particles.invStartLifetime[k] - data.startDelay;
            // At agePercent 50 with invStartLifetime 0.25 the parent is 0.5 / 0.25 = 2 seconds
            // old; a delay of 0.5 leaves 1.5. The negated test also skips NaN.
            if (!(age >= 0.0F && age < data.lengthInSec))
                continue;
            ParticleSystemEmissionState emissionState;
            emissionState.toEmitAccumulator = accumulator[k];
            RecordEmit(emissionState, data, readOnlyState, state, particles, kParticleSystemSubTypeBirth, j, k, age, dt,
                       data.lengthInSec);
            // Each parent particle keeps its own accumulator per target, so emission carried over
            // from one step counts in the next.
            accumulator[k] = emissionState.toEmitAccumulator;
        }
    }
}

// The lookup by instance ID decides whether emitter may still be used; until then the stored
// pointer is only compared, never followed.
ParticleSystemSubEmitterData::~ParticleSystemSubEmitterData()
{
    // A target destroyed during the frame has nothing left to give back.
    if (emitter != nullptr && Object::IDToPointer(emitterInstanceID) == emitter)
        emitter->GetShapeModule().ReleaseMeshData();
}

void ParticleSystemSubEmitterData::Init(ParticleSystem& target)
{
    emitter = &target;
    emitterInstanceID = target.GetInstanceID();
    emissionData = target.GetEmissionModule().GetEmissionData();
    ParticleSystemState& targetState = target.GetState();
    // These writes change the target's own state, so a system is altered by being set up as a
    // sub-emitter.
    targetState.stopEmitting = true;
    targetState.invalidateProcedural = true;
    targetState.isSubEmitter = true;
    if (target.GetShapeModule().enabled)
        target.GetShapeModule().AcquireMeshData();
}

int ParticleSystem::SetupSubEmitters(ParticleSystem& system, ParticleSystemState& state)
{
    state.ClearSubEmitterCommandBuffer();
    const SubModule& sub = *system.m_SubModule;
    int total = 0;
    for (int type = 0; type < 3; ++type)
    {
        ParticleSystem* targets[SubModule::kSlotsPerType];
        const int count = sub.GetSubEmitterPtrs(ParticleSystemSubType(type), targets);
        ParticleSystemSubEmitterData* data = AllocateSubEmitterData(count);
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& target = *targets[i];
            if (type == kParticleSystemSubTypeBirth)
            {
                const ParticleSystemReadOnlyState& targetState = target.GetReadOnlyState();
                // The delay the target would draw for its own first cycle.
                data[i].startDelay = targetState.startDelay.Evaluate(0.0F, GenerateRandom(targetState.randomSeed));
                // FLT_MAX keeps the age test in Update from ending a looping target.
                data[i].lengthInSec = targetState.looping ? FLT_MAX : targetState.lengthInSec;
                data[i].startLifetime = target.GetInitialModule().startLifetime.scalar;
            }
            data[i].Init(target);
        }
        // With no targets data is null, so readers must go by the count.
        state.subEmitterData[type] = data;
        state.subEmitterCount[type] = count;
        total += count;
    }
    return total;
}

int ParticleSystem::CalculateMaximumSubEmitterEmitCount(ParticleSystem& system, ParticleSystemState& state, float dt,
                                                        bool fixedTimeStep)
{
    // Without a fixed step, long frames are split evenly: dt = 0.1 gives ceil(3.33) = 4 parts of
    // 0.025.
    float step = dt;
    if (fixedTimeStep)
        step = GetTimeManager().GetFixedDeltaTime();
    else if (dt > 0.03F)
        step = dt / std::ceil(dt / 0.03F);
    step *= system.m_ReadOnlyState->speed;
    // The negated comparison returns 0 for NaN as well as for a speed of 0.
    if (!(step >= 0.0001F))
        return 0;

    const ParticleSystemReadOnlyState& readOnlyState = *system.m_ReadOnlyState;
    EmissionModule& emission = system.m_EmissionModule;
    long long count = (long long)system.m_Particles->array_size();
    long long sum = 0;
    if (step <= dt)
    {
        ParticleSystemEmissionState scratch;
        const float length = readOnlyState.lengthInSec;
        float from = state.t;
        float remaining = dt;
        // Bounded by dt / step, which the 0.0001 floor keeps finite; the
        // cap stops a huge dt from looping for long.
        for (int guard = 0; guard < 1000000; ++guard)
        {
            remaining -= step;
            float to, stepLength;
            if (readOnlyState.looping)
            {
                // From 4.9, a step of 0.2 with length 5 wraps to 0.1. Without looping, to stops at
                // length and stepLength shrinks to 0.
                to = std::fmod(from + step, length);
                stepLength = step;
            }
            else
            {
                to = std::min(length, from + step);
                stepLength = to - from;
            }
            if (emission.enabled)
            {
                uint32_t n = 0, continuous = 0;
                EmissionModule::Emit(scratch, n, continuous, emission.GetRandom(), emission.GetEmissionData(),
                                     state.emitterVelocity, from, to, stepLength, length);
                count += n;
            }
            // sum adds the running count after each step, and no deaths are subtracted. Starting
            // at 10 with 2 new per step, three steps give 12 + 14 + 16 = 42, and the result is 16
            // + 42 + 5 = 63.
            sum += count;
            from = to;
            if (remaining < step || sum > INT32_MAX)
                break;
        }
    }
    return (int)std::min<long long>(count + sum + 5, INT32_MAX);
}

float ParticleSystem::CalculateSubEmitterMaximumLifeTime(float baseLifetime) const
{
    const ParticleSystem* path[kMaxSubEmitterChainDepth];
    path[0] = this;
    int visits = kMaxSubEmitterChainVisits;
    return CalculateSubEmitterMaximumLifeTime(baseLifetime, path, 1, visits);
}

// Adds up lifetimes along each chain and returns the longest: base 2, a target of 3 and its target
// of 4 give 5, then 9. Without targets the result is 0, not baseLifetime.
float ParticleSystem::CalculateSubEmitterMaximumLifeTime(float baseLifetime, const ParticleSystem** path, int depth,
                                                         int& visitsLeft) const
{
    ParticleSystem* targets[3 * SubModule::kSlotsPerType];
    const int count = m_SubModule->GetSubEmitterPtrs(targets);
    float result = 0.0F;
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystem* target = targets[i];
        // A chain that comes back to a system on its path would never end.
        bool onPath = false;
        for (int p = 0; p < depth; ++p)
            onPath |= path[p] == target;
        if (onPath)
            continue;
        const float c = baseLifetime + target->m_InitialModule->startLifetime.FindMinMax().y;
        result = std::max(result, c);
        // Past either limit the target's own lifetime still counts, but its targets are not
        // followed. The depth test also keeps path[depth] inside the array. visitsLeft is a
        // reference, so all branches draw on one budget.
        if (depth < kMaxSubEmitterChainDepth && visitsLeft > 0)
        {
            --visitsLeft;
            path[depth] = target;
            result = std::max(result, target->CalculateSubEmitterMaximumLifeTime(c, path, depth + 1, visitsLeft));
        }
    }
    return result;
}
