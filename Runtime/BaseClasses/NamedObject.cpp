#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include <cstring>

void NamedObject::RegisterClass()
{
    RegisterObjectClass<NamedObject>(kClassAbstract);
}

void RegisterClass_NamedObject()
{
    RegisterInitializeClassCallback(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.assign(name, GetMemoryLabel());
}
