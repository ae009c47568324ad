/*
 * Runs the common part of the legacy emitters: which ones are active, how many particles each adds
 * per update, and the order in which the components beside it act. UpdateAllParticleSystems walks
 * the active list and calls UpdateParticleSystem, which refreshes the shared PrivateParticleInfo,
 * emits, and then runs the animator, the collider and the renderer on the same list. New particles
 * pass from TimedEmit to the counted Emit, which makes room and lets the derived class fill it
 * through SetupParticles. Scripts can also add single particles, or read and replace the list.
 * Activation and loading keep the list membership in step with the game object.
 */
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random/Random.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleColorBytes.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
    // Its destructor unlinks whatever is still linked without touching it.
    List<ListNode<ParticleEmitter>> gActiveEmitters;
    // Shared by all emitters, so the order in which they update decides which values each one
    // gets.
    Rand gEmitterRand(5);
    ProfilerInformation gParticleEmitterProfile("Particle.Update", kGroupParticles);

    float ClampEnergy(float energy) { return std::clamp(energy, 0.0F, 1e20F); }

    // A fractional count taken toward zero; what no int can hold counts as none.
    int TruncatedCount(float value)
    {
        // The range test comes before the cast because converting a float outside the range of int
        // is undefined. NaN fails both comparisons and gives 0; 3.9 gives 3.
        return value > -2.0e9F && value < 2.0e9F ? int(value) : 0;
    }
}

Rand& GetEmitterRand() { return gEmitterRand; }

ParticleEmitter::ParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode), m_Particles(kMemParticles), m_ActiveNode(this)
{
}

// The object system unlinks through Deactivate first; this only covers an
// emitter destroyed without it.
ParticleEmitter::~ParticleEmitter() { m_ActiveNode.RemoveFromList(); }

void ParticleEmitter::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    // Abstract: no factory.
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(ParticleEmitter)), &ProduceNothing,
                          true, false);
}

// Same seed as at construction, so the draws after a scene load repeat.
void ParticleEmitter::ResetRandSeedForEmitter() { gEmitterRand.SetSeed(5); }

void ParticleEmitter::InitializeClass()
{
    // Guards against registering the callback twice.
    if (!GlobalCallbacks::Get().loadSceneFromThread.IsRegistered(&ResetRandSeedForEmitter))
        GlobalCallbacks::Get().loadSceneFromThread.Register(&ResetRandSeedForEmitter);
}

void ParticleEmitter::CleanupClass() { GlobalCallbacks::Get().loadSceneFromThread.Unregister(&ResetRandSeedForEmitter); }

