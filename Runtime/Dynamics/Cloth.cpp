/*
 * Turns the mesh of a SkinnedMeshRenderer into a simulated cloth and steps the cloths together in
 * one shared scene, gClothingScene. Create extracts particles and triangles, builds the layer
 * cloth and then pushes the stored settings into it; the settings live in members, so they can be
 * changed while m_Cloth is null. In a frame, LateUpdate feeds the acceleration, moves the fade on
 * and wakes the cloth, while UpdateCloths skins, simulates, reads back and uploads, in that order.
 * The scene is made on first use and dropped by UpdateCloths once it holds no cloth.
 */
#include "Runtime/Dynamics/Cloth.h"
#include "Platform/PhysicsSdk/Cloth.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

namespace
{
    const float kClothUnconstrained = 3.4028235e38F;

    ProfilerInformation gClothSetUpSkinnedBuffers("Cloth.SetUpSkinnedBuffers", kGroupPhysics);
    ProfilerInformation gPhysicsUpdateCloth("Physics.UpdateCloth", kGroupPhysics);
    ProfilerInformation gPhysicsProcessingCloth("Physics.ProcessingCloth", kGroupPhysics);

    // Null until the first cloth asks for it through GetClothingScene, and null again after it is
    // released, so code here tests it before use.
    physicssdk::ClothScene* gClothingScene = nullptr;
    // One generator with a fixed seed serves all cloths, so the numbers a cloth draws depend on
    // the order in which cloths are updated.
    Rand gClothRand(1);

    // Errors of the setters carry no context object.
    void ClothSettingError(const char* message)
    {
        ErrorString(message);
    }

    // Out-of-range input is reported and pulled to the nearer bound, not refused: 1.5 logs an
    // error and gives 1.
    float ClampUnit(float value)
    {
        if (value < 0.0F)
        {
            ClothSettingError("value must be greater than or equal to 0");
            return 0.0F;
        }
        if (value > 1.0F)
        {
            ClothSettingError("value must be smaller than or equal to 1");
            return 1.0F;
        }
        return value;
    }

    float ClampNonNegative(float value)
    {
        if (value < 0.0F)
        {
            ClothSettingError("value must be greater than or equal to 0");
            return 0.0F;
        }
        return value;
    }

    // A NaN component counts as different, even from another NaN.
    bool Differs(const Vector3f& a, const Vector3f& b) { return !(a.x == b.x) || !(a.y == b.y) || !(a.z == b.z); }

    // Carries position and rotation without scale. Create makes up for that by multiplying the
    // root's scale into the particle positions.
    physicssdk::Pose RootPose(Transform& root)
    {
        Vector3f position;
        Quaternionf rotation;
        root.GetPositionAndRotation(position, rotation);
        return ToSdkPose(position, rotation);
    }
}

// The settings get the same defaults as in Reset. The fade starts at 0 with a target of 1, so a
// new cloth blends in over 0.1 seconds.
Cloth::Cloth(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_StretchingStiffness(1.0F),
      m_BendingStiffness(0.0F),
      m_UseTethers(true),
      m_UseGravity(true),
      m_Damping(0.0F),
      m_ExternalAcceleration(Vector3f::zero),
      m_RandomAcceleration(Vector3f::zero),
      m_WorldVelocityScale(0.5F),
      m_WorldAccelerationScale(1.0F),
      m_Friction(0.5F),
      m_CollisionMassScale(0.0F),
      m_UseContinuousCollision(true),
      m_UseVirtualParticles(true),
      m_SolverFrequency(120),
      m_SleepThreshold(0.1F),
      m_Cloth(nullptr),
      m_ClothScene(nullptr),
      m_CreatedFromMesh(0),
      m_NumParticles(0),
      m_NumMeshVertices(0),
      m_SkinnedVertices(nullptr),
      m_SkinnedNormals(nullptr),
      m_SkinnedStride(0),
      m_FadeValue(0.0F),
      m_FadeTarget(1.0F),
      m_FadeTime(0.1F),
      m_SuspendCount(0),
      m_SleptBySuspension(false),
      m_NeedsWakeUp(false),
      m_NeedsTeleport(true),
      m_HasFixedParticles(false),
      m_LastRootPosition(Vector3f::zero),
      m_LateUpdateNode(this)
{
}

// The arrays go with the object; the layer cloth was released by the clean-up.
Cloth::~Cloth() = default;

void Cloth::RegisterClass()
{
    // The base class may already have been registered through another class, so it is registered
    // here just when its type is not yet known.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<Cloth>(kClassSealed);
}

// Stores the settings, the coefficients and the collider lists. Layer pointers, fade and
// suspension are run-time state and stay out. The order of the calls fixes the stored layout.
template<class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    // The two bools above end off a float boundary, so the stream is padded before the next float;
    // the other pair of bools below gets the same treatment.
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients", TransferMetaFlags(1));
    transfer.Align();
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}

