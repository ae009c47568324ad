#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"

SubstanceArchive::SubstanceArchive(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Data(new SubstanceArchiveData)
{
}

// Material copies may still hold the data; the last holder frees it.
SubstanceArchive::~SubstanceArchive()
{
    m_Data->Release();
}

void SubstanceArchive::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_Data->SetOwnerInstanceID(GetInstanceID());
}

// The package bytes are a counted array: the streamed readers refuse a
// count larger than what is left of the object before resizing.
template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Data->GetPackageData(), "m_PackageData");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

void SubstanceArchive::RegisterClass()
{
    RegisterObjectClass<SubstanceArchive>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(SubstanceArchive)
