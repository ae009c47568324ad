#pragma once
// The base of the 2D joint components: it owns one solver joint that ties
// the own Rigidbody2D to a connected one or to the world's ground body,
// creates, re-creates and destroys it with the component, keeps the joint
// in the manager's break list and reports the reaction of the last step.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/LinkedList.h"

class b2Body;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

class Joint2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Joint2D, Behaviour, 230)
    DECLARE_OBJECT_SERIALIZE()
public:
    Joint2D(MemLabelId label, ObjectCreationMode mode);
    ~Joint2D() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void MainThreadCleanup() override;
    void ThreadedCleanup() {}

    // Builds the definition of the concrete joint and ends in
    // FinalizeCreateJoint; the base creates nothing.
    virtual void Create() {}
    // Destroys the solver joint; the flag says whether the connected body
    // changed (joints that keep a reference angle forget it then).
    virtual void Cleanup(bool connectedBodyChanged);
    // Whether the own body goes into the definition's second slot.
    virtual bool SwapBodies() const { return false; }
    virtual bool UseConnectedBody() const { return true; }
    // Cleanup, then Create when active and enabled.
    virtual void ReCreate(bool connectedBodyChanged);

    // Whether the reaction over a step (its inverse given) passes the break
    // force or the break torque.
    virtual bool ExceedsBreakLimits(float inverseStep) const;

    b2Joint* GetJoint() const { return m_Joint; }
    Rigidbody2D* GetConnectedBody() const;
    void SetConnectedBody(PPtr<Rigidbody2D> body);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);
    // Zero below a time step of 0.0001 or without a solver joint.
    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;

    ListNode<Joint2D> m_JointBreakNode;

protected:
    // Whether Create may go on: an active game object with a Rigidbody2D,
    // and a connected body, when one resolves, on an active game object.
    bool CanCreateJoint() const;
    // The own body (its Rigidbody2D is created first); null without one.
    b2Body* FetchBodyA() const;
    // The connected body, created first, or the ground body.
    b2Body* FetchBodyB() const;
    void FinalizeCreateJoint(b2JointDef* def);
    Rigidbody2D* GetOwnRigidbody() const;
    // For joints without a connected body: no connection, and collision on
    // (the ground body it joins never collides anyway).
    void ClearConnectionForUnconnectedJoint();

    // Set by each creation, cleared by deactivation: the automatic
    // configurations run once per activation.
    bool m_CreatedWhilePlaying = false;
    b2Joint* m_Joint = nullptr;

private:
    void UpdateBreakListMembership();

    bool m_EnableCollision = false;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    float m_BreakForce;
    float m_BreakTorque;
    int m_PreviousConnectedBody = 0;
};

void RegisterClass_Joint2D();
