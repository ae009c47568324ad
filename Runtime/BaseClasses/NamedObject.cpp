#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/ConstantStringSerialization.h"
#include <cstring>

void NamedObject::RegisterClass()
{
    RegisterObjectClass<NamedObject>(kClassAbstract);
}

NORVO_DEFINE_CLASS_REGISTRATION(NamedObject)

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.assign(name, GetMemoryLabel());
}

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Names read from files belong to the string label; SetName's to the object.
    TransferConstantString(m_Name, "m_Name", kMetaHidden, kMemString, transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
// Assets that write the other byte order start with their name too.
template void NamedObject::Transfer(StreamedBinaryWrite<true>& transfer);
