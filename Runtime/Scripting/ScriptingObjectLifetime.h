#pragma once
// Destroying, unloading and creating objects at a script's request.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <string>

namespace Scripting
{
    // Delay 0 or less disables the behaviours first: the object's, or those
    // of a game object and of its direct children.
    void DestroyObjectFromScripting(PPtr<Object> object, float delay);
    void DestroyObjectFromScriptingImmediate(Object* object, bool allowDestroyingAssets);
    void UnloadAssetFromScripting(Object* object);

    // The managed instance of a new scriptable object; null with an error.
    MonoObject* CreateScriptableObject(const std::string& className);
    MonoObject* CreateScriptableObjectWithType(MonoObject* systemType, bool applyDefaultReferences);
    // From the managed constructor: gives the instance its native object.
    // Off the main thread it raises System.ArgumentException.
    void CreateEngineScriptableObject(MonoObject* managedInstance);
}
