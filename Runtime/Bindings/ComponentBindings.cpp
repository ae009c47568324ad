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

    const ICallEntry s_ComponentICalls[] = {
        NORVO_ICALL("NorvoEngine.Component::get_transform", Component_Get_Custom_PropTransform),
        NORVO_ICALL_OF("NorvoEngine.Component::get_gameObject", Get<&Norvo::Component::GetGameObjectPtr>),
        NORVO_ICALL("NorvoEngine.Component::GetComponentFastPath", Component_CUSTOM_GetComponentFastPath),
        NORVO_ICALL("NorvoEngine.Component::GetComponent", Component_CUSTOM_GetComponent),
        NORVO_ICALL("NorvoEngine.Component::GetComponentsForListInternal",
                    Component_CUSTOM_GetComponentsForListInternal),
        NORVO_ICALL("NorvoEngine.Component::CompareTag", Component_CUSTOM_CompareTag),
        NORVO_ICALL("NorvoEngine.Component::SendMessageUpwards", Component_CUSTOM_SendMessageUpwards),
        NORVO_ICALL("NorvoEngine.Component::SendMessage", Component_CUSTOM_SendMessage),
        NORVO_ICALL("NorvoEngine.Component::BroadcastMessage", Component_CUSTOM_BroadcastMessage),
    };
}

void ExportNorvoEngineComponentBindings()
{
    RegisterICalls(s_ComponentICalls);
}