IMPLEMENT_OBJECT_SERIALIZE(Cloth)

void Cloth::Reset()
{
    Super::Reset();
    m_StretchingStiffness = 1.0F;
    m_BendingStiffness = 0.0F;
    m_UseTethers = true;
    m_UseGravity = true;
    m_Damping = 0.0F;
    m_ExternalAcceleration = Vector3f::zero;
    m_RandomAcceleration = Vector3f::zero;
    m_WorldVelocityScale = 0.5F;
    m_WorldAccelerationScale = 1.0F;
    m_Friction = 0.5F;
    m_CollisionMassScale = 0.0F;
    m_UseContinuousCollision = true;
    m_UseVirtualParticles = true;
    m_SolverFrequency = 120;
    m_SleepThreshold = 0.1F;
}

// Gives null when there is no owner or no such component, so callers have to test the result.
SkinnedMeshRenderer* Cloth::GetRenderer() const
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? static_cast<SkinnedMeshRenderer*>(owner->QueryComponentImplementation(SkinnedMeshRenderer::kClassID))
                            : nullptr;
}

// Prefers the renderer's root bone, since that is the frame Create uses for the particles, and
// falls back to the owner's own transform.
Transform* Cloth::GetRootBone() const
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer != nullptr)
        return &renderer->GetActualRootBone();
    Norvo::GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? owner->GetTransformPtr() : nullptr;
}

// ---- life ----

void Cloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Runs even without a layer cloth, because the setters also pull loaded values into range. A
    // cloth built further down gets its settings from the end of Create instead.
    ApplyConfiguration();
    Norvo::GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && owner->IsActive())
    {
        // A live cloth is kept and woken at the next LateUpdate, so that changed settings take
        // effect on one that had gone to sleep.
        if (m_Cloth != nullptr)
            m_NeedsWakeUp = true;
        else
            Create();
    }
    else
        Cleanup();
    // The count is rebuilt from the enabled flag, not carried over: 0 when enabled, 1 when
    // disabled. SetEnabled then adds or takes away one from this base.
    m_SuspendCount = 0;
    if (!GetEnabled())
    {
        m_SuspendCount = 1;
        if (m_Cloth != nullptr)
            ApplySleepRule();
    }
}

void Cloth::MainThreadCleanup()
{
    // Destroyed without deactivation: the layer cloth must not outlive its owner.
    Cleanup();
    Super::MainThreadCleanup();
}

void Cloth::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Cloth::AddToManager()
{
    if (LateBehaviourManager* manager = GetLateBehaviourManager())
        manager->AddBehaviour(m_LateUpdateNode, 0);
}

void Cloth::RemoveFromManager()
{
    BaseBehaviourManager::RemoveBehaviour(m_LateUpdateNode);
}

