#include "Runtime/Graphics/Flare.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Flare)

void Flare::RegisterClass() { RegisterObjectClass<Flare>(kClassConcrete); }

void RegisterClass_Flare()
{
    RegisterInitializeClassCallback(Flare::kClassID, &Flare::RegisterClass, nullptr, nullptr, nullptr);
}
