// The component's operations that scripts reach: settings that leave the
// procedural path, start colour and 3D rotation, hierarchy navigation,
// emission on demand, and reading and replacing the live particles. The
// script entries have waited for the update jobs, so nothing here locks.
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemEmitParams.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulation.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>

namespace
{
    // Script emissions of up to this many bytes of records stay on the stack.
    const size_t kStackRecordBytes = 1984;
    // More particles than one emission from a script may add: a store of
    // them would not fit in memory anyway.
    const int kMaxScriptEmitCount = 1 << 24;

    // Null for a null transform, a transform without an object, or an object without a particle
    // system, so the walks below can pass a missing parent straight in. The component is looked up
    // by exact type.
    ParticleSystem* SystemOf(Transform* transform)
    {
        Norvo::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        return gameObject != nullptr ? static_cast<ParticleSystem*>(gameObject->QueryComponentExactTypeImplementation(ParticleSystem::kClassID))
                                     : nullptr;
    }

    Transform* TransformOf(ParticleSystem& system)
    {
        Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    }

    // A system without a game object counts as inactive.
    bool GameObjectActive(const ParticleSystem& system)
    {
        const Norvo::GameObject* gameObject = system.GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }


    // Keeps the remaining lifetime within the start lifetime: 8 left of 5 becomes 5, since more
    // would mean an age below zero. It also raises state.maxSize to the record's size; the value
    // only grows here.
    void ClampRecordLifetime(ParticleSystemParticle& record, ParticleSystemState& state)
    {
        record.lifetime = std::min(record.lifetime, record.startLifetime);
        state.maxSize = std::max(state.maxSize, record.size);
    }

    bool NeedsRotationalSpeed(const ParticleSystemParticle& record)
    {
        return SqrMagnitude(record.rotationalSpeed) != 0.0F;
    }

    // Rotation about z alone does not count. It has its place in the store without the 3D
    // channels, so a flat billboard that rolls stays on the cheaper layout.
    bool Needs3DRotation(const ParticleSystemParticle& record)
    {
        return record.rotation.x != 0.0F || record.rotation.y != 0.0F || record.rotationalSpeed.x != 0.0F ||
               record.rotationalSpeed.y != 0.0F;
    }
}

void ParticleSystem::SetEnableEmission(bool value)
{
    // Takes the system off the procedural path. The setters for rate, start speed, lifetime and
    // gravity raise the same flag; those for start colour and rotation do not.
    m_State->invalidateProcedural = true;
    m_EmissionModule.enabled = value;
}

void ParticleSystem::SetEmissionRate(float value)
{
    m_EmissionModule.GetEmissionData().rate.SetScalar(value);
    m_State->invalidateProcedural = true;
}

void ParticleSystem::SetStartSpeed(float value)
{
    m_InitialModule->startSpeed.SetScalar(value);
    m_State->invalidateProcedural = true;
}

void ParticleSystem::SetStartLifeTime(float value)
{
    m_InitialModule->startLifetime.SetScalar(value);
    m_State->invalidateProcedural = true;
}

void ParticleSystem::SetGravityModifier(float value)
{
    m_InitialModule->gravityModifier = value;
    m_State->invalidateProcedural = true;
}

ColorRGBAf ParticleSystem::GetStartColor() const
{
    return ColorRGBAf(m_InitialModule->startColor.maxColor);
}

// The colour is stored with 8 bits a channel, so GetStartColor returns the nearest stored step and
// not the exact float that was set.
void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    m_InitialModule->startColor.maxColor = ColorRGBA32(color);
}

// The z angle lives in startRotation, the curve without an axis in its name; x and y have their
// own. SetStartRotation3D splits the vector the same way.
Vector3f ParticleSystem::GetStartRotation3D() const
{
    return Vector3f(m_InitialModule->startRotationX.scalar, m_InitialModule->startRotationY.scalar,
                    m_InitialModule->startRotation.scalar);
}

