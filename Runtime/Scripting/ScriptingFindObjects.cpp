/*
 * Turns a managed type into an engine class ID, collects the objects of that class, and returns
 * the wrappers that pass two tests as a managed array. The mode test runs first, on the native
 * object; the managed class test follows, on its wrapper. The second test is needed because the
 * class ID can be coarser than the type asked for: script components share MonoBehaviour::kClassID
 * whatever their script class.
 */
#include "Runtime/Scripting/ScriptingFindObjects.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <string>

namespace
{
    const int kHideFlagsNotFound = 4;
    // Results below this many entries stay on the stack.
    const size_t kStackScratchEntries = 497;

    // Scriptable objects have no game object and still count as in the scene.
    bool IsScriptableObjectComponent(Object& object)
    {
        return object.GetClassID() == MonoBehaviour::kClassID && static_cast<MonoBehaviour&>(object).GetScriptType() == 1;
    }

    bool PassesActiveSceneFilter(Object& object)
    {
        if (object.IsPersistent())
            return false;
        if (object.IsDerivedFrom(Norvo::GameObject::kClassID))
            return static_cast<Norvo::GameObject&>(object).IsActive();
        if (object.IsDerivedFrom(Norvo::Component::kClassID))
        {
            // Must come before the game object look-up: a scriptable object has none and would be
            // rejected there.
            if (IsScriptableObjectComponent(object))
                return true;
            Norvo::GameObject* gameObject = static_cast<Norvo::Component&>(object).GetGameObjectPtr();
            return gameObject != nullptr && gameObject->IsActive();
        }
        // What is neither a game object nor a component has no active state, so not being
        // persistent is enough.
        return true;
    }

    bool Passes(Object& object, Scripting::FindMode mode)
    {
        // A bit test: flags of 5 contain bit 4 and are rejected, flags of 3 do not and go on.
        if (mode != Scripting::kFindAllIncludingHidden && (object.GetHideFlags() & kHideFlagsNotFound) != 0)
            return false;
        return mode != Scripting::kFindActiveSceneObjects || PassesActiveSceneFilter(object);
    }
}

namespace Scripting
{
    MonoArray* FindObjectsOfType(MonoObject* systemType, FindMode mode)
    {
        MonoClass* klass = systemType != nullptr ? scripting_class_from_systemtypeinstance(systemType) : nullptr;
        if (klass == nullptr)
        {
            ErrorString("FindAllObjectsOfType: Invalid Type");
            return nullptr;
        }
        // A class without an engine class ID gives a negative number, which is tested before it is
        // cast and looked up.
        int classID = GetClassIDFromScriptingClass(klass);
        if (classID < 0 || Object::ClassIDToRTTI(ClassIDType(classID)) == nullptr)
        {
            ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from NorvoEngine.Object. Type is ") +
                        scripting_class_get_name(klass) + ".");
            return nullptr;
        }

        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(ClassIDType(classID), objects, true);
        // An empty result is still an array, so null keeps meaning a bad type.
        if (objects.empty())
            return scripting_array_new(klass, sizeof(MonoObject*), 0);

        // The wrappers are pinned by their objects' handles, so a heap
        // scratch array may hold them.
        MonoObject* stackScratch[kStackScratchEntries];
        dynamic_array<MonoObject*> heapScratch(kMemTempAlloc);
        MonoObject** kept = stackScratch;
        // Decided by the number of candidates before filtering, which count can never exceed, so
        // the writes below need no bounds check. 496 candidates use the stack, 497 already use the
        // heap.
        if (objects.size() >= kStackScratchEntries)
        {
            heapScratch.resize_uninitialized(objects.size());
            kept = heapScratch.data();
        }
        int count = 0;
        for (Object* object : objects)
        {
            if (!Passes(*object, mode))
                continue;
            MonoObject* wrapper = ScriptingWrapperFor(object);
            // An object may have no wrapper, so null is tested before the wrapper's class is read.
            if (wrapper != nullptr && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
                kept[count++] = wrapper;
        }
        return CreateScriptingArrayFromScriptingObjects(kept, count, klass);
    }
}