bool ParticleEmitter::HasActiveGameObject() const
{
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// In local space the particles are relative to the emitter, so its position there is the origin.
// The origin also stands in when there is no game object or transform.
Vector3f ParticleEmitter::CurrentEmitterPosition() const
{
    if (!m_Settings.useWorldSpace || GetGameObjectPtr() == nullptr)
        return Vector3f(0, 0, 0);
    const Transform* transform = GetGameObjectPtr()->GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

void ParticleEmitter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const bool active = HasActiveGameObject();
    // Makes the previous and current positions equal, so placing the object does not count as
    // movement.
    if (active)
        ResetEmitterPos();
    // A one-shot emitter bursts only into an empty list, so clearing it lets the burst happen
    // again.
    if (m_Settings.oneShot)
        m_Particles.resize_uninitialized(0);
    UpdateManagerState(active);
}

void ParticleEmitter::Deactivate(Norvo::DeactivateOperation)
{
    // An armed animator then waits for new emission after reactivation before an empty list can
    // destroy the game object.
    m_PrivateInfo.hadEverEmitted = false;
    m_ActiveNode.RemoveFromList();
}

void ParticleEmitter::UpdateManagerState(bool active)
{
    // Already in the wanted state: linking a linked node again would upset the list, and nothing
    // needs removing.
    if (active == m_ActiveNode.IsInList())
        return;
    // New entries go to the front, which is why UpdateAllParticleSystems reverses the order.
    if (active)
        gActiveEmitters.push_front(m_ActiveNode);
    else
        m_ActiveNode.RemoveFromList();
}

// Counts by walking the list.
size_t ParticleEmitter::GetActiveEmitterCount() { return gActiveEmitters.size_slow(); }

// With both positions equal, the emitter's own movement adds nothing to the next particles'
// velocity.
void ParticleEmitter::ResetEmitterPos()
{
    m_EmitterPos = CurrentEmitterPosition();
    m_PrevEmitterPos = m_EmitterPos;
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateManagerState(HasActiveGameObject());
    // The positions are not followed while emission is off. Without this reset, the whole distance
    // moved meanwhile would count as the movement of a single step.
    if (emit)
        ResetEmitterPos();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.resize_uninitialized(0);
    UpdateManagerState(HasActiveGameObject());
}

void ParticleEmitter::UpdateAllParticleSystems()
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    // Steps this short are skipped altogether: nothing is emitted, aged or drawn from the
    // generator.
    if (deltaTime < 0.0001F)
        return;
    // Earliest linked first. An update may destroy other emitters (a
    // collision message can), so the walk holds instance IDs, not nodes.
    std::vector<int> emitters;
    for (ListNode<ParticleEmitter>& node : gActiveEmitters)
        emitters.push_back(node->GetInstanceID());
    std::reverse(emitters.begin(), emitters.end());
    for (int instanceID : emitters)
    {
        // An emitter destroyed earlier in this pass is no longer found by its ID, and one that was
        // only unlinked fails IsListed. Both are passed over.
        ParticleEmitter* emitter = dynamic_cast<ParticleEmitter*>(Object::IDToPointer(instanceID));
        if (emitter != nullptr && emitter->IsListed())
            emitter->UpdateParticleSystem(deltaTime);
    }
}

// The order matters: emission comes first so that new particles are animated in the same update,
// the collider sees the moved particles, and the renderer comes last.
void ParticleEmitter::UpdateParticleSystem(float deltaTime)
{
    PROFILER_AUTO_OBJECT(gParticleEmitterProfile, this);
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !m_Enabled)
        return;

    // Refreshed on each update, because the settings may have changed and the animator derives
    // maxParticleSize and its autodestruct decision from these fields.
    m_PrivateInfo.maxEmitterParticleSize = m_Settings.maxSize;
    m_PrivateInfo.maxParticleSize = m_Settings.maxSize;
    m_PrivateInfo.maxEnergy = ClampEnergy(m_Settings.maxEnergy);
    m_PrivateInfo.useWorldSpace = m_Settings.useWorldSpace;
    if (m_Emit)
        m_PrivateInfo.hadEverEmitted = true;
    m_PrivateInfo.isEmitting = m_Emit;

    ParticleAnimator* animator = static_cast<ParticleAnimator*>(gameObject->QueryComponentImplementation(ParticleAnimator::kClassID));
    if (m_Emit)
    {
        // A one-shot emitter would burst again as soon as its list is empty. When the animator is
        // due to destroy the object, the burst is held back, so UpdateAnimator finds the empty
        // list and queues the destruction. As isEmitting is true here, this applies only once the
        // animator has seen particles.
        const bool burstWouldDestroy = animator != nullptr && m_Settings.oneShot && m_Particles.empty() &&
                                       animator->WillAutoDestructIfNoParticles(m_PrivateInfo);
        if (!burstWouldDestroy)
            TimedEmit(deltaTime);
    }
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_PrivateInfo, deltaTime);

    // Taken before the collider runs, since afterwards no member of this object may be touched
    // until the ID still leads back to it.
    const int selfID = GetInstanceID();
    if (WorldParticleCollider* collider =
            static_cast<WorldParticleCollider*>(gameObject->QueryComponentImplementation(WorldParticleCollider::kClassID)))
    {
        collider->UpdateParticleCollider(*this, deltaTime);
        // A collision message may have destroyed this emitter or its game object.
        if (Object::IDToPointer(selfID) != this || GetGameObjectPtr() == nullptr)
            return;
        // Read again rather than reusing the pointer from before the messages.
        gameObject = GetGameObjectPtr();
    }
    if (ParticleRenderer* renderer = static_cast<ParticleRenderer*>(gameObject->QueryComponentImplementation(ParticleRenderer::kClassID)))
        renderer->UpdateParticleRenderer();
}

