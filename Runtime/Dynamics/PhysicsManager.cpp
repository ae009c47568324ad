/*
 * Holds the physics settings and drives the world through each fixed step and rendered frame.
 * FixedUpdate notes start poses, steps the scene, writes the new poses to the transforms and then
 * works through the contacts, triggers and broken joints recorded by the scene's callbacks. Update
 * moves interpolated bodies to poses between steps. The layer and collider ignore rules live here
 * and are read by the filter shader, so changing them also makes the world filter existing pairs
 * again. The scene can be absent or replaced, so gravity and bounce threshold are kept in fields
 * and pushed again by AwakeFromLoad.
 */
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Vehicles.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/DynamicsRaycast.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsServices.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>
#include <cmath>

namespace
{
    const float kDefaultGravityY = -9.81f;
    const float kDefaultBounceThreshold = 2.0f;
    const float kDefaultSleepThreshold = 0.005f;
    const float kDefaultContactOffset = 0.01f;
    const int kDefaultSolverIterations = 6;
    const int kRigidbodyClassID = 54;
    const TransferMetaFlags kPhysicsSettingFlags = TransferMetaFlags(0x800);

    ProfilerInformation gPhysicsInterpolationMarker("Physics.Interpolation", kGroupPhysics, false);
    ProfilerInformation gPhysicsSimulateMarker("Physics.Simulate", kGroupPhysics, false);
    ProfilerInformation gPhysicsProcessingMarker("Physics.Processing", kGroupPhysics, false);
    ProfilerInformation gPhysicsFetchResultsMarker("Physics.FetchResults", kGroupPhysics, false);
    ProfilerInformation gPhysicsUpdateBodiesMarker("Physics.UpdateBodies", kGroupPhysics, false);
    ProfilerInformation gPhysicsRecreateSceneMarker("Physics.RecreatePhysicsScene", kGroupPhysics, false);
    ProfilerInformation gPhysicsProcessReportsMarker("Physics.ProcessReports", kGroupPhysics, false);

    void LogPhysicsLayerRange()
    {
        ErrorString(Format("layer numbers must be between 0 and %d", PhysicsManager::kNumLayers - 1));
    }

    bool IsPhysicsLayer(int layer) { return layer >= 0 && layer < PhysicsManager::kNumLayers; }

    int ClampSolverIterations(int count) { return std::clamp(count, 1, 100); }
}

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Gravity(0.0f, kDefaultGravityY, 0.0f),
      m_BounceThreshold(kDefaultBounceThreshold),
      m_SleepThreshold(kDefaultSleepThreshold),
      m_DefaultContactOffset(kDefaultContactOffset),
      m_SolverIterationCount(kDefaultSolverIterations),
      m_QueriesHitTriggers(true),
      m_EnableAdaptiveForce(false),
      m_LayerCollisionMatrix(kNumLayers, 0xFFFFFFFFu),
      m_TransformMessageEnabled(true),
      m_SimulationTime(0.0),
      m_Query(*this)
{
    BindToDynamicsScene();
}

void PhysicsManager::BindToDynamicsScene()
{
    // Does nothing while there is no scene; a scene that replaces this one gets its callback from
    // RecreateScene.
    if (physicssdk::Scene* scene = DynamicsSceneIfStarted())
    {
        SetupDefaultMaterial();
        scene->setSimulationEventCallback(nullptr);
        scene->setSimulationEventCallback(this);
    }
}

PhysicsManager::~PhysicsManager()
{
    ThreadedCleanup();
}

Object* PhysicsManager::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<PhysicsManager>(label, mode);
}

void PhysicsManager::RegisterClass()
{
    // The parent has to be registered before this class names it, and another class may already
    // have done so.
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(PhysicsManager)), &PRODUCE, false,
                          false);
}

void PhysicsManager::InitializeClass()
{
    // Data stored with the spelling m_BounceTreshold is read into m_BounceThreshold.
    RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    DynamicsRaycast::InitializeClass();
    InstallPhysicsPlayerLoopSlots();
    GlobalCallbacks::Get().didDestroyWorld.Register(&PhysicsManager::RecreateScene);
}

