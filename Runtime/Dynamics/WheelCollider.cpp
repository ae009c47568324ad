#include "Runtime/Dynamics/WheelCollider.h"
#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/Vehicle.h"
#include "Platform/PhysicsSdk/VehicleSprungMass.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Vehicles.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gDynamicWheelColliderCreate("Dynamic WheelCollider.Create", kGroupPhysics);

    const float kMinWheelSize = 1e-5F;
    const float kPi = 3.14159265358979F;

    physicssdk::TireForceOutput VehicleComputeTireForce(const void* shaderData, float longitudinalSlip, float lateralSlip,
                                                        float wheelRadius, float tireLoad)
    {
        physicssdk::TireForceOutput out;
        if (shaderData == nullptr)
            return out;
        WheelTireForces forces = ComputeWheelTireForce(*static_cast<const WheelFrictionCurves*>(shaderData), longitudinalSlip,
                                                       lateralSlip, wheelRadius, tireLoad);
        out.wheelTorque = forces.wheelTorque;
        out.longitudinalForce = forces.longitudinalForce;
        out.lateralForce = forces.lateralForce;
        return out;
    }

    // Component-wise; a NaN always differs.
    bool Differs(float a, float b) { return !(a == b); }
    bool Differs(const Vector3f& a, const Vector3f& b) { return Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(a.z, b.z); }
    bool Differs(const JointSpring& a, const JointSpring& b)
    {
        return Differs(a.spring, b.spring) || Differs(a.damper, b.damper) || Differs(a.targetPosition, b.targetPosition);
    }
    bool Differs(const WheelFrictionCurve& a, const WheelFrictionCurve& b)
    {
        return Differs(a.extremumSlip, b.extremumSlip) || Differs(a.extremumValue, b.extremumValue) ||
               Differs(a.asymptoteSlip, b.asymptoteSlip) || Differs(a.asymptoteValue, b.asymptoteValue) ||
               Differs(a.stiffness, b.stiffness);
    }

    void SetSuspensionDefault(JointSpring& spring)
    {
        spring.spring = 35000.0F;
        spring.damper = 4500.0F;
        spring.targetPosition = 0.5F;
    }

    void OnWheelLayersChanged(void* receiver, int, MessageData&)
    {
        static_cast<WheelCollider*>(static_cast<Object*>(receiver))->SetupWheelLayer();
    }

    physicssdk::FilterData WheelFilterData(const WheelCollider& wheel, int vehicleIndex)
    {
        physicssdk::FilterData data;
        data.word0 = uint32_t(wheel.GetGameObjectPtr()->GetLayer());
        Collider::SelfPointerToWords(&wheel, data.word1, data.word3);
        data.word2 = uint32_t(vehicleIndex + 1) << 16;
        return data;
    }

    float WheelInertia(float mass, float radius) { return 0.5F * mass * radius * radius; }
}

WheelCollider::WheelCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode),
      m_Center(Vector3f::zero),
      m_Radius(0.5F),
      m_SuspensionDistance(0.3F),
      m_ForceAppPointDistance(0.0F),
      m_Mass(20.0F),
      m_WheelDampingRate(0.25F),
      m_WheelIndex(-1)
{
    m_Curves.forward.SetToDefault(WheelFrictionCurve::kForwardCurve);
    m_Curves.sideways.SetToDefault(WheelFrictionCurve::kSidewaysCurve);
}

WheelCollider::~WheelCollider() = default;

void WheelCollider::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<WheelCollider>(kClassSealed);
}

void WheelCollider::InitializeClass()
{
    // Force re-creation and transform changes go through the collider's handlers.
    Norvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OnWheelLayersChanged, 0);
}

