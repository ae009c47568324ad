/*
 * Gives out random seeds, keeps a system's main settings in range, advances its clock and owns the
 * frame's temporary arrays. Settings live in ParticleSystemReadOnlyState, and Tick reads their
 * length and looping flag to move the time in ParticleSystemState. The array pointers start out
 * null and are freed when not null, by ClearSubEmitterCommandBuffer or the destructor. The free
 * functions at the end map ranges and pick space conversions.
 */
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include <algorithm>

namespace
{
    uint32_t s_ParticleGlobalRandomSeed = 0x1337;
}

// Increments before returning, so the first seed after start or reset is 0x1338, and a reset
// repeats the same sequence.
uint32_t GetGlobalRandomSeed()
{
    return ++s_ParticleGlobalRandomSeed;
}

void ResetGlobalRandomSeed()
{
    s_ParticleGlobalRandomSeed = 0x1337;
}

ParticleSystemReadOnlyState::ParticleSystemReadOnlyState()
    : lengthInSec(5.0F), speed(1.0F), randomSeed(0), looping(true), prewarm(false), playOnAwake(true),
      moveWithTransform(true), scalingMode(1)
{
    startDelay.SetScalar(0.0F);
}

void ParticleSystemReadOnlyState::CheckConsistency()
{
    lengthInSec = std::clamp(lengthInSec, 0.1F, 100000.0F);
    startDelay.SetScalar(std::max(0.0F, startDelay.scalar));
    speed = std::max(0.0F, speed);
}

float ParticleSystemReadOnlyState::EvaluateStartDelay() const
{
    return startDelay.Evaluate(0.0F, GenerateRandom(randomSeed));
}

ParticleSystemState::ParticleSystemState()
    : accumulatedDt(0.0F), delayT(0.0F), playing(false), stopped(true), stopEmitting(false), rayBudget(0),
      nextParticleToTrace(0), isSubEmitter(false), recordSubEmits(false), supportsProcedural(true),
      invalidateProcedural(false), transformChangedPending(false), culled(false), firstUpdate(true), cullTime(0.0),
      numLoops(0), localToWorld(Matrix4x4f::identity), worldToLocal(Matrix4x4f::identity), oldPosition(0.0F, 0.0F, 0.0F),
      emitterVelocity(0.0F, 0.0F, 0.0F), shapeScale(1.0F, 1.0F, 1.0F), emitterScale(1.0F, 1.0F, 1.0F),
      minMaxAABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F)), maxSize(0.0F), t(0.0F),
      subEmitterData{nullptr, nullptr, nullptr}, subEmitterCount{0, 0, 0}, subEmitterCommands(nullptr),
      numSubEmitterCommands(0), maxSubEmitterCommands(0), externalForcesCache(nullptr), numCachedWindZones(0),
      numAllocatedWindZones(0), collisionPlanes(nullptr), numCollisionPlanes(0), emitReplay(kMemDynamicArray)
{
}

ParticleSystemState::~ParticleSystemState()
{
    ClearSubEmitterCommandBuffer();
    if (externalForcesCache != nullptr)
        NORVO_FREE(kMemTempAlloc, externalForcesCache);
    if (collisionPlanes != nullptr)
        NORVO_FREE(kMemTempAlloc, collisionPlanes);
}

void ParticleSystemState::Tick(const ParticleSystemReadOnlyState& readOnlyState, float dt)
{
    t += dt;
    for (int i = 0; i < numSubEmitterCommands; ++i)
        subEmitterCommands[i].timeAlive += dt;
    // Without looping the time stays at the length and numLoops does not move.
    if (!readOnlyState.looping)
        t = std::min(t, readOnlyState.lengthInSec);
    else if (t > readOnlyState.lengthInSec)
    {
        // The overshoot carries into the next cycle: length 5 and t = 4.9 with dt = 0.3 give 5.2,
        // then 0.2.
        t -= readOnlyState.lengthInSec;
        numLoops += 1;
    }
}

void ParticleSystemState::ClearSubEmitterCommandBuffer()
{
    for (int type = 0; type < 3; ++type)
    {
        if (subEmitterData[type] != nullptr)
        {
            // The block is raw allocator memory, so the elements' destructors must run by hand
            // before the free.
            for (int i = 0; i < subEmitterCount[type]; ++i)
                subEmitterData[type][i].~ParticleSystemSubEmitterData();
            NORVO_FREE(kMemTempAlloc, subEmitterData[type]);
        }
        // Cleared so that the method can run again, as it does from the destructor, without a
        // double free.
        subEmitterData[type] = nullptr;
        subEmitterCount[type] = 0;
    }
    if (subEmitterCommands != nullptr)
        NORVO_FREE(kMemTempAlloc, subEmitterCommands);
    subEmitterCommands = nullptr;
    numSubEmitterCommands = 0;
    maxSubEmitterCommands = 0;
}

// The ends must differ, as equal ones divide by zero. For (1, 3) the scale is 0.5 and the offset
// -0.5, so 1 gives 0 and 3 gives 1.
Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range)
{
    const float scale = 1.0F / (range.y - range.x);
    return Vector2f(scale, -range.x * scale);
}

bool GetTransformationMatrix(Matrix4x4f& matrix, bool a, bool b, const Matrix4x4f& localToWorld,
                             const Matrix4x4f& worldToLocal)
{
    if (a != b)
    {
        matrix = a ? localToWorld : worldToLocal;
        return true;
    }
    matrix = Matrix4x4f::identity;
    return false;
}

// The inverse is picked from the given pair, not computed, so the two inputs must be inverses of
// each other. The outputs must not be the same objects as the inputs, since matrix is written
// before inverse is read.
bool GetTransformationMatrices(Matrix4x4f& matrix, Matrix4x4f& inverse, bool a, bool b, const Matrix4x4f& localToWorld,
                               const Matrix4x4f& worldToLocal)
{
    if (a != b)
    {
        matrix = a ? localToWorld : worldToLocal;
        inverse = a ? worldToLocal : localToWorld;
        return true;
    }
    matrix = Matrix4x4f::identity;
    inverse = Matrix4x4f::identity;
    return false;
}
