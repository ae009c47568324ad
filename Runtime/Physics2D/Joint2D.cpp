/*
 * Ties a joint component to the life of one Box2D joint. A derived Create checks CanCreateJoint,
 * fills its own definition and passes it to FinalizeCreateJoint, which adds the bodies and makes
 * the solver joint; Cleanup destroys it. Changes that the solver cannot take on a live joint go
 * through Cleanup and then Create, with a flag that says whether the connected body changed.
 * Joints with a finite break limit are also registered with the physics manager, and
 * ExceedsBreakLimits compares their reactions with those limits.
 */
#include "Runtime/Physics2D/Joint2D.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/DerivedTypeNameConversions.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>
#include <limits>

namespace
{
    // As a break limit this means the joint does not break.
    const float kJoint2DInfinity = std::numeric_limits<float>::infinity();
    const float kJoint2DMinTimeStep = 0.0001F;
    // Shown in classes that use a connected body, hidden in the others.
    const TransferMetaFlags kJoint2DConnectedFieldFlags = TransferMetaFlags(2048);

    bool Joint2DGameObjectActive(const Norvo::Component& component)
    {
        const Norvo::GameObject* gameObject = component.GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }
}

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // UseConnectedBody is asked of the actual class, so the same two fields can be shown for one
    // joint type and hidden for another.
    const TransferMetaFlags connectedFlags = UseConnectedBody() ? kJoint2DConnectedFieldFlags : kMetaHidden;
    // A remap pass deals with object references, and the connected body is the one reference this
    // class adds.
    if (transfer.IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", connectedFlags);
        return;
    }
    transfer.Transfer(m_EnableCollision, "m_EnableCollision", connectedFlags);
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", connectedFlags);
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

IMPLEMENT_OBJECT_SERIALIZE(Joint2D)

Joint2D::Joint2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_JointBreakNode(this), m_BreakForce(kJoint2DInfinity), m_BreakTorque(kJoint2DInfinity)
{
}

Joint2D::~Joint2D() { m_JointBreakNode.RemoveFromList(); }

void Joint2D::RegisterClass() { RegisterObjectClass<Joint2D>(kClassAbstract); }

void Joint2D::InitializeClass()
{
    // Data stored under m_CollideConnected is read into m_EnableCollision, in the derived joint
    // classes as well.
    RegisterAllowNameConversionInDerivedTypes(GetClassStringStatic(), "m_CollideConnected", "m_EnableCollision");
}

// The destructor may run on the batch-delete thread while the fixed step
// walks the break list here: the joint leaves that list first.
void Joint2D::MainThreadCleanup()
{
    m_JointBreakNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void Joint2D::Reset()
{
    Super::Reset();
    // Reset values are configured again, as for a new component.
    m_CreatedWhilePlaying = false;
    m_EnableCollision = false;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_BreakForce = kJoint2DInfinity;
    m_BreakTorque = kJoint2DInfinity;
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Not "max": a NaN limit becomes 0 too.
    if (!(m_BreakForce >= 0.0F))
        m_BreakForce = 0.0F;
    if (!(m_BreakTorque >= 0.0F))
        m_BreakTorque = 0.0F;
}

// For joints that have no second body: with the reference empty, FetchBodyB returns the ground
// body, and collision with it stays enabled.
void Joint2D::ClearConnectionForUnconnectedJoint()
{
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
}

Rigidbody2D* Joint2D::GetOwnRigidbody() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<Rigidbody2D*>(gameObject->QueryComponentExactTypeImplementation(Rigidbody2D::kClassID));
}

Rigidbody2D* Joint2D::GetConnectedBody() const { return m_ConnectedRigidBody; }

// An empty connected body is allowed and means the ground. One that is set but whose game object
// is inactive blocks creation, so the joint is not silently pinned to the ground instead.
bool Joint2D::CanCreateJoint() const
{
    if (!Joint2DGameObjectActive(*this) || GetOwnRigidbody() == nullptr || !IsPhysicsWorld2DAvailable())
        return false;
    Rigidbody2D* connected = GetConnectedBody();
    return connected == nullptr || Joint2DGameObjectActive(*connected);
}