template<class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    // Neither material nor trigger: the component's fields, then the wheel's.
    Norvo::Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring");
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance");
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate");
    transfer.Transfer(m_Curves.forward, "m_ForwardFriction");
    transfer.Transfer(m_Curves.sideways, "m_SidewaysFriction");
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(257));
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Radius = 0.5F;
    SetSuspensionDefault(m_SuspensionSpring);
    m_SuspensionDistance = 0.3F;
    m_ForceAppPointDistance = 0.0F;
    m_Mass = 20.0F;
    m_WheelDampingRate = 0.25F;
    m_Curves.forward.SetToDefault(WheelFrictionCurve::kForwardCurve);
    m_Curves.sideways.SetToDefault(WheelFrictionCurve::kSidewaysCurve);
}

void WheelCollider::SmartReset()
{
    Super::SmartReset();
    JointSpring spring;
    SetSuspensionDefault(spring);
    WheelFrictionCurve forward, sideways;
    forward.SetToDefault(WheelFrictionCurve::kForwardCurve);
    sideways.SetToDefault(WheelFrictionCurve::kSidewaysCurve);
    SetCenter(Vector3f::zero);
    SetRadius(0.5F);
    SetSuspensionSpring(spring);
    SetSuspensionDistance(0.3F);
    SetForceAppPointDistance(0.0F);
    SetMass(20.0F);
    SetWheelDampingRate(0.25F);
    SetForwardFriction(forward);
    SetSidewaysFriction(sideways);
}

void WheelCollider::CheckConsistency()
{
    Super::CheckConsistency();
    m_SuspensionSpring.targetPosition = std::clamp(m_SuspensionSpring.targetPosition, 0.0F, 1.0F);
}

void WheelCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_WheelIndex != -1)
        ApplyStoredProperties();
    Super::AwakeFromLoad(mode);
}

Rigidbody* WheelCollider::GetRigidbody() const
{
    return m_AttachedBody;
}

bool WheelCollider::IsInitialized() const
{
    if (m_WheelIndex == -1)
        return false;
    Rigidbody* body = m_AttachedBody;
    return body != nullptr && body->GetActor() != nullptr && body->GetVehicle() != nullptr &&
           uint32_t(m_WheelIndex) < body->GetVehicle()->getNbWheels();
}

physicssdk::VehicleNoDrive* WheelCollider::GetVehicleNoDrive() const
{
    Rigidbody* body = m_AttachedBody;
    return body != nullptr ? body->GetVehicle() : nullptr;
}

const physicssdk::WheelQueryResult* WheelCollider::QueryResult() const
{
    Rigidbody* body = m_AttachedBody;
    if (!IsInitialized() || body->GetVehicleData() == nullptr)
        return nullptr;
    return &body->GetVehicleData()[m_WheelIndex];
}

void WheelCollider::WakeVehicle() const
{
    if (Rigidbody* body = m_AttachedBody)
        Rigidbody::WakeupPxActorIfPossible(body->GetActor());
}

// ---- scaled values ----

float WheelCollider::GetGlobalRadius() const
{
    float sy = GetComponentTransform().GetWorldScaleLossy().y;
    return std::max(kMinWheelSize, std::fabs(m_Radius * sy));
}

float WheelCollider::GetGlobalSuspensionDistance() const
{
    float sy = GetComponentTransform().GetWorldScaleLossy().y;
    return std::max(kMinWheelSize, std::fabs(m_SuspensionDistance * sy));
}

float WheelCollider::GetGlobalForceAppPointDistance() const
{
    return m_ForceAppPointDistance * std::fabs(GetComponentTransform().GetWorldScaleLossy().y);
}

Vector3f WheelCollider::GetGlobalCenter() const
{
    return GetComponentTransform().TransformPoint(m_Center);
}

// ---- joining and leaving a vehicle ----

Rigidbody* WheelCollider::FindWheelRigidbody(const Rigidbody* ignoreRigidbody) const
{
    // Unlike other colliders, the body's game object need not be active.
    Norvo::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return nullptr;
    for (Transform* t = owner->GetTransformPtr(); t != nullptr; t = t->GetParent())
    {
        Norvo::GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        Rigidbody* body = static_cast<Rigidbody*>(gameObject->QueryComponentExactTypeImplementation(Rigidbody::kClassID));
        if (body != nullptr && body != ignoreRigidbody)
            return body;
    }
    return nullptr;
}

void WheelCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_WheelIndex != -1)
        Cleanup();
    Rigidbody* body = FindWheelRigidbody(ignoreRigidbody);
    if (body == nullptr)
    {
        DebugStringToFile("WheelCollider requires an attached Rigidbody to function.", 0, __FILE__, __LINE__, kLogModeWarning,
                          GetObjectInstanceID(this));
        return;
    }
    SyncParticleJobsBeforeWorldWrite();
    PROFILER_AUTO_OBJECT(gDynamicWheelColliderCreate, this);
    body->Create(true);
    m_AttachedBody = body;
    if (body->GetActor() == nullptr)
    {
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", this);
        return;
    }
    if (physicssdk::VehicleNoDrive* vehicle = body->GetVehicle())
    {
        for (uint32_t slot = 0; slot < vehicle->getNbWheels(); ++slot)
        {
            if (vehicle->getUserData(slot) == nullptr)
            {
                AddWheelToExistingVehicle(*body, *vehicle, int(slot));
                InvalidateVehicle(body->GetVehicleIndex());
                return;
            }
        }
    }
    AddWheelToRecreatedVehicle(*body);
}

void WheelCollider::AddWheelToRecreatedVehicle(Rigidbody& body)
{
    physicssdk::VehicleNoDrive* old = body.GetVehicle();
    const uint32_t n = old != nullptr ? old->getNbWheels() : 0u;
    if (n >= uint32_t(kMaxWheelsPerVehicle))
    {
        if (old != m_RefusingVehicle)
            ErrorStringObject("Could not create wheel collider.  Maximum number of wheels per actor is 20.", this);
        m_RefusingVehicle = old;
        return;
    }
    physicssdk::VehicleNoDrive* vehicle = physicssdk::VehicleNoDrive::allocate(n + 1);
    physicssdk::WheelQueryResult* data = AllocateWheelQueryResults(n + 1);
    if (vehicle == nullptr || data == nullptr)
    {
        if (vehicle != nullptr)
            vehicle->free();
        FreeWheelQueryResults(data);
        return;
    }
    physicssdk::WheelQueryResult* oldData = body.GetVehicleData();
    if (oldData != nullptr)
        std::copy(oldData, oldData + n, data);
    const int oldIndex = body.GetVehicleIndex();
    const int index = AddVehicle(*vehicle, data);
    // The old blocks stay alive until the old vehicle left the list.
    body.SetVehicle(vehicle, data, index);
    m_WheelIndex = int(n);

    vehicle->setMinLongSlipDenominator(4.0F);
    for (uint32_t i = 0; i < n; ++i)
    {
        vehicle->wheelData(i) = old->wheelData(i);
        vehicle->setUserData(i, old->getUserData(i));
        physicssdk::FilterData filter = old->getSceneQueryFilterData(i);
        filter.word2 = (filter.word2 & 0xFFFFu) | (uint32_t(index + 1) << 16);
        vehicle->setSceneQueryFilterData(i, filter);
    }
    vehicle->setup(*body.GetActor());
    vehicle->setToRestState();
    for (uint32_t i = 0; i < n; ++i)
    {
        vehicle->setWheelRotationSpeed(i, old->getWheelRotationSpeed(i));
        vehicle->setWheelRotationAngle(i, old->getWheelRotationAngle(i));
        vehicle->setTireForceShaderData(i, old->getTireForceShaderData(i));
    }
    vehicle->setTireForceFunction(&VehicleComputeTireForce);
    AddWheelToExistingVehicle(body, *vehicle, int(n));

    if (old != nullptr)
    {
        RemoveVehicle(*old, oldIndex);
        old->free();
    }
    FreeWheelQueryResults(oldData);
}