void PhysicsManager::CleanupClass()
{
    // Taken down in the reverse order of InitializeClass, so a world destroyed meanwhile no longer
    // reaches RecreateScene.
    GlobalCallbacks::Get().didDestroyWorld.Unregister(&PhysicsManager::RecreateScene);
    UninstallPhysicsPlayerLoopSlots();
    DynamicsRaycast::CleanupClass();
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(PhysicsManager)

PhysicsManager& GetPhysicsManager()
{
    // Needs a PhysicsManager in the context slot; code that may run without one has to use
    // GetPhysicsManagerPtr and test the result.
    return *GetPhysicsManagerPtr();
}

PhysicsManager* GetPhysicsManagerPtr()
{
    // Tests may park another object in the slot.
    Object* manager = GetManagerPtrFromContext(ManagerContext::kPhysicsManager);
    // The class is checked before the cast, so an empty slot and an object of another class both
    // give null.
    return manager != nullptr && manager->IsDerivedFrom(PhysicsManager::kClassID) ? static_cast<PhysicsManager*>(manager)
                                                                                   : nullptr;
}

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Gravity, "m_Gravity", kPhysicsSettingFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kPhysicsSettingFlags);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", kPhysicsSettingFlags);
    // Locals stand in for the fields so that loaded values pass through the setters, which clamp
    // or reject them. When writing, they simply carry the current values.
    float sleepThreshold = m_SleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    int solverIterations = m_SolverIterationCount;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    if (transfer.IsReading())
        ApplyLoadedSolverSettings(sleepThreshold, contactOffset, solverIterations);
    // Version 1 data holds this flag under another name. SetVersion has to come earlier, as it is
    // what makes such data count as old.
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    // The two flags above can leave the stream off a word boundary, so it is padded before the
    // matrix.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // Readers take 32 words: a short matrix collides in its missing words,
    // a long one is cut.
    if (transfer.IsReading())
        m_LayerCollisionMatrix.resize(kNumLayers, 0xFFFFFFFFu);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::RecreateScene()
{
    PROFILER_AUTO(gPhysicsRecreateSceneMarker);
    physicssdk::Scene* scene = DynamicsSceneIfStarted();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (scene == nullptr)
        return;
    // Stands before the checks below, so trigger states are dropped even when the scene itself is
    // kept.
    if (manager != nullptr)
        manager->m_Reports.ClearTriggerStates();
    // A running step has to finish before the actors are counted or the scene is torn down; the
    // argument makes the call wait for it.
    if (scene->isSimulating())
        scene->fetchResults(true);
    // Actors that are still present, static or dynamic, belong to this scene, so it stays in use.
    if (scene->getNbActors(physicssdk::kSelectRigidStatic | physicssdk::kSelectRigidDynamic) != 0)
        return;

    // Each material drops its layer object before the cleanup and is woken again once the new
    // scene stands.
    ForEachPhysicMaterial([](PhysicMaterial& material) { material.ReleasePxMaterial(); });
    scene->setSimulationEventCallback(nullptr);
    CleanupDynamicsScene();
    scene = CreateDynamicsScene(manager != nullptr && manager->m_EnableAdaptiveForce);
    if (scene == nullptr)
        return;
    scene->setSimulationEventCallback(nullptr);
    scene->setSimulationEventCallback(manager);
    ForEachPhysicMaterial([](PhysicMaterial& material) { material.AwakeFromLoad(kAwakeDefault); });
    // Comes last: it pushes gravity and bounce threshold into the new scene and copies the default
    // material, which was woken in the loop before.
    if (manager != nullptr)
        manager->AwakeFromLoad(kAwakeDefault);
}