// Can be called at any time and more than once: with no layer cloth it just clears the link and
// the counts. The settings and coefficients stay, so Create can build the cloth again.
void Cloth::Cleanup()
{
    if (m_Cloth != nullptr)
        m_Cloth->release();
    m_Cloth = nullptr;
    if (SkinnedMeshRenderer* renderer = GetRenderer())
    {
        // The renderer may already be tied to another cloth, whose link must not be cut.
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
    }
    m_NumParticles = 0;
    m_NumMeshVertices = 0;
}

// Builds the layer cloth from the renderer's current mesh. It may return early at several points,
// and m_Cloth then stays null, which the other methods take as having no simulation.
void Cloth::Create()
{
    // Releases the old layer cloth first, so a repeated call can't leave two of them for one
    // component.
    Cleanup();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", this);
        return;
    }
    renderer->SetCloth(this);
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    Transform& root = renderer->GetActualRootBone();
    // Starting from the present position keeps the first LateUpdate from seeing a jump as
    // velocity.
    m_LastRootPosition = root.GetPosition();
    // Coefficients belong to the particles of one mesh. They are dropped when the earlier mesh
    // still exists and is a different one; if its ID no longer leads to an object, they are kept.
    if (m_CreatedFromMesh != 0)
    {
        Object* previous = Object::IDToPointer(m_CreatedFromMesh);
        if (previous != nullptr && previous != mesh)
            m_Coefficients.clear();
    }
    m_CreatedFromMesh = mesh->GetInstanceID();

    dynamic_array<uint32_t> indices(kMemTempAlloc);
    dynamic_array<uint32_t> remap(kMemTempAlloc);
    m_ParticlePositions.clear();
    // Particle indices are stored in 16 bits below. With 65536 particles the highest index is
    // 65535, which just fits; one more would wrap round to 0.
    if (!ExtractDataFromMesh(*mesh, m_ParticlePositions, indices, remap) || m_ParticlePositions.size() > 65536)
    {
        ErrorStringObject("Cannot initialize Cloth: Unable to extract collision mesh", this);
        m_ParticlePositions.clear();
        return;
    }
    m_NumParticles = uint32_t(m_ParticlePositions.size());
    // The remap has one entry per mesh vertex and gives its particle, so several vertices can
    // share one particle and the two counts may differ.
    m_NumMeshVertices = uint32_t(remap.size());
    m_VertexToParticle.resize_uninitialized(remap.size());
    for (size_t i = 0; i < remap.size(); ++i)
        m_VertexToParticle[i] = uint16_t(remap[i]);
    // Leftover indices that don't make a whole triangle are cut off: 10 indices leave 9.
    m_Triangles.resize_uninitialized(indices.size() - indices.size() % 3);
    for (size_t i = 0; i < m_Triangles.size(); ++i)
        m_Triangles[i] = uint16_t(indices[i]);
    // Degenerate triangles: the last one moves into the gap and is looked at too.
    for (size_t t = 0; t * 3 < m_Triangles.size();)
    {
        // With triangles A, B and C where B is degenerate, C is copied over B, the array shrinks
        // to two, and t stays at 1 so that C is tested next. A degenerate last triangle is copied
        // onto itself and then cut off.
        uint16_t* tri = &m_Triangles[t * 3];
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
        {
            const size_t last = m_Triangles.size() - 3;
            tri[0] = m_Triangles[last];
            tri[1] = m_Triangles[last + 1];
            tri[2] = m_Triangles[last + 2];
            m_Triangles.resize_uninitialized(last);
        }
        else
            ++t;
    }
    UpdateNormals();

    m_ClothScene = GetClothingScene();
    if (m_ClothScene == nullptr)
        return;
    // There must be one entry per particle before the loop below indexes them.
    m_Coefficients.resize_initialized(m_NumParticles, ClothConstrainCoefficients());

    m_HasFixedParticles = false;
    // The scale goes into the positions themselves, because the pose handed to the layer has no
    // room for it.
    const Matrix3x3f scale = root.GetWorldScale();
    for (Vector3f& position : m_ParticlePositions)
        position = scale.MultiplyVector3(position);
    dynamic_array<physicssdk::ClothParticle> particles(kMemTempAlloc);
    particles.resize_uninitialized(m_NumParticles);
    bool anyFree = false;
    for (uint32_t i = 0; i < m_NumParticles; ++i)
    {
        particles[i].pos = ToSdk(m_ParticlePositions[i]);
        // A maxDistance of 0 pins a particle: an inverse weight of 0 means infinite mass, so the
        // solver can't move it. The two flags record whether at least one particle is free and
        // whether at least one is pinned.
        const bool free = m_Coefficients[i].maxDistance > 0.0F;
        particles[i].invWeight = free ? 1.0F : 0.0F;
        anyFree = anyFree || free;
        m_HasFixedParticles = m_HasFixedParticles || !free;
    }
    // With nothing free to move there is nothing to solve, so this is logged as a plain message
    // and not as an error.
    if (!anyFree)
    {
        DebugStringToFile("All cloth particles are fixed so the Cloth component is not initialized", 0, __FILE__, __LINE__, kLogModeLog,
                          GetObjectInstanceID(this));
        return;
    }
    physicssdk::ClothDesc desc;
    desc.particles = particles.data();
    desc.particleCount = m_NumParticles;
    desc.triangles = m_Triangles.data();
    desc.triangleCount = uint32_t(m_Triangles.size() / 3);
    m_Cloth = physicssdk::Cloth::create(*m_ClothScene, desc);
    if (m_Cloth == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Could not create PhysX PxClothFabric", this);
        return;
    }
    // The scene loops get from a layer cloth back to its component through this pointer.
    m_Cloth->userData = this;
    SetupColliders();
    m_SkinnedVertices = nullptr;
    m_SkinnedNormals = nullptr;
    m_SkinnedStride = 0;
    // The layer gives corners, while AABB takes centre and half size: corners at 0 and 4 on an
    // axis become centre 2 and extent 2.
    physicssdk::Bounds3 bounds = m_Cloth->getWorldBounds(1.0F);
    m_WorldBounds = AABB((FromSdk(bounds.minimum) + FromSdk(bounds.maximum)) * 0.5F,
                         (FromSdk(bounds.maximum) - FromSdk(bounds.minimum)) * 0.5F);
    // Must come after m_Cloth and m_HasFixedParticles are set, as the setters skip a null cloth
    // and ApplyTethers reads the flag.
    ApplyConfiguration();
}

