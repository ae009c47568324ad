#pragma once
// The shader property of a script string, for the bindings that take
// property names (shaders, materials, compute shaders, render textures).
class ICallString;

// The property name's index; -1 for a null string.
int ScriptingStringToProperty(const ICallString& name);
