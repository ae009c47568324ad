// The internal calls of NorvoEngine.Object.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingFindObjects.h"
#include "Runtime/Scripting/ScriptingObjectLifetime.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"

using namespace bindings;

namespace
{
    MonoObject* Object_CUSTOM_Internal_CloneSingle(MonoObject* data)
    {
        CheckMainThread("Internal_CloneSingle");
        return Scripting::ScriptingWrapperFor(CloneObject(InstanceOrRaise<Object>(data)));
    }

    MonoObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* data, const Vector3f& position, const Quaternionf& rotation)
    {
        CheckMainThread("INTERNAL_CALL_Internal_InstantiateSingle");
        return Scripting::ScriptingWrapperFor(InstantiateObject(InstanceOrRaise<Object>(data), position, rotation));
    }

    void Object_CUSTOM_Destroy(MonoObject* object, float delay)
    {
        CheckMainThread("Destroy");
        Scripting::DestroyObjectFromScripting(PPtr<Object>(Scripting::GetInstanceIDFromScriptingWrapper(object)), delay);
    }

    void Object_CUSTOM_DestroyImmediate(MonoObject* object, unsigned char allowDestroyingAssets)
    {
        CheckMainThread("DestroyImmediate");
        Scripting::DestroyObjectFromScriptingImmediate(NativeOf<Object>(object), allowDestroyingAssets != 0);
    }

    MonoArray* Object_CUSTOM_FindObjectsOfType(MonoObject* type)
    {
        CheckMainThread("FindObjectsOfType");
        return Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
    }

    MonoString* Object_Get_Custom_PropName(MonoObject* self)
    {
        CheckMainThread("get_name");
        return scripting_string_new(InstanceOrRaise<Object>(self).GetName());
    }

    void Object_Set_Custom_PropName(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_name");
        Object& object = InstanceOrRaise<Object>(self);
        object.SetName(ICallString(value).AsUTF8().c_str());
    }

    void Object_CUSTOM_DontDestroyOnLoad(MonoObject* target)
    {
        CheckMainThread("DontDestroyOnLoad");
        Object* object = NativeOf<Object>(target);
        RuntimeSceneManager* scenes = GetSceneManager();
        if (object != nullptr && scenes != nullptr)
            scenes->DontDestroyOnLoad(*object);
    }

    void Object_CUSTOM_DestroyObject(MonoObject* object, float delay)
    {
        CheckMainThread("DestroyObject");
        Scripting::DestroyObjectFromScripting(PPtr<Object>(Scripting::GetInstanceIDFromScriptingWrapper(object)), delay);
    }

    MonoArray* Object_CUSTOM_FindSceneObjectsOfType(MonoObject* type)
    {
        CheckMainThread("FindSceneObjectsOfType");
        return Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
    }

    MonoArray* Object_CUSTOM_FindObjectsOfTypeIncludingAssets(MonoObject* type)
    {
        CheckMainThread("FindObjectsOfTypeIncludingAssets");
        return Scripting::FindObjectsOfType(type, Scripting::kFindIncludingAssets);
    }

    MonoString* Object_CUSTOM_ToString(MonoObject* object)
    {
        CheckMainThread("ToString");
        return scripting_string_new(NorvoObjectToString(NativeOf<Object>(object)).c_str());
    }

    // Any thread: the table is read under the object-creation lock.
    unsigned char Object_CUSTOM_DoesObjectWithInstanceIDExist(int instanceID)
    {
        if (instanceID == 0)
            return 0;
        {
            ObjectCreationLock lock;
            if (Object::IDToPointer(instanceID) != nullptr)
                return 1;
        }
        PersistentManager* persistence = GetPersistentManagerPtr();
        return ToBool(persistence != nullptr && persistence->IsObjectAvailable(instanceID));
    }

#define OBJECT_ENTRY(member, function) NORVO_ICALL("NorvoEngine.Object::" member, function)
#define OBJECT_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Object::" member, call)
    const ICallEntry s_Object_Icalls[] = {
        OBJECT_ENTRY("Internal_CloneSingle", Object_CUSTOM_Internal_CloneSingle),
        OBJECT_ENTRY("INTERNAL_CALL_Internal_InstantiateSingle",
                     Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle),
        OBJECT_ENTRY("Destroy", Object_CUSTOM_Destroy),
        OBJECT_ENTRY("DestroyImmediate", Object_CUSTOM_DestroyImmediate),
        OBJECT_ENTRY("FindObjectsOfType", Object_CUSTOM_FindObjectsOfType),
        OBJECT_ENTRY("get_name", Object_Get_Custom_PropName),
        OBJECT_ENTRY("set_name", Object_Set_Custom_PropName),
        OBJECT_ENTRY("DontDestroyOnLoad", Object_CUSTOM_DontDestroyOnLoad),
        OBJECT_ROW("get_hideFlags", Get<&Object::GetHideFlags>),
        OBJECT_ROW("set_hideFlags", Set<&Object::SetHideFlags>),
        OBJECT_ENTRY("DestroyObject", Object_CUSTOM_DestroyObject),
        OBJECT_ENTRY("FindSceneObjectsOfType", Object_CUSTOM_FindSceneObjectsOfType),
        OBJECT_ENTRY("FindObjectsOfTypeIncludingAssets", Object_CUSTOM_FindObjectsOfTypeIncludingAssets),
        OBJECT_ENTRY("ToString", Object_CUSTOM_ToString),
        OBJECT_ENTRY("DoesObjectWithInstanceIDExist", Object_CUSTOM_DoesObjectWithInstanceIDExist),
    };
#undef OBJECT_ENTRY
#undef OBJECT_ROW
}

void ExportNorvoEngineObjectBindings()
{
    RegisterICalls(s_Object_Icalls);
}
