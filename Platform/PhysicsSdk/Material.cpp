/*
 * Keeps the materials' values and combines two of them for a contact. Accepted changes to
 * friction, restitution, flags or modes end in materialsChanged, which moves a global epoch, so
 * values combined earlier can be recognised as stale by the epoch they were made under.
 * setFrictions also keeps a global count of materials whose two frictions differ. A material lives
 * by references: release gives up the creator's, and dropReference frees the slot and the object
 * with the last one. For contacts, combineContactMaterials finds the shapes through Bullet's user
 * pointers.
 */
#include <algorithm>
#include <atomic>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    // Gives the same result with the sides swapped: 0.2 with Average against 0.8 with Multiply is
    // 0.16 either way. std::max ranks the modes by their enumerator values, so their numeric order
    // is part of the rule.
    float combineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB)
    {
        // The pair's higher mode wins: average < minimum < multiply < maximum.
        switch (std::max(modeA, modeB))
        {
            case CombineMode::Minimum: return std::min(a, b);
            case CombineMode::Multiply: return a * b;
            case CombineMode::Maximum: return std::max(a, b);
            case CombineMode::Average:
            default: return 0.5f * (a + b);
        }
    }

    namespace detail
    {
        namespace
        {
            std::atomic<int> gMaterialsWithTwoFrictions{0};
            // Moves on every change a pair's combined values depend on.
            std::atomic<uint32_t> gMaterialEpoch{1};
        }

        // Relaxed order is enough for comparing the number; it does not order any other memory.
        uint32_t materialEpoch()
        {
            return gMaterialEpoch.load(std::memory_order_relaxed);
        }

        // fetch_add returns the old value, so the sum is the new one: after 0xFFFFFFFF it is 0,
        // and the epoch is set on to 1.
        void materialsChanged()
        {
            // 0 stays the epoch of values never combined.
            if (gMaterialEpoch.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
                gMaterialEpoch.store(1, std::memory_order_relaxed);
        }

        bool anyMaterialFrictionsDiffer()
        {
            return gMaterialsWithTwoFrictions.load(std::memory_order_relaxed) > 0;
        }

        // Both friction members start out equal, so setFrictions sees no difference before and
        // adds 1 to the count exactly when the given values differ.
        MaterialImpl::MaterialImpl(uint32_t index, float staticFriction, float dynamicFriction, float restitution)
            : m_Index(index), m_StaticFriction(dynamicFriction), m_DynamicFriction(dynamicFriction),
              m_Restitution(restitution)
        {
            setFrictions(staticFriction, dynamicFriction);
        }

        // Making the frictions equal takes this material out of the count if it was in it.
        MaterialImpl::~MaterialImpl()
        {
            setFrictions(m_DynamicFriction, m_DynamicFriction);
        }

        void MaterialImpl::setFlags(uint32_t flags)
        {
            m_Flags = flags;
            materialsChanged();
        }

        void MaterialImpl::setFrictions(float staticFriction, float dynamicFriction)
        {
            // after - before is 1 when the values part, -1 when they meet again, else 0: going
            // from 0.6/0.6 to 0.6/0.4 adds one.
            const int before = m_StaticFriction != m_DynamicFriction;
            m_StaticFriction = staticFriction;
            m_DynamicFriction = dynamicFriction;
            const int after = m_StaticFriction != m_DynamicFriction;
            gMaterialsWithTwoFrictions.fetch_add(after - before, std::memory_order_relaxed);
            // A new material may take a freed one's address.
            materialsChanged();
        }

        // m_Released keeps a second call from taking a reference that belongs to a shape still
        // using the material.
        void MaterialImpl::release()
        {
            if (m_Released)
            {
                PHYSICSSDK_REPORT(kErrorInvalidOperation, "Material::release: the material was released already");
                return;
            }
            m_Released = true;
            dropReference();
        }

        void MaterialImpl::dropReference()
        {
            if (--m_References > 0)
                return;
            // The slot goes back while m_Index can still be read; without a current SDK there is
            // no table to return it to.
            if (SdkImpl* sdk = currentSdk())
                sdk->freeMaterialSlot(m_Index);
            delete this;
        }

        namespace
        {
            // 0 is allowed and there is no upper limit, so a friction above 1 passes. The setter's
            // name goes into the report.
            bool materialValueOk(float value, const char* what)
            {
                if (finite(value) && value >= 0.0f)
                    return true;
                PHYSICSSDK_REPORT(kErrorInvalidParameter, "Material::%s: the value must be finite and non-negative", what);
                return false;
            }

            // Compared as unsigned, so a negative value turns into a large one and is refused.
            // Maximum has to stay the highest mode for this bound to hold.
            bool combineModeOk(CombineMode mode)
            {
                if ((uint32_t)mode <= (uint32_t)CombineMode::Maximum)
                    return true;
                PHYSICSSDK_REPORT(kErrorInvalidParameter, "Material: unknown combine mode %u", (unsigned)mode);
                return false;
            }
        }

        // Passes the other friction on unchanged through setFrictions, which keeps the count
        // right. A refused value moves neither count nor epoch.
        void MaterialImpl::setDynamicFriction(float value)
        {
            if (materialValueOk(value, "setDynamicFriction"))
                setFrictions(m_StaticFriction, value);
        }

        void MaterialImpl::setStaticFriction(float value)
        {
            if (materialValueOk(value, "setStaticFriction"))
                setFrictions(value, m_DynamicFriction);
        }

        void MaterialImpl::setRestitution(float value)
        {
            if (!finite(value) || value < 0.0f || value > 1.0f)
            {
                PHYSICSSDK_REPORT(kErrorInvalidParameter, "Material::setRestitution: the value must lie within 0..1");
                return;
            }
            m_Restitution = value;
            materialsChanged();
        }

        // Changes the given flag's bits alone and goes through setFlags, so the epoch moves.
        void MaterialImpl::setFlag(MaterialFlag flag, bool value)
        {
            setFlags(value ? (m_Flags | flag) : (m_Flags & ~(uint32_t)flag));
        }

        void MaterialImpl::setFrictionCombineMode(CombineMode mode)
        {
            if (!combineModeOk(mode))
                return;
            m_FrictionCombine = mode;
            materialsChanged();
        }

        void MaterialImpl::setRestitutionCombineMode(CombineMode mode)
        {
            if (!combineModeOk(mode))
                return;
            m_RestitutionCombine = mode;
            materialsChanged();
        }

        // Uses each shape's first material and its dynamic friction. When a shape or its material
        // is missing it returns false and leaves both outputs as they were.
        bool combineShapeMaterials(const ShapeImpl* a, const ShapeImpl* b, float& friction, float& restitution)
        {
            const MaterialImpl* ma = a ? a->firstMaterial() : nullptr;
            const MaterialImpl* mb = b ? b->firstMaterial() : nullptr;
            if (!ma || !mb)
                return false;
            // Either side without friction (a wheel's) takes it from the pair.
            bool frictionless = ((ma->getFlags() | mb->getFlags()) & kMaterialDisableFriction) != 0;
            friction = frictionless ? 0.0f
                                    : combineMaterialValues(ma->getDynamicFriction(), ma->getFrictionCombineMode(),
                                                            mb->getDynamicFriction(), mb->getFrictionCombineMode());
            // Restitution is combined for a frictionless pair too: the flag affects friction
            // alone.
            restitution = combineMaterialValues(ma->getRestitution(), ma->getRestitutionCombineMode(),
                                                mb->getRestitution(), mb->getRestitutionCombineMode());
            return true;
        }

        // Has the form of Bullet's contact callback; part and triangle indices are ignored. A
        // shape's user pointer must hold a ShapeImpl or null, since the cast cannot check it.
        bool combineContactMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                     const btCollisionObjectWrapper* b, int, int)
        {
            const ShapeImpl* shapeA = a ? (const ShapeImpl*)a->getCollisionShape()->getUserPointer() : nullptr;
            const ShapeImpl* shapeB = b ? (const ShapeImpl*)b->getCollisionShape()->getUserPointer() : nullptr;
            return combineShapeMaterials(shapeA, shapeB, cp.m_combinedFriction, cp.m_combinedRestitution);
        }
    }
}