void WheelCollider::AddWheelToExistingVehicle(Rigidbody& body, physicssdk::VehicleNoDrive& vehicle, int slot)
{
    vehicle.enableWheel(uint32_t(slot));
    vehicle.setSubStepCount(5.0F, 5, 1);
    m_WheelIndex = slot;
    m_RefusingVehicle = nullptr;

    const float radius = GetGlobalRadius();
    const float travel = GetGlobalSuspensionDistance();
    const float t = m_SuspensionSpring.targetPosition;
    physicssdk::VehicleWheelData& data = vehicle.wheelData(uint32_t(slot));
    data.springStrength = m_SuspensionSpring.spring;
    data.springDamperRate = m_SuspensionSpring.damper;
    data.maxCompression = (1.0F - t) * travel;
    data.maxDroop = t * travel;
    data.sprungMass = body.GetMass();
    data.radius = radius;
    data.width = 0.1F;
    data.mass = std::max(kMinWheelSize, m_Mass);
    data.moi = WheelInertia(data.mass, radius);
    // The stored rate, not a fixed one: a loaded wheel keeps its damping.
    data.dampingRate = std::max(0.001F, m_WheelDampingRate);
    data.maxBrakeTorque = 1500.0F;
    data.suspTravelDirection = physicssdk::Vec3(0.0F, -1.0F, 0.0F);
    ComputeWheelCentreOfMassOffset();

    vehicle.setUserData(uint32_t(slot), this);
    vehicle.setSceneQueryFilterData(uint32_t(slot), WheelFilterData(*this, body.GetVehicleIndex()));
    UpdateVehicleSpringCMOffsetsAndMasses(body, vehicle, body.GetMass());
    vehicle.setTireForceShaderData(uint32_t(slot), &m_Curves);
}

void WheelCollider::Cleanup()
{
    // Disabling or deactivating ends the attempt: the next one logs again.
    m_RefusingVehicle = nullptr;
    if (m_WheelIndex == -1)
        return;
    Rigidbody* body = m_AttachedBody;
    physicssdk::VehicleNoDrive* vehicle = body != nullptr ? body->GetVehicle() : nullptr;
    if (vehicle != nullptr && uint32_t(m_WheelIndex) < vehicle->getNbWheels())
    {
        SyncParticleJobsBeforeWorldWrite();
        const uint32_t slot = uint32_t(m_WheelIndex);
        vehicle->setUserData(slot, nullptr);
        vehicle->disableWheel(slot);
        vehicle->setSceneQueryFilterData(slot, physicssdk::FilterData());
        bool anyEnabled = false;
        for (uint32_t i = 0; i < vehicle->getNbWheels(); ++i)
            anyEnabled = anyEnabled || vehicle->getUserData(i) != nullptr;
        if (!anyEnabled)
            body->ReleaseVehicle();
    }
    m_WheelIndex = -1;
    m_AttachedBody = nullptr;
}

void WheelCollider::CreatePhysXObjIfNeeded()
{
    if (m_WheelIndex == -1 && IsLive())
        Create(nullptr);
}

void WheelCollider::SetupWheelLayer()
{
    if (!IsInitialized())
        return;
    physicssdk::VehicleNoDrive& vehicle = *GetVehicleNoDrive();
    physicssdk::FilterData filter = vehicle.getSceneQueryFilterData(uint32_t(m_WheelIndex));
    filter.word0 = uint32_t(GetGameObjectPtr()->GetLayer());
    vehicle.setSceneQueryFilterData(uint32_t(m_WheelIndex), filter);
}

void WheelCollider::TransformChanged(int changeMask)
{
    if ((changeMask & 0x20) != 0)
    {
        Rigidbody* found = FindWheelRigidbody(nullptr);
        if (found != static_cast<Rigidbody*>(m_AttachedBody) && IsLive())
            Create(nullptr);
        return;
    }
    if (!IsInitialized())
        return;
    Rigidbody& body = *m_AttachedBody;
    ComputeWheelCentreOfMassOffset();
    UpdateVehicleSpringCMOffsetsAndMasses(body, *body.GetVehicle(), body.GetMass());
    if ((changeMask & 8) != 0)
    {
        ApplyRadiusAndInertia();
        ApplySuspensionTravel();
    }
    WakeVehicle();
}

