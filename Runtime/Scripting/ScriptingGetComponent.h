#pragma once
// Component look-up by managed type for scripts: the first component or all
// of them, on a game object alone, with its children or with its parents,
// returned as a wrapper, a new array, or written into a List<T> the caller
// passes. The type may be an engine class, a script class or an interface.
// Main thread only.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Norvo
{
    class GameObject;
}

struct ScriptingGetComponentsArgs
{
    Norvo::GameObject* gameObject;
    // Must not be null.
    MonoObject* systemTypeInstance;
    // A List<T>; used by searches for all components.
    MonoObject* resultList;
    bool recursive;
    bool onlyFirst;
    // Recursive searches only.
    bool includeInactive;
    // 0: the object and its children; 1: the object and its parents; any
    // other value finds nothing.
    int searchDirection;
    // The element class of a result array: the searched type, else Component.
    bool useSearchTypeAsArrayReturnType;
};

// First-only: the found component's wrapper or null. Otherwise a new array,
// or null once the list is filled. A null type raises
// System.ArgumentException, so the caller must hold nothing owned.
MonoObject* ScriptingGetComponentsOfTypeFromGameObject(const ScriptingGetComponentsArgs& args);
// The first component of the type on the object alone, or null; engine
// types take one scan of the component list and allocate nothing.
MonoObject* ScriptingGetComponentsOfTypeFromGameObjectFastPath(Norvo::GameObject* gameObject, MonoObject* systemType);
