#pragma once
// A sphere shape: radius and centre in the game object's local space; the
// largest axis of the lossy world scale scales the radius.
#include "Runtime/Dynamics/Collider.h"

class SphereCollider : public Collider
{
    DECLARE_OBJECT_CLASS(SphereCollider, Collider, 135)
    DECLARE_OBJECT_SERIALIZE()
public:
    SphereCollider(MemLabelId label, ObjectCreationMode mode);
    ~SphereCollider() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    float GetScaledRadius(const Vector3f& multiplier) const;
    Vector3f GetGlobalCenter() const;

    AABB GetBounds() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    // Radius under a scale (at least 0.00001).
    static float ScaledRadius(float radius, const Vector3f& scale);

private:
    void WriteGeometry();

    float m_Radius;
    Vector3f m_Center;
};

void RegisterClass_SphereCollider();