// ---- placement and weight ----

void WheelCollider::ComputeWheelCentreOfMassOffset()
{
    if (!IsInitialized())
        return;
    Rigidbody& body = *m_AttachedBody;
    physicssdk::VehicleWheelData& data = body.GetVehicle()->wheelData(uint32_t(m_WheelIndex));
    const Vector3f direction = FromSdk(data.suspTravelDirection);
    Matrix4x4f toWorld, toLocal;
    const Transform& bodyTransform = body.GetComponentTransform();
    bodyTransform.GetLocalToWorldMatrixNoScale(toWorld);
    bodyTransform.GetWorldToLocalMatrixNoScale(toLocal);
    const Vector3f offset = toLocal.MultiplyVector3(GetGlobalCenter() - toWorld.MultiplyPoint3(body.GetCenterOfMass()));
    const float t = m_SuspensionSpring.targetPosition;
    const Vector3f centre = offset + direction * ((1.0F - t) * GetGlobalSuspensionDistance());
    const Vector3f forcePoint = centre + direction * (GetGlobalRadius() - GetGlobalForceAppPointDistance());
    data.wheelCentreOffset = ToSdk(centre);
    data.tireForceAppPointOffset = ToSdk(forcePoint);
    data.suspForceAppPointOffset = ToSdk(forcePoint);
}

void WheelCollider::UpdateVehicleSpringCMOffsetsAndMasses(Rigidbody&, physicssdk::VehicleNoDrive& vehicle, float totalMass)
{
    physicssdk::Vec3 offsets[kMaxWheelsPerVehicle];
    uint32_t slots[kMaxWheelsPerVehicle];
    uint32_t count = 0;
    for (uint32_t slot = 0; slot < vehicle.getNbWheels() && count < uint32_t(kMaxWheelsPerVehicle); ++slot)
    {
        WheelCollider* wheel = static_cast<WheelCollider*>(vehicle.getUserData(slot));
        if (wheel == nullptr || vehicle.isWheelDisabled(slot))
            continue;
        wheel->ComputeWheelCentreOfMassOffset();
        offsets[count] = vehicle.wheelData(slot).wheelCentreOffset;
        slots[count++] = slot;
    }
    if (count == 0)
        return;
    float masses[kMaxWheelsPerVehicle];
    physicssdk::computeSprungMasses(count, offsets, physicssdk::Vec3(), totalMass, 1, masses);
    bool usable = true;
    for (uint32_t i = 0; i < count; ++i)
        usable = usable && masses[i] >= 0.0F;
    for (uint32_t i = 0; i < count; ++i)
    {
        float mass = usable ? masses[i] : totalMass / float(count);
        vehicle.wheelData(slots[i]).sprungMass = std::max(kMinWheelSize, mass);
    }
}

void WheelCollider::ApplyForceAppPoints()
{
    physicssdk::VehicleWheelData& data = GetVehicleNoDrive()->wheelData(uint32_t(m_WheelIndex));
    const Vector3f direction = FromSdk(data.suspTravelDirection);
    const Vector3f point = FromSdk(data.wheelCentreOffset) + direction * (GetGlobalRadius() - GetGlobalForceAppPointDistance());
    data.tireForceAppPointOffset = ToSdk(point);
    data.suspForceAppPointOffset = ToSdk(point);
}

void WheelCollider::ApplySuspensionTravel()
{
    physicssdk::VehicleWheelData& data = GetVehicleNoDrive()->wheelData(uint32_t(m_WheelIndex));
    const float travel = GetGlobalSuspensionDistance();
    const float t = m_SuspensionSpring.targetPosition;
    data.maxCompression = (1.0F - t) * travel;
    data.maxDroop = t * travel;
}

void WheelCollider::ApplyRadiusAndInertia()
{
    physicssdk::VehicleWheelData& data = GetVehicleNoDrive()->wheelData(uint32_t(m_WheelIndex));
    data.radius = GetGlobalRadius();
    data.moi = WheelInertia(data.mass, data.radius);
}