void ParticleSystem::SetStartRotation3D(const Vector3f& value)
{
    m_InitialModule->startRotationX.SetScalar(value.x);
    m_InitialModule->startRotationY.SetScalar(value.y);
    m_InitialModule->startRotation.SetScalar(value.z);
}

// A disabled module counts as a single tile, and a stored 0 or negative count becomes 1. The limit
// for y is lower because bit 15 of the packed value marks sheet frames: 40000 tiles down become
// 32767.
void ParticleSystem::GetNumTiles(int& x, int& y) const
{
    // Stored counts: the renderer packs them into 16 and 15 bits.
    x = m_UVModule->enabled ? std::clamp(m_UVModule->tilesX, 1, 0xFFFF) : 1;
    y = m_UVModule->enabled ? std::clamp(m_UVModule->tilesY, 1, 0x7FFF) : 1;
}

// Climbs only while the direct parent has a particle system. A plain object in between ends the
// climb, so a system below it is its own root.
ParticleSystem* ParticleSystem::GetRootSystem()
{
    ParticleSystem* root = this;
    for (;;)
    {
        Transform* transform = TransformOf(*root);
        ParticleSystem* parent = transform != nullptr ? SystemOf(transform->GetParent()) : nullptr;
        if (parent == nullptr)
            return root;
        root = parent;
    }
}

// Goes down through all levels, not just one, but only along children that have a system. That is
// the counterpart of GetRootSystem: starting from the root it reaches the systems that would climb
// to it.
void ParticleSystem::SetPlayOnAwakeDirectChildren(ParticleSystem& system, bool value)
{
    system.m_ReadOnlyState->playOnAwake = value;
    Transform* transform = TransformOf(system);
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (ParticleSystem* child = SystemOf(transform->GetChild(i)))
            SetPlayOnAwakeDirectChildren(*child, value);
}

void ParticleSystem::SetPlayOnAwake(bool value)
{
    // Starting at the root makes the call change the whole hierarchy, whichever of its systems it
    // was made on.
    SetPlayOnAwakeDirectChildren(*GetRootSystem(), value);
}

// ---------------------------------------------------------------------------
// Channels.

void ParticleSystem::SetUsesRotationalSpeed()
{
    // The live store and the staging buffer are switched together so their layouts agree. A store
    // that has the channel already is left alone, which makes repeated calls harmless; the three
    // functions below work alike.
    for (ParticleSystemParticles* store : {m_Particles, &m_StagingBuffer})
        if (!store->usesRotationalSpeed)
            store->SetUsesRotationalSpeed();
}

void ParticleSystem::SetUses3DRotation()
{
    for (ParticleSystemParticles* store : {m_Particles, &m_StagingBuffer})
        if (!store->uses3DRotation)
            store->SetUses3DRotation();
}

void ParticleSystem::SetUsesAxisOfRotation()
{
    for (ParticleSystemParticles* store : {m_Particles, &m_StagingBuffer})
        if (!store->usesAxisOfRotation)
            store->SetUsesAxisOfRotation();
}

void ParticleSystem::SetUsesInitialVelocity()
{
    for (ParticleSystemParticles* store : {m_Particles, &m_StagingBuffer})
        if (!store->usesInitialVelocity)
            store->SetUsesInitialVelocity();
}

void ParticleSystem::SetUsesEmitAccumulator(int count)
{
    // There is no guard here, as the count may differ from the one set before.
    m_Particles->SetUsesEmitAccumulator(count);
    m_StagingBuffer.SetUsesEmitAccumulator(count);
}

// ---------------------------------------------------------------------------
// Emission.