void PhysicsManager::ApplyLoadedSolverSettings(float sleepThreshold, float contactOffset, int solverIterations)
{
    // Through the setters, 0 iterations load as 1 and 500 as 100, and an offset of 0 or less is
    // logged and leaves the current one. The SDK has to be started by now, as the setters store
    // nothing without it.
    SetSleepThreshold(sleepThreshold);
    SetDefaultContactOffset(contactOffset);
    SetSolverIterationCount(solverIterations);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (PhysicsSdkIfStarted() == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, kDefaultGravityY, 0.0f);
    m_BounceThreshold = kDefaultBounceThreshold;
    m_LayerCollisionMatrix.resize(kNumLayers, 0xFFFFFFFFu);
    m_SolverIterationCount = kDefaultSolverIterations;
    m_Reports.ClearTriggerStates();
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    physicssdk::Scene* scene = DynamicsSceneIfStarted();
    if (scene == nullptr)
        return;
    scene->setGravity(ToSdk(m_Gravity));
    scene->setBounceThresholdVelocity(m_BounceThreshold);
    // The layer's default material is shared by all shapes without one, so only the manager in the
    // context slot writes to it.
    if (GetPhysicsManagerPtr() == this)
        SetupDefaultMaterial();
}

void PhysicsManager::MainThreadCleanup()
{
    m_InterpolationList.clear();
    for (List<SimulatedBodyNode>& list : m_DepthLists)
        list.clear();
    m_PendingColliderErrors.clear();
    if (physicssdk::Scene* scene = DynamicsSceneIfStarted())
    {
        // Another manager may have become the scene's callback in the meantime, and its
        // registration has to stay.
        if (scene->getSimulationEventCallback() == this)
            scene->setSimulationEventCallback(nullptr);
    }
    Super::MainThreadCleanup();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // An equal value ends here, which also spares the sleeping bodies from being woken for
    // nothing.
    if (gravity == m_Gravity)
        return;
    // Particle jobs read the gravity while they run.
    SyncParticleJobsBeforeWorldWrite();
    m_Gravity = gravity;
    if (physicssdk::Scene* scene = DynamicsSceneIfStarted())
        scene->setGravity(ToSdk(gravity));
    SetClothingSceneGravity(gravity);
    // A step does not move sleeping bodies, so without this they would stay where they are despite
    // the new gravity.
    WakeUpScene();
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    physicssdk::Scene* scene = DynamicsSceneIfStarted();
    // Without a scene the field keeps its old value as well.
    if (scene == nullptr || threshold == m_BounceThreshold)
        return;
    m_BounceThreshold = threshold;
    SyncParticleJobsBeforeWorldWrite();
    scene->setBounceThresholdVelocity(threshold);
}