b2Body* Joint2D::FetchBodyA() const
{
    Rigidbody2D* own = GetOwnRigidbody();
    if (own == nullptr)
        return nullptr;
    // The joint may be set up before its Rigidbody2D has a solver body, so that body is created on
    // demand.
    if (own->GetBody() == nullptr)
        own->Create();
    return own->GetBody();
}

b2Body* Joint2D::FetchBodyB() const
{
    if (Rigidbody2D* connected = GetConnectedBody())
    {
        if (connected->GetBody() == nullptr)
            connected->Create();
        if (connected->GetBody() != nullptr)
            return connected->GetBody();
    }
    // Reached with no connected body, and also when the connected one still has no solver body
    // after Create.
    return GetPhysicsGroundBody2D();
}

// Expects the type-specific part of the definition to be filled in and adds the shared part. It
// overwrites m_Joint without destroying an old joint, so Cleanup must have run before Create; the
// callers in this class keep that order.
void Joint2D::FinalizeCreateJoint(b2JointDef* def)
{
    if (!Joint2DGameObjectActive(*this))
        return;
    b2Body* bodyA = FetchBodyA();
    b2Body* bodyB = FetchBodyB();
    // Without a Rigidbody2D of its own the joint touches no body at all.
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    // Happens when the joint's own body is set as the connected body. Box2D does not accept a
    // joint whose two bodies are the same, so it is refused with a warning.
    if (bodyA == bodyB)
    {
        DebugStringToFile(Format("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObjectPtr()->GetName()), 0,
                          __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // Jobs must be finished before the world is changed; Cleanup does the same before it destroys
    // a joint.
    SyncJobsBeforeWorldWrite2D();
    // A derived class can ask for the opposite order, in which the connected body becomes the
    // solver's body A.
    const bool swap = SwapBodies();
    def->bodyA = swap ? bodyB : bodyA;
    def->bodyB = swap ? bodyA : bodyB;
    def->collideConnected = m_EnableCollision;
    // Leads from the solver joint back to this component.
    def->userData = this;
    m_Joint = GetPhysicsWorld2D()->CreateJoint(def);
    // A sleeping body would not react to the new joint until something else woke it.
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
    UpdateBreakListMembership();
    m_CreatedWhilePlaying = IsWorldPlaying();
}

// The flag is unused here; overrides such as the hinge's use it to keep or drop their stored
// reference angle. Calling it without a joint does nothing, so callers need not test first.
void Joint2D::Cleanup(bool)
{
    if (m_Joint == nullptr)
        return;
    SyncJobsBeforeWorldWrite2D();
    // Without a world there is nothing to destroy the joint through, so only the pointer is
    // cleared.
    if (b2World* world = GetPhysicsWorld2D())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::ReCreate(bool connectedBodyChanged)
{
    Cleanup(connectedBodyChanged);
    if (Joint2DGameObjectActive(*this) && GetEnabled())
        Create();
}

void Joint2D::AddToManager()
{
    Cleanup(false);
    if (Joint2DGameObjectActive(*this) && GetEnabled())
        Create();
}

void Joint2D::RemoveFromManager() { Cleanup(false); }

void Joint2D::Deactivate(Norvo::DeactivateOperation operation)
{
    m_CreatedWhilePlaying = false;
    // Destroying the component or its object counts as a changed connection, so a stored reference
    // angle is dropped. A plain deactivation passes false and keeps it for the next activation.
    Cleanup(operation == Norvo::kDeactivateComponentDestroyed || operation == Norvo::kDeactivateGameObjectDestroyed);
    Super::Deactivate(operation);
}

void Joint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const int connectedID = m_ConnectedRigidBody.GetInstanceID();
    // Other modes only record the connected body's ID and do not rebuild the joint here.
    if (mode != kAwakeDefault && (mode & kAwakeCreatedByCode) == 0)
    {
        m_PreviousConnectedBody = connectedID;
        return;
    }
    // Compares with the ID seen last time, because loading writes the field without going through
    // SetConnectedBody. The same ID keeps a stored reference angle, a different one drops it.
    Cleanup(connectedID != m_PreviousConnectedBody);
    if (Joint2DGameObjectActive(*this) && GetEnabled())
        Create();
    m_PreviousConnectedBody = connectedID;
    if (mode == kAwakeDefault)
    {
        if (Rigidbody2D* own = GetOwnRigidbody())
            own->RecalculateContacts();
        if (Rigidbody2D* connected = GetConnectedBody())
            connected->RecalculateContacts();
    }
}

void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> body)
{
    if (!UseConnectedBody())
    {
        DebugStringToFile(Format("The connected body for the '%s' type cannot be set.", GetClassName()), 0, __FILE__, __LINE__,
                          kLogModeWarning, GetInstanceID());
        return;
    }
    m_ConnectedRigidBody = body;
    // Recorded at once, so that a later AwakeFromLoad does not take this change for a new one.
    m_PreviousConnectedBody = body.GetInstanceID();
    // True even if the same body is set again, so setting it makes hinges and fixed joints measure
    // their reference angle anew.
    Cleanup(true);
    if (Joint2DGameObjectActive(*this) && GetEnabled())
        Create();
}

void Joint2D::SetEnableCollision(bool enable)
{
    if (!UseConnectedBody())
    {
        DebugStringToFile(Format("The enable collision flag for the '%s' type cannot be changed.", GetClassName()), 0, __FILE__,
                          __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_EnableCollision = enable;
    // Box2D takes the collision flag only when a joint is created, hence the rebuild. The
    // connection is the same, so false keeps the reference angle.
    Cleanup(false);
    if (Joint2DGameObjectActive(*this) && GetEnabled())
        Create();
}

void Joint2D::UpdateBreakListMembership()
{
    Physics2DManager* manager = GetPhysicsManager2D();
    if (manager == nullptr)
        return;
    // One finite limit is enough to be on the list; the joint leaves it when both are infinite.
    if (m_BreakForce == kJoint2DInfinity && m_BreakTorque == kJoint2DInfinity)
        manager->RemoveJointBreakLimitUpdates(this);
    else
        manager->AddJointBreakLimitUpdates(this);
}

void Joint2D::SetBreakForce(float force)
{
    // A NaN is ignored and a negative limit becomes 0, with which any reaction above zero exceeds
    // it. Infinity is accepted and switches the limit off.
    if (std::isnan(force))
        return;
    m_BreakForce = force < 0.0F ? 0.0F : force;
    UpdateBreakListMembership();
}

void Joint2D::SetBreakTorque(float torque)
{
    if (std::isnan(torque))
        return;
    m_BreakTorque = torque < 0.0F ? 0.0F : torque;
    UpdateBreakListMembership();
}

Vector2f Joint2D::GetReactionForce(float timeStep) const
{
    // The negated test also turns away a NaN step, and the lower bound avoids a division by zero.
    // A step of 0.02 gives the solver an inverse step of 50.
    if (!(timeStep >= kJoint2DMinTimeStep) || m_Joint == nullptr)
        return Vector2f(0.0F, 0.0F);
    const b2Vec2 force = m_Joint->GetReactionForce(1.0F / timeStep);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float timeStep) const
{
    if (!(timeStep >= kJoint2DMinTimeStep) || m_Joint == nullptr)
        return 0.0F;
    return m_Joint->GetReactionTorque(1.0F / timeStep);
}

// Exactly reaching a limit does not count: a force of (3, 4) has length 5 and exceeds a limit of 4
// but not one of 5. With an inverse step of 0 the time step becomes 0, both reactions read as 0
// and the result is false, as it is without a solver joint.
bool Joint2D::ExceedsBreakLimits(float inverseStep) const
{
    const float timeStep = inverseStep > 0.0F ? 1.0F / inverseStep : 0.0F;
    if (m_BreakForce < kJoint2DInfinity)
    {
        const Vector2f force = GetReactionForce(timeStep);
        if (std::sqrt(force.x * force.x + force.y * force.y) > m_BreakForce)
            return true;
    }
    // The torque's size, as the force's length: its sign only says which
    // body owns the joint.
    return m_BreakTorque < kJoint2DInfinity && std::fabs(GetReactionTorque(timeStep)) > m_BreakTorque;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Joint2D)
