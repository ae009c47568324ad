#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/SerializationScriptingClasses.h"

#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

namespace
{
    ScriptingMethodMono InterfaceMethod(MonoClass* klass, const char* name)
    {
        return klass != nullptr ? scripting_class_get_method_from_name(klass, name, 0) : ScriptingMethodMono::Null;
    }
}

SerializationScriptingClasses LookUpSerializationScriptingClasses()
{
    SerializationScriptingClasses classes{};
    classes.onBeforeSerialize = ScriptingMethodMono::Null;
    classes.onAfterDeserialize = ScriptingMethodMono::Null;
    MonoImage* engine = GetEngineAssemblyImage();
    if (engine == nullptr)
        return classes;
    auto engineClass = [engine](const char* name) { return scripting_class_from_name(engine, "NorvoEngine", name); };
    classes.object = engineClass("Object");
    classes.monoBehaviour = engineClass("MonoBehaviour");
    classes.scriptableObject = engineClass("ScriptableObject");
    classes.serializeField = engineClass("SerializeField");
    classes.serializePrivateVariables = engineClass("SerializePrivateVariables");
    classes.serializationCallbackReceiver = engineClass("ISerializationCallbackReceiver");
    classes.onBeforeSerialize = InterfaceMethod(classes.serializationCallbackReceiver, "OnBeforeSerialize");
    classes.onAfterDeserialize = InterfaceMethod(classes.serializationCallbackReceiver, "OnAfterDeserialize");
    classes.multicastDelegate = scripting_class_from_name(scripting_get_corlib(), "System", "MulticastDelegate");
    classes.vector2 = engineClass("Vector2");
    classes.vector3 = engineClass("Vector3");
    classes.vector4 = engineClass("Vector4");
    classes.rect = engineClass("Rect");
    classes.quaternion = engineClass("Quaternion");
    classes.matrix4x4 = engineClass("Matrix4x4");
    classes.bounds = engineClass("Bounds");
    classes.color = engineClass("Color");
    classes.color32 = engineClass("Color32");
    classes.layerMask = engineClass("LayerMask");
    classes.animationCurve = engineClass("AnimationCurve");
    classes.gradient = engineClass("Gradient");
    classes.rectOffset = engineClass("RectOffset");
    // Style fields only while the immediate-mode GUI module is there.
    classes.guiStyle = GetIIMGUI() != nullptr ? GetIIMGUI()->GetGUIStyleScriptingClass() : nullptr;
    return classes;
}
