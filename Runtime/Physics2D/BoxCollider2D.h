#pragma once
// A box collider: one four-corner polygon in the frame of its body, so that a
// rotated box under non-uniform scale becomes a parallelogram.
#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D, 61)
    DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    // Fits the collider to the game object's renderer; rebuilds nothing
    // unless the class says so.
    void SmartReset() override;
    void CheckConsistency() override;
    void ThreadedCleanup() {}
    void CreateInternal(Rigidbody2D* ignoredRigidbody) override;

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);

private:
    Vector2f m_Size = Vector2f(1.0F, 1.0F);
};

void RegisterClass_BoxCollider2D();
