#pragma once
// Surface material: friction and restitution with their combine modes. A
// contact combines the two shapes' values with the higher of their two
// modes (average < minimum < multiply < maximum); friction disabled on either
// side leaves the pair without. A contact whose bodies stick takes the
// static friction, one whose bodies slide the dynamic one.
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    class Material
    {
    public:
        // Drops the caller's reference; the slot is freed once no shape uses it.
        virtual void release() = 0;

        virtual void setDynamicFriction(float value) = 0;
        virtual float getDynamicFriction() const = 0;
        virtual void setStaticFriction(float value) = 0;
        virtual float getStaticFriction() const = 0;
        virtual void setRestitution(float value) = 0;
        virtual float getRestitution() const = 0;
        virtual void setFlag(MaterialFlag flag, bool value) = 0;
        virtual void setFlags(uint32_t flags) = 0;
        virtual uint32_t getFlags() const = 0;
        virtual void setFrictionCombineMode(CombineMode mode) = 0;
        virtual CombineMode getFrictionCombineMode() const = 0;
        virtual void setRestitutionCombineMode(CombineMode mode) = 0;
        virtual CombineMode getRestitutionCombineMode() const = 0;

        // Slot in the SDK's table, 0..65534.
        virtual uint32_t getIndex() const = 0;
        // References held: the creator's until release, plus one per shape.
        virtual uint32_t getReferenceCount() const = 0;

        void* userData = nullptr;

    protected:
        virtual ~Material() = default;
    };

    // What a contact gets from two materials.
    float combineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB);
}