// Sends each stored value through its own setter, which clamps it and passes it on. The
// accelerations and the velocity scale are absent because LateUpdate combines them afresh each
// time.
void Cloth::ApplyConfiguration()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    ApplyTethers();
    SetUseGravity(m_UseGravity);
    SetDamping(m_Damping);
    SetWorldAccelerationScale(m_WorldAccelerationScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    SetUseContinuousCollision(m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

// ---- enabling, fading, suspension ----

void Cloth::ApplySleepRule()
{
    if (m_Cloth == nullptr)
        return;
    // Just a cloth that was awake gets marked. One that had already come to rest by itself is left
    // unmarked, so lifting the suspension doesn't wake it without need.
    if (m_SuspendCount != 0 && !m_Cloth->isSleeping())
    {
        m_SleptBySuspension = true;
        m_Cloth->putToSleep();
    }
    else if (m_SuspendCount == 0 && m_SleptBySuspension)
    {
        m_SleptBySuspension = false;
        m_Cloth->wakeUp();
    }
}

void Cloth::SetEnabled(bool enabled)
{
    // A repeated call must not reach the count below, or the suspensions would no longer balance.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    m_SuspendCount += enabled ? -1 : 1;
    ApplySleepRule();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (enabled)
    {
        // Enabling starts a new blend from 0. SetEnabledFading calls this first and then puts its
        // own time in place of the 0.1.
        m_FadeValue = 0.0F;
        m_FadeTarget = 1.0F;
        m_FadeTime = 0.1F;
        m_NeedsTeleport = true;
        if (renderer != nullptr)
        {
            renderer->SetCloth(this);
            // The root may have moved while the cloth was off; without this the whole distance
            // would count as one frame's velocity.
            m_LastRootPosition = renderer->GetActualRootBone().GetPosition();
        }
    }
    else if (renderer != nullptr && renderer->GetCloth() == this)
        renderer->SetCloth(nullptr);
}

// Fading in enables the cloth at once. Fading out just sets the target here; LateUpdate turns the
// cloth off when the value reaches 0.
void Cloth::SetEnabledFading(bool enabled, float interpolationTime)
{
    if (enabled && !GetEnabled())
        SetEnabled(true);
    m_FadeTarget = enabled ? 1.0F : 0.0F;
    m_FadeTime = interpolationTime;
}

// Moves the cloth to the root's present pose and forgets the earlier position, so a sudden move of
// the root adds no velocity in LateUpdate.
void Cloth::ClearTransformMotion()
{
    Transform* root = GetRootBone();
    if (root == nullptr)
        return;
    if (m_Cloth != nullptr)
        m_Cloth->setGlobalPose(RootPose(*root));
    m_LastRootPosition = root->GetPosition();
}

void Cloth::LateUpdate()
{
    if (m_Cloth != nullptr)
    {
        Vector3f acceleration = m_ExternalAcceleration;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float u = gClothRand.GetFloat();
            const float r = m_RandomAcceleration[axis];
            // Equals r * (1 - 2u), a spread around 0 from r down to -r. With r = 2 and u = 0.25 it
            // adds 1.5 - 0.5 = 1.
            acceleration[axis] += r * (1.0F - u) - r * u;
        }
        Transform* root = GetRootBone();
        const Vector3f position = root != nullptr ? root->GetPosition() : m_LastRootPosition;
        if (m_HasFixedParticles)
        {
            // Points against the root's motion and grows with the square of its speed, like air
            // drag. At 2 units per second along x and a scale of 0.5, v is (-2, 0, 0) and the
            // acceleration gains -2 on x. Without pinned particles this term is left out.
            const Vector3f v = (m_LastRootPosition - position) * GetTimeManager().GetInvDeltaTime();
            acceleration += v * Magnitude(v) * m_WorldVelocityScale;
        }
        m_LastRootPosition = position;
        m_Cloth->setExternalAcceleration(ToSdk(acceleration));
    }
    if (m_FadeValue != m_FadeTarget)
    {
        if (m_FadeTime != 0.0F)
        {
            // The step is the share of the fade time that has passed: 0.02 s of a 0.1 s fade gives
            // 0.2, so a full fade takes about five frames. The min and max stop it at the target,
            // so the comparison above ends the fade exactly.
            const float step = GetTimeManager().GetDeltaTime() / m_FadeTime;
            m_FadeValue = m_FadeValue < m_FadeTarget ? std::min(m_FadeTarget, m_FadeValue + step) : std::max(m_FadeTarget, m_FadeValue - step);
        }
        else
            m_FadeValue = m_FadeTarget;
        // Asking for both at 0 keeps a fade-in that is just starting from turning the cloth off.
        if (m_FadeValue == 0.0F && m_FadeTarget == 0.0F)
            SetEnabled(false);
    }
    // A cloth put to sleep by suspension stays asleep. The request is cleared below either way, so
    // it doesn't carry over to later frames.
    if (m_Cloth != nullptr && m_NeedsWakeUp && !m_SleptBySuspension)
        m_Cloth->wakeUp();
    m_NeedsWakeUp = false;
}

// ---- settings ----

void Cloth::SetStretchingStiffness(float value)
{
    if (value <= 0.0F)
    {
        ClothSettingError("value must be greater than 0");
        value = 0.0F;
    }
    else if (value > 1.0F)
    {
        ClothSettingError("value must be smaller than or equal to 1");
        value = 1.0F;
    }
    m_StretchingStiffness = value;
    if (m_Cloth != nullptr)
        m_Cloth->setStretchStiffness(value);
}

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = ClampUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setBendStiffness(m_BendingStiffness);
}

