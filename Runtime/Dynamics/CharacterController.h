#pragma once
// A collider moved by displacement instead of by forces: `Move` sweeps a
// capsule through the scene (sliding along walls, climbing steps up to the
// step offset, refusing slopes past the slope limit), writes the result to
// the transform and reports every surface touched with
// "OnControllerColliderHit". The capsule is the layer's character
// controller, whose kinematic actor and shape live in the main scene.
#include "Runtime/Core/Hook.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector2.h"

struct RootMotionData;

namespace physicssdk
{
    class Controller;
}

class CharacterController : public Collider
{
    DECLARE_OBJECT_CLASS(CharacterController, Collider, 143)
    DECLARE_OBJECT_SERIALIZE()
public:
    // One surface touched during a move.
    struct ColliderHitRecord
    {
        Collider* collider = nullptr;
        Vector3f point, normal, moveDirection;
        float moveLength = 0.0F;
    };
    // Turns a hit into the script record and sends "OnControllerColliderHit"
    // (gControllerHitSenderHook).
    typedef void (*SendHitFunction)(CharacterController& controller, const ColliderHitRecord& hit);

    CharacterController(MemLabelId label, ObjectCreationMode mode);
    ~CharacterController() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeMask) override;

    // Collision flags of the move (1 sides, 2 above, 4 below).
    int Move(const Vector3f& motion);
    // Horizontal speed in units per second plus gravity; whether grounded after.
    bool SimpleMove(const Vector3f& speed);
    bool IsGrounded() const { return (m_CollisionFlags & 4) != 0; }
    Vector3f GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    void ApplyRootMotionBuiltin(RootMotionData& motion);

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetSlopeLimit(float limit);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetStepOffset(float offset);
    float GetStepOffset() const { return m_StepOffset; }
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }

    // (capsule radius, cylinder height) under the world scale, as the layer gets them.
    Vector2f GetGlobalExtents() const;
    Vector3f GetWorldCenterPosition() const;
    bool ArePropertiesValidExplainErrors();
    physicssdk::Controller* GetController() const { return m_Controller; }

    // The layer's controller manager of the main scene: made on first use,
    // released before the scene is.
    static void CleanupControllerManager();

private:
    float ScaledRadius() const;
    void WriteControllerSize();

    physicssdk::Controller* m_Controller;
    float m_Height;
    float m_Radius;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_SkinWidth;
    float m_MinMoveDistance;
    Vector3f m_Center;
    bool m_DetectCollisions;
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    Vector3f m_LastGroundedSpeed;
    int m_CollisionFlags;
    double m_LastMoveTime;
};

// Installed by the bindings. The built-in sends the message with no script
// object; null puts it back.
extern HookSlot<CharacterController::SendHitFunction> gControllerHitSenderHook;

void RegisterClass_CharacterController();
