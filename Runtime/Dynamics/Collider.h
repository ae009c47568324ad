#pragma once
// The base of every collider: gives a live collider (active game object,
// enabled) exactly one physics shape, on the actor of the nearest active
// rigid body up the hierarchy or else on a static actor of its own. The
// subclasses supply the geometry; everything else lives here.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>

class PhysicMaterial;
class Ray;
class Rigidbody;
class Transform;
struct RaycastHit;

namespace physicssdk
{
    struct Geometry;
    class Material;
    class RigidActor;
    class Shape;
}

// Bit 31 of a collider's transform-changed mask: its own centre, size or
// direction changed.
inline constexpr int kColliderGeometryChanged = int(0x80000000u);

class Collider : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(Collider, Norvo::Component, 56)
    DECLARE_OBJECT_SERIALIZE()
public:
    Collider(MemLabelId label, ObjectCreationMode mode);
    ~Collider() override;
    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void SupportedMessagesDidChange(int supportedMessages) override;
    void Reset() override;

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    // Active game object and enabled flag set.
    bool IsLive() const;

    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }

    // The body whose actor carries the shape, or null (static or no shape).
    virtual Rigidbody* GetRigidbody() const;
    bool HasActorRigidbody() const { return GetRigidbody() != nullptr; }
    physicssdk::Shape* GetShape() const { return m_Shape; }

    virtual AABB GetBounds();
    // The texture coordinate of a world point on a collider whose surface maps flat onto its texture (a terrain's);
    // false for the others.
    virtual bool GetPlanarTexcoord(const Vector3f& /*point*/, Vector2f& /*texcoord*/) const { return false; }

    // Builds the geometry and calls FinalizeCreate; the body is one to skip.
    virtual void Create(const Rigidbody* ignoreRigidbody) = 0;
    // Rebuilds the live shape's geometry for the current world scale.
    virtual void ScaleChanged() = 0;
    // Releases the shape (and the static actor).
    virtual void Cleanup();
    void ReCreate();
    virtual void CreatePhysXObjIfNeeded();
    void RecreateCollider(const Rigidbody* ignoreRigidbody);

    virtual void GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const;
    virtual void TransformChanged(int changeMask);
    virtual void FetchPoseFromTransform();

    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignoreRigidbody) const;

    void SetMaterial(PPtr<PhysicMaterial> material);
    int GetMaterial() const { return m_Material.GetInstanceID(); }
    physicssdk::Material* GetPxMaterial() const;

    void SetContactOffset(float offset);
    float GetContactOffset() const { return m_ContactOffset; }

    // The pair lists live with the physics manager, both sides at once.
    void IgnoreCollision(Collider* other, bool ignore);
    bool ShouldIgnoreCollision(Collider* other) const;

    void SetupLayer();
    void SetDisableCollision(bool disable);
    void RigidbodyMassDistributionChanged();

    // False, with an error, when the pose relative to the body is not finite.
    bool GetRelativePositionAndRotation(const Transform& bodyTransform, Matrix4x4f& out) const;
    void GetPositionAndRotationUtility(const Transform& transform, const Vector3f& center, Matrix4x4f& out) const;
    void FetchPoseFromTransformUtility(const Vector3f& center);

    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance);
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);

    // Filter words 1 and 3 carry the collider's address, low half first.
    static void SelfPointerToWords(const Collider* collider, uint32_t& word1, uint32_t& word3);
    static Collider* WordsToPointer(uint32_t word1, uint32_t word3);

    // Report request of word 0 for a supported-message mask.
    static uint32_t ReportRequestForMessages(int supportedMessages);
    // Replaces the report request in a shape's simulation word 0, keeping its layer.
    static void WriteReportRequest(physicssdk::Shape& shape, uint32_t reportRequest);

    Transform& GetComponentTransform() const;

protected:
    void FinalizeCreate(physicssdk::Geometry& geometry, const Rigidbody* ignoreRigidbody);
    void CreateShapeInternal(physicssdk::Geometry& geometry, physicssdk::RigidActor& actor, int collisionDetectionMode,
                             bool disableCollision);
    // The shape sits on a static actor: one empty "modify" sample.
    void MarkStaticModify() const;
    // Steps 2 to 4 of every subclass's TransformChanged after the base one.
    void FollowTransformChange(int changeMask);

    PPtr<PhysicMaterial> m_Material;
    physicssdk::Shape* m_Shape;
    float m_ContactOffset;
    bool m_IsTrigger;
    bool m_Enabled;

private:
    void ApplyShapeFlags();
    // Forgets every pair this collider ignores, on both sides.
    void ForgetIgnoredColliders();
    uint32_t CalculateReportRequest(const Rigidbody* body) const;
};

// Sets the shape's local pose and wakes a dynamic, non-kinematic actor in a
// scene.
void SetShapeLocalPoseAndWakeUpActor(physicssdk::Shape& shape, physicssdk::RigidActor& actor, const Matrix4x4f& matrix);

void RegisterClass_Collider();
