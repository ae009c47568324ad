#pragma once
// The base of the 3D joints: ties the Rigidbody of its game object to a
// connected body (or the world) through one layer joint. It keeps what every
// joint shares, derives the two joint frames from the anchor and axes, and
// makes, re-binds and releases the layer joint with the component's life.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/JointValueTypes.h"
#include "Runtime/Math/Vector3.h"

class Rigidbody;
class Transform;

namespace physicssdk
{
    class Joint;
    class RigidActor;
}

class Joint : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(Joint, Norvo::Component, 57)
public:
    // Frame parts of SetupAxes and ApplySetupAxesToDesc.
    enum
    {
        kSetupRotations = 1,
        kSetupPositions = 2,
        kSetupAll = 3
    };

    Joint(MemLabelId label, ObjectCreationMode mode);
    ~Joint() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(Norvo::DeactivateOperation operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool value);
    virtual void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    // Makes or refreshes the layer joint.
    virtual void Create() = 0;
    virtual void ApplySetupAxesToDesc(int flags) = 0;

    Vector3f GetAxis() const { return m_Axis; }
    Vector3f GetAnchor() const { return m_Anchor; }
    Vector3f GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }

    void SetConnectedBody(PPtr<Rigidbody> body);
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    void SetEnablePreprocessing(bool value);
    // Force and torque the joint applied in the latest step; zero without a
    // layer joint.
    void GetCurrentForces(Vector3f& linear, Vector3f& angular) const;

    physicssdk::Joint* GetLayerJoint() const { return m_Joint; }
    static float ToNovodexInfinity(float x);
    // A body made a new actor: every live joint that names it holds on to
    // that actor, its frames as they were.
    static void RebindJointsOf(const Rigidbody& body);

protected:
    template<class TransferFunction>
    void JointTransferPre(TransferFunction& transfer);
    template<class TransferFunction>
    void JointTransferPreNoAxis(TransferFunction& transfer);
    template<class TransferFunction>
    void JointTransferPost(TransferFunction& transfer);

    Vector3f CalculateGlobalConnectedAnchor(bool autoConfigure);
    void SetupAxes(int flags);
    // The steps every Create ends with once the layer joint exists.
    void FinalizeCreate(bool swapBodies);
    void Cleanup();
    // The base rule: frames follow at once on a live joint of an active game
    // object, else from the next creation.
    void SetupAxesIfLive(int flags);
    bool IsGameObjectActive() const;

    // The Rigidbody of the own game object; null when a loaded joint lacks it
    // (then nothing is made and setters only store).
    Rigidbody* GetOwnBody() const;
    // The connected body when it resolves, else null (the world).
    Rigidbody* GetConnectedBodyIfAny() const;
    // The actors to make a new layer joint with: the own body's (made when
    // missing) and the connected one's, or null when there is no own body.
    physicssdk::RigidActor* PrepareOwnActor() const;
    physicssdk::RigidActor* ConnectedActor() const;
    // The kinds of layer joint the components are made of.
    enum LayerJointKind
    {
        kLayerFixedJoint,
        kLayerDistanceJoint,
        kLayerD6Joint
    };
    // Makes the layer joint of the given kind when there is none yet (own
    // actor first, then the connected one), at identity frames with the own
    // body in slot 0. True when the layer joint exists afterwards.
    bool CreateLayerJointIfMissing(LayerJointKind kind);
    // Wakes both actors of the layer joint.
    void WakeJointActors() const;

    physicssdk::Joint* m_Joint;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_FramesPending;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    bool m_EnablePreprocessing;
    PPtr<Rigidbody> m_ConnectedBody;
    // Which actor slot of the layer joint is the own body's (1 when the
    // bodies are swapped); each slot always carries its own body's frame.
    int m_OwnActorIndex;
};

template<class TransferFunction>
void Joint::JointTransferPre(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", TransferMetaFlags(2048));
    transfer.Transfer(m_Anchor, "m_Anchor", TransferMetaFlags(2048));
    transfer.Transfer(m_Axis, "m_Axis", TransferMetaFlags(2048));
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", TransferMetaFlags(2048));
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", TransferMetaFlags(2048));
}

template<class TransferFunction>
void Joint::JointTransferPreNoAxis(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", TransferMetaFlags(2048));
    transfer.Transfer(m_Anchor, "m_Anchor", TransferMetaFlags(2048));
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", TransferMetaFlags(2048));
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", TransferMetaFlags(2048));
}

template<class TransferFunction>
void Joint::JointTransferPost(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
}

// The instance IDs of joints the latest step broke: "OnJointBreak" to each
// one's active game object, then the joint goes at once. IDs, not pointers:
// a message handler may destroy any of the others first.
void ProcessBrokenJoints(const int* instanceIDs, int count);

void RegisterClass_Joint();
