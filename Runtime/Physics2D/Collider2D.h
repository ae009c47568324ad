#pragma once
// The base of the 2D colliders: the settings every collider shares and the
// life of the solver fixtures that stand for its shapes. It picks the body the
// fixtures go on (its own rigid body's, an ancestor's, or the ground body),
// the matrix from collider space into that body's frame, and rebuilds the
// fixtures when anything that shaped them changes. The shape classes only
// turn their fields into solver shapes in CreateInternal.
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

class b2Body;
class b2Shape;
class Effector2D;
class PhysicsMaterial2D;
class Rigidbody2D;

enum ColliderErrorState2D
{
    kShapeErrorNone = 0,
    // No shape could be built: no fixtures.
    kShapeErrorAllRejected = 1,
    // Some polygon pieces were rejected, the others were built.
    kShapeErrorSomeRejected = 2
};

class Collider2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Collider2D, Behaviour, 53)
    DECLARE_OBJECT_SERIALIZE()
public:
    Collider2D(MemLabelId label, ObjectCreationMode mode);
    ~Collider2D() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup() {}

    // Builds the shapes and fixtures of the concrete class.
    virtual void CreateInternal(Rigidbody2D* ignoredRigidbody) = 0;

    void RecreateCollider(bool preserveContacts, Rigidbody2D* ignoredRigidbody);
    void Cleanup(bool preserveContacts);
    void CalculateColliderTransformation(b2Body*& body, Matrix4x4f& matrix, Rigidbody2D* ignoredRigidbody) const;
    // One fixture per shape of the list, or one from def's own shape.
    void FinalizeCreate(const Matrix4x4f& matrix, b2FixtureDef& def, b2Body* body, const dynamic_array<b2Shape*>* shapes);
    void GetColliderMaterialState(float& friction, float& bounciness) const;
    void RecalculateContacts();

    Rigidbody2D* GetAttachedRigidbody(bool findWhenDetached) const;
    b2Body* GetAttachedBody() const;
    bool OverlapPoint(const Vector2f& point) const;
    AABB GetBounds() const;
    bool IsTouching(Collider2D* other) const;
    bool IsTouchingLayers(int layerMask) const;

    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    PhysicsMaterial2D* GetMaterial() const;
    void SetMaterial(PhysicsMaterial2D* material);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool used) { m_UsedByEffector = used; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset);

    int GetShapeCount() const { return int(m_Shapes.size()); }
    const dynamic_array<b2Fixture*>& GetShapes() const { return m_Shapes; }
    int GetErrorState() const { return m_ErrorState; }
    Effector2D* GetAttachedEffector() const { return m_AttachedEffector; }
    const Matrix4x4f& GetColliderTransformation() const { return m_ColliderTransformation; }

    void TransformChanged(int flags);
    void LayerChanged();
    void ComponentAdded(Norvo::Component* component);
    void ComponentRemoved(Norvo::Component* component);

protected:
    // Whether the game object exists and is active.
    bool IsGameObjectActiveForCollider() const;
    // The local bounds of the game object's renderer; false without one.
    bool CalculateRendererLocalBounds(AABB& bounds) const;
    // A fixture definition with the shape classes' neutral values.
    static b2FixtureDef MakeShapeFixtureDef();

    int m_ErrorState = kShapeErrorNone;
    // Old box and circle data stores it as their centre.
    Vector2f m_Offset = Vector2f(0.0F, 0.0F);

private:
    Effector2D* FindAttachedEffector() const;
    // The previous effector drops this collider's records: their end would
    // reach the new one.
    void SetAttachedEffector(Effector2D* effector);

    PPtr<PhysicsMaterial2D> m_Material;
    float m_Density = 1.0F;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;

    dynamic_array<b2Fixture*> m_Shapes;
    Matrix4x4f m_ColliderTransformation;
    Vector3f m_AttachedBodyScale = Vector3f(0.0F, 0.0F, 0.0F);
    Effector2D* m_AttachedEffector = nullptr;
};

void RegisterClass_Collider2D();
