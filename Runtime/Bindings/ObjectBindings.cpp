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
    // InstanceOrRaise hands CloneObject a reference, so a script object without a native instance
    // ends in a raise, not in a null clone source. The result goes back as the script wrapper of
    // the new object.
    MonoObject* Object_CUSTOM_Internal_CloneSingle(MonoObject* data)
    {
        // The thread check comes before anything is read from the script object. The text is the
        // script method's name, and the other main-thread calls follow the same pattern.
        CheckMainThread("Internal_CloneSingle");
        return Scripting::ScriptingWrapperFor(CloneObject(InstanceOrRaise<Object>(data)));
    }

    // Works like Internal_CloneSingle, but position and rotation arrive by reference and go
    // straight to InstantiateObject, so the copy is placed as part of its creation and not by a
    // later call.
    MonoObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* data, const Vector3f& position, const Quaternionf& rotation)
    {
        CheckMainThread("INTERNAL_CALL_Internal_InstantiateSingle");
        return Scripting::ScriptingWrapperFor(InstantiateObject(InstanceOrRaise<Object>(data), position, rotation));
    }

    // Passes on an instance ID wrapped in a PPtr, not a native pointer. Nothing is dereferenced or
    // raised in this function for an object that is already gone, and the delay is forwarded
    // unchanged.
    void Object_CUSTOM_Destroy(MonoObject* object, float delay)
    {
        CheckMainThread("Destroy");
        Scripting::DestroyObjectFromScripting(PPtr<Object>(Scripting::GetInstanceIDFromScriptingWrapper(object)), delay);
    }

    // Unlike Destroy, this resolves the native pointer now and takes no delay. The flag crosses as
    // a byte, and every nonzero value counts as true: 0 gives false, while 1 and 2 both give true.
    void Object_CUSTOM_DestroyImmediate(MonoObject* object, unsigned char allowDestroyingAssets)
    {
        CheckMainThread("DestroyImmediate");
        Scripting::DestroyObjectFromScriptingImmediate(NativeOf<Object>(object), allowDestroyingAssets != 0);
    }

    // Uses the same search mode as FindSceneObjectsOfType, so the two give the same kind of
    // result. Only FindObjectsOfTypeIncludingAssets widens the search.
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
        // The object is resolved before the string is converted, so a bad object raises without
        // the new name being looked at.
        Object& object = InstanceOrRaise<Object>(self);
        // The converted text is a temporary that lasts until the end of this statement. Its
        // pointer is good during SetName and must not be kept here for later use.
        object.SetName(ICallString(value).AsUTF8().c_str());
    }

    void Object_CUSTOM_DontDestroyOnLoad(MonoObject* target)
    {
        CheckMainThread("DontDestroyOnLoad");
        Object* object = NativeOf<Object>(target);
        RuntimeSceneManager* scenes = GetSceneManager();
        // A missing native object or scene manager makes the call do nothing, where the name
        // accessors would raise instead.
        if (object != nullptr && scenes != nullptr)
            scenes->DontDestroyOnLoad(*object);
    }

    // Has the same body as Destroy under a second script name, so a change to one belongs in the
    // other too.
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

    // NativeOf is used in place of InstanceOrRaise, so the pointer is passed on as it is and
    // NorvoObjectToString decides the text for a missing object.
    MonoString* Object_CUSTOM_ToString(MonoObject* object)
    {
        CheckMainThread("ToString");
        return scripting_string_new(NorvoObjectToString(NativeOf<Object>(object)).c_str());
    }

    // Any thread: the table is read under the object-creation lock.
    unsigned char Object_CUSTOM_DoesObjectWithInstanceIDExist(int instanceID)
    {
        // ID 0 is answered at once, without taking the lock or asking the persistent manager.
        if (instanceID == 0)
            return 0;
        {
            // The inner block releases the lock before the persistent manager is asked. The
            // pointer is only compared with null and never used after the lock has gone.
            ObjectCreationLock lock;
            if (Object::IDToPointer(instanceID) != nullptr)
                return 1;
        }
        // An object that is not in memory can still count as existing when the persistent manager
        // reports it available. With no manager the answer is 0.
        PersistentManager* persistence = GetPersistentManagerPtr();
        return ToBool(persistence != nullptr && persistence->IsObjectAvailable(instanceID));
    }

    // Ties each script method's full name to its function. The hideFlags pair needs no handwritten
    // function, because Get and Set are instantiated directly over the member functions.
    const ICallEntry s_Object_Icalls[] = {
        NORVO_ICALL("NorvoEngine.Object::Internal_CloneSingle", Object_CUSTOM_Internal_CloneSingle),
        NORVO_ICALL("NorvoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                    Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle),
        NORVO_ICALL("NorvoEngine.Object::Destroy", Object_CUSTOM_Destroy),
        NORVO_ICALL("NorvoEngine.Object::DestroyImmediate", Object_CUSTOM_DestroyImmediate),
        NORVO_ICALL("NorvoEngine.Object::FindObjectsOfType", Object_CUSTOM_FindObjectsOfType),
        NORVO_ICALL("NorvoEngine.Object::get_name", Object_Get_Custom_PropName),
        NORVO_ICALL("NorvoEngine.Object::set_name", Object_Set_Custom_PropName),
        NORVO_ICALL("NorvoEngine.Object::DontDestroyOnLoad", Object_CUSTOM_DontDestroyOnLoad),
        NORVO_ICALL_OF("NorvoEngine.Object::get_hideFlags", Get<&Object::GetHideFlags>),
        NORVO_ICALL_OF("NorvoEngine.Object::set_hideFlags", Set<&Object::SetHideFlags>),
        NORVO_ICALL("NorvoEngine.Object::DestroyObject", Object_CUSTOM_DestroyObject),
        NORVO_ICALL("NorvoEngine.Object::FindSceneObjectsOfType", Object_CUSTOM_FindSceneObjectsOfType),
        NORVO_ICALL("NorvoEngine.Object::FindObjectsOfTypeIncludingAssets",
                    Object_CUSTOM_FindObjectsOfTypeIncludingAssets),
        NORVO_ICALL("NorvoEngine.Object::ToString", Object_CUSTOM_ToString),
        NORVO_ICALL("NorvoEngine.Object::DoesObjectWithInstanceIDExist", Object_CUSTOM_DoesObjectWithInstanceIDExist),
    };
}

void ExportNorvoEngineObjectBindings()
{
    RegisterICalls(s_Object_Icalls);
}
