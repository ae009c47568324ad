#pragma once
// What every part of a particle system shares: the stored main settings,
// the run-time state, the emission bookkeeping and the per-frame
// sub-emitter records.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class ParticleSystem;

struct ParticleSystemReadOnlyState
{
    float lengthInSec;
    MinMaxCurve startDelay;
    float speed;
    uint32_t randomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    bool moveWithTransform;
    int scalingMode;

    ParticleSystemReadOnlyState();

    // Range clamps, run right after every read of the component.
    void CheckConsistency();

    // The start delay drawn once per cycle from the seed.
    float EvaluateStartDelay() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ParticleSystemEmissionState
{
    float particleSpacing;
    float toEmitAccumulator;

    ParticleSystemEmissionState() : particleSpacing(0.0F), toEmitAccumulator(0.0F) {}
    void Clear()
    {
        particleSpacing = 0.0F;
        toEmitAccumulator = 0.0F;
    }
};

// What a system emits: the rate by time or distance and up to four bursts.
// Sub-emitter targets carry a copy of it for the frame.
struct ParticleSystemEmissionData
{
    enum { kMaxNumBursts = 4 };
    enum { kEmissionTypeTime = 0, kEmissionTypeDistance = 1 };

    int type;
    MinMaxCurve rate;
    float burstTime[kMaxNumBursts];
    uint16_t burstParticleCount[kMaxNumBursts];
    uint16_t burstParticleMaxCount[kMaxNumBursts];
    uint8_t burstCount;

    ParticleSystemEmissionData() : type(0), burstCount(0)
    {
        for (int i = 0; i < kMaxNumBursts; ++i)
        {
            burstTime[i] = 0.0F;
            burstParticleCount[i] = 30;
            burstParticleMaxCount[i] = 30;
        }
    }
};

enum ParticleSystemSubType
{
    kParticleSystemSubTypeBirth = 0,
    kParticleSystemSubTypeCollision = 1,
    kParticleSystemSubTypeDeath = 2
};

struct SubEmitterEmitCommand
{
    ParticleSystemEmissionState emissionState;
    Vector3f position;
    Vector3f velocity;
    ParticleSystemSubType subEmitterType;
    int subEmitterIndex;
    int particlesToEmit;
    int particlesToEmitContinuous;
    float deltaTime;
    float parentT;
    float timeAlive;
};

// One sub-emitter target for one frame; filled by the sub-emitter setup.
struct ParticleSystemSubEmitterData
{
    ParticleSystemEmissionData emissionData;
    float startLifetime;
    float startDelay;
    float lengthInSec;
    ParticleSystem* emitter;

    ParticleSystemSubEmitterData()
        : startLifetime(0.0F), startDelay(0.0F), lengthInSec(0.0F), emitter(nullptr), emitterInstanceID(0)
    {
    }
    // Gives back the target's mesh data, unless the target is gone.
    ~ParticleSystemSubEmitterData();
    ParticleSystemSubEmitterData(const ParticleSystemSubEmitterData&) = delete;
    ParticleSystemSubEmitterData& operator=(const ParticleSystemSubEmitterData&) = delete;

    // Takes the target's emission settings for the frame and keeps it from
    // emitting on its own.
    void Init(ParticleSystem& target);

private:
    int emitterInstanceID;
};

// One wind zone as the external-forces module reads it for a frame.
struct CachedWindZone
{
    Vector3f position;
    Vector3f forward;
    int mode;
    float radius;
    float strength;
};

struct Plane;

// One past emission, kept while a system simulates in closed form.
struct ParticleSystemEmitReplay
{
    float t;
    float aliveTime;
    float emissionAccumulator;
    float emissionSpacing;
    uint32_t numParticles;
    uint32_t numContinuous;
};

// What the bounds read of the system's renderer. Taken on the main thread
// before the update job: late scripts change the renderer, and its
// components, while the job runs.
struct ParticleRendererBoundsSettings
{
    bool hasRenderer = false;
    int renderMode = -1;
    float velocityScale = 0.0F;
    float lengthScale = 0.0F;
    Vector3f pivot = Vector3f(0.0F, 0.0F, 0.0F);
    // Largest extent of the renderer's meshes, 0 without one.
    float maxMeshExtent = 0.0F;
};

struct ParticleSystemState
{
    float accumulatedDt;
    float delayT;
    bool playing;
    bool stopped;
    bool stopEmitting;
    int rayBudget;
    int nextParticleToTrace;
    bool isSubEmitter;
    bool recordSubEmits;
    bool supportsProcedural;
    bool invalidateProcedural;
    bool transformChangedPending;
    bool culled;
    bool firstUpdate;
    double cullTime;
    int numLoops;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f oldPosition;
    Vector3f emitterVelocity;
    Vector3f shapeScale;
    Vector3f emitterScale;
    MinMaxAABB minMaxAABB;
    // The renderer as the frame's first stage found it.
    ParticleRendererBoundsSettings rendererBounds;
    float maxSize;
    float t;

    // Per-frame arrays from the temporary allocator, freed in stage 2.
    ParticleSystemSubEmitterData* subEmitterData[3];
    int subEmitterCount[3];
    SubEmitterEmitCommand* subEmitterCommands;
    int numSubEmitterCommands;
    int maxSubEmitterCommands;

    // Wind zones for the frame: allocated on the main thread, filled by the
    // job (never more than allocated), freed after it.
    CachedWindZone* externalForcesCache;
    int numCachedWindZones;
    int numAllocatedWindZones;
    // The collision planes for the frame, in simulation space once cached.
    Plane* collisionPlanes;
    int numCollisionPlanes;

    dynamic_array<ParticleSystemEmitReplay> emitReplay;
    ParticleSystemEmissionState emissionState;

    ParticleSystemState();
    ~ParticleSystemState();
    ParticleSystemState(const ParticleSystemState&) = delete;
    ParticleSystemState& operator=(const ParticleSystemState&) = delete;

    void Tick(const ParticleSystemReadOnlyState& readOnlyState, float dt);
    void ClearSubEmitterCommandBuffer();

    template<class TransferFunction>
    void Transfer(TransferFunction&) {}
};

// x * scale + offset maps range.x to 0 and range.y to 1; (scale, offset).
Vector2f CalculateInverseLerpOffsetScale(const Vector2f& range);
// The conversion between two spaces: localToWorld when only a is set,
// worldToLocal when only b is; identity and false otherwise.
bool GetTransformationMatrix(Matrix4x4f& matrix, bool a, bool b, const Matrix4x4f& localToWorld,
                             const Matrix4x4f& worldToLocal);
bool GetTransformationMatrices(Matrix4x4f& matrix, Matrix4x4f& inverse, bool a, bool b, const Matrix4x4f& localToWorld,
                               const Matrix4x4f& worldToLocal);

template<class TransferFunction>
void ParticleSystemReadOnlyState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(lengthInSec, "lengthInSec");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        float oldDelay = startDelay.scalar;
        transfer.Transfer(oldDelay, "startDelay");
        startDelay.SetScalar(oldDelay);
    }
    else
        transfer.Transfer(startDelay, "startDelay");
    transfer.Transfer(speed, "speed");
    transfer.Transfer(randomSeed, "randomSeed");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(moveWithTransform, "moveWithTransform");
    if (transfer.IsVersionSmallerOrEqual(1))
        scalingMode = 2;
    else
        transfer.Transfer(scalingMode, "scalingMode");
}
