#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>

namespace
{
    const float kDefaultGravityY = -9.81f;
    const float kDefaultBounceThreshold = 2.0f;
    const float kDefaultSleepThreshold = 0.005f;
    const float kDefaultContactOffset = 0.01f;
    const int kDefaultSolverIterations = 6;
    const TransferMetaFlags kPhysicsSettingFlags = TransferMetaFlags(0x800);

    ProfilerInformation gPhysicsInterpolationMarker("Physics.Interpolation", kGroupPhysics, false);
    ProfilerInformation gPhysicsSimulateMarker("Physics.Simulate", kGroupPhysics, false);
    ProfilerInformation gPhysicsUpdateBodiesMarker("Physics.UpdateBodies", kGroupPhysics, false);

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
      m_SimulationTime(0.0)
{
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
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(PhysicsManager)), &PRODUCE, false,
                          false);
}

void PhysicsManager::InitializeClass()
{
    RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
}

void PhysicsManager::CleanupClass()
{
}

void RegisterClass_PhysicsManager()
{
    RegisterInitializeClassCallback(PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &PhysicsManager::InitializeClass,
                                    nullptr, &PhysicsManager::CleanupClass);
}

PhysicsManager& GetPhysicsManager()
{
    return static_cast<PhysicsManager&>(GetManagerFromContext(ManagerContext::kPhysicsManager));
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerPtrFromContext(ManagerContext::kPhysicsManager));
}

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Gravity, "m_Gravity", kPhysicsSettingFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kPhysicsSettingFlags);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", kPhysicsSettingFlags);
    float sleepThreshold = m_SleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    int solverIterations = m_SolverIterationCount;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    if (transfer.IsReading())
        ApplyLoadedSolverSettings(sleepThreshold, contactOffset, solverIterations);
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // Readers take 32 words: a short matrix collides in its missing words,
    // a long one is cut.
    if (transfer.IsReading())
        m_LayerCollisionMatrix.resize(kNumLayers, 0xFFFFFFFFu);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

void PhysicsManager::ApplyLoadedSolverSettings(float sleepThreshold, float contactOffset, int solverIterations)
{
    SetSleepThreshold(sleepThreshold);
    SetDefaultContactOffset(contactOffset);
    SetSolverIterationCount(solverIterations);
}

void PhysicsManager::Reset()
{
    Super::Reset();
    m_Gravity = Vector3f(0.0f, kDefaultGravityY, 0.0f);
    m_BounceThreshold = kDefaultBounceThreshold;
    m_LayerCollisionMatrix.resize(kNumLayers, 0xFFFFFFFFu);
    m_SolverIterationCount = kDefaultSolverIterations;
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

void PhysicsManager::MainThreadCleanup()
{
    m_InterpolationList.clear();
    for (List<SimulatedBodyNode>& list : m_DepthLists)
        list.clear();
    Super::MainThreadCleanup();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    if (gravity == m_Gravity)
        return;
    m_Gravity = gravity;
    WakeUpScene();
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    m_BounceThreshold = threshold;
}

void PhysicsManager::SetSleepThreshold(float threshold)
{
    m_SleepThreshold = threshold;
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (!(offset > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    m_SolverIterationCount = ClampSolverIterations(count);
}

PhysicMaterial* PhysicsManager::GetDefaultMaterial() const
{
    return nullptr;
}

void PhysicsManager::SetupDefaultMaterial()
{
}

uint32_t PhysicsManager::GetLayerCollisionMask(int layer) const
{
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
    if (GetIgnoreCollision(layer1, layer2) == ignore)
        return;
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
}

bool PhysicsManager::ShouldIgnoreCollision(const Collider* a, const Collider* b) const
{
    if (a == nullptr || b == nullptr)
        return false;
    auto found = m_IgnoredPairs.find(a);
    if (found == m_IgnoredPairs.end())
        return false;
    return std::find(found->second.begin(), found->second.end(), b) != found->second.end();
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (ShouldIgnoreCollision(&a, &b) == ignore)
        return;
    auto unlink = [this](const Collider* from, const Collider* other) {
        auto found = m_IgnoredPairs.find(from);
        if (found == m_IgnoredPairs.end())
            return;
        found->second.erase(std::remove(found->second.begin(), found->second.end(), other), found->second.end());
        if (found->second.empty())
            m_IgnoredPairs.erase(found);
    };
    if (ignore)
    {
        m_IgnoredPairs[&a].push_back(&b);
        if (&a != &b)
            m_IgnoredPairs[&b].push_back(&a);
    }
    else
    {
        unlink(&a, &b);
        unlink(&b, &a);
    }
}

void PhysicsManager::ForgetCollider(const Collider& collider)
{
    auto own = m_IgnoredPairs.find(&collider);
    if (own == m_IgnoredPairs.end())
        return;
    const std::vector<const Collider*> others = own->second;
    m_IgnoredPairs.erase(own);
    for (const Collider* other : others)
    {
        auto found = m_IgnoredPairs.find(other);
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
        depth = kMaxDepth - 1;
    }
    depth = std::max(depth, 0);
    m_DepthLists[depth].push_back(node);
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

void PhysicsManager::SetTransformMessageEnabled(bool enable)
{
    m_TransformMessageEnabled = enable;
}

void PhysicsManager::FixedUpdate()
{
}

void PhysicsManager::Update()
{
}

void PhysicsManager::ResetInterpolatedTransformPosition()
{
}
