// The internal calls of NorvoEngine.GameObject.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ComponentSearchBindings.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Misc/GOCreation.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingGetComponent.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <string>

using namespace bindings;
// Script calls on game objects land in these functions, which check for the main thread before
// doing anything else. Most then resolve the script object to a native GameObject, convert strings
// and flag bytes, hand the work to an engine function and turn the answer back into a script
// value. Component lookups share one argument record, and the tag calls share TagOrRaise, which
// turns a tag name into its number. The table at the end pairs script names with these functions
// or with template adapters over GameObject members, and the export function registers it.
typedef Norvo::GameObject GameObject;

namespace
{
    MonoObject* GameObject_CUSTOM_CreatePrimitive(int type)
    {
        CheckMainThread("CreatePrimitive");
        return Scripting::ScriptingWrapperFor(CreatePrimitive(type));
    }

    MonoObject* GameObject_CUSTOM_GetComponent(MonoObject* self, MonoObject* type)
    {
        CheckMainThread("GetComponent");
        // The record is filled by position, so the order here must follow the struct. In turn come
        // object, type, result list, recursive, a flag that is true here and false in
        // GetComponentsInternal, include inactive, reverse, and use of the search type for the
        // array. This lookup passes no list and does not recurse.
        ScriptingGetComponentsArgs args = {&InstanceOrRaise<GameObject>(self), type, nullptr, false, true, true, 0, true};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    void GameObject_CUSTOM_GetComponentFastPath(MonoObject* self, MonoObject* type, void* oneFurtherThanResult)
    {
        CheckMainThread("GetComponentFastPath");
        // The function returns nothing, so the answer can only leave through the pointer the
        // script side passed. The object comes from NativeOf here, not from InstanceOrRaise as in
        // the other lookups.
        GetComponentFastPathInto(NativeOf<GameObject>(self), type, oneFurtherThanResult);
    }

    MonoObject* GameObject_CUSTOM_GetComponentByName(MonoObject* self, MonoString* type)
    {
        CheckMainThread("GetComponentByName");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        // The UTF-8 text is a temporary that lives until the end of this full expression, long
        // enough for the call. Storing its c_str() in a variable first would leave a dangling
        // pointer.
        return Scripting::GetScriptingWrapperOfComponentOfGameObject(gameObject, ICallString(type).AsUTF8().c_str());
    }

    MonoObject* GameObject_CUSTOM_GetComponentInChildren(MonoObject* self, MonoObject* type, unsigned char includeInactive)
    {
        CheckMainThread("GetComponentInChildren");
        // Recursion is on and reverse is 0, which sends the search down the hierarchy. The
        // script's bool arrives as a byte, and the comparison turns 1 or any other nonzero value
        // into true.
        ScriptingGetComponentsArgs args = {&InstanceOrRaise<GameObject>(self), type, nullptr, true, true, includeInactive != 0, 0, true};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    MonoObject* GameObject_CUSTOM_GetComponentInParent(MonoObject* self, MonoObject* type)
    {
        CheckMainThread("GetComponentInParent");
        // Same record as the children search, except that the reverse slot is 1, which turns the
        // search towards the parents, and inactive objects are fixed as not included because the
        // script passes no flag for them.
        ScriptingGetComponentsArgs args = {&InstanceOrRaise<GameObject>(self), type, nullptr, true, true, false, 1, true};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    // The general form behind the multi-result lookups: the script chooses every option that the
    // single lookups fix. The script argument order differs from the record's, since
    // useSearchTypeAsArrayReturnType comes third here but goes into the last slot.
    MonoObject* GameObject_CUSTOM_GetComponentsInternal(MonoObject* self, MonoObject* type, unsigned char useSearchTypeAsArrayReturnType,
                                                        unsigned char recursive, unsigned char includeInactive, unsigned char reverse,
                                                        MonoObject* resultList)
    {
        CheckMainThread("GetComponentsInternal");
        // With recursive 1, includeInactive 0 and reverse 1, the slots after the list become true,
        // false, false, 1. The constant false in the middle is what sets this call apart from the
        // single lookups. A null resultList is passed on as it is.
        ScriptingGetComponentsArgs args = {&InstanceOrRaise<GameObject>(self), type,          resultList,
                                           recursive != 0,                      false,         includeInactive != 0,
                                           reverse != 0 ? 1 : 0,                useSearchTypeAsArrayReturnType != 0};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    MonoObject* GameObject_CUSTOM_AddComponentInternal(MonoObject* self, MonoString* className)
    {
        CheckMainThread("AddComponentInternal");
        // The object is resolved before the class name is converted, so a bad object is reported
        // before any work on the string.
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        return MonoAddComponent(gameObject, ICallString(className).AsUTF8().c_str());
    }

    MonoObject* GameObject_Get_Custom_PropTransform(MonoObject* self)
    {
        CheckMainThread("get_transform");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        // The transform is taken as the component at index 0, so this getter depends on the
        // transform staying first in the component list. The count check keeps an object without
        // components from being indexed and gives the script null instead.
        return gameObject.GetComponentCount() > 0 ? Scripting::ScriptingWrapperFor(gameObject.GetComponentPtrAtIndex(0)) : nullptr;
    }

    unsigned char GameObject_Get_Custom_PropIsStatic(MonoObject* self)
    {
        CheckMainThread("get_isStatic");
        // The returned reference is dropped on purpose: the call is here for its check of the
        // object, so a bad one is still reported although the answer is fixed at 0.
        InstanceOrRaise<GameObject>(self);
        return 0;
    }

    // The new value is unnamed and goes nowhere, so get_isStatic still answers 0 after a script
    // sets true. Only the thread and the object are checked.
    void GameObject_Set_Custom_PropIsStatic(MonoObject* self, unsigned char)
    {
        CheckMainThread("set_isStatic");
        InstanceOrRaise<GameObject>(self);
    }

    unsigned char GameObject_Get_Custom_PropIsStaticBatchable(MonoObject* self)
    {
        CheckMainThread("get_isStaticBatchable");
        // As in get_isStatic, the object is checked and the answer does not depend on it.
        InstanceOrRaise<GameObject>(self);
        return 0;
    }

    MonoString* GameObject_Get_Custom_PropTag(MonoObject* self)
    {
        CheckMainThread("get_tag");
        // The object holds its tag as a number, and the tag manager supplies the text for it.
        const NorvoStr& tag = GetTagManager().TagToString(InstanceOrRaise<GameObject>(self).GetTag());
        // An empty name means the manager has no text for this number. That is raised as an error
        // so that the script does not mistake it for a real tag.
        if (tag.empty())
            Scripting::RaiseMonoException("GameObject has undefined tag!");
        return scripting_string_new(tag.c_str());
    }

    void GameObject_Set_Custom_PropTag(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_tag");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        // The name is looked up before SetTag runs, so a name that raises leaves the object's
        // present tag in place.
        const int tag = TagOrRaise(value);
        gameObject.SetTag(unsigned(tag));
    }

    unsigned char GameObject_CUSTOM_CompareTag(MonoObject* self, MonoString* tag)
    {
        CheckMainThread("CompareTag");
        // Tags are compared as numbers, which needs one name lookup and no string built for the
        // object's own tag. The lookup comes first, so an unknown tag name is reported even when
        // the object is bad too.
        const int number = TagOrRaise(tag);
        return ToBool(int(InstanceOrRaise<GameObject>(self).GetTag()) == number);
    }

    MonoObject* GameObject_CUSTOM_FindGameObjectWithTag(MonoString* tag)
    {
        CheckMainThread("FindGameObjectWithTag");
        // The search works on tag numbers, so the name is resolved first and an unknown name
        // raises before any search begins.
        return Scripting::ScriptingWrapperFor(FindGameObjectWithTag(unsigned(TagOrRaise(tag))));
    }

    MonoArray* GameObject_CUSTOM_FindGameObjectsWithTag(MonoString* tag)
    {
        CheckMainThread("FindGameObjectsWithTag");
        const unsigned number = unsigned(TagOrRaise(tag));
        // The list is needed only until the script array is filled, so it uses the temporary
        // allocator and is released when the function returns.
        dynamic_array<GameObject*> found(kMemTempAlloc);
        FindGameObjectsWithTag(number, found);
        // The array is created after the search because its length must be the exact number of
        // hits. Its elements are object references, hence the pointer size, and no hits give an
        // array of length 0.
        MonoArray* result = scripting_array_new(Scripting::ClassIDToScriptingType(GameObject::kClassID), sizeof(MonoObject*), uint32_t(found.size()));
        // Slot i receives the wrapper of hit i, so the search order is kept. Three hits fill slots
        // 0 to 2.
        for (size_t i = 0; i < found.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(result, uint32_t(i), Scripting::ScriptingWrapperFor(found[i]));
        return result;
    }

    // The trailing int is unnamed and unused, here and in the two message calls below, so whatever
    // the script passes there changes nothing. The three differ only in the sender they call.
    void GameObject_CUSTOM_SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value, int)
    {
        CheckMainThread("SendMessageUpwards");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        Scripting::SendScriptingMessageUpwards(gameObject, ICallString(methodName).AsUTF8().c_str(), value);
    }

    void GameObject_CUSTOM_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
    {
        CheckMainThread("SendMessage");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        Scripting::SendScriptingMessage(gameObject, ICallString(methodName).AsUTF8().c_str(), value);
    }

    void GameObject_CUSTOM_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
    {
        CheckMainThread("BroadcastMessage");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        Scripting::BroadcastScriptingMessage(gameObject, ICallString(methodName).AsUTF8().c_str(), value);
    }

    MonoObject* GameObject_CUSTOM_Internal_AddComponentWithType(MonoObject* self, MonoObject* componentType)
    {
        CheckMainThread("Internal_AddComponentWithType");
        // Unlike AddComponentInternal, which takes a class name, this passes the script type
        // object itself, so no string conversion is involved.
        return MonoAddComponentWithType(InstanceOrRaise<GameObject>(self), componentType);
    }

    void GameObject_CUSTOM_Internal_CreateGameObject(MonoObject* mono, MonoString* name)
    {
        CheckMainThread("Internal_CreateGameObject");
        ICallString text(name);
        // A null name stays null rather than becoming an empty string, so MonoCreateGameObject can
        // tell the two apart. The temporary text inside the conditional lives until the whole
        // statement ends, which covers the call.
        GameObject& gameObject = MonoCreateGameObject(text.IsNull() ? nullptr : text.AsUTF8().c_str());
        // The script object already exists when this call arrives, so it is tied to the new native
        // object instead of a second wrapper being made. The native object must therefore be
        // created first.
        Scripting::ConnectScriptingWrapperToObject(mono, &gameObject);
    }

    MonoObject* GameObject_CUSTOM_Find(MonoString* name)
    {
        CheckMainThread("Find");
        Transform* found = FindActiveTransformWithPath(ICallString(name).AsUTF8().c_str());
        // The search yields a transform while the script expects its game object. The null test
        // comes first because a path with no match has no transform to ask.
        return found != nullptr ? Scripting::ScriptingWrapperFor(found->GetGameObjectPtr()) : nullptr;
    }

    void GameObject_CUSTOM_INTERNAL_get_scene(MonoObject* self, int* value)
    {
        CheckMainThread("INTERNAL_get_scene");
        Transform* transform = static_cast<Transform*>(InstanceOrRaise<GameObject>(self).QueryComponentTransform());
        // The scene is reached through the transform, and either step may yield null. In both
        // cases the script receives handle 0 through value.
        NorvoScene* scene = transform != nullptr ? transform->GetScene() : nullptr;
        *value = scene != nullptr ? scene->GetHandle() : 0;
    }

    // Each name must match the script declaration exactly. Here get_active and
    // get_activeInHierarchy both read IsActive, while set_active and SetActive both write the
    // object's own flag. A script can therefore set active to true and still read false, for
    // instance under an inactive parent; activeSelf reads back the object's own flag.
    const ICallEntry s_GameObject_Icalls[] = {
        NORVO_ICALL("NorvoEngine.GameObject::CreatePrimitive", GameObject_CUSTOM_CreatePrimitive),
        NORVO_ICALL("NorvoEngine.GameObject::GetComponent", GameObject_CUSTOM_GetComponent),
        NORVO_ICALL("NorvoEngine.GameObject::GetComponentFastPath", GameObject_CUSTOM_GetComponentFastPath),
        NORVO_ICALL("NorvoEngine.GameObject::GetComponentByName", GameObject_CUSTOM_GetComponentByName),
        NORVO_ICALL("NorvoEngine.GameObject::GetComponentInChildren", GameObject_CUSTOM_GetComponentInChildren),
        NORVO_ICALL("NorvoEngine.GameObject::GetComponentInParent", GameObject_CUSTOM_GetComponentInParent),
        NORVO_ICALL("NorvoEngine.GameObject::GetComponentsInternal", GameObject_CUSTOM_GetComponentsInternal),
        NORVO_ICALL("NorvoEngine.GameObject::AddComponentInternal", GameObject_CUSTOM_AddComponentInternal),
        NORVO_ICALL("NorvoEngine.GameObject::get_transform", GameObject_Get_Custom_PropTransform),
        NORVO_ICALL_OF("NorvoEngine.GameObject::get_layer", Get<&GameObject::GetLayer>),
        NORVO_ICALL_OF("NorvoEngine.GameObject::set_layer", Set<&GameObject::SetLayer>),
        NORVO_ICALL_OF("NorvoEngine.GameObject::get_active", Get<&GameObject::IsActive>),
        NORVO_ICALL_OF("NorvoEngine.GameObject::set_active", Set<&GameObject::SetSelfActive>),
        NORVO_ICALL_OF("NorvoEngine.GameObject::SetActive", Invoke<&GameObject::SetSelfActive>),
        NORVO_ICALL_OF("NorvoEngine.GameObject::get_activeSelf", Get<&GameObject::IsSelfActive>),
        NORVO_ICALL_OF("NorvoEngine.GameObject::get_activeInHierarchy", Get<&GameObject::IsActive>),
        NORVO_ICALL_OF("NorvoEngine.GameObject::SetActiveRecursively",
                       Invoke<&GameObject::SetActiveRecursivelyDeprecated>),
        NORVO_ICALL("NorvoEngine.GameObject::get_isStatic", GameObject_Get_Custom_PropIsStatic),
        NORVO_ICALL("NorvoEngine.GameObject::set_isStatic", GameObject_Set_Custom_PropIsStatic),
        NORVO_ICALL("NorvoEngine.GameObject::get_isStaticBatchable", GameObject_Get_Custom_PropIsStaticBatchable),
        NORVO_ICALL("NorvoEngine.GameObject::get_tag", GameObject_Get_Custom_PropTag),
        NORVO_ICALL("NorvoEngine.GameObject::set_tag", GameObject_Set_Custom_PropTag),
        NORVO_ICALL("NorvoEngine.GameObject::CompareTag", GameObject_CUSTOM_CompareTag),
        NORVO_ICALL("NorvoEngine.GameObject::FindGameObjectWithTag", GameObject_CUSTOM_FindGameObjectWithTag),
        NORVO_ICALL("NorvoEngine.GameObject::FindGameObjectsWithTag", GameObject_CUSTOM_FindGameObjectsWithTag),
        NORVO_ICALL("NorvoEngine.GameObject::SendMessageUpwards", GameObject_CUSTOM_SendMessageUpwards),
        NORVO_ICALL("NorvoEngine.GameObject::SendMessage", GameObject_CUSTOM_SendMessage),
        NORVO_ICALL("NorvoEngine.GameObject::BroadcastMessage", GameObject_CUSTOM_BroadcastMessage),
        NORVO_ICALL("NorvoEngine.GameObject::Internal_AddComponentWithType",
                    GameObject_CUSTOM_Internal_AddComponentWithType),
        NORVO_ICALL("NorvoEngine.GameObject::Internal_CreateGameObject", GameObject_CUSTOM_Internal_CreateGameObject),
        NORVO_ICALL("NorvoEngine.GameObject::Find", GameObject_CUSTOM_Find),
        NORVO_ICALL("NorvoEngine.GameObject::INTERNAL_get_scene", GameObject_CUSTOM_INTERNAL_get_scene),
    };
}

void ExportNorvoEngineGameObjectBindings()
{
    // The functions above are local to this file, so this registration is how scripts reach them.
    RegisterICalls(s_GameObject_Icalls);
}
