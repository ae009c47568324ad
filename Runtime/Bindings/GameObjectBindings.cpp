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
        ScriptingGetComponentsArgs args = {&InstanceOrRaise<GameObject>(self), type, nullptr, false, true, true, 0, true};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    void GameObject_CUSTOM_GetComponentFastPath(MonoObject* self, MonoObject* type, void* oneFurtherThanResult)
    {
        CheckMainThread("GetComponentFastPath");
        GetComponentFastPathInto(NativeOf<GameObject>(self), type, oneFurtherThanResult);
    }

    MonoObject* GameObject_CUSTOM_GetComponentByName(MonoObject* self, MonoString* type)
    {
        CheckMainThread("GetComponentByName");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        return Scripting::GetScriptingWrapperOfComponentOfGameObject(gameObject, ICallString(type).AsUTF8().c_str());
    }

    MonoObject* GameObject_CUSTOM_GetComponentInChildren(MonoObject* self, MonoObject* type, unsigned char includeInactive)
    {
        CheckMainThread("GetComponentInChildren");
        ScriptingGetComponentsArgs args = {&InstanceOrRaise<GameObject>(self), type, nullptr, true, true, includeInactive != 0, 0, true};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    MonoObject* GameObject_CUSTOM_GetComponentInParent(MonoObject* self, MonoObject* type)
    {
        CheckMainThread("GetComponentInParent");
        ScriptingGetComponentsArgs args = {&InstanceOrRaise<GameObject>(self), type, nullptr, true, true, false, 1, true};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    MonoObject* GameObject_CUSTOM_GetComponentsInternal(MonoObject* self, MonoObject* type, unsigned char useSearchTypeAsArrayReturnType,
                                                        unsigned char recursive, unsigned char includeInactive, unsigned char reverse,
                                                        MonoObject* resultList)
    {
        CheckMainThread("GetComponentsInternal");
        ScriptingGetComponentsArgs args = {&InstanceOrRaise<GameObject>(self), type,          resultList,
                                           recursive != 0,                      false,         includeInactive != 0,
                                           reverse != 0 ? 1 : 0,                useSearchTypeAsArrayReturnType != 0};
        return ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    MonoObject* GameObject_CUSTOM_AddComponentInternal(MonoObject* self, MonoString* className)
    {
        CheckMainThread("AddComponentInternal");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        return MonoAddComponent(gameObject, ICallString(className).AsUTF8().c_str());
    }

    MonoObject* GameObject_Get_Custom_PropTransform(MonoObject* self)
    {
        CheckMainThread("get_transform");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        return gameObject.GetComponentCount() > 0 ? Scripting::ScriptingWrapperFor(gameObject.GetComponentPtrAtIndex(0)) : nullptr;
    }

    unsigned char GameObject_Get_Custom_PropIsStatic(MonoObject* self)
    {
        CheckMainThread("get_isStatic");
        InstanceOrRaise<GameObject>(self);
        return 0;
    }

    void GameObject_Set_Custom_PropIsStatic(MonoObject* self, unsigned char)
    {
        CheckMainThread("set_isStatic");
        InstanceOrRaise<GameObject>(self);
    }

    unsigned char GameObject_Get_Custom_PropIsStaticBatchable(MonoObject* self)
    {
        CheckMainThread("get_isStaticBatchable");
        InstanceOrRaise<GameObject>(self);
        return 0;
    }

    MonoString* GameObject_Get_Custom_PropTag(MonoObject* self)
    {
        CheckMainThread("get_tag");
        const NorvoStr& tag = GetTagManager().TagToString(InstanceOrRaise<GameObject>(self).GetTag());
        if (tag.empty())
            Scripting::RaiseMonoException("GameObject has undefined tag!");
        return scripting_string_new(tag.c_str());
    }

    void GameObject_Set_Custom_PropTag(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_tag");
        GameObject& gameObject = InstanceOrRaise<GameObject>(self);
        const int tag = TagOrRaise(value);
        gameObject.SetTag(unsigned(tag));
    }

    unsigned char GameObject_CUSTOM_CompareTag(MonoObject* self, MonoString* tag)
    {
        CheckMainThread("CompareTag");
        const int number = TagOrRaise(tag);
        return ToBool(int(InstanceOrRaise<GameObject>(self).GetTag()) == number);
    }

    MonoObject* GameObject_CUSTOM_FindGameObjectWithTag(MonoString* tag)
    {
        CheckMainThread("FindGameObjectWithTag");
        return Scripting::ScriptingWrapperFor(FindGameObjectWithTag(unsigned(TagOrRaise(tag))));
    }

    MonoArray* GameObject_CUSTOM_FindGameObjectsWithTag(MonoString* tag)
    {
        CheckMainThread("FindGameObjectsWithTag");
        const unsigned number = unsigned(TagOrRaise(tag));
        dynamic_array<GameObject*> found(kMemTempAlloc);
        FindGameObjectsWithTag(number, found);
        MonoArray* result = scripting_array_new(Scripting::ClassIDToScriptingType(GameObject::kClassID), sizeof(MonoObject*), uint32_t(found.size()));
        for (size_t i = 0; i < found.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(result, uint32_t(i), Scripting::ScriptingWrapperFor(found[i]));
        return result;
    }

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
        return MonoAddComponentWithType(InstanceOrRaise<GameObject>(self), componentType);
    }

    void GameObject_CUSTOM_Internal_CreateGameObject(MonoObject* mono, MonoString* name)
    {
        CheckMainThread("Internal_CreateGameObject");
        ICallString text(name);
        GameObject& gameObject = MonoCreateGameObject(text.IsNull() ? nullptr : text.AsUTF8().c_str());
        Scripting::ConnectScriptingWrapperToObject(mono, &gameObject);
    }

    MonoObject* GameObject_CUSTOM_Find(MonoString* name)
    {
        CheckMainThread("Find");
        Transform* found = FindActiveTransformWithPath(ICallString(name).AsUTF8().c_str());
        return found != nullptr ? Scripting::ScriptingWrapperFor(found->GetGameObjectPtr()) : nullptr;
    }

    void GameObject_CUSTOM_INTERNAL_get_scene(MonoObject* self, int* value)
    {
        CheckMainThread("INTERNAL_get_scene");
        Transform* transform = static_cast<Transform*>(InstanceOrRaise<GameObject>(self).QueryComponentTransform());
        NorvoScene* scene = transform != nullptr ? transform->GetScene() : nullptr;
        *value = scene != nullptr ? scene->GetHandle() : 0;
    }

#define GAMEOBJECT_ENTRY(member, function) NORVO_ICALL("NorvoEngine.GameObject::" member, function)
#define GAMEOBJECT_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.GameObject::" member, call)
    const ICallEntry s_GameObject_Icalls[] = {
        GAMEOBJECT_ENTRY("CreatePrimitive", GameObject_CUSTOM_CreatePrimitive),
        GAMEOBJECT_ENTRY("GetComponent", GameObject_CUSTOM_GetComponent),
        GAMEOBJECT_ENTRY("GetComponentFastPath", GameObject_CUSTOM_GetComponentFastPath),
        GAMEOBJECT_ENTRY("GetComponentByName", GameObject_CUSTOM_GetComponentByName),
        GAMEOBJECT_ENTRY("GetComponentInChildren", GameObject_CUSTOM_GetComponentInChildren),
        GAMEOBJECT_ENTRY("GetComponentInParent", GameObject_CUSTOM_GetComponentInParent),
        GAMEOBJECT_ENTRY("GetComponentsInternal", GameObject_CUSTOM_GetComponentsInternal),
        GAMEOBJECT_ENTRY("AddComponentInternal", GameObject_CUSTOM_AddComponentInternal),
        GAMEOBJECT_ENTRY("get_transform", GameObject_Get_Custom_PropTransform),
        GAMEOBJECT_ROW("get_layer", Get<&GameObject::GetLayer>),
        GAMEOBJECT_ROW("set_layer", Set<&GameObject::SetLayer>),
        GAMEOBJECT_ROW("get_active", Get<&GameObject::IsActive>),
        GAMEOBJECT_ROW("set_active", Set<&GameObject::SetSelfActive>),
        GAMEOBJECT_ROW("SetActive", Invoke<&GameObject::SetSelfActive>),
        GAMEOBJECT_ROW("get_activeSelf", Get<&GameObject::IsSelfActive>),
        GAMEOBJECT_ROW("get_activeInHierarchy", Get<&GameObject::IsActive>),
        GAMEOBJECT_ROW("SetActiveRecursively", Invoke<&GameObject::SetActiveRecursivelyDeprecated>),
        GAMEOBJECT_ENTRY("get_isStatic", GameObject_Get_Custom_PropIsStatic),
        GAMEOBJECT_ENTRY("set_isStatic", GameObject_Set_Custom_PropIsStatic),
        GAMEOBJECT_ENTRY("get_isStaticBatchable", GameObject_Get_Custom_PropIsStaticBatchable),
        GAMEOBJECT_ENTRY("get_tag", GameObject_Get_Custom_PropTag),
        GAMEOBJECT_ENTRY("set_tag", GameObject_Set_Custom_PropTag),
        GAMEOBJECT_ENTRY("CompareTag", GameObject_CUSTOM_CompareTag),
        GAMEOBJECT_ENTRY("FindGameObjectWithTag", GameObject_CUSTOM_FindGameObjectWithTag),
        GAMEOBJECT_ENTRY("FindGameObjectsWithTag", GameObject_CUSTOM_FindGameObjectsWithTag),
        GAMEOBJECT_ENTRY("SendMessageUpwards", GameObject_CUSTOM_SendMessageUpwards),
        GAMEOBJECT_ENTRY("SendMessage", GameObject_CUSTOM_SendMessage),
        GAMEOBJECT_ENTRY("BroadcastMessage", GameObject_CUSTOM_BroadcastMessage),
        GAMEOBJECT_ENTRY("Internal_AddComponentWithType", GameObject_CUSTOM_Internal_AddComponentWithType),
        GAMEOBJECT_ENTRY("Internal_CreateGameObject", GameObject_CUSTOM_Internal_CreateGameObject),
        GAMEOBJECT_ENTRY("Find", GameObject_CUSTOM_Find),
        GAMEOBJECT_ENTRY("INTERNAL_get_scene", GameObject_CUSTOM_INTERNAL_get_scene),
    };
#undef GAMEOBJECT_ENTRY
#undef GAMEOBJECT_ROW
}

void ExportNorvoEngineGameObjectBindings()
{
    RegisterICalls(s_GameObject_Icalls);
}
