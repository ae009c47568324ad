#pragma once
// The asset that gives colliders their friction and bounciness. Each material
// owns one material of the physics layer carrying its values; the material
// named as the manager's default also writes them into the layer's default
// material, which every shape without a material uses.
#include "Runtime/BaseClasses/NamedObject.h"

namespace physicssdk
{
    class Material;
}

class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Combine modes as stored and as the physics layer takes them.
    enum Combine
    {
        kCombineAverage = 0,
        kCombineMinimum = 1,
        kCombineMultiply = 2,
        kCombineMaximum = 3
    };

    // The five values in field order.
    struct PhysicMaterialDesc
    {
        int frictionCombine;
        int bounceCombine;
        float dynamicFriction;
        float staticFriction;
        float bounciness;
    };

    PhysicMaterial(MemLabelId label, ObjectCreationMode mode);
    ~PhysicMaterial() override;
    static void InitializeClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    // A negative friction is logged and becomes 0; bounciness outside 0..1
    // is logged and clamped.
    void SetDynamicFriction(float friction);
    void SetStaticFriction(float friction);
    void SetBounciness(float bounciness);
    // In script order: 0 average, 1 multiply, 2 minimum, 3 maximum.
    int GetFrictionCombine() const;
    int GetBounceCombine() const;
    void SetFrictionCombine(int mode);
    void SetBounceCombine(int mode);
    // The stored (layer-order) modes.
    int GetStoredFrictionCombine() const { return m_FrictionCombine; }
    int GetStoredBounceCombine() const { return m_BounceCombine; }

    bool IsDefaultMaterial() const;
    void ChangedMaterial();
    void CopyMaterialToDefault() const;
    void ReleasePxMaterial();
    // The layer's material, or null while there is none.
    physicssdk::Material* GetPxMaterial() const { return m_PxMaterial; }
    // The five settings on `material` (null: the own one; neither: nothing).
    void InitPxMaterial(physicssdk::Material* material = nullptr) const;

    void DumpDesc(PhysicMaterialDesc& desc) const;
    void LoadDesc(const PhysicMaterialDesc& desc);
    int GetOwner() const { return m_Owner; }

    // The material a collider owns: a copy made for `owner` (or a default one
    // when `material` is null), or `material` itself when owner already owns it.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, const Object& owner);

    // Script order and stored order map through one table, its own inverse;
    // anything outside 0..3 becomes 0.
    static int TranslateCombine(int mode);

private:

    int m_FrictionCombine;
    int m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    physicssdk::Material* m_PxMaterial;
    int m_Owner;
};

void RegisterClass_PhysicMaterial();
