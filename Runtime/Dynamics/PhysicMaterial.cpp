#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <string>

namespace
{
    const TransferMetaFlags kPhysicMaterialValueFlags = TransferMetaFlags(0x800);

    float ClampBounciness(float bounciness) { return std::clamp(bounciness, 0.0f, 1.0f); }
}

PhysicMaterial::PhysicMaterial(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_FrictionCombine(kCombineAverage),
      m_BounceCombine(kCombineAverage),
      m_DynamicFriction(0.6f),
      m_StaticFriction(0.6f),
      m_Bounciness(0.0f),
      m_PxMaterial(-1),
      m_Owner(0)
{
}

PhysicMaterial::~PhysicMaterial()
{
    ThreadedCleanup();
}

void PhysicMaterial::RegisterClass()
{
    RegisterObjectClass<PhysicMaterial>(kClassConcrete);
}

void PhysicMaterial::InitializeClass()
{
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

void RegisterClass_PhysicMaterial()
{
    RegisterInitializeClassCallback(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass, &PhysicMaterial::InitializeClass,
                                    nullptr, nullptr);
}

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kPhysicMaterialValueFlags);
    transfer.Transfer(m_StaticFriction, "staticFriction", kPhysicMaterialValueFlags);
    transfer.Transfer(m_Bounciness, "bounciness", kPhysicMaterialValueFlags);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

int PhysicMaterial::TranslateCombine(int mode)
{
    static const int kTable[4] = {kCombineAverage, kCombineMultiply, kCombineMinimum, kCombineMaximum};
    return mode >= 0 && mode < 4 ? kTable[mode] : kCombineAverage;
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionCombine = kCombineAverage;
    m_BounceCombine = kCombineAverage;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::MainThreadCleanup()
{
    ReleasePxMaterial();
    Super::MainThreadCleanup();
}

void PhysicMaterial::SetDynamicFriction(float friction)
{
    if (friction < 0.0f)
    {
        ErrorString(Format("Physics material %s cannot have dynamicFriction = %f", GetName(), friction));
        friction = 0.0f;
    }
    m_DynamicFriction = friction;
    ApplyToPxMaterial(m_PxMaterial);
}

void PhysicMaterial::SetStaticFriction(float friction)
{
    if (friction < 0.0f)
    {
        ErrorString(Format("Physics material %s cannot have staticFriction = %f", GetName(), friction));
        friction = 0.0f;
    }
    m_StaticFriction = friction;
    ApplyToPxMaterial(m_PxMaterial);
}

void PhysicMaterial::SetBounciness(float bounciness)
{
    if (bounciness < 0.0f || bounciness > 1.0f)
    {
        ErrorString(Format("Physics material %s cannot have bounciness = %f", GetName(), bounciness));
        bounciness = ClampBounciness(bounciness);
    }
    m_Bounciness = bounciness;
    ApplyToPxMaterial(m_PxMaterial);
    ChangedMaterial();
}

int PhysicMaterial::GetFrictionCombine() const
{
    return TranslateCombine(m_FrictionCombine);
}

int PhysicMaterial::GetBounceCombine() const
{
    return TranslateCombine(m_BounceCombine);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = TranslateCombine(mode);
    ApplyToPxMaterial(m_PxMaterial);
    ChangedMaterial();
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = TranslateCombine(mode);
    ApplyToPxMaterial(m_PxMaterial);
    ChangedMaterial();
}

bool PhysicMaterial::IsDefaultMaterial() const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->GetDefaultMaterial() == this;
}

void PhysicMaterial::ChangedMaterial()
{
    if (IsDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::CopyMaterialToDefault() const
{
}

void PhysicMaterial::ApplyToPxMaterial(int) const
{
}

void PhysicMaterial::ReleasePxMaterial()
{
    m_PxMaterial = -1;
}

void PhysicMaterial::DumpDesc(PhysicMaterialDesc& desc) const
{
    desc.frictionCombine = m_FrictionCombine;
    desc.bounceCombine = m_BounceCombine;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    desc.bounciness = m_Bounciness;
}

void PhysicMaterial::LoadDesc(const PhysicMaterialDesc& desc)
{
    m_FrictionCombine = desc.frictionCombine;
    m_BounceCombine = desc.bounceCombine;
    m_DynamicFriction = desc.dynamicFriction;
    m_StaticFriction = desc.staticFriction;
    m_Bounciness = desc.bounciness;
}

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, const Object& owner)
{
    if (material != nullptr && material->m_Owner == owner.GetInstanceID())
        return material;
    const int ownerID = owner.GetInstanceID();
    return CreateObjectFromCode<PhysicMaterial>(kAwakeCreatedByCode, kMemBaseObject, [material, ownerID](PhysicMaterial& instance) {
        if (material != nullptr)
        {
            instance.SetName((std::string(material->GetName()) + " (Instance)").c_str());
            PhysicMaterialDesc desc;
            material->DumpDesc(desc);
            instance.LoadDesc(desc);
        }
        else
            instance.SetName("Default (Instance)");
        instance.m_Owner = ownerID;
    });
}
