#pragma once
// Adding components to game objects at run time.
#include "Runtime/BaseClasses/ObjectDefines.h"
#include <string>

// The scripting runtime's class handle and the engine's script asset.
typedef struct _MonoClass MonoClass;
class MonoScript;

namespace Norvo
{
    class Component;
    class GameObject;
}

// Creates and attaches one component without any requirement or conflict
// check: produced, reset, attached, reset again, transforms made unique,
// "OnDidAddComponent" sent to the game object's components, and awoken as
// created by code. Null, with the reason in error when given, when a second
// Transform is refused or the class cannot be produced as a component.
// Binding script components to their scripts comes with the scripting
// runtime; until then a script class or script is not used.
Norvo::Component* AddComponentUnchecked(Norvo::GameObject& gameObject, ClassIDType classID, MonoClass* scriptClass,
                                        MonoScript* script, std::string* error);