void Cloth::ApplyTethers()
{
    // Tethers hold particles to pinned ones, so they are switched on just when at least one is
    // pinned. The user's choice in m_UseTethers is kept as it was.
    if (m_Cloth != nullptr)
        m_Cloth->setTetherConfig(m_UseTethers && m_HasFixedParticles ? 1.0F : 0.0F, 1.0F);
}

void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    ApplyTethers();
}

void Cloth::SetUseGravity(bool value)
{
    m_UseGravity = value;
    if (m_Cloth != nullptr)
        m_Cloth->setUseGravity(value);
}

void Cloth::SetDamping(float value)
{
    m_Damping = ClampUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setDamping(m_Damping);
}

void Cloth::SetWorldAccelerationScale(float value)
{
    m_WorldAccelerationScale = value;
    if (m_Cloth != nullptr)
        m_Cloth->setInertiaScale(value);
}

void Cloth::SetFriction(float value)
{
    m_Friction = ClampUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->setFriction(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = ClampNonNegative(value);
    if (m_Cloth != nullptr)
        m_Cloth->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_Cloth != nullptr)
        m_Cloth->setContinuousCollision(value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_Cloth == nullptr)
        return;
    // Four numbers describe one virtual particle: three corner indices and the index of a weight
    // set. The single set, a third for each corner, puts it at the triangle's centre; 100
    // triangles give 400 numbers. Turning the setting off sends a count of 0.
    dynamic_array<uint32_t> quads(kMemTempAlloc);
    if (value)
    {
        for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
        {
            quads.push_back(m_Triangles[t]);
            quads.push_back(m_Triangles[t + 1]);
            quads.push_back(m_Triangles[t + 2]);
            quads.push_back(0);
        }
    }
    const physicssdk::Vec3 weights(0.33333334F, 0.33333334F, 0.33333334F);
    m_Cloth->setVirtualParticles(uint32_t(quads.size() / 4), quads.data(), 1, &weights);
}

