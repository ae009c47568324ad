#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

void SubstanceArchive::RegisterClass()
{
    RegisterObjectClass<SubstanceArchive>(kClassConcrete);
}

void RegisterClass_SubstanceArchive()
{
    RegisterInitializeClassCallback(SubstanceArchive::kClassID, &SubstanceArchive::RegisterClass, nullptr, nullptr, nullptr);
}