void ParticleEmitter::TimedEmit(float deltaTime)
{
    const float maxEmission = m_Settings.maxEmission;
    // The sums stay in single precision on purpose: an integral product (10 per
    // second for 3 seconds) rounds up to one more slot, and so does the cap.
    float target;
    // A burst needs room for its largest size, rounded to nearest. Continuous emission needs the
    // most that can be alive at once, emission rate times longest life, rounded up: 2.5 gives 3.
    if (m_Settings.oneShot)
        target = std::min(maxEmission, float(kMaxLegacyParticleCount)) + 0.5F;
    else
        target = std::min(maxEmission * m_Settings.maxEnergy, float(kMaxLegacyParticleCount)) + 0.99999994F;
    // Negative or NaN settings reserve nothing.
    const int capacityTarget = target > 0.0F ? int(target) : 0;
    // Must come before the count is limited below, which uses the capacity as its bound.
    m_Particles.reserve(size_t(capacityTarget));

    // The random rate is also held to the number of slots wanted.
    const float rate = std::min(float(capacityTarget), RangedRandom(gEmitterRand, m_Settings.minEmission, maxEmission));
    int count;
    // One burst at a time: nothing is added until the last particle of the previous one is gone.
    if (m_Settings.oneShot)
        count = m_Particles.empty() ? TruncatedCount(rate + 0.5F) : 0;
    else
    {
        // The fraction is carried to the next update, so low rates still emit. At 10 per second
        // and steps of 0.25: 2.5 emits 2 and carries 0.5, then 3.0 emits 3 and carries 0.
        const float x = rate * deltaTime + m_EmitAccumulator;
        count = TruncatedCount(x);
        m_EmitAccumulator = x - float(count);
        // A sum too large for TruncatedCount counts as 0 and would stay here whole. It is
        // discarded, as are infinity and NaN, which would otherwise spoil all later sums.
        if (!(m_EmitAccumulator > -1.0F && m_EmitAccumulator < 1.0F))
            m_EmitAccumulator = 0.0F;
    }
    // Timed emission fills only the room that is left. A negative count stays negative and is
    // stopped by the test before Emit.
    count = std::min<int64_t>(count, int64_t(m_Particles.capacity()) - int64_t(m_Particles.size()));

    if (m_Settings.useWorldSpace)
    {
        // Moved on even when nothing is emitted, so the difference covers one step and matches the
        // inverse step time passed to Emit.
        m_PrevEmitterPos = m_EmitterPos;
        m_EmitterPos = CurrentEmitterPosition();
    }
    else
    {
        m_PrevEmitterPos = Vector3f(0, 0, 0);
        m_EmitterPos = Vector3f(0, 0, 0);
    }
    if (count > 0)
        Emit(unsigned(count), TimeManager::CalcInvDeltaTime(deltaTime));
}

void ParticleEmitter::Emit(unsigned count, float invDeltaTime)
{
    if (count == 0)
        return;
    // Before the first emission the previous position says nothing about movement, so both are set
    // to the current one and the first particles inherit no emitter speed.
    if (m_FirstEmit)
    {
        ResetEmitterPos();
        m_FirstEmit = false;
    }
    const size_t first = m_Particles.size();
    // Added in 64 bits so that a huge count cannot wrap before the limit applies.
    const size_t total = size_t(std::min<uint64_t>(uint64_t(first) + count, uint64_t(kMaxLegacyParticleCount)));
    if (total <= first)
        return;
    Particle zero = {};
    // The new slots are zeroed first, so a field that SetupParticles leaves alone is 0.
    // SetupParticles receives the old size as the index of the first slot to fill.
    m_Particles.resize_initialized(total, zero);
    Vector3f velocityOffset;
    Matrix3x3f localRotation;
    // Worked out once per batch; all its particles share the same offset and rotation.
    CalcOffsets(&velocityOffset, &localRotation, invDeltaTime);
    SetupParticles(m_Particles, velocityOffset, localRotation, int(first));
}

