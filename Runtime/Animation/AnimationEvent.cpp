#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include <mono/metadata/object.h>
#include <string>

namespace
{
const int kAnimationEventScriptClassID = 114;

// Restores the previous setting after a handler ran.
class AnimationEventDestructionGuard
{
public:
    AnimationEventDestructionGuard() : m_Previous(GetDisableImmediateDestruction()) { SetDisableImmediateDestruction(true); }
    ~AnimationEventDestructionGuard() { SetDisableImmediateDestruction(m_Previous); }

private:
    bool m_Previous;
};

void SetAnimationEventField(MonoObject* object, MonoClass* klass, const char* name, void* value)
{
    if (MonoClassField* field = scripting_class_get_field_from_name(klass, name))
        mono_field_set_value(object, field, value);
}

// Fills the invocation's one argument from the event; false for a signature
// the event cannot serve.
bool AddAnimationEventArgument(ScriptingInvocation& invocation, const ScriptingMethodMono& method, const AnimationEvent& event)
{
    const int count = scripting_method_get_argument_count(method);
    if (count == 0)
        return true;
    if (count != 1)
        return false;
    MonoClass* parameter = scripting_class_from_type(scripting_method_get_nth_argumenttype(method, 0));
    if (parameter == nullptr)
        return false;
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    if (parameter == common.singleClass)
        invocation.arguments.AddFloat(event.floatParameter);
    else if (parameter == common.int32Class)
        invocation.arguments.AddInt(event.intParameter);
    else if (parameter == common.stringClass)
        invocation.arguments.AddString(event.data.c_str());
    else if (MonoClass* eventClass = GetAnimationScriptingClasses().animationEvent; eventClass != nullptr && parameter == eventClass)
        invocation.arguments.AddObject(AnimationEventToMono(event));
    else if (scripting_class_is_enum(parameter))
        invocation.arguments.AddInt(event.intParameter);
    else
    {
        const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
        if (core == nullptr || core->object == nullptr || !scripting_class_is_subclass_of(parameter, core->object))
            return false;
        MonoObject* target = Scripting::GetScriptingWrapperForInstanceID(event.objectReferenceParameter.GetInstanceID());
        if (target != nullptr && !scripting_class_is_subclass_of(scripting_object_get_class(target), parameter))
            return false;
        invocation.arguments.AddObject(target);
    }
    return true;
}

template<class T>
T GetAnimationEventField(MonoObject* object, MonoClass* klass, const char* name)
{
    T value = T();
    if (MonoClassField* field = scripting_class_get_field_from_name(klass, name))
        mono_field_get_value(object, field, &value);
    return value;
}
} // namespace

constinit HookSlot<AnimationStateScriptObjectHook> gAnimationStateScriptObjectHook;

MonoObject* AnimationEventToMono(const AnimationEvent& event)
{
    MonoClass* klass = GetAnimationScriptingClasses().animationEvent;
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = scripting_object_new(klass);
    if (object == nullptr)
        return nullptr;
    float time = event.time;
    float floatParameter = event.floatParameter;
    int intParameter = event.intParameter;
    int messageOptions = event.messageOptions;
    int source = event.m_StateSender != nullptr ? 1 : (event.m_AnimatorClipInfo != nullptr ? 2 : 0);
    SetAnimationEventField(object, klass, "m_Time", &time);
    SetAnimationEventField(object, klass, "m_FunctionName", scripting_string_new(event.functionName.c_str()));
    SetAnimationEventField(object, klass, "m_StringParameter", scripting_string_new(event.data.c_str()));
    SetAnimationEventField(object, klass, "m_ObjectReferenceParameter",
                           Scripting::GetScriptingWrapperForInstanceID(event.objectReferenceParameter.GetInstanceID()));
    SetAnimationEventField(object, klass, "m_FloatParameter", &floatParameter);
    SetAnimationEventField(object, klass, "m_IntParameter", &intParameter);
    SetAnimationEventField(object, klass, "m_MessageOptions", &messageOptions);
    SetAnimationEventField(object, klass, "m_Source", &source);
    if (event.m_StateSender != nullptr)
        if (const AnimationStateScriptObjectHook stateObject = gAnimationStateScriptObjectHook.Get())
            SetAnimationEventField(object, klass, "m_StateSender", stateObject(event.m_StateSender));
    // Value-type fields take their bytes as they are.
    if (event.m_AnimatorStateInfo != nullptr)
        SetAnimationEventField(object, klass, "m_AnimatorStateInfo", event.m_AnimatorStateInfo);
    if (event.m_AnimatorClipInfo != nullptr)
    {
        MonoAnimatorClipInfo clipInfo;
        AnimatorClipInfoToMono(*event.m_AnimatorClipInfo, clipInfo);
        SetAnimationEventField(object, klass, "m_AnimatorClipInfo", &clipInfo);
    }
    return object;
}

