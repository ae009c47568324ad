#include "Runtime/Serialize/DerivedTypeNameConversions.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/AllowNameConversions.h"

void RegisterAllowNameConversionInDerivedTypes(const char* typeName, const char* oldName, const char* newName)
{
    const ClassIDType classID = Object::StringToClassID(typeName);
    if (classID == kUndefinedClassID)
        return;
    dynamic_array<ClassIDType> derived(kMemTempAlloc);
    Object::FindAllDerivedClasses(classID, derived, true);
    for (ClassIDType id : derived)
        RegisterAllowNameConversion(Object::ClassIDToString(id), oldName, newName);
}
