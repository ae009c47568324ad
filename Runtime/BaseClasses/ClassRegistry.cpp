/*
 * Keeps the class registry in two stages. Subsystems first store up to four hooks per class ID;
 * InitializeAllClasses then runs the register hooks, which fill the manager's record and name maps
 * through RegisterClass, and turns the finished base chains into a bit table. The initialise,
 * post-initialise and clean-up hooks follow in separate passes. The lookups read the manager's
 * maps and give a neutral answer when the manager or the class is missing.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BaseObjectManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstdio>
#include <cstring>

// Borrowed from the manager's array once the table is built; the manager's shutdown sets it back
// to null.
const uint32_t* Object::ms_IsDerivedFromBitMap = nullptr;

namespace
{
    // 327 * 327 is 106929 bits; adding 31 and dividing by 32 rounds up to 3342 words. The 327
    // registration bits take 11 words in the same way.
    const size_t kDerivedBitCount = size_t(kClassIDCount) * kClassIDCount;
    const size_t kDerivedWordCount = (kDerivedBitCount + 31) / 32;
    const size_t kRegisteredWordCount = (size_t(kClassIDCount) + 31) / 32;
    static_assert(kDerivedWordCount == 3342, "327 x 327 bits in 32-bit words");

    typedef dynamic_array<RegisterClassCallbackStruct> RegisterClassCallbacks;
    RegisterClassCallbacks* gRegisterClassCallbacks = nullptr;

    // The array must already be large enough. Bit 7546, class 23 with base 25, is bit 26 of word
    // 235.
    void SetBit(dynamic_array<uint32_t>& words, size_t bit, bool value)
    {
        uint32_t mask = 1u << (bit & 31);
        if (value)
            words[bit >> 5] |= mask;
        else
            words[bit >> 5] &= ~mask;
    }

    bool HasAnyHook(const RegisterClassCallbackStruct& entry)
    {
        return entry.registerClass || entry.initializeClass || entry.postInitializeClass || entry.cleanupClass;
    }

    // Hooks may store further callbacks, so the vector is re-read each step.
    template<class Member>
    void CallEachHook(Member member)
    {
        // Entries are indexed by class ID, so hooks run in ascending ID whatever the order of
        // registration. A callback stored during the pass is still reached if its ID is higher
        // than the current one.
        for (size_t i = 0; gRegisterClassCallbacks != nullptr && i < gRegisterClassCallbacks->size(); ++i)
        {
            // The pointer is copied out before the call, because a hook that stores a callback can
            // make the vector grow and move its entries.
            RegisterClassCallback* hook = (*gRegisterClassCallbacks)[i].*member;
            if (hook != nullptr)
                hook();
        }
    }

    // Follows the base pointers upwards, starting with the class itself, so each class derives
    // from itself. Comparing addresses is enough, since each class has one record in the map.
    bool IsDerivedByBaseChain(const Object::RTTI& derived, const Object::RTTI& base)
    {
        for (const Object::RTTI* walk = &derived; walk != nullptr; walk = walk->base)
        {
            if (walk == &base)
                return true;
        }
        return false;
    }

    void BuildDerivedClassBitTable(BaseObjectManager& manager)
    {
        manager.isDerivedFromBitMap.resize_initialized(kDerivedWordCount, 0u);
        manager.registeredClassIDs.resize_initialized(kRegisteredWordCount, 0u);
        BaseObjectManager::RTTIMap& rtti = manager.rtti;
        // IDs from 327 upwards get no bits, even if the map holds a record for them.
        for (ClassIDType i = 0; i < kClassIDCount; ++i)
        {
            BaseObjectManager::RTTIMap::iterator derived = rtti.find(i);
            SetBit(manager.registeredClassIDs, size_t(i), derived != rtti.end());
            // The row stays zero, which is why an unregistered ID does not count as derived from
            // itself.
            if (derived == rtti.end())
                continue;
            for (ClassIDType j = 0; j < kClassIDCount; ++j)
            {
                BaseObjectManager::RTTIMap::iterator base = rtti.find(j);
                if (base == rtti.end())
                    continue;
                SetBit(manager.isDerivedFromBitMap, size_t(i) * kClassIDCount + size_t(j),
                       IsDerivedByBaseChain(derived->second, base->second));
            }
        }
        // Taken after the resize, which may move the array. Classes registered later have no bits
        // until the table is built again.
        Object::ms_IsDerivedFromBitMap = manager.isDerivedFromBitMap.data();
    }
}

// Stores the hooks of a class without running them and without needing the manager. The vector
// grows to classID + 1, so ID 23 needs 24 entries, with empty ones filling the gaps.
void RegisterInitializeClassCallback(ClassIDType classID, RegisterClassCallback* registerCallback,
                                     RegisterClassCallback* initializeCallback, RegisterClassCallback* postInitializeCallback,
                                     RegisterClassCallback* cleanupCallback)
{
    if (classID < 0)
    {
        ErrorString(Format("ClassID: %d is not a valid class ID", classID));
        return;
    }
    if (gRegisterClassCallbacks == nullptr)
        gRegisterClassCallbacks = NORVO_NEW(RegisterClassCallbacks, kMemBaseObject)(kMemBaseObject);
    if (gRegisterClassCallbacks->size() < size_t(classID) + 1)
        gRegisterClassCallbacks->resize_initialized(size_t(classID) + 1, RegisterClassCallbackStruct{});

    RegisterClassCallbackStruct& entry = (*gRegisterClassCallbacks)[size_t(classID)];
    // An entry with four null hooks looks unused, so storing over it logs nothing.
    if (HasAnyHook(entry))
    {
        char message[512];
        snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique", classID);
        ErrorString(message);
    }
    // Written even after the error: the last hooks win here, whereas RegisterClass keeps the first
    // record.
    entry = RegisterClassCallbackStruct{registerCallback, initializeCallback, postInitializeCallback, cleanupCallback};
}

void ValidateRegisteredClassID(ClassRegistrationContext&, ClassIDType, const char*)
{
}

void Object::RegisterClass()
{
    // The undefined ID has no record, so Object's base becomes null, and that is what ends each
    // walk up the base chain.
    RegisterClass(kClassID, kUndefinedClassID, GetClassStringStatic(), int(sizeof(Object)), nullptr, true, false);
}

// Adds a record unless the ID already has one. Only the name's pointer is kept, in the record and
// as a map key, so the string must outlive the manager.
void Object::RegisterClass(ClassIDType classID, ClassIDType baseClassID, const char* name, int size, FactoryFunction* factory,
                           bool isAbstract, bool isSealed)
{
    BaseObjectManager* manager = GetBaseObjectManager();
    if (manager == nullptr || manager->rtti.count(classID) != 0)
        return;
    RTTI record;
    // Looked up once and not corrected later, so the base must be registered first. Ascending
    // order alone does not ensure this: 23 has base 25, so the hook for 23 has to see to its base
    // itself.
    record.base = ClassIDToRTTI(baseClassID);
    record.factory = factory;
    record.classID = classID;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    record.isSealed = isSealed;
    record.isDeprecated = false;
    manager->rtti.insert(std::make_pair(classID, record));
    // A name registered twice maps to the later ID.
    manager->stringToClassID[name] = classID;
}

void Object::InitializeAllClasses()
{
    BaseObjectManager* manager = GetBaseObjectManager();
    if (manager == nullptr)
        return;
    bool pushed = push_allocation_root(manager, GetMemoryManager().GetAllocator(kMemBaseObject), false);
    CallEachHook(&RegisterClassCallbackStruct::registerClass);
    // Needs the complete set of records, so it follows the last register hook.
    BuildDerivedClassBitTable(*manager);
    // Popped only if the push took effect, so that a root set by the caller stays in place.
    if (pushed)
        pop_allocation_root();
}

void Object::CallInitializeClass()
{
    CallEachHook(&RegisterClassCallbackStruct::initializeClass);
}

void Object::CallPostInitializeClass()
{
    CallEachHook(&RegisterClassCallbackStruct::postInitializeClass);
}

void Object::CleanupAllClasses()
{
    CallEachHook(&RegisterClassCallbackStruct::cleanupClass);
    RegisterClassCallbacks* callbacks = gRegisterClassCallbacks;
    // Detached before the delete, so the global does not refer to a vector being freed. The class
    // records belong to the manager and survive this.
    gRegisterClassCallbacks = nullptr;
    NORVO_DELETE(callbacks, kMemBaseObject);
}

void Object::MarkDeprecated(ClassIDType classID)
{
    if (RTTI* rtti = ClassIDToRTTI(classID))
        rtti->isDeprecated = true;
}

// The returned pointer stays valid while further classes are registered, because inserting into a
// std::map does not move existing elements.
Object::RTTI* Object::ClassIDToRTTI(ClassIDType classID)
{
    BaseObjectManager* manager = GetBaseObjectManager();
    if (manager == nullptr)
        return nullptr;
    BaseObjectManager::RTTIMap::iterator found = manager->rtti.find(classID);
    return found != manager->rtti.end() ? &found->second : nullptr;
}

const char* Object::ClassIDToString(ClassIDType classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    return rtti ? rtti->className : "";
}

ClassIDType Object::StringToClassID(const char* name)
{
    BaseObjectManager* manager = GetBaseObjectManager();
    if (manager == nullptr || name == nullptr)
        return kUndefinedClassID;
    BaseObjectManager::StringToClassIDMap::iterator found = manager->stringToClassID.find(name);
    return found != manager->stringToClassID.end() ? found->second : kUndefinedClassID;
}

ClassIDType Object::StringToClassIDCaseInsensitive(const char* name)
{
    BaseObjectManager* manager = GetBaseObjectManager();
    if (manager == nullptr || name == nullptr)
        return kUndefinedClassID;
    // The map is ordered by strcmp, which distinguishes case, so its find cannot serve here and
    // the names are scanned one by one.
    for (const auto& entry : manager->stringToClassID)
    {
        if (StrICmp(entry.first, name) == 0)
            return entry.second;
    }
    return kUndefinedClassID;
}

ClassIDType Object::GetSuperClassID(ClassIDType classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    return rtti && rtti->base ? rtti->base->classID : 0;
}

bool Object::IsClassIDSealed(ClassIDType classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    return rtti && rtti->isSealed;
}

bool Object::IsClassIDDeprecated(ClassIDType classID)
{
    RTTI* rtti = ClassIDToRTTI(classID);
    return rtti && rtti->isDeprecated;
}

// Appends to the result without clearing it, in ascending ID because the map is ordered that way.
// The base itself is included unless it is abstract and only concrete classes are wanted.
void Object::FindAllDerivedClasses(ClassIDType baseClassID, dynamic_array<ClassIDType>& result, bool onlyNonAbstract)
{
    BaseObjectManager* manager = GetBaseObjectManager();
    if (manager == nullptr)
        return;
    for (const auto& entry : manager->rtti)
    {
        if (onlyNonAbstract && entry.second.isAbstract)
            continue;
        if (IsClassDerivedFrom(entry.first, baseClassID))
            result.push_back(entry.first);
    }
}
