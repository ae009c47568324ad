// The internal calls of NorvoEngine.Component: all but get_gameObject work
// on the component's game object.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ComponentSearchBindings.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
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

#define COMPONENT_ENTRY(member, function) NORVO_ICALL("NorvoEngine.Component::" member, function)
#define COMPONENT_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Component::" member, call)
    const ICallEntry s_ComponentICalls[] = {
        COMPONENT_ENTRY("get_transform", Component_Get_Custom_PropTransform),
        COMPONENT_ROW("get_gameObject", Get<&Norvo::Component::GetGameObjectPtr>),
        COMPONENT_ENTRY("GetComponentFastPath", Component_CUSTOM_GetComponentFastPath),
        COMPONENT_ENTRY("GetComponent", Component_CUSTOM_GetComponent),
        COMPONENT_ENTRY("GetComponentsForListInternal", Component_CUSTOM_GetComponentsForListInternal),
        COMPONENT_ENTRY("CompareTag", Component_CUSTOM_CompareTag),
        COMPONENT_ENTRY("SendMessageUpwards", Component_CUSTOM_SendMessageUpwards),
        COMPONENT_ENTRY("SendMessage", Component_CUSTOM_SendMessage),
        COMPONENT_ENTRY("BroadcastMessage", Component_CUSTOM_BroadcastMessage),
    };
#undef COMPONENT_ENTRY
#undef COMPONENT_ROW
}

void ExportNorvoEngineComponentBindings()
{
    RegisterICalls(s_ComponentICalls);
}