void PhysicsManager::SetSleepThreshold(float threshold)
{
    if (PhysicsSdkIfStarted() != nullptr)
        m_SleepThreshold = threshold;
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (PhysicsSdkIfStarted() == nullptr)
        return;
    // Written as a negated comparison so that NaN is refused along with zero and negative offsets.
    if (!(offset > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    if (PhysicsSdkIfStarted() != nullptr)
        m_SolverIterationCount = ClampSolverIterations(count);
}

PhysicMaterial* PhysicsManager::GetDefaultMaterial() const
{
    return m_DefaultMaterial;
}

void PhysicsManager::SetupDefaultMaterial()
{
    if (PhysicMaterial* material = m_DefaultMaterial)
    {
        material->CopyMaterialToDefault();
        return;
    }
    // With no material chosen, fixed values go in, so the layer's default cannot keep those of a
    // material that was the default before. They equal what a new PhysicMaterial holds: 0.6 for
    // both frictions and no bounce.
    if (physicssdk::Material* fallback = GetDefaultPxMaterial())
    {
        fallback->setDynamicFriction(0.6f);
        fallback->setStaticFriction(0.6f);
        fallback->setRestitution(0.0f);
    }
}

physicssdk::Material* PhysicsManager::GetDefaultPxMaterial()
{
    physicssdk::Sdk* sdk = PhysicsSdkIfStarted();
    physicssdk::Material* first = nullptr;
    // The first material in the SDK's list is taken as the default one, so that order must not
    // change.
    if (sdk == nullptr || sdk->getMaterials(&first, 1, 0) == 0)
        return nullptr;
    return first;
}

void PhysicsManager::GetPerformanceStats(PhysicsStats& stats) const
{
    // Reset first, so that without a scene the caller gets default stats and not those of an
    // earlier call.
    stats = PhysicsStats();
    physicssdk::Scene* scene = DynamicsSceneIfStarted();
    if (scene == nullptr)
        return;
    physicssdk::SimulationStatistics counts;
    scene->getSimulationStatistics(counts);
    stats.activeRigidbodies = int(counts.nbActiveDynamicBodies + counts.nbActiveKinematicBodies);
    stats.sleepingRigidbodies = int(counts.nbDynamicBodies) - stats.activeRigidbodies;
    stats.numberOfStaticColliders = int(counts.nbStaticBodies);
    stats.numberOfDynamicColliders = int(counts.nbDynamicBodies);
    // A sum of pairs, contact and trigger together, not of single contact points.
    stats.numberOfContacts = int(counts.nbContactPairs + counts.nbTriggerPairs);
}

// Keeps one error per object: a later message replaces the earlier one in place, so a collider
// that fails several times between two steps is logged once.
void PhysicsManager::QueueColliderError(int instanceID, const std::string& message)
{
    for (PendingColliderError& error : m_PendingColliderErrors)
        if (error.instanceID == instanceID)
        {
            error.message = message;
            return;
        }
    m_PendingColliderErrors.push_back(PendingColliderError{instanceID, message});
}

void PhysicsManager::ForgetColliderError(int instanceID)
{
    m_PendingColliderErrors.erase(
        std::remove_if(m_PendingColliderErrors.begin(), m_PendingColliderErrors.end(),
                       [instanceID](const PendingColliderError& error) { return error.instanceID == instanceID; }),
        m_PendingColliderErrors.end());
}

void PhysicsManager::LogPendingColliderErrors()
{
    std::vector<PendingColliderError> pending;
    // Swapped out first, so a message queued during logging lands in the emptied member and waits
    // for the next call instead of disturbing this loop.
    pending.swap(m_PendingColliderErrors);
    for (const PendingColliderError& error : pending)
        DebugStringToFile(error.message, 0, __FILE__, __LINE__, kLogModeError, error.instanceID);
}

uint32_t PhysicsManager::GetLayerCollisionMask(int layer) const
{
    // A layer out of range gives a full mask, meaning it collides with every layer. Unlike
    // GetIgnoreCollision, this logs nothing.
    return IsPhysicsLayer(layer) ? m_LayerCollisionMatrix[layer] : 0xFFFFFFFFu;
}

bool PhysicsManager::GetIgnoreCollision(int layer1, int layer2) const
{
    if (!IsPhysicsLayer(layer1) || !IsPhysicsLayer(layer2))
    {
        LogPhysicsLayerRange();
        return false;
    }
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void PhysicsManager::IgnoreCollision(int layer1, int layer2, bool ignore)
{
    if (!IsPhysicsLayer(layer1) || !IsPhysicsLayer(layer2))
    {
        LogPhysicsLayerRange();
        return;
    }
    // An unchanged pair ends here, which spares RefilterLayers its walk over the scene's actors.
    if (GetIgnoreCollision(layer1, layer2) == ignore)
        return;
    if (ignore)
    {
        // Both rows change together, since the shader reads only one of them. For layers 3 and 4
        // this clears bit 4 in row 3 and bit 3 in row 4, so full rows become 0xFFFFFFEF and
        // 0xFFFFFFF7.
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
    RefilterLayers(layer1, layer2);
}

// Makes the world ask the shader again about actors on either layer; pairs it has already decided
// would otherwise keep their old result.
void PhysicsManager::RefilterLayers(int layer1, int layer2)
{
    physicssdk::Scene* scene = DynamicsSceneIfStarted();
    if (scene == nullptr)
        return;
    SyncParticleJobsBeforeWorldWrite();
    const uint32_t selection = physicssdk::kSelectRigidStatic | physicssdk::kSelectRigidDynamic;
    std::vector<physicssdk::Actor*> actors(scene->getNbActors(selection));
    // getActors returns how many pointers it wrote, so the vector is cut to the entries that were
    // really filled.
    actors.resize(scene->getActors(selection, actors.data(), uint32_t(actors.size())));
    std::vector<physicssdk::Shape*> shapes;
    for (physicssdk::Actor* actor : actors)
    {
        // A colliding pair has at least one dynamic actor, so resetting the dynamic ones covers
        // their static partners too.
        if (actor->getType() != physicssdk::ActorType::RigidDynamic)
            continue;
        physicssdk::RigidActor& rigid = *static_cast<physicssdk::RigidActor*>(actor);
        shapes.resize(rigid.getNbShapes());
        shapes.resize(rigid.getShapes(shapes.data(), uint32_t(shapes.size())));
        for (physicssdk::Shape* shape : shapes)
        {
            const int layer = int(shape->getSimulationFilterData().word0 & kFilterLayerMask);
            if (layer == layer1 || layer == layer2)
            {
                scene->resetFiltering(*actor);
                // One matching shape is enough, as the reset applies to the whole actor.
                break;
            }
        }
    }
}

bool PhysicsManager::ShouldIgnoreCollision(const Collider* a, const Collider* b) const
{
    if (a == nullptr || b == nullptr)
        return false;
    auto found = m_IgnoredPairs.find(a);
    if (found == m_IgnoredPairs.end())
        return false;
    // Only a's list is searched; that suffices because IgnoreCollision enters each collider in the
    // other's list.
    return std::find(found->second.begin(), found->second.end(), b) != found->second.end();
}

bool PhysicsManager::GetIgnoreCollision(const physicssdk::FilterData& a, const physicssdk::FilterData& b) const
{
    return ShouldIgnoreCollision(FilterDataCollider(a), FilterDataCollider(b));
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    // Keeps the lists free of duplicates: ignoring a pair twice adds no second entry, and clearing
    // an unknown pair has nothing to remove.
    if (ShouldIgnoreCollision(&a, &b) == ignore)
        return;
    // The world asks the shader again at its next step, after both lists changed.
    physicssdk::Scene* scene = DynamicsSceneIfStarted();
    const PhysicsReportColliderAccess* access = GetPhysicsReportColliderAccess();
    // Without a scene or an access table no pair is filtered again, but the lists below still
    // change.
    if (scene != nullptr && access != nullptr)
    {
        SyncParticleJobsBeforeWorldWrite();
        for (Collider* collider : {&a, &b})
        {
            physicssdk::Shape* shape = access->shape(*collider);
            // A collider may have no shape, or its shape no actor in this scene; then the world
            // holds no pairs of it to reset.
            if (shape != nullptr && shape->getActor() != nullptr && shape->getActor()->getScene() == scene)
                scene->resetFiltering(*shape->getActor());
        }
    }
    auto unlink = [this](const Collider* from, const Collider* other) {
        auto found = m_IgnoredPairs.find(from);
        if (found == m_IgnoredPairs.end())
            return;
        found->second.erase(std::remove(found->second.begin(), found->second.end(), other), found->second.end());
        // Empty lists are removed, so the map holds only colliders that ignore something.
        if (found->second.empty())
            m_IgnoredPairs.erase(found);
    };
    if (ignore)
    {
        m_IgnoredPairs[&a].push_back(&b);
        // A collider paired with itself gets one entry, not two.
        if (&a != &b)
            m_IgnoredPairs[&b].push_back(&a);
    }
    else
    {
        unlink(&a, &b);
        unlink(&b, &a);
    }
}

// Has to run when a collider goes away: the map is keyed by address, so a later collider at the
// same address would otherwise inherit its ignored pairs.
void PhysicsManager::ForgetCollider(const Collider& collider)
{
    auto own = m_IgnoredPairs.find(&collider);
    if (own == m_IgnoredPairs.end())
        return;
    // Copied, because erasing the entry destroys the vector. If a ignores b and c, the copy names
    // the two lists that a must leave, with no search through the whole map.
    const std::vector<const Collider*> others = own->second;
    m_IgnoredPairs.erase(own);
    for (const Collider* other : others)
    {
        auto found = m_IgnoredPairs.find(other);
        // Happens for a collider that ignored itself, as its own entry was erased above.
        if (found == m_IgnoredPairs.end())
            continue;
        found->second.erase(std::remove(found->second.begin(), found->second.end(), &collider), found->second.end());
        if (found->second.empty())
            m_IgnoredPairs.erase(found);
    }
}

void PhysicsManager::AddBody(int depth, SimulatedBodyNode& node)
{
    if (depth >= kMaxDepth - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        // The last list takes every deeper body too, so a parent and child beyond it share a list
        // and are ordered only by when they were added.
        depth = kMaxDepth - 1;
    }
    depth = std::max(depth, 0);
    m_DepthLists[depth].push_back(node);
    // The depth sits from bit 48 up and a running number below, so sorting by this value puts
    // parents first and then follows the order of adding. The fifth body, added at depth 2, gets
    // 0x0002000000000005. The running number must stay below 2 to the 48th or it would spill into
    // the depth.
    node->SetWriteBackOrder((uint64_t(depth) << 48) | ++m_BodiesAdded);
}

void PhysicsManager::WakeUpScene()
{
    for (List<SimulatedBodyNode>& list : m_DepthLists)
    {
        for (SimulatedBodyNode& node : list)
        {
            if (node->HasDynamicActor())
                node->WakeUpBody();
        }
    }
}

physicssdk::Material* PhysicsManager::s_HoleMaterial = nullptr;
physicssdk::Material* PhysicsManager::s_WheelMaterial = nullptr;

namespace
{
    // Every collider class. A collider's transform callback ignores the poses
    // physics itself writes, so while physics writes them the message passes
    // those classes by instead of calling each collider to return at once.
    const dynamic_array<ClassIDType>& ColliderClassIDs()
    {
        // Built once, at the first call, so the collider classes have to be registered by then;
        // one added later would not be switched.
        static const dynamic_array<ClassIDType> ids = [] {
            dynamic_array<ClassIDType> found(kMemPhysics);
            Object::FindAllDerivedClasses(Collider::kClassID, found, false);
            return found;
        }();
        return ids;
    }
}

void PhysicsManager::SetTransformMessageEnabled(bool enable)
{
    // A plain switch without a count. Pairs of calls must not be nested, or the inner one would
    // turn the message back on too early.
    m_TransformMessageEnabled = enable;
    MessageHandler& handler = Norvo::GameObject::GetMessageHandler();
    for (ClassIDType classID : ColliderClassIDs())
        handler.SetMessageCallbackEnabled(classID, kTransformChanged.messageID, enable);
}

namespace
{
    // Each body's node and the body itself lie wherever its component does:
    // at thousands of bodies every one is a cache miss, and a plain walk
    // waits for each node before it learns where the next one is. While one
    // body writes its pose back, the next body and the node after it are
    // already on their way.
    void AskForTheBodyAfter(const SimulatedBodyNode& node, const ListElement* end)
    {
        const ListElement* next = node.GetNext();
        // The end element is no body's node, so the cast below must not reach it.
        if (next == end)
            return;
        __builtin_prefetch(next->GetNext());
        __builtin_prefetch(static_cast<const SimulatedBodyNode*>(next)->GetData());
    }
}

void PhysicsManager::FixedUpdate()
{
    const float dt = GetTimeManager().GetFixedDeltaTime();
    // Stands before the scene check, so queued errors are logged even when there is no world to
    // step.
    LogPendingColliderErrors();
    physicssdk::Scene* scene = DynamicsSceneIfStarted();
    {
        PROFILER_AUTO(gPhysicsSimulateMarker);
        if (scene == nullptr)
            return;
        for (RigidbodyInterpolationInfo& record : m_InterpolationList)
        {
            // Interpolate skips a disabled record; from this step on it counts again, with a start
            // pose taken just below if the body interpolates.
            record.disabled = false;
            // Read before simulate, because the step replaces the body's pose. Interpolate blends
            // from this one to the new one, whereas extrapolation works from the new pose alone
            // and needs no record of the old.
            if (record.body->GetBodyInterpolation() == kInterpolate)
                record.body->GetBodyPose(record.position, record.rotation);
        }
        UpdateVehicles(dt);
        // If the step does not start there are no results to fetch, so simulation time, poses and
        // reports are left as they are.
        if (!scene->simulate(dt))
            return;
    }
    {
        PROFILER_AUTO(gPhysicsProcessingMarker);
        // The main thread never idles: it runs jobs (the step's among them)
        // until the step is done.
        while (!scene->isSimulationDone())
            ExecuteOneJobQueueJob();
    }
    {
        PROFILER_AUTO(gPhysicsFetchResultsMarker);
        scene->fetchResults(true);
    }
    {
        PROFILER_AUTO(gPhysicsUpdateBodiesMarker);
        m_SimulationTime += dt;
        WriteBackPoses(*scene);
    }
    // Comes after the write-back, so reports are handled with the transforms already at the new
    // poses.
    ProcessReports();
}

// Goes from depth 0 downwards, so a parent's transform is written before its children's. Written
// afterwards, it would carry the children away from the poses they had just received.
void PhysicsManager::WriteBackEveryListedBody()
{
    for (List<SimulatedBodyNode>& list : m_DepthLists)
    {
        const ListElement* end = list.end().GetElement();
        for (SimulatedBodyNode& node : list)
        {
            AskForTheBodyAfter(node, end);
            node->FetchPoseFromSimulationIfAwake();
        }
    }
}

void PhysicsManager::WriteBackPoses(physicssdk::Scene& scene)
{
    uint32_t dynamicCount = 0;
    // Also fills dynamicCount, and the share of the two picks the path below: of 1000 dynamic
    // actors, 250 awake still mean a walk over the lists, while 249 are collected and sorted.
    const uint32_t awakeCount = scene.getNbAwakeActors(dynamicCount);
    // Listed bodies the world holds no actor of (none in a game) are walked
    // as before.
    if (awakeCount == 0 && dynamicCount > 0)
        return;
    // Paired with the call at the end, so no return may come in between; colliders would then stop
    // hearing about moved transforms.
    SetTransformMessageEnabled(false);
    // Most bodies awake: the lists' own order costs less than a sort, and
    // the sleeping few a call each.
    if (awakeCount * 4 >= dynamicCount)
        WriteBackEveryListedBody();
    else
    {
        physicssdk::Actor* const* awake = nullptr;
        const uint32_t listed = scene.getAwakeActors(awake, dynamicCount);
        // The member lives on between steps, so the bodies of the last one have to go first.
        m_AwakeBodies.clear();
        for (uint32_t i = 0; i < listed; ++i)
        {
            // An awake actor's userData has to be null or point to a Rigidbody. Bodies outside the
            // depth lists are left out, just as a walk over the lists would not reach them.
            auto* body = static_cast<Rigidbody*>(awake[i]->userData);
            if (body != nullptr && body->GetSortedBodyNode().IsInList())
                m_AwakeBodies.emplace_back(body->GetWriteBackOrder(), body);
        }
        // Parents first, and within a depth in the lists' order.
        std::sort(m_AwakeBodies.begin(), m_AwakeBodies.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : m_AwakeBodies)
            entry.second->FetchPoseFromSimulationIfAwake();
    }
    SetTransformMessageEnabled(true);
}

void PhysicsManager::Update()
{
    // Interpolate switches a message of this class, so the class has to be registered before it
    // runs.
    if (Object::ClassIDToRTTI(kRigidbodyClassID) == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    // The seconds since the last fixed step: a frame at 1.03 after a step at 1.02 gives 0.01.
    Interpolate(float(time->GetFrameTime()) - float(time->GetFixedTime()), time->GetFixedDeltaTime());
}

void PhysicsManager::Interpolate(float t, float fixedDeltaTime)
{
    PROFILER_AUTO(gPhysicsInterpolationMarker);
    // The poses shown between steps are no body's own: a kinematic or sleeping body under an interpolated one
    // would take its parent's in-between pose as its target.
    MessageHandler& handler = Norvo::GameObject::GetMessageHandler();
    // Turned back on at the end along with the colliders' message. The loop leaves bodies out with
    // continue and has no return, so both calls are reached.
    handler.SetMessageCallbackEnabled(kRigidbodyClassID, kTransformChanged.messageID, false);
    SetTransformMessageEnabled(false);
    // The share of the step that has passed: 0.01 of 0.02 seconds gives 0.5, halfway from the
    // stored pose to the current one. A step length of 0 gives 1, the current pose, and the clamp
    // keeps a late frame from going past it.
    const float f = std::clamp(fixedDeltaTime > 0.0f ? t / fixedDeltaTime : 1.0f, 0.0f, 1.0f);
    for (RigidbodyInterpolationInfo& record : m_InterpolationList)
    {
        SimulatedBody& body = *record.body;
        if (record.disabled || body.IsBodySleeping())
            continue;
        const RigidbodyInterpolation mode = body.GetBodyInterpolation();
        if (mode != kInterpolate && mode != kExtrapolate)
            continue;
        Vector3f current;
        Quaternionf rotation;
        body.GetBodyPose(current, rotation);
        if (mode == kInterpolate)
        {
            const Vector3f position = record.position * (1.0f - f) + current * f;
            body.SetTransformPose(position, Slerp(record.rotation, rotation, f));
        }
        else
        {
            // Runs ahead of the last step by t itself, not by the clamped f, so a late frame keeps
            // moving the body: 3 units per second for 0.01 seconds add 0.03.
            const Vector3f position = current + body.GetBodyVelocity() * t;
            const Vector3f omega = body.GetBodyAngularVelocity();
            const float speed = Magnitude(omega);
            // Close to zero the direction of the axis is mostly rounding, and at zero the division
            // would give NaN, so the rotation stays as it is.
            if (speed > 0.00001f)
            {
                // Quaternions hold half the angle: 2 radians per second for 0.01 seconds is a turn
                // of 0.02, so this is 0.01. The vector part is its sine along the unit axis, the
                // last part its cosine.
                const float angle = 0.5f * t * speed;
                const Vector3f axis = omega / speed * std::sin(angle);
                Quaternionf turn(axis.x, axis.y, axis.z, std::cos(angle));
                const float length = Magnitude(turn);
                // Brought back to unit length, as rounding would otherwise leave a quaternion that
                // is not a pure rotation.
                turn = length < 0.00001f ? Quaternionf::identity() : turn / length;
                // On the left, so the turn is applied about world axes on top of the body's
                // rotation.
                rotation = turn * rotation;
            }
            body.SetTransformPose(position, rotation);
        }
    }
    SetTransformMessageEnabled(true);
    handler.SetMessageCallbackEnabled(kRigidbodyClassID, kTransformChanged.messageID, true);
}

// Takes back what Interpolate showed: each awake body's transform returns to the body's own pose,
// without notification, so the correction is not taken for a move made from outside.
void PhysicsManager::ResetInterpolatedTransformPosition()
{
    PROFILER_AUTO(gPhysicsInterpolationMarker);
    for (RigidbodyInterpolationInfo& record : m_InterpolationList)
    {
        SimulatedBody& body = *record.body;
        // Interpolate passes sleeping bodies by as well.
        if (body.IsBodySleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        body.GetBodyPose(position, rotation);
        body.SetTransformPoseWithoutNotification(position, rotation);
    }
}

// Unlike the two callbacks below, this one records without an access table, because a broken joint
// needs no collider.
void PhysicsManager::onConstraintBreak(physicssdk::ConstraintInfo* constraints, uint32_t count)
{
    m_Reports.RecordBrokenJoints(constraints, count);
}

// Only records; the handling waits for ProcessReports, after the step's poses are written back.
// Without an access table the records could not be worked through, so none are made.
void PhysicsManager::onContact(const physicssdk::ContactPairHeader& header, const physicssdk::ContactPair* pairs, uint32_t count)
{
    if (GetPhysicsReportColliderAccess() != nullptr)
        m_Reports.RecordContacts(header, pairs, count);
}

void PhysicsManager::onTrigger(physicssdk::TriggerPair* pairs, uint32_t count)
{
    if (GetPhysicsReportColliderAccess() != nullptr)
        m_Reports.RecordTriggers(pairs, count);
}

void PhysicsManager::ProcessReports()
{
    PROFILER_AUTO(gPhysicsProcessReportsMarker);
    // Holds back immediate destruction while the records are worked through, so an object they
    // refer to does not vanish halfway. The last line lifts this again, so no return may come
    // before it.
    SetDisableImmediateDestruction(true);
    if (GetPhysicsReportColliderAccess() != nullptr)
    {
        m_Reports.ProcessTriggerEnterExits();
        m_Reports.ProcessTriggerStays();
        m_Reports.ProcessContacts();
    }
    // Joints break without colliders too.
    m_Reports.ProcessJointBreaks();
    SetDisableImmediateDestruction(false);
}
