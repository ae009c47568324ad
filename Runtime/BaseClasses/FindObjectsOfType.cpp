// Live objects by class: one pass over the object table in bucket order,
// testing the class ID cached in each object's flags word.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include <algorithm>
#include <cstdarg>

namespace
{
    // The visitor runs while the object table is being iterated, so it must not create or destroy
    // objects. The callers below only append to their result array.
    template<class Visit>
    void ForEachObjectDerivedFrom(ClassIDType classID, Visit visit)
    {
        // Without a table there is nothing to visit, and the caller's array stays as it was.
        if (Object::ms_IDToPointer == nullptr)
            return;
        for (const auto& entry : *Object::ms_IDToPointer)
        {
            Object* object = entry.second;
            if (object != nullptr && Object::IsClassDerivedFrom(object->GetClassID(), classID))
                visit(object);
        }
    }

    // The ID list up to its -1 terminator.
    dynamic_array<ClassIDType> CollectClassIDs(ClassIDType first, va_list rest)
    {
        dynamic_array<ClassIDType> classIDs(kMemTempAlloc);
        // The arguments (A, B, -1) give the list [A, B], and a first argument of -1 gives an empty
        // list. Without the terminator, va_arg would read past the arguments.
        for (ClassIDType classID = first; classID != kUndefinedClassID; classID = va_arg(rest, ClassIDType))
            classIDs.push_back(classID);
        return classIDs;
    }

    template<class Visit>
    void ForEachObjectDerivedFromAny(const dynamic_array<ClassIDType>& classIDs, Visit visit)
    {
        if (Object::ms_IDToPointer == nullptr)
            return;
        for (const auto& entry : *Object::ms_IDToPointer)
        {
            Object* object = entry.second;
            if (object == nullptr)
                continue;
            for (ClassIDType classID : classIDs)
            {
                if (Object::IsClassDerivedFrom(object->GetClassID(), classID))
                {
                    visit(object);
                    // An object that matches both a listed base class and a listed subclass would
                    // be reported twice without this break.
                    break;
                }
            }
        }
    }
}

// Matches are appended, and the array is not cleared first. Sorting covers the whole array,
// entries from before the call included, and replaces bucket order with ascending instance ID: 12,
// -4, 7 becomes -4, 7, 12.
void Object::FindObjectsOfType(ClassIDType classID, dynamic_array<Object*>& result, bool sorted)
{
    ForEachObjectDerivedFrom(classID, [&](Object* object) { result.push_back(object); });
    if (sorted)
        std::sort(result.begin(), result.end(), [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindInstanceIDsOfType(ClassIDType classID, dynamic_array<int>& result, bool sorted)
{
    ForEachObjectDerivedFrom(classID, [&](Object* object) { result.push_back(object->GetInstanceID()); });
    if (sorted)
        std::sort(result.begin(), result.end());
}

void Object::FindObjectsOfTypes(dynamic_array<Object*>& result, ClassIDType classID, ...)
{
    va_list rest;
    va_start(rest, classID);
    dynamic_array<ClassIDType> classIDs = CollectClassIDs(classID, rest);
    // CollectClassIDs has already advanced the list with va_arg, so from here it may only be
    // ended, not read again.
    va_end(rest);
    ForEachObjectDerivedFromAny(classIDs, [&](Object* object) { result.push_back(object); });
}

void Object::FindInstanceIDsOfTypes(dynamic_array<int>& result, ClassIDType classID, ...)
{
    va_list rest;
    va_start(rest, classID);
    dynamic_array<ClassIDType> classIDs = CollectClassIDs(classID, rest);
    va_end(rest);
    ForEachObjectDerivedFromAny(classIDs, [&](Object* object) { result.push_back(object->GetInstanceID()); });
}

// Has its own loop because the visitor helpers cannot stop early; this one returns at the first
// match.
bool Object::FindAnyObjectOfType(ClassIDType classID)
{
    if (ms_IDToPointer == nullptr)
        return false;
    for (const auto& entry : *ms_IDToPointer)
    {
        if (entry.second != nullptr && IsClassDerivedFrom(entry.second->GetClassID(), classID))
            return true;
    }
    return false;
}
