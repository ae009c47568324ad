#pragma once
// The containers of the object table and the class registry, created
// together at runtime start-up under the allocation root "BaseObjectManager"
// (area "Managers") and freed together at shutdown.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstring>
#include <map>

struct ClassNameLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

class BaseObjectManager
{
public:
    typedef std::map<ClassIDType, Object::RTTI, std::less<ClassIDType>,
                     stl_allocator<std::pair<const ClassIDType, Object::RTTI>, kMemBaseObjectId> >
        RTTIMap;
    // Keys point at the registered names.
    typedef std::map<const char*, ClassIDType, ClassNameLess, stl_allocator<std::pair<const char* const, ClassIDType>, kMemBaseObjectId> >
        StringToClassIDMap;

    BaseObjectManager();

    InstanceIdToObjectPtrHashMap idToPointer;
    // Iterated in ascending class ID.
    RTTIMap rtti;
    StringToClassIDMap stringToClassID;
    // Bit i: class i is registered.
    dynamic_array<uint32_t> registeredClassIDs;
    // Bit (derived * 327 + base): derived is base or derives from it.
    dynamic_array<uint32_t> isDerivedFromBitMap;

    static void StaticInitialize(void* userData = nullptr);
    static void StaticDestroy(void* userData = nullptr);
};

// Null before runtime start-up and after shutdown.
BaseObjectManager* GetBaseObjectManager();
