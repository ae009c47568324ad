#pragma once
// A capsule shape: radius, total height (caps included), axis (0 X, 1 Y,
// 2 Z of the game object) and centre. The physics layer's capsules lie along
// X, so the shape carries a local rotation onto the chosen axis.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"

class CapsuleCollider : public Collider
{
    DECLARE_OBJECT_CLASS(CapsuleCollider, Collider, 136)
    DECLARE_OBJECT_SERIALIZE()
public:
    CapsuleCollider(MemLabelId label, ObjectCreationMode mode);
    ~CapsuleCollider() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetDirection(int direction);
    int GetDirection() const { return m_Direction; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    // (scaled radius, scaled cylinder length between the cap centres).
    Vector2f GetGlobalExtents(const Vector3f& multiplier) const;
    Vector3f GetGlobalCenter() const;
    Quaternionf GetLocalRotation() const;
    Matrix4x4f CalculateTransform() const;

    AABB GetBounds() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    static Vector2f ScaledExtents(float radius, float height, int direction, const Vector3f& scale);
    static Quaternionf LocalRotationForDirection(int direction);

private:
    void WriteGeometry();

    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};

void RegisterClass_CapsuleCollider();
