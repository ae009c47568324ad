#pragma once
// The surface of 2D colliders: friction and bounciness, each held to
// 0..100000. Colliders read the values when they build their fixtures.
#include "Runtime/BaseClasses/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject, 62)
    DECLARE_OBJECT_SERIALIZE()
public:
    PhysicsMaterial2D(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsMaterial2D() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    float GetFriction() const { return friction; }
    float GetBounciness() const { return bounciness; }
    // A non-finite value changes nothing.
    void SetFriction(float value);
    void SetBounciness(float value);

private:
    float friction;
    float bounciness;
};

// Friction and bounciness for a collider: its own material, else the
// settings' default material, else the defaults 0.4 and 0.
void GetPhysicsMaterial2DState(const PhysicsMaterial2D* material, float& friction, float& bounciness);

void RegisterClass_PhysicsMaterial2D();
