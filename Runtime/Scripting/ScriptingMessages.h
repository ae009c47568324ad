#pragma once
// Named messages from scripts to the script components of game objects.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Norvo
{
    class GameObject;
}

namespace Scripting
{
    // True when at least one method was called. A handler that destroys the
    // game object ends the send.
    bool SendScriptingMessage(Norvo::GameObject& gameObject, const char* name, MonoObject* value);
    // The game object and all its descendants, depth first; inactive ones
    // receive nothing but their children are still visited.
    bool BroadcastScriptingMessage(Norvo::GameObject& gameObject, const char* name, MonoObject* value);
    // The game object and its ancestors, nearest first.
    bool SendScriptingMessageUpwards(Norvo::GameObject& gameObject, const char* name, MonoObject* value);

    // The wrapper of the first component of that engine class, or the
    // instance of the first script component of that script class.
    MonoObject* GetScriptingWrapperOfComponentOfGameObject(Norvo::GameObject& gameObject, const char* name);
}