void AnimationEventFromMono(MonoObject* object, AnimationEvent& event)
{
    MonoClass* klass = object != nullptr ? scripting_object_get_class(object) : nullptr;
    if (klass == nullptr)
        return;
    event.time = GetAnimationEventField<float>(object, klass, "m_Time");
    MonoString* name = GetAnimationEventField<MonoString*>(object, klass, "m_FunctionName");
    event.functionName = name != nullptr ? scripting_cpp_string_for(name).c_str() : "";
    MonoString* data = GetAnimationEventField<MonoString*>(object, klass, "m_StringParameter");
    event.data = data != nullptr ? scripting_cpp_string_for(data).c_str() : "";
    MonoObject* reference = GetAnimationEventField<MonoObject*>(object, klass, "m_ObjectReferenceParameter");
    Object* native = reference != nullptr ? static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(reference)) : nullptr;
    event.objectReferenceParameter = PPtr<Object>(native != nullptr ? native->GetInstanceID() : 0);
    event.floatParameter = GetAnimationEventField<float>(object, klass, "m_FloatParameter");
    event.intParameter = GetAnimationEventField<int>(object, klass, "m_IntParameter");
    event.messageOptions = GetAnimationEventField<int>(object, klass, "m_MessageOptions");
}

bool FireEvent(AnimationEvent& event, Norvo::Component& owner, AnimationState* state, AnimatorStateInfo* stateInfo,
               AnimatorClipInfo* clipInfo)
{
    Norvo::GameObject* gameObject = owner.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // Components a handler adds are visited too: the count is read again each time.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) != kAnimationEventScriptClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject->GetComponentPtrAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        const ScriptingMethodMono method = behaviour->FindMethod(event.functionName.c_str());
        if (method.IsNull())
            continue;

        event.m_StateSender = state;
        event.m_AnimatorStateInfo = stateInfo;
        event.m_AnimatorClipInfo = clipInfo;
        ScriptingInvocation invocation(behaviour->GetInstance(), method);
        invocation.logExceptions = true;
        invocation.errorContextInstanceID = behaviour->GetInstanceID();
        if (!AddAnimationEventArgument(invocation, method, event))
        {
            std::string text = "Failed to call AnimationEvent ";
            text += scripting_method_get_name(method);
            text += " of class ";
            text += behaviour->GetScriptClassName();
            text += ".\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, "
                    "int, enum, Object and AnimationEvent.";
            ErrorStringObject(text.c_str(), behaviour);
        }
        else
        {
            const int instanceID = behaviour->GetInstanceID();
            MonoObject* result = nullptr;
            {
                AnimationEventDestructionGuard guard;
                result = invocation.InvokeChecked();
            }
            if (Object::IDToPointer(instanceID) == behaviour && result != nullptr)
                behaviour->HandleCoroutineReturnValue(method, result);
        }
        event.m_StateSender = nullptr;
        event.m_AnimatorStateInfo = nullptr;
        event.m_AnimatorClipInfo = nullptr;
    }
    return true;
}
