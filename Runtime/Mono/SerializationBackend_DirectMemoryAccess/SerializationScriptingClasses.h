#pragma once
// The managed classes the queue builder compares fields with, looked up in
// the loaded engine and core assemblies once per cache build. Entries the
// assemblies do not define stay null and match no field.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct SerializationScriptingClasses
{
    MonoClass* object;
    MonoClass* monoBehaviour;
    MonoClass* scriptableObject;
    MonoClass* serializeField;
    MonoClass* serializePrivateVariables;
    MonoClass* serializationCallbackReceiver;
    ScriptingMethodMono onBeforeSerialize;
    ScriptingMethodMono onAfterDeserialize;
    MonoClass* multicastDelegate;
    MonoClass* vector2;
    MonoClass* vector3;
    MonoClass* vector4;
    MonoClass* rect;
    MonoClass* quaternion;
    MonoClass* matrix4x4;
    MonoClass* bounds;
    MonoClass* color;
    MonoClass* color32;
    MonoClass* layerMask;
    MonoClass* animationCurve;
    MonoClass* gradient;
    MonoClass* rectOffset;
    MonoClass* guiStyle;
};

// Every entry null when the engine assembly is not loaded.
SerializationScriptingClasses LookUpSerializationScriptingClasses();
