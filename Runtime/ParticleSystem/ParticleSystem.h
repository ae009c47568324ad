#pragma once
// The particle system component: its settings, its two particle stores,
// its seventeen modules, playback, and the three-stage frame update that
// the manager runs for every listed system.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModules.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModules.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModules.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

class Transform;
class BaseRenderer;
class Camera;
struct ParticleSystemEmitParams;

class ParticleSystem : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem, Norvo::Component, 198)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kParticleSystemRendererClassID = 199 };

    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    void Deactivate(Norvo::DeactivateOperation operation) override;

    // Playback (main thread).
    void Play(bool autoPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool updateBounds = true, bool keepPlaying = false);
    void Simulate(float t, bool restart);
    void KeepUpdating();
    void Cull();
    void RendererBecameInvisible();
    void RendererBecameVisible();
    // A culled system is out of the frame loop, its particles dropped and its
    // clock stopped, until it is seen again; what a script reads or changes
    // of it meanwhile must be what it would be had it gone on. The first
    // brings it to now, once a frame, and keeps it out of the loop with the
    // particles of now; the second brings it to now and back into the loop.
    void CatchUpWhileCulled();
    void LeaveCulling();
    void TransformChanged(int mask);
    void DidDeleteMesh();
    void DidModifyMesh();
    void DidModifyMeshBounds();

    bool IsPlaying() const { return m_State->playing; }
    bool IsStopped() const { return !m_State->playing && m_State->stopped; }
    bool IsCulled() const { return m_State->culled; }
    size_t GetParticleCount() const { return m_Particles->array_size(); }
    ParticleSystemParticles& GetParticles(int = 0) { return *m_Particles; }
    const ParticleSystemParticles& GetParticles(int = 0) const { return *m_Particles; }
    ParticleSystemParticles& GetStagingBuffer() { return m_StagingBuffer; }
    float GetStartLifeTime() const { return m_InitialModule->startLifetime.scalar; }
    // A restart or an awakening lets the system simulate in closed form again
    // when its settings of now have one.
    void AllowProceduralAgain();
    void AddParticleSystemRenderer();
    bool HasParticleSystemRenderer() const;

    // Settings as scripts see them. Setters store what they are given; those
    // that change what the system emits also leave the procedural path.
    float GetStartDelay() const { return m_ReadOnlyState->startDelay.scalar; }
    void SetStartDelay(float value) { m_ReadOnlyState->startDelay.SetScalar(value); }
    bool GetLoop() const { return m_ReadOnlyState->looping; }
    void SetLoop(bool value) { m_ReadOnlyState->looping = value; }
    bool GetPlayOnAwake() const { return m_ReadOnlyState->playOnAwake; }
    // Sets the flag on the whole connected tree of systems.
    void SetPlayOnAwake(bool value);
    int GetSimulationSpace() const { return m_ReadOnlyState->moveWithTransform ? 0 : 1; }
    void SetSimulationSpace(int space) { m_ReadOnlyState->moveWithTransform = space == 0; }
    int GetScalingMode() const { return m_ReadOnlyState->scalingMode; }
    void SetScalingMode(int mode) { m_ReadOnlyState->scalingMode = mode; }
    float GetSecPosition() const { return m_State->t; }
    void SetSecPosition(float t) { m_State->t = t; }
    float GetPlaybackSpeed() const { return m_ReadOnlyState->speed; }
    void SetPlaybackSpeed(float speed) { m_ReadOnlyState->speed = speed; }
    float GetLengthInSec() const { return m_ReadOnlyState->lengthInSec; }
    bool GetEnableEmission() const { return m_EmissionModule.enabled; }
    void SetEnableEmission(bool value);
    float GetEmissionRate() const { return m_EmissionModule.GetEmissionData().rate.scalar; }
    void SetEmissionRate(float value);
    float GetStartSpeed() const { return m_InitialModule->startSpeed.scalar; }
    void SetStartSpeed(float value);
    float GetStartSize() const { return m_InitialModule->startSize.scalar; }
    void SetStartSize(float value) { m_InitialModule->startSize.SetScalar(value); }
    ColorRGBAf GetStartColor() const;
    void SetStartColor(const ColorRGBAf& color);
    float GetStartRotation() const { return m_InitialModule->startRotation.scalar; }
    void SetStartRotation(float value) { m_InitialModule->startRotation.SetScalar(value); }
    Vector3f GetStartRotation3D() const;
    void SetStartRotation3D(const Vector3f& value);
    void SetStartLifeTime(float value);
    float GetGravityModifier() const { return m_InitialModule->gravityModifier; }
    void SetGravityModifier(float value);
    uint32_t GetRandomSeed() const { return m_ReadOnlyState->randomSeed; }
    void SetRandomSeed(uint32_t seed) { m_ReadOnlyState->randomSeed = seed; }
    int GetMaxNumParticles() const { return m_InitialModule->maxNumParticles; }
    void SetMaxNumParticles(int count) { m_InitialModule->maxNumParticles = count; }

    bool IsPaused() const { return !m_State->playing && !m_State->stopped; }
    bool IsAlive() const { return m_State->playing || !m_State->stopped || m_Particles->array_size() != 0; }
    // The sheet's tiles while the sheet module is on (at least 1, at most
    // 65535 across and 32767 down), else 1 x 1.
    void GetNumTiles(int& x, int& y) const;
    bool GetIsDistanceEmitter() const { return m_EmissionModule.GetEmissionData().type == ParticleSystemEmissionData::kEmissionTypeDistance; }
    // The top-most system of the chain of game objects with systems above this one.
    ParticleSystem* GetRootSystem();
    static void SetPlayOnAwakeDirectChildren(ParticleSystem& system, bool value);

    // Emission from scripts: count particles with the system's own modules;
    // one particle exactly as given; count particles from a template, the
    // modules filling what its flags leave open.
    void Emit(int count);
    void EmitParticleExternal(ParticleSystemParticle& particle);
    void EmitParticlesExternal(const ParticleSystemEmitParams& params, int count);
    // All particles replaced by the records; the first count copied out
    // (count no more than the particle count).
    void SetParticlesExternal(ParticleSystemParticle* records, int count);
    void GetParticlesExternal(ParticleSystemParticle* records, int count);
    // Optional channels on in both stores.
    void SetUsesRotationalSpeed();
    void SetUses3DRotation();
    void SetUsesAxisOfRotation();
    void SetUsesInitialVelocity();
    void SetUsesEmitAccumulator(int count);

    Matrix4x4f CalculateLocalToWorldMatrix(const Transform& transform) const;
    // localToWorld and the emitter and shape scales of the scaling mode.
    void UpdateEmitterTransform(const Transform& transform, ParticleSystemState& state) const;
    // The rate times the longest lifetime, rounded up, plus the busiest burst
    // window. Stored rates and lifetimes may be any float: the continuous part
    // is bounded to [0, kMaxContinuousEstimate], NaN counting none.
    int CalculateMaxActiveParticles() const;
    static const int kMaxContinuousEstimate = 1 << 24;
    int LimitParticleCount(int n) const { return std::min(m_InitialModule->maxNumParticles, n); }
    static bool CheckSupportsProcedural(const ParticleSystem& system);
    static void AllocateParticleArrays(ParticleSystem& system);
    void AllocateAllStructuresOfArrays();

    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }

    InitialModule& GetInitialModule() { return *m_InitialModule; }
    const InitialModule& GetInitialModule() const { return *m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    const ShapeModule& GetShapeModule() const { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    const SizeModule& GetSizeModule() const { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    const RotationModule& GetRotationModule() const { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    const ColorModule& GetColorModule() const { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    const UVModule& GetUVModule() const { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    const VelocityModule& GetVelocityModule() const { return *m_VelocityModule; }
    InheritVelocityModule& GetInheritVelocityModule() { return *m_InheritVelocityModule; }
    const InheritVelocityModule& GetInheritVelocityModule() const { return *m_InheritVelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    const ForceModule& GetForceModule() const { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    const ExternalForcesModule& GetExternalForcesModule() const { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    const ClampVelocityModule& GetClampVelocityModule() const { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    const SizeBySpeedModule& GetSizeBySpeedModule() const { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    const RotationBySpeedModule& GetRotationBySpeedModule() const { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    const ColorBySpeedModule& GetColorBySpeedModule() const { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    const CollisionModule& GetCollisionModule() const { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }
    const SubModule& GetSubModule() const { return *m_SubModule; }

    // Frame update (static: they run over every listed system).
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    static void SyncRenderJobs();
    static void OnGeometryJobsScheduled(uint32_t fence);
    static void RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera);
    static void UpdateFunction(void* system);
    // More live particles first.
    static bool CompareJobs(const Job& a, const Job& b);
    static void Update0(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                        float dt, bool fixedTimeStep);
    static void Update1(ParticleSystem& system, ParticleSystemParticles& particles, float dt, bool fixedTimeStep,
                        bool procedural, int rayBudget);
    static void Update2(ParticleSystem& system, const ParticleSystemReadOnlyState* readOnlyState, ParticleSystemState& state,
                        bool fixedTimeStep);
    // The listed systems, in list order; for diagnostics and tests.
    static int GetManagedSystemCount();
    static ParticleSystem* GetManagedSystem(int index);
    static bool GetJobsInFlight();

    // Sub-emitters: this frame's target data in state, returning the number
    // of targets; the estimate that sizes the command buffer; and the
    // longest life of particles down the chain of targets.
    static int SetupSubEmitters(ParticleSystem& system, ParticleSystemState& state);
    static int CalculateMaximumSubEmitterEmitCount(ParticleSystem& system, ParticleSystemState& state, float dt,
                                                   bool fixedTimeStep);
    float CalculateSubEmitterMaximumLifeTime(float baseLifetime) const;

    // World collision: the frame's rays shared among the listed systems.
    static void AssignRayBudgets();
    static bool SystemWannaRayCast(const ParticleSystem& system);
    static bool SystemWillRayCast(const ParticleSystem& system);

    // The frame's collision events: how many any one object can have, and
    // those of one game object.
    int GetSafeCollisionEventSize() const;
    int GetCollisionEventsExternal(int gameObjectInstanceID, MonoParticleCollisionEvent* out, int maxCount) const;

    void AddToManager();
    void RemoveFromManager();
    int GetManagerIndex() const { return m_ManagerIndex; }
    int GetRayBudget() const { return m_RayBudget; }
    void SetRayBudget(int budget) { m_RayBudget = budget; }
    // Simulation steps the last update of this system took.
    int GetLastStepCount() const { return m_LastStepCount; }

private:
    template<class TransferFunction>
    void TransferModules(TransferFunction& transfer);
    void ThreadedCleanup();
    void StopAndClear();
    void EmptyStores();
    // Clears culled; a playing system ends or is simulated to now and plays on.
    void CatchUpFromCull();
    bool ComputePrewarmStartParameters(float& simulationTime, float t);
    // The start lifetime's largest value, or the longest life down the
    // chain of sub-emitter targets when that module is on.
    float LongestLifetimeWithSubEmitters() const;
    // The time a culled system seen again simulates for the time since its
    // first cycle began: the same for a looping system, but at most one
    // cycle beyond what its live particles and its delay reach back.
    double CatchUpTime(double sinceFirstCycle) const;
    float CalculateSubEmitterMaximumLifeTime(float baseLifetime, const ParticleSystem** path, int depth,
                                             int& visitsLeft) const;
    void ResetModuleSeeds();

    ParticleSystemReadOnlyState* m_ReadOnlyState;
    ParticleSystemState* m_State;
    InitialModule* m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    InheritVelocityModule* m_InheritVelocityModule;
    ForceModule* m_ForceModule;
    ExternalForcesModule* m_ExternalForcesModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;

    ParticleSystemParticles* m_Particles;
    ParticleSystemParticles m_StagingBuffer;

    int m_ManagerIndex;
    float m_JobDeltaTime;
    int m_RayBudget;
    int m_CollisionQualitySeen;
    int m_RayFrameSkip;
    int m_RayFrameSkipCounter;
    int m_LastStepCount;

    friend struct ParticleSystemRenderModules;
};

// The store and the render-side modules a render job holds: it adds a
// reference to the store before it starts and calls Release when done; the
// last holder deletes them.
struct ParticleSystemRenderModules
{
    ParticleSystemParticles* particles;
    InitialModule* initial;
    SizeModule* size;
    RotationModule* rotation;
    ColorModule* color;
    UVModule* uv;
    SizeBySpeedModule* sizeBySpeed;
    RotationBySpeedModule* rotationBySpeed;
    ColorBySpeedModule* colorBySpeed;

    // Takes a reference on the system's main store.
    static ParticleSystemRenderModules Acquire(ParticleSystem& system);
    // Drops it; deletes the store and the modules when it was the last.
    void Release();
};

// A job list of at most 64 goes out largest system first; a longer one
// keeps list order.
void SortParticleSystemJobs(Job* jobs, int count);

void RegisterClass_ParticleSystem();