// ---- stored properties ----
// Only a changed value is stored, but every set pushes to the slot and wakes the car: a script that re-sets
// a wheel's values each frame wakes a car that fell asleep.

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (Differs(center, m_Center))
        m_Center = center;
    if (!IsInitialized())
        return;
    TransformChanged(1 | 2);
}

void WheelCollider::SetRadius(float radius)
{
    if (Differs(radius, m_Radius))
        m_Radius = radius;
    if (!IsInitialized())
        return;
    ApplyForceAppPoints();
    ApplyRadiusAndInertia();
    WakeVehicle();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (Differs(spring, m_SuspensionSpring))
        m_SuspensionSpring = spring;
    if (!IsInitialized())
        return;
    ComputeWheelCentreOfMassOffset();
    physicssdk::VehicleWheelData& data = GetVehicleNoDrive()->wheelData(uint32_t(m_WheelIndex));
    data.springStrength = m_SuspensionSpring.spring;
    data.springDamperRate = m_SuspensionSpring.damper;
    ApplySuspensionTravel();
    WakeVehicle();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (Differs(distance, m_SuspensionDistance))
        m_SuspensionDistance = distance;
    if (!IsInitialized())
        return;
    ComputeWheelCentreOfMassOffset();
    ApplySuspensionTravel();
    WakeVehicle();
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    if (Differs(distance, m_ForceAppPointDistance))
        m_ForceAppPointDistance = distance;
    if (!IsInitialized())
        return;
    ApplyForceAppPoints();
    WakeVehicle();
}

void WheelCollider::SetMass(float mass)
{
    // Negated so that NaN is raised too.
    if (Differs(mass, m_Mass))
        m_Mass = !(mass >= kMinWheelSize) ? kMinWheelSize : mass;
    if (!IsInitialized())
        return;
    physicssdk::VehicleWheelData& data = GetVehicleNoDrive()->wheelData(uint32_t(m_WheelIndex));
    data.mass = m_Mass;
    data.moi = WheelInertia(m_Mass, data.radius);
    WakeVehicle();
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    if (Differs(rate, m_WheelDampingRate))
        m_WheelDampingRate = !(rate >= 0.001F) ? 0.001F : rate;
    if (!IsInitialized())
        return;
    GetVehicleNoDrive()->wheelData(uint32_t(m_WheelIndex)).dampingRate = m_WheelDampingRate;
    WakeVehicle();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (Differs(curve, m_Curves.forward))
        m_Curves.forward = curve;
    if (IsInitialized())
        WakeVehicle();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (Differs(curve, m_Curves.sideways))
        m_Curves.sideways = curve;
    if (IsInitialized())
        WakeVehicle();
}

void WheelCollider::ApplyStoredProperties()
{
    if (!IsInitialized())
        return;
    TransformChanged(1 | 2);
    ApplyForceAppPoints();
    ApplyRadiusAndInertia();
    physicssdk::VehicleWheelData& data = GetVehicleNoDrive()->wheelData(uint32_t(m_WheelIndex));
    data.springStrength = m_SuspensionSpring.spring;
    data.springDamperRate = m_SuspensionSpring.damper;
    ApplySuspensionTravel();
    data.mass = m_Mass;
    data.moi = WheelInertia(m_Mass, data.radius);
    data.dampingRate = m_WheelDampingRate;
    WakeVehicle();
}

// ---- driving ----

void WheelCollider::SetMotorTorque(float torque)
{
    if (!IsInitialized())
        return;
    GetVehicleNoDrive()->setDriveTorque(uint32_t(m_WheelIndex), torque);
    WakeVehicle();
}

float WheelCollider::GetMotorTorque() const
{
    return IsInitialized() ? GetVehicleNoDrive()->getDriveTorque(uint32_t(m_WheelIndex)) : 0.0F;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (!IsInitialized())
        return;
    GetVehicleNoDrive()->setBrakeTorque(uint32_t(m_WheelIndex), torque);
    WakeVehicle();
}

