/*
 * Looks up a stored instance ID in the object table and, when nothing answers, produces, resets,
 * names and awakens a material.
 */
#include "Runtime/Shaders/DefaultMaterial.h"
#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
    const ClassIDType kMaterialClassID = 21;
    // Kept by ID (never reused): the object table tells whether it still lives.
    int gDefaultMaterialInstanceID = 0;
}

Object* GetDefaultDiffuseMaterial()
{
    if (Object* existing = Object::IDToPointer(gDefaultMaterialInstanceID))
        return existing;
    Object* material = Object::Produce(kMaterialClassID, 0, kMemBaseObject, kObjectCreationMainThread);
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->SetName("Default-Material");
    material->AwakeFromLoad(kAwakeCreatedByCode);
    // Stored last, so a failed Produce leaves the old ID and the next call tries again.
    gDefaultMaterialInstanceID = material->GetInstanceID();
    return material;
}
