#pragma once
// What the GameObject and Component bindings share: the tag argument and
// the fast component look-up into the caller's result slot.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Norvo
{
    class GameObject;
}

namespace bindings
{
    // The tag number of a managed tag name; a null or undefined name raises.
    int TagOrRaise(MonoString* name);
    // Stores the first component of the type (or null) into the pointer-sized
    // slot just before oneFurtherThanResult; stores null, then raises, when
    // there is no game object.
    void GetComponentFastPathInto(Norvo::GameObject* gameObject, MonoObject* type, void* oneFurtherThanResult);
}