void ParticleSystem::Emit(int count)
{
    if (count < 1)
        return;
    // Tested before the state is touched, so a refused call leaves the system as it was. The limit
    // is 16777216 particles.
    if (count > kMaxScriptEmitCount)
    {
        ErrorStringObject("Emit: too many particles for one call; nothing was emitted.", this);
        return;
    }
    // An active system is marked as playing and registered with the manager, with stopEmitting set
    // beside it. On an inactive object the particles are still added, but the state is left alone.
    if (GameObjectActive(*this))
    {
        m_State->playing = true;
        m_State->stopEmitting = true;
        AddToManager();
    }
    if (m_Particles->array_size() == 0)
        AllocateParticleArrays(*this);
    if (m_ShapeModule.enabled)
        m_ShapeModule.AcquireMeshData();

    ParticleSystemState& state = *m_State;
    // The emission needs the transform as it is now. The values the state held are kept aside and
    // put back at the end, so this call leaves no trace in them.
    const Matrix4x4f savedLocalToWorld = state.localToWorld;
    const Matrix4x4f savedWorldToLocal = state.worldToLocal;
    const Vector3f savedShapeScale = state.shapeScale;
    const Vector3f savedEmitterScale = state.emitterScale;
    if (Transform* transform = TransformOf(*this))
    {
        UpdateEmitterTransform(*transform, state);
        // Must follow UpdateEmitterTransform, since the inverse is taken from the matrix it has
        // just written.
        InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
    }

    // A negative limit counts as none, as in the frame update: compared
    // unsigned it would limit nothing.
    const size_t first = AddNewParticles(*m_Particles, uint32_t(count), m_InitialModule->maxNumParticles);
    // Particles that move with the transform are stored in local space and need no matrix; the
    // others are placed in world space.
    const Matrix4x4f& matrix = m_ReadOnlyState->moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    // Starting at first limits the modules to the new particles; those already alive keep their
    // values.
    StartModules(*this, *m_ReadOnlyState, state, state.emissionState, state.emitterVelocity, matrix, *m_Particles, first, 0.0F,
                 state.t, 0, 0.0F);

    // Restored only after StartModules, because matrix may refer straight to state.localToWorld.
    state.localToWorld = savedLocalToWorld;
    state.worldToLocal = savedWorldToLocal;
    state.shapeScale = savedShapeScale;
    state.emitterScale = savedEmitterScale;
    if (m_ShapeModule.enabled)
        m_ShapeModule.ReleaseMeshData();
}

void ParticleSystem::EmitParticleExternal(ParticleSystemParticle& particle)
{
    ParticleSystemState& state = *m_State;
    state.invalidateProcedural = true;
    ClampRecordLifetime(particle, state);
    // Written as a negated comparison so that a NaN lifetime is turned away along with zero and
    // negative ones.
    if (!(particle.lifetime > 0.0F))
        return;
    if (GameObjectActive(*this))
    {
        state.playing = true;
        state.stopEmitting = true;
        AddToManager();
    }
    // The channels must be on before AddParticles, or the record's spin and tilt would have no
    // arrays to go to.
    if (NeedsRotationalSpeed(particle))
        SetUsesRotationalSpeed();
    if (Needs3DRotation(particle))
        SetUses3DRotation();
    m_Particles->AddParticles(&particle, 1, state.emitterVelocity);
    // A system that is not playing, as on an inactive object, gets its bounds refreshed here so
    // that they take in the new particle.
    if (!state.playing)
        UpdateBounds(*this, *m_Particles, state);
}

