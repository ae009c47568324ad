#pragma once
// The engine node behind a script Playable, kept in its native-pointer field
// (null before it is made and after it is released).
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Playable;

namespace bindings
{
    Playable* PlayableNodeOf(MonoObject* playable);
    void SetPlayableNode(MonoObject* playable, Playable* node);
}