void Cloth::SetSolverFrequency(uint32_t value)
{
    // Zero would mean no solver steps per second, so it is reported and raised to 1.
    if (value == 0)
    {
        ClothSettingError("value must be greater than or equal to 1");
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_Cloth != nullptr)
        m_Cloth->setSolverFrequency(float(value));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = ClampNonNegative(value);
    if (m_Cloth != nullptr)
        m_Cloth->setSleepLinearVelocity(m_SleepThreshold);
}

// Stores the value for the next LateUpdate, which sends it to the layer. The wake-up is asked for
// just on a change, so setting the same value every frame lets the cloth come to rest.
void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    if (!Differs(value, m_ExternalAcceleration))
        return;
    m_ExternalAcceleration = value;
    m_NeedsWakeUp = true;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (!Differs(value, m_RandomAcceleration))
        return;
    m_RandomAcceleration = value;
    m_NeedsWakeUp = true;
}

void Cloth::SetWorldVelocityScale(float value)
{
    if (value == m_WorldVelocityScale)
        return;
    m_WorldVelocityScale = value;
    m_NeedsWakeUp = true;
}

// The caller must supply at least m_Coefficients.size() entries, since no count is passed. A null
// pointer or an empty array makes the call do nothing. Create is where these values become
// particle weights.
void Cloth::SetCoefficients(const ClothConstrainCoefficients* coefficients)
{
    if (coefficients != nullptr && !m_Coefficients.empty())
        std::copy(coefficients, coefficients + m_Coefficients.size(), m_Coefficients.begin());
}