void ParticleSystem::EmitParticlesExternal(const ParticleSystemEmitParams& params, int count)
{
    ParticleSystemState& state = *m_State;
    state.invalidateProcedural = true;
    if (GameObjectActive(*this))
    {
        state.playing = true;
        state.stopEmitting = true;
        AddToManager();
    }
    // One look at the template is enough, since each record starts as a copy of it.
    if (NeedsRotationalSpeed(params.particle))
        SetUsesRotationalSpeed();
    if (Needs3DRotation(params.particle))
        SetUses3DRotation();
    if (count <= 0)
        return;
    if (count > kMaxScriptEmitCount)
    {
        ErrorStringObject("Emit: too many particles for one call; nothing was emitted.", this);
        return;
    }

    // Taken before anything is appended: it is the index where the new particles will begin.
    const size_t first = m_Particles->array_size();
    const Matrix4x4f& matrix = m_ReadOnlyState->moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    // The product is formed in size_t; small batches use the stack buffer and larger ones a
    // temporary allocation with the same alignment of 16.
    const size_t bytes = sizeof(ParticleSystemParticle) * size_t(count);
    alignas(16) unsigned char stackRecords[kStackRecordBytes];
    ParticleSystemParticle* records = bytes <= kStackRecordBytes
                                          ? reinterpret_cast<ParticleSystemParticle*>(stackRecords)
                                          : static_cast<ParticleSystemParticle*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    if (records == nullptr)
    {
        ErrorStringObject("Emit: could not allocate the particle records; nothing was emitted.", this);
        return;
    }
    for (int i = 0; i < count; ++i)
        records[i] = params.particle;
    // Works on the records while they are still outside the store. The lifetimes are clamped after
    // it, so a start lifetime it may set is taken into account.
    m_InitialModule->StartExternal(*m_ReadOnlyState, state, *m_Particles, matrix, params, records, size_t(count));
    for (int i = 0; i < count; ++i)
        ClampRecordLifetime(records[i], state);
    m_Particles->AddParticles(records, size_t(count), state.emitterVelocity);

    // A position given by the script wins over the shape. The shape works on the store from first
    // onwards, so it has to run after AddParticles; its last argument tells it whether it may
    // choose the axis of rotation.
    if (!params.positionSet && m_ShapeModule.enabled)
    {
        m_ShapeModule.AcquireMeshData();
        m_ShapeModule.Start(*m_ReadOnlyState, state, *m_Particles, matrix, first, !params.axisOfRotationSet);
        m_ShapeModule.ReleaseMeshData();
    }
    // Comes after the shape has placed the particles. The last argument is false when the script
    // gave a velocity.
    StartVelocity(*this, *m_ReadOnlyState, *m_Particles, first, state.emitterVelocity, state.t, !params.velocitySet);
    if (!state.playing)
        UpdateBounds(*this, *m_Particles, state);
    // Only a heap block may be freed, so the pointer is compared with the stack buffer first.
    if (records != reinterpret_cast<ParticleSystemParticle*>(stackRecords))
        NORVO_FREE(kMemTempAlloc, records);
}

void ParticleSystem::SetParticlesExternal(ParticleSystemParticle* records, int count)
{
    ParticleSystemState& state = *m_State;
    state.invalidateProcedural = true;
    // A negative count is taken as 0 and empties the system. The lifetimes are clamped in the
    // caller's own records.
    const size_t n = size_t(std::max(0, count));
    for (size_t i = 0; i < n; ++i)
        ClampRecordLifetime(records[i], state);
    AllocateAllStructuresOfArrays();

    // Remembered before the resize, because the bounds check at the end asks whether the store was
    // empty.
    const size_t before = m_Particles->array_size();
    m_Particles->array_resize(n);
    m_Particles->CopyFromArrayAOS(records, n);
    size_t alive = n;
    // i stays put after a kill: the loop relies on KillParticle to lower alive and to leave
    // another particle at that index. With three records and the first expired, alive drops to 2
    // and index 0 is tested again. An age of exactly 100 is kept.
    for (size_t i = 0; i < alive;)
    {
        if (m_Particles->agePercent[i] > 100.0F)
            KillParticle(*m_ReadOnlyState, state, *m_Particles, i, alive);
        else
            ++i;
    }
    // The store keeps its full size until the loop is done and is cut to the survivors only here.
    m_Particles->array_resize(alive);
    if (before == 0 || !state.playing)
        UpdateBounds(*this, *m_Particles, state);
}

void ParticleSystem::GetParticlesExternal(ParticleSystemParticle* records, int count)
{
    // Even a read makes sure the arrays exist, since an untouched system may have none.
    AllocateAllStructuresOfArrays();
    // Copies no more than the caller's count or the number alive: room for 10 with 4 alive gets 4,
    // and the other records are left as they were.
    const size_t n = std::min(size_t(std::max(0, count)), m_Particles->array_size());
    m_Particles->CopyToArrayAOS(records, n);
}
