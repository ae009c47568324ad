// The internal calls of NorvoEngine.Component: all but get_gameObject work
// on the component's game object.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ComponentSearchBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingGetComponent.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;

namespace
{
    Norvo::GameObject& GameObjectOrRaise(MonoObject* self)
    {
        Norvo::GameObject* gameObject = InstanceOrRaise<Norvo::Component>(self).GetGameObjectPtr();
        if (gameObject == nullptr)
            Scripting::RaiseMonoException("The component is not attached to any game object!");
        return *gameObject;
    }

    MonoObject* Component_Get_Custom_PropTransform(MonoObject* self)
    {
        CheckMainThread("get_transform");
        return Scripting::ScriptingWrapperFor(GameObjectOrRaise(self).QueryComponentTransform());
    }

    MonoObject* Component_Get_Custom_PropGameObject(MonoObject* self)
    {
        CheckMainThread("get_gameObject");
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<Norvo::Component>(self).GetGameObjectPtr());
    }

    void Component_CUSTOM_GetComponentFastPath(MonoObject* self, MonoObject* type, void* oneFurtherThanResult)
    {
        CheckMainThread("GetComponentFastPath");
        Norvo::Component* component = NativeOf<Norvo::Component>(self);
        if (component != nullptr && component->GetGameObjectPtr() == nullptr)
            Scripting::RaiseMonoException("The component is not attached to any game object!");
        GetComponentFastPathInto(component != nullptr ? component->GetGameObjectPtr() : nullptr, type, oneFurtherThanResult);
    }

    MonoObject* Component_CUSTOM_GetComponent(MonoObject* self, MonoString* type)
    {
        CheckMainThread("GetComponent");
        Norvo::GameObject& gameObject = GameObjectOrRaise(self);
        return Scripting::GetScriptingWrapperOfComponentOfGameObject(gameObject, ICallString(type).AsUTF8().c_str());
    }

    void Component_CUSTOM_GetComponentsForListInternal(MonoObject* self, MonoObject* searchType, MonoObject* resultList)
    {
        CheckMainThread("GetComponentsForListInternal");
        ScriptingGetComponentsArgs args = {&GameObjectOrRaise(self), searchType, resultList, false, false, true, 0, false};
        ScriptingGetComponentsOfTypeFromGameObject(args);
    }

    unsigned char Component_CUSTOM_CompareTag(MonoObject* self, MonoString* tag)
    {
        CheckMainThread("CompareTag");
        const int number = TagOrRaise(tag);
        return ToBool(int(GameObjectOrRaise(self).GetTag()) == number);
    }

    void Component_CUSTOM_SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value, int)
    {
        CheckMainThread("SendMessageUpwards");
        Norvo::GameObject& gameObject = GameObjectOrRaise(self);
        Scripting::SendScriptingMessageUpwards(gameObject, ICallString(methodName).AsUTF8().c_str(), value);
    }

    void Component_CUSTOM_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
    {
        CheckMainThread("SendMessage");
        Norvo::GameObject& gameObject = GameObjectOrRaise(self);
        Scripting::SendScriptingMessage(gameObject, ICallString(methodName).AsUTF8().c_str(), value);
    }

    void Component_CUSTOM_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int)
    {
        CheckMainThread("BroadcastMessage");
        Norvo::GameObject& gameObject = GameObjectOrRaise(self);
        Scripting::BroadcastScriptingMessage(gameObject, ICallString(methodName).AsUTF8().c_str(), value);
    }
}

void ExportNorvoEngineComponentBindings()
{
    scripting_add_internal_call("NorvoEngine.Component::get_transform", reinterpret_cast<const void*>(&Component_Get_Custom_PropTransform));
    scripting_add_internal_call("NorvoEngine.Component::get_gameObject", reinterpret_cast<const void*>(&Component_Get_Custom_PropGameObject));
    scripting_add_internal_call("NorvoEngine.Component::GetComponentFastPath",
                                reinterpret_cast<const void*>(&Component_CUSTOM_GetComponentFastPath));
    scripting_add_internal_call("NorvoEngine.Component::GetComponent", reinterpret_cast<const void*>(&Component_CUSTOM_GetComponent));
    scripting_add_internal_call("NorvoEngine.Component::GetComponentsForListInternal",
                                reinterpret_cast<const void*>(&Component_CUSTOM_GetComponentsForListInternal));
    scripting_add_internal_call("NorvoEngine.Component::CompareTag", reinterpret_cast<const void*>(&Component_CUSTOM_CompareTag));
    scripting_add_internal_call("NorvoEngine.Component::SendMessageUpwards", reinterpret_cast<const void*>(&Component_CUSTOM_SendMessageUpwards));
    scripting_add_internal_call("NorvoEngine.Component::SendMessage", reinterpret_cast<const void*>(&Component_CUSTOM_SendMessage));
    scripting_add_internal_call("NorvoEngine.Component::BroadcastMessage", reinterpret_cast<const void*>(&Component_CUSTOM_BroadcastMessage));
}
