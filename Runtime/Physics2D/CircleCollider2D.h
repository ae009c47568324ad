#pragma once
// A circle collider. It stays a circle under non-uniform scale: the larger
// axis scale of its Transform wins.
#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D, 58)
    DECLARE_OBJECT_SERIALIZE()
public:
    CircleCollider2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // Fits the collider to the game object's renderer; rebuilds nothing
    // unless the class says so.
    void SmartReset() override;
    void CheckConsistency() override;
    void ThreadedCleanup() {}
    void CreateInternal(Rigidbody2D* ignoredRigidbody) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

private:
    float m_Radius = 0.5F;
};

void RegisterClass_CircleCollider2D();