// Gives the velocity common to a batch, in simulation space, and the rotation for directions given
// in the emitter's space.
void ParticleEmitter::CalcOffsets(Vector3f* velocityOffset, Matrix3x3f* localRotation, float invDeltaTime)
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    if (m_Settings.useWorldSpace)
    {
        // Read again here, because scripts can call Emit outside TimedEmit. The movement since the
        // previous position, times the inverse step, is the emitter's speed: 2 units in 0.5
        // seconds at a scale of 0.05 adds 0.2.
        m_EmitterPos = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        if (transform != nullptr)
            QuaternionToMatrix(transform->GetRotation(), *localRotation);
        else
            *localRotation = Matrix3x3f::identity;
        *velocityOffset = localRotation->MultiplyVector3(m_Settings.localVelocity) + m_Settings.worldVelocity +
                          (m_EmitterPos - m_PrevEmitterPos) * invDeltaTime * m_Settings.emitterVelocityScale;
    }
    else
    {
        *localRotation = Matrix3x3f::identity;
        // The particles already follow the transform, so no rotation and no emitter movement is
        // added; only the world velocity has to be turned into local space.
        const Vector3f world = transform != nullptr ? transform->InverseTransformDirection(m_Settings.worldVelocity)
                                                    : m_Settings.worldVelocity;
        *velocityOffset = m_Settings.localVelocity + world;
    }
}

void ParticleEmitter::InitParticleEnergy(Rand& rand, Particle& particle, float deltaTime, const ParticleEmitterSettings& settings)
{
    particle.startEnergy = ClampEnergy(RangedRandom(rand, settings.minEnergy, settings.maxEnergy));
    // The extra deltaTime makes up for one aging step of that length, and the 0.001 keeps even a
    // life of 0 above zero through it. With a life of 1 and a step of 0.02: 1.021 falls to 1.001.
    particle.energy = deltaTime + particle.startEnergy + 0.001F;
}

void ParticleEmitter::InitParticleSpin(Rand& rand, Particle& particle, const ParticleEmitterSettings& settings)
{
    // Radians, up to one full turn. Without random rotation no value is drawn, so this setting
    // shifts the sequence for whatever draws next.
    particle.rotation = settings.rndRotation ? RangedRandom(rand, 0.0F, 6.2831855F) : 0.0F;
    // The settings hold degrees per second, while particles hold radians.
    particle.angularVelocity =
        LegacyDegreesToRadians(settings.angularVelocity + RangedRandom(rand, -settings.rndAngularVelocity, settings.rndAngularVelocity));
}

void ParticleEmitter::InitParticleColorAndSize(Rand& rand, Particle& particle, const ParticleEmitterSettings& settings)
{
    // White until an animator that animates colour replaces it.
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = RangedRandom(rand, settings.minSize, settings.maxSize);
}

void ParticleEmitter::Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                           const ColorRGBA32& color, float rotation, float angularVelocity)
{
    // At the limit the particle is dropped silently; no older one gives way.
    if (m_Particles.size() >= size_t(kMaxLegacyParticleCount))
        return;
    Particle particle;
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.rotation = LegacyDegreesToRadians(rotation);
    particle.angularVelocity = LegacyDegreesToRadians(angularVelocity);
    particle.energy = energy;
    // Life is taken as given, without the clamp or the extra step of InitParticleEnergy.
    particle.startEnergy = energy;
    particle.color = color;
    m_Particles.push_back(particle);
    // Extends the bounds at once, since the animator rebuilds them only in its next running
    // update.
    m_PrivateInfo.aabb.Encapsulate(position);
    UpdateManagerState(HasActiveGameObject());
}

