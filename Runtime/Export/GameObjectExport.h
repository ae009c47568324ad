#pragma once
// What the game object bindings create and add for scripts: a new game
// object, and a component by class name or by managed type.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Norvo
{
    class GameObject;
}

// An active game object with a Transform; null names it "New Game Object".
Norvo::GameObject& MonoCreateGameObject(const char* name);
// The new component's script object, or null after logging why not.
MonoObject* MonoAddComponent(Norvo::GameObject& gameObject, const char* className);
MonoObject* MonoAddComponentWithType(Norvo::GameObject& gameObject, MonoObject* systemType);
