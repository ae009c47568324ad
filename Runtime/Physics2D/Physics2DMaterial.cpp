/*
 * Holds a 2D surface's friction and bounciness within 0..100000 and works out which surface a
 * collider gets. Setters and CheckConsistency go through the same clamp and differ only in what
 * NaN becomes: the setters keep the current value, the check falls back to the default. Transfer
 * moves the raw values, so data that was read is in range only once CheckConsistency has run.
 */
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include <cmath>

namespace
{
    const float kMaterialDefaultFriction = 0.4f;
    const float kMaterialDefaultBounciness = 0.0f;
    const float kMaterialHighest = 100000.0f;
    const TransferMetaFlags kMaterialFieldFlags = TransferMetaFlags(2048);

    // NaN has to be caught first: both comparisons below are false for it, so it would come back
    // unchanged. Infinities need no case of their own: -1 and minus infinity give 0, 1e9 and plus
    // infinity give 100000.
    float ClampMaterialValue(float value, float fallback)
    {
        if (IsNAN(value))
            return fallback;
        return value < 0.0f ? 0.0f : (value > kMaterialHighest ? kMaterialHighest : value);
    }
}

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), friction(kMaterialDefaultFriction), bounciness(kMaterialDefaultBounciness)
{
}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

Object* PhysicsMaterial2D::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<PhysicsMaterial2D>(label, mode);
}

void PhysicsMaterial2D::RegisterClass()
{
    // The base class must be in the registry before this class names it as its parent; the test
    // keeps it from being registered twice.
    if (Object::ClassIDToRTTI(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(PhysicsMaterial2D)), &PRODUCE, false, false);
}

NORVO_DEFINE_CLASS_REGISTRATION(PhysicsMaterial2D)

template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    // The base fields come first, so friction and bounciness follow them in the stored layout.
    // Changing the order changes that layout.
    Super::Transfer(transfer);
    TRANSFER_WITH_FLAGS(friction, kMaterialFieldFlags);
    TRANSFER_WITH_FLAGS(bounciness, kMaterialFieldFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    friction = kMaterialDefaultFriction;
    bounciness = kMaterialDefaultBounciness;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    friction = ClampMaterialValue(friction, kMaterialDefaultFriction);
    bounciness = ClampMaterialValue(bounciness, kMaterialDefaultBounciness);
}

void PhysicsMaterial2D::SetFriction(float value)
{
    // Only NaN is turned away; an infinity is clamped to the nearer end of the range.
    if (!IsNAN(value))
        friction = ClampMaterialValue(value, friction);
}

void PhysicsMaterial2D::SetBounciness(float value)
{
    if (!IsNAN(value))
        bounciness = ClampMaterialValue(value, bounciness);
}

void GetPhysicsMaterial2DState(const PhysicsMaterial2D* material, float& friction, float& bounciness)
{
    // The choice is for the material as a whole: a collider's own material supplies both values,
    // and the default material is not consulted for either.
    if (material == nullptr)
    {
        // The settings object may be absent, and its default material may be null. Both cases
        // leave material null, and the constants below apply.
        if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->GetDefaultMaterial();
    }
    friction = material != nullptr ? material->GetFriction() : kMaterialDefaultFriction;
    bounciness = material != nullptr ? material->GetBounciness() : kMaterialDefaultBounciness;
}