void ParticleEmitter::ReadParticles(SimpleParticle* out, int first, int count) const
{
    // The sum is formed in 64 bits, so large arguments cannot wrap past the test. On failure the
    // output is left untouched. Otherwise it must have room for count entries.
    if (first < 0 || count < 0 || int64_t(first) + int64_t(count) > int64_t(m_Particles.size()))
    {
        ErrorStringObject("Reading out of bounds particles", this);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const Particle& p = m_Particles[size_t(first + i)];
        SimpleParticle& s = out[i];
        s.position = p.position;
        s.velocity = p.velocity;
        s.size = p.size;
        s.rotation = LegacyRadiansToDegrees(p.rotation);
        s.angularVelocity = LegacyRadiansToDegrees(p.angularVelocity);
        s.energy = p.energy;
        s.startEnergy = p.startEnergy;
        s.color = ColorRGBAf(p.color);
    }
}

// Replaces the whole list. Too many entries are cut to the limit with an error, and a null array
// or negative count empties the list.
void ParticleEmitter::WriteParticles(const SimpleParticle* in, int count)
{
    if (count > kMaxLegacyParticleCount)
    {
        ErrorStringObject(Format("You are assigning more than %d particles", kMaxLegacyParticleCount), this);
        count = kMaxLegacyParticleCount;
    }
    if (count < 0 || in == nullptr)
        count = 0;
    m_PrivateInfo.aabb.Init();
    Particle zero = {};
    m_Particles.resize_initialized(size_t(count), zero);
    size_t written = 0;
    for (int i = 0; i < count; ++i)
    {
        const SimpleParticle& s = in[i];
        // Entries are packed as they are read: the slot advances only for a positive energy, so a
        // dead entry is overwritten by the next. Energies 1, 0, 2 leave two particles.
        Particle& p = m_Particles[written];
        p.position = s.position;
        m_PrivateInfo.aabb.Encapsulate(s.position);
        p.velocity = s.velocity;
        p.size = s.size;
        p.rotation = LegacyDegreesToRadians(s.rotation);
        p.angularVelocity = LegacyDegreesToRadians(s.angularVelocity);
        p.energy = s.energy;
        // Holds the start energy at or above the energy, so the share of life left does not exceed
        // 1.
        p.startEnergy = std::max(s.energy, s.startEnergy);
        p.color = ColorRGBA32(UnitToColorByte(s.color.r), UnitToColorByte(s.color.g), UnitToColorByte(s.color.b),
                              UnitToColorByte(s.color.a));
        if (s.energy > 0.0F)
            ++written;
    }
    // Cuts off the slots that the dropped entries left at the end.
    m_Particles.resize_uninitialized(written);
}

template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 2 marks the present scale of emitterVelocityScale; the version test below recognises
    // data from before it.
    transfer.SetVersion(2);
    const TransferMetaFlags shown = TransferMetaFlags(2048);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
    transfer.Transfer(m_Emit, "m_Emit", shown);
    transfer.Align();
    transfer.Transfer(m_Settings.minSize, "minSize", shown);
    transfer.Transfer(m_Settings.maxSize, "maxSize", shown);
    transfer.Transfer(m_Settings.minEnergy, "minEnergy", shown);
    transfer.Transfer(m_Settings.maxEnergy, "maxEnergy", shown);
    transfer.Transfer(m_Settings.minEmission, "minEmission", shown);
    transfer.Transfer(m_Settings.maxEmission, "maxEmission", shown);
    transfer.Transfer(m_Settings.worldVelocity, "worldVelocity", shown);
    transfer.Transfer(m_Settings.localVelocity, "localVelocity", shown);
    transfer.Transfer(m_Settings.rndVelocity, "rndVelocity", shown);
    transfer.Transfer(m_Settings.emitterVelocityScale, "emitterVelocityScale");
    // Older data kept the share forty times larger.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_Settings.emitterVelocityScale /= 40.0F;
    // The conversion above has to follow the read of its own field: a stored 2 becomes 0.05.
    transfer.Transfer(m_Settings.tangentVelocity, "tangentVelocity");
    // Kept in degrees per second; InitParticleSpin converts to radians for each particle.
    transfer.Transfer(m_Settings.angularVelocity, "angularVelocity", shown);
    transfer.Transfer(m_Settings.rndAngularVelocity, "rndAngularVelocity", shown);
    transfer.Transfer(m_Settings.rndRotation, "rndRotation", shown);
    transfer.Transfer(m_Settings.useWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_Settings.oneShot, "m_OneShot");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(ParticleEmitter)
