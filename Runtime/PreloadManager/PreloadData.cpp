/*
 * Registers and reads an asset made of object references and dependency names. Transfer fills both
 * members, after which GetInstanceIDArray can hand out the references as plain IDs.
 */
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/ConstantStringSerialization.h"

PreloadData::PreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Assets(kMemDynamicArray)
{
}

PreloadData::~PreloadData()
{
}

void PreloadData::RegisterClass()
{
    RegisterObjectClass<PreloadData>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(PreloadData)

void PreloadData::GetInstanceIDArray(dynamic_array<int>& instanceIDs) const
{
    // Leaves the elements unset, so the loop has to write every one.
    instanceIDs.resize_uninitialized(m_Assets.size());
    for (size_t i = 0; i < m_Assets.size(); ++i)
        instanceIDs[i] = m_Assets[i].GetInstanceID();
}

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    // The order of these transfers is the stored order: base, assets, dependencies.
    Super::Transfer(transfer);
    TRANSFER(m_Assets);

    // Names are stored as plain strings and kept as shared ones.
    TransferConstantStrings(m_Dependencies, "m_Dependencies", kMemString, transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
