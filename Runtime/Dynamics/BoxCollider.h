#pragma once
// A box shape: size and centre in the game object's local space, scaled by
// the lossy world scale.
#include "Runtime/Dynamics/Collider.h"

class BoxCollider : public Collider
{
    DECLARE_OBJECT_CLASS(BoxCollider, Collider, 65)
    DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider(MemLabelId label, ObjectCreationMode mode);
    ~BoxCollider() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void SmartReset() override;

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    // Half extents under the lossy world scale times the multiplier.
    Vector3f GetGlobalExtents(const Vector3f& multiplier) const;

    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    // Half extents of a box of this size under a scale (at least 2^-23 each).
    static Vector3f ScaledHalfExtents(const Vector3f& size, const Vector3f& scale);

private:
    void WriteGeometry();

    Vector3f m_Center;
    Vector3f m_Size;
};

void RegisterClass_BoxCollider();
