/*
 * Holds the friction, bounciness and combine modes of a physics material and mirrors them into a
 * material object of the physics layer. The fields are the lasting copy: they exist without a
 * started SDK, and InitPxMaterial pushes them to the layer when there is something to push to.
 * AwakeFromLoad creates the layer's object, the setters update field and layer together, and
 * MainThreadCleanup releases it. The material that the physics manager uses as its default also
 * passes its values on to the layer's default material.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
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

    // Needed outside the setter as well, because loaded values go straight into the field without
    // passing through it.
    float ClampBounciness(float bounciness) { return std::clamp(bounciness, 0.0f, 1.0f); }

    // Loaded data may hold any number: the layer gets average then.
    physicssdk::CombineMode LayerCombine(int stored)
    {
        return physicssdk::CombineMode(stored >= 0 && stored < 4 ? stored : 0);
    }
}

// Starts without a layer object, which is created in AwakeFromLoad. The owner stays 0 until
// GetInstantiatedMaterial marks a copy as belonging to an object.
PhysicMaterial::PhysicMaterial(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_FrictionCombine(kCombineAverage),
      m_BounceCombine(kCombineAverage),
      m_DynamicFriction(0.6f),
      m_StaticFriction(0.6f),
      m_Bounciness(0.0f),
      m_PxMaterial(nullptr),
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
    // Lets data stored under the first name load into the second, which has to match the name used
    // in Transfer.
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

void RegisterClass_PhysicMaterial()
{
    RegisterInitializeClassCallback(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass, &PhysicMaterial::InitializeClass,
                                    nullptr, nullptr);
}

// The quoted names are the keys of stored data, so renaming one cuts existing data off from its
// field. The layer object and the owner are not transferred.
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
    // The position is the incoming mode: 0 average, 1 multiply, 2 minimum, 3 maximum. Anything
    // else, such as -1 or 4, becomes average.
    static const int kTable[4] = {kCombineAverage, kCombineMultiply, kCombineMinimum, kCombineMaximum};
    return mode >= 0 && mode < 4 ? kTable[mode] : kCombineAverage;
}

// Restores the constructor's values in the fields only. An existing layer object keeps its old
// values until InitPxMaterial runs, and the owner is left alone.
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
    physicssdk::Sdk* sdk = PhysicsSdkIfStarted();
    // The null test keeps a repeated awake from creating a second layer object. While the SDK is
    // not started nothing is created, and a later awake can still do it.
    if (m_PxMaterial == nullptr && sdk != nullptr)
    {
        // Static friction comes first here, unlike the field order in Transfer; both are floats,
        // so a swap would compile unnoticed.
        m_PxMaterial = sdk->createMaterial(m_StaticFriction, m_DynamicFriction, ClampBounciness(m_Bounciness));
        if (m_PxMaterial == nullptr)
            ErrorStringObject("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.",
                              this);
    }
    // Needed even right after creation, since the combine modes are not among the creation
    // arguments. On a later awake it brings an existing object up to date, and with no object it
    // does nothing.
    InitPxMaterial(m_PxMaterial);
    if (IsDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::MainThreadCleanup()
{
    // The layer object goes before the base class cleans up.
    ReleasePxMaterial();
    Super::MainThreadCleanup();
}

void PhysicMaterial::SetDynamicFriction(float friction)
{
    // A negative value such as -0.5 is reported and stored as 0. There is no upper limit, unlike
    // bounciness.
    if (friction < 0.0f)
    {
        ErrorString(Format("Physics material %s cannot have dynamicFriction = %f", GetName(), friction));
        friction = 0.0f;
    }
    m_DynamicFriction = friction;
    if (m_PxMaterial != nullptr)
    {
        // The sync has to precede the write to the layer's material; the other setters keep the
        // same order.
        SyncParticleJobsBeforeWorldWrite();
        m_PxMaterial->setDynamicFriction(friction);
    }
}

void PhysicMaterial::SetStaticFriction(float friction)
{
    if (friction < 0.0f)
    {
        ErrorString(Format("Physics material %s cannot have staticFriction = %f", GetName(), friction));
        friction = 0.0f;
    }
    m_StaticFriction = friction;
    if (m_PxMaterial != nullptr)
    {
        SyncParticleJobsBeforeWorldWrite();
        m_PxMaterial->setStaticFriction(friction);
    }
}

void PhysicMaterial::SetBounciness(float bounciness)
{
    // The message shows the value as given, then the clamped one is kept: 1.5 becomes 1 and -0.2
    // becomes 0.
    if (bounciness < 0.0f || bounciness > 1.0f)
    {
        ErrorString(Format("Physics material %s cannot have bounciness = %f", GetName(), bounciness));
        bounciness = ClampBounciness(bounciness);
    }
    m_Bounciness = bounciness;
    if (m_PxMaterial != nullptr)
    {
        SyncParticleJobsBeforeWorldWrite();
        m_PxMaterial->setRestitution(bounciness);
    }
    ChangedMaterial();
}

int PhysicMaterial::GetFrictionCombine() const
{
    // Loaded data can leave any number in the field, so it is translated on reading too: a stored
    // 9 reads as average while the field still holds 9.
    return TranslateCombine(m_FrictionCombine);
}

int PhysicMaterial::GetBounceCombine() const
{
    return TranslateCombine(m_BounceCombine);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = TranslateCombine(mode);
    if (m_PxMaterial != nullptr)
    {
        SyncParticleJobsBeforeWorldWrite();
        // The field was translated just above, so it can be cast directly without the range check
        // of LayerCombine.
        m_PxMaterial->setFrictionCombineMode(physicssdk::CombineMode(m_FrictionCombine));
    }
    ChangedMaterial();
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = TranslateCombine(mode);
    if (m_PxMaterial != nullptr)
    {
        SyncParticleJobsBeforeWorldWrite();
        m_PxMaterial->setRestitutionCombineMode(physicssdk::CombineMode(m_BounceCombine));
    }
    ChangedMaterial();
}

bool PhysicMaterial::IsDefaultMaterial() const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Compares identity, not values: a copy of the default material is not the default. Without a
    // manager the answer is false.
    return manager != nullptr && manager->GetDefaultMaterial() == this;
}

void PhysicMaterial::ChangedMaterial()
{
    if (IsDefaultMaterial())
        CopyMaterialToDefault();
}

// Null stands for this material's own layer object, and if that is missing too the call does
// nothing. Bounciness is clamped only on its way out, so the field keeps what was loaded.
void PhysicMaterial::InitPxMaterial(physicssdk::Material* material) const
{
    if (material == nullptr)
        material = m_PxMaterial;
    if (material == nullptr)
        return;
    material->setDynamicFriction(m_DynamicFriction);
    material->setStaticFriction(m_StaticFriction);
    material->setRestitution(ClampBounciness(m_Bounciness));
    material->setFrictionCombineMode(LayerCombine(m_FrictionCombine));
    material->setRestitutionCombineMode(LayerCombine(m_BounceCombine));
}

void PhysicMaterial::CopyMaterialToDefault() const
{
    physicssdk::Material* fallback = PhysicsManager::GetDefaultPxMaterial();
    // Without a default object in the layer the values go to this material's own, which may also
    // be null and is then skipped.
    InitPxMaterial(fallback != nullptr ? fallback : m_PxMaterial);
}

void PhysicMaterial::ReleasePxMaterial()
{
    // The layer keeps the slot while shapes still use it.
    if (m_PxMaterial != nullptr)
        m_PxMaterial->release();
    // Forgetting the pointer makes a second release do nothing, has the setters update only the
    // fields, and lets a later awake create a new object.
    m_PxMaterial = nullptr;
}

// Copies the raw fields, so combine modes out of range survive the trip through LoadDesc. Name,
// owner and layer object are not part of the description.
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
    // A material already made for this owner is returned as it is, so repeated calls do not pile
    // up copies. One that belongs to another object is copied again.
    if (material != nullptr && material->m_Owner == owner.GetInstanceID())
        return material;
    const int ownerID = owner.GetInstanceID();
    return CreateObjectFromCode<PhysicMaterial>(kAwakeCreatedByCode, kMemBaseObject, [material, ownerID](PhysicMaterial& instance) {
        if (material != nullptr)
        {
            // The suffix is added for each copy, so a copy of "Ice (Instance)" for another owner
            // is named "Ice (Instance) (Instance)".
            instance.SetName((std::string(material->GetName()) + " (Instance)").c_str());
            PhysicMaterialDesc desc;
            material->DumpDesc(desc);
            instance.LoadDesc(desc);
        }
        else
            instance.SetName("Default (Instance)");
        // This mark is what the test at the top recognises when the instance is passed in again.
        instance.m_Owner = ownerID;
    });
}