bool Cloth::GetWorldBounds(AABB& out) const
{
    // On false the caller's box is left untouched.
    if (m_Cloth == nullptr)
        return false;
    out = m_WorldBounds;
    return true;
}

// ---- the frame step ----

physicssdk::ClothScene* GetClothingScene()
{
    if (gClothingScene == nullptr)
    {
        // The manager's gravity is read once, at creation; later changes arrive through
        // SetClothingSceneGravity. Without a manager the usual 9.81 downwards is used.
        PhysicsManager* manager = GetPhysicsManagerPtr();
        gClothingScene = physicssdk::ClothScene::create(ToSdk(manager != nullptr ? manager->GetGravity() : Vector3f(0, -9.81F, 0)));
        gClothingScene->setCpuDispatcher(&GetClothJobDispatcher());
    }
    return gClothingScene;
}

// For callers that must not bring a scene into being just by asking.
physicssdk::ClothScene* ClothingSceneIfCreated()
{
    return gClothingScene;
}

void SetClothingSceneGravity(const Vector3f& gravity)
{
    // With no scene there is nothing to store, because a new one takes its gravity from the
    // physics manager.
    if (gClothingScene != nullptr)
        gClothingScene->setGravity(ToSdk(gravity));
}

void CleanupClothingScene()
{
    if (gClothingScene == nullptr)
        return;
    // Cloths still in it lose their layer cloth with it.
    for (uint32_t i = 0; i < gClothingScene->getNbCloths(); ++i)
    {
        if (Cloth* cloth = static_cast<Cloth*>(gClothingScene->getCloth(i)->userData))
            cloth->Cleanup();
    }
    if (gClothingScene != nullptr)
        gClothingScene->release();
    // GetClothingScene looks at this pointer, so clearing it lets the next cloth build a fresh
    // scene.
    gClothingScene = nullptr;
}

void UpdateCloths()
{
    if (gClothingScene == nullptr)
        return;
    PROFILER_AUTO(gPhysicsUpdateCloth);
    // Filled by the skinning call and handed to UploadCloths at the end, so the same renderers are
    // uploaded once their cloth has been stepped.
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth, &renderers);
    if (gClothingScene->getNbCloths() > 0)
        SimulateClothingScene(*gClothingScene);
    else
    {
        // The last cloth has gone, so the empty scene is given up and later calls return at the
        // top until a cloth is created.
        gClothingScene->release();
        gClothingScene = nullptr;
    }
    SkinnedMeshRenderer::UploadCloths(renderers);
}

void SimulateClothingScene(physicssdk::ClothScene& scene)
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is 0, which skips the solving but still reads the results
    // back.
    SimulateClothingScene(scene, time != nullptr ? time->GetDeltaTime() : 0.0F);
}

void SimulateClothingScene(physicssdk::ClothScene& scene, float frameDelta)
{
    const float dt = frameDelta;
    // The simulate call stands last so that it isn't started when the world is stopped or the step
    // is 0. The wait below is entered only if it reports true.
    if (IsWorldPlaying() && dt > 0.0F && scene.simulate(dt))
    {
        PROFILER_AUTO(gPhysicsProcessingCloth);
        // The main thread solves cloths too while it waits.
        while (!scene.isSimulationDone())
            ExecuteOneJobQueueJob();
    }
    scene.fetchResults(true);
    // The components are gathered first, so the read-back walks a list of its own and not the
    // scene's.
    dynamic_array<Cloth*> cloths(kMemTempAlloc);
    for (uint32_t i = 0; i < scene.getNbCloths(); ++i)
        cloths.push_back(static_cast<Cloth*>(scene.getCloth(i)->userData));
    for (Cloth* cloth : cloths)
    {
        if (cloth != nullptr)
            cloth->ReadBackSkinnedBuffers();
    }
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Cloth)