float WheelCollider::GetBrakeTorque() const
{
    return IsInitialized() ? GetVehicleNoDrive()->getBrakeTorque(uint32_t(m_WheelIndex)) : 0.0F;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (!IsInitialized())
        return;
    float value = std::isnan(degrees) ? 0.0F : std::clamp(degrees, -360.0F, 360.0F);
    if (std::fabs(value) < 1e-5F)
        value = 0.0F;
    GetVehicleNoDrive()->setSteerAngle(uint32_t(m_WheelIndex), value / 360.0F * 2.0F * kPi);
    WakeVehicle();
}

float WheelCollider::GetSteerAngle() const
{
    if (!IsInitialized())
        return 0.0F;
    return GetVehicleNoDrive()->getSteerAngle(uint32_t(m_WheelIndex)) * 0.5F / kPi * 360.0F;
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold)
{
    if (!IsInitialized())
        return;
    if (!(speedThreshold > 0.0F) || stepsBelowThreshold <= 0 || stepsAboveThreshold <= 0)
    {
        ErrorStringObject("Invalid configuration of vehicle substeps.", this);
        return;
    }
    GetVehicleNoDrive()->setSubStepCount(speedThreshold, uint32_t(stepsBelowThreshold), uint32_t(stepsAboveThreshold));
}

// ---- read-back ----

bool WheelCollider::IsGrounded() const
{
    const physicssdk::WheelQueryResult* result = QueryResult();
    return result != nullptr && !result->isInAir;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    const physicssdk::WheelQueryResult* result = QueryResult();
    if (result == nullptr || result->tireContactShape == nullptr)
        return false;
    hit.point = FromSdk(result->tireContactPoint);
    hit.normal = FromSdk(result->tireContactNormal);
    hit.forwardDir = FromSdk(result->tireLongitudinalDir);
    hit.sidewaysDir = FromSdk(result->tireLateralDir);
    hit.force = result->suspSpringForce;
    hit.forwardSlip = result->longitudinalSlip;
    hit.sidewaysSlip = result->lateralSlip;
    hit.collider = static_cast<Collider*>(result->tireContactShape->userData);
    return true;
}

void WheelCollider::GetLocalPose(Vector3f& position, Quaternionf& rotation) const
{
    const physicssdk::WheelQueryResult* result = QueryResult();
    if (result == nullptr)
        return;
    Rigidbody& body = *m_AttachedBody;
    physicssdk::VehicleNoDrive& vehicle = *body.GetVehicle();
    const physicssdk::VehicleWheelData& data = vehicle.wheelData(uint32_t(m_WheelIndex));
    position = FromSdk(data.wheelCentreOffset) - FromSdk(data.suspTravelDirection) * result->suspJounce + body.GetCenterOfMass();
    rotation = AxisAndAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), result->steerAngle) *
               AxisAndAngleToQuaternion(Vector3f(1.0F, 0.0F, 0.0F), vehicle.getWheelRotationAngle(uint32_t(m_WheelIndex)));
}

void WheelCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Rigidbody* body = m_AttachedBody;
    if (body == nullptr || QueryResult() == nullptr)
        return;
    Vector3f localPosition;
    Quaternionf localRotation;
    GetLocalPose(localPosition, localRotation);
    Matrix4x4f toWorld;
    body->GetComponentTransform().GetLocalToWorldMatrixNoScale(toWorld);
    position = toWorld.MultiplyPoint3(localPosition);
    rotation = body->GetComponentTransform().GetRotation() * localRotation;
}

float WheelCollider::GetSprungMass() const
{
    return IsInitialized() ? GetVehicleNoDrive()->wheelData(uint32_t(m_WheelIndex)).sprungMass : 0.0F;
}

float WheelCollider::GetRpm() const
{
    if (!IsInitialized())
        return 0.0F;
    return GetVehicleNoDrive()->getWheelRotationSpeed(uint32_t(m_WheelIndex)) / (2.0F * kPi) * 60.0F;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(WheelCollider)
