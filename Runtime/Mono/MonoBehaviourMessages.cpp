// Engine messages, calls by name and the per-frame engine callbacks of
// script components.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/DeviceEventNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <string>

using namespace ScriptingMethodFiltering;

namespace
{
    // An option bit of the message identifier. A message without it is delivered to disabled
    // behaviours too.
    const int kSkippedWhenDisabled = 4;

    // Message methods sit in the method table from kMessageSlotBase on, indexed by message ID. A
    // negative ID is turned away, as it would reach a slot outside that range.
    bool HasMessageSlot(const MonoBehaviour& behaviour, int messageID)
    {
        return behaviour.GetMethods() != nullptr && messageID >= 0 && behaviour.HasMethod(kMessageSlotBase + messageID);
    }

    std::string TypeName(MonoType* type)
    {
        MonoClass* klass = scripting_class_from_type(type);
        return klass != nullptr ? scripting_class_get_name(klass) : std::string();
    }
}

// Asks only whether an instance and a method for the message exist. HandleNotifications also
// checks whether the behaviour should run and is enabled, so true here does not promise a call.
bool MonoBehaviour::CanHandleNotifications(void* receiver, int messageID, MessageData&)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && HasMessageSlot(behaviour, messageID);
}

// Delivers one engine message to the script method in its slot: checks the behaviour, turns the
// message data into a managed argument, makes the call and starts a coroutine if the handler
// returned an enumerator. The receiver must be stored as a MonoBehaviour pointer, since the cast
// from void* adjusts nothing.
void MonoBehaviour::HandleNotifications(void* receiver, int messageID, MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    if (!behaviour.ShouldRunBehaviour() || behaviour.GetInstance() == nullptr || !HasMessageSlot(behaviour, messageID))
        return;
    if (!behaviour.GetEnabled() &&
        Norvo::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(messageID).HasOption(kSkippedWhenDisabled))
        return;

    // Refers into the behaviour's table instead of copying, so after the call it may be read only
    // once the behaviour is known to be alive.
    const ScriptingMethodMono& method = behaviour.GetMethods()[kMessageSlotBase + messageID];
    ScriptingInvocation invocation(behaviour.GetInstance(), method);
    invocation.logExceptions = true;
    invocation.errorContextInstanceID = behaviour.GetInstanceID();
    switch (data.type)
    {
        // Type 0 is a message without data, so no argument is added.
        case 0:
            break;
        case kMessageParamInt:
            invocation.arguments.AddInt(data.GetData<int>());
            break;
        case kMessageParamBool:
            invocation.arguments.AddBoolean(data.GetData<bool>());
            break;
        case kMessageParamFloat:
            invocation.arguments.AddFloat(data.GetData<float>());
            break;
        case kMessageParamScriptObject:
            invocation.arguments.AddObject(data.scriptObject);
            break;
        case kMessageParamCollision:
        {
            // The physics module builds the script record for the receiving side.
            IPhysics* physics = GetIPhysics();
            invocation.arguments.AddObject(physics != nullptr ? physics->ConvertContactToMono(data.GetData<Collision*>()) : nullptr);
            break;
        }
        case kMessageParamCollision2D:
        {
            // The 2D module builds the record for the receiving side; without it a handler gets null.
            IPhysics2D* physics2D = GetIPhysics2D();
            invocation.arguments.AddObject(physics2D != nullptr ? physics2D->ConvertCollision2DToScripting(data.GetData<Collision2D*>())
                                                                : nullptr);
            break;
        }
        // Every type without its own case is read as an Object pointer. A new kind of message data
        // that is not an Object needs a case above, or its bits would be taken for an address.
        default:
            invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(data.GetData<Object*>()));
            break;
    }

    // A script object arrives with whatever class the sender gave it, so it is compared with the
    // handler's declared parameter, and a mismatch is logged and the message dropped. A null
    // object or a handler without parameters needs no such comparison.
    if (data.type == kMessageParamScriptObject && data.scriptObject != nullptr && scripting_method_get_argument_count(method) > 0)
    {
        MonoType* parameterType = scripting_method_get_nth_argumenttype(method, 0);
        MonoClass* parameterClass = scripting_class_from_type(parameterType);
        MonoClass* objectClass = scripting_object_get_class(data.scriptObject);
        if (parameterClass != nullptr && !scripting_class_is_subclass_of(objectClass, parameterClass))
        {
            ErrorStringObject(Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                     scripting_method_get_name(method), TypeName(parameterType).c_str(),
                                     scripting_class_get_name(objectClass))
                                  .c_str(),
                              &behaviour);
            return;
        }
    }
    // Has to come after the switch, since it works on the arguments gathered there.
    invocation.AdjustArgumentsToMatchMethod();
    const int instanceID = behaviour.GetInstanceID();
    MonoObject* result = invocation.InvokeChecked();
    // The handler may have destroyed its behaviour.
    if (Object::IDToPointer(instanceID) == &behaviour)
        behaviour.HandleCoroutineReturnValue(method, result);
}

// Builds a bit mask of the engine messages this script handles. Messages absent from the table add
// nothing, even if the script has a method for them.
int MonoBehaviour::CalculateSupportedMessages()
{
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return 0;
    struct Bit
    {
        const MessageIdentifier* message;
        int bit;
    };
    // Several messages may share a bit, which then means that at least one of them is handled. A
    // script with kEnterContact and kExitContact gives 0x2; one with kEnterContact and kAnimatorIK
    // gives 0x2 | 0x80 = 0x82.
    const Bit bits[] = {
        {&kStayContact, 0x1},      {&kEnterContact, 0x2},      {&kExitContact, 0x2},       {&kOnWillRenderObject, 0x10},
        {&kAnimatorMove, 0x40},    {&kAnimatorIK, 0x80},       {&kCollisionEnter2D, 0x100}, {&kCollisionExit2D, 0x100},
        {&kCollisionStay2D, 0x100}, {&kStayTrigger, 0x200},
    };
    int mask = 0;
    for (const Bit& entry : bits)
    {
        if (HasMessageSlot(*this, entry.message->messageID))
            mask |= entry.bit;
    }
    return mask;
}

// Without a managed instance no name is found, so StartCoroutine reports its error instead of
// calling on a null object.
ScriptingMethodMono MonoBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr)
        return ScriptingMethodMono::Null;
    return Scripting::GetMethodWithSearchOptions(GetClass(), name, kFilterInstanceOnly);
}

// Calls at once, without the running and enabled checks that HandleNotifications makes. The result
// says whether the method finished without an exception.
bool MonoBehaviour::CallMethodInactive(const ScriptingMethodMono& method)
{
    MonoObject* instance = GetInstance();
    ScriptingInvocation invocation(instance, method);
    invocation.logExceptions = true;
    invocation.errorContextInstanceID = Scripting::GetInstanceIDFromScriptingWrapper(instance);
    invocation.AdjustArgumentsToMatchMethod();
    invocation.InvokeChecked();
    // Reads the local invocation, not the behaviour, so the answer holds even if the script
    // destroyed its own object.
    return invocation.lastException == nullptr;
}

// Here true means that the method was found and called, even if it threw; the overload taking a
// method reports the exception instead.
bool MonoBehaviour::CallMethodInactive(const char* name)
{
    ScriptingMethodMono method = Scripting::GetMethodWithSearchOptions(GetClass(), name, kFilterNoParameters);
    if (method.IsNull())
        return false;
    CallMethodInactive(method);
    return true;
}

// With constinit both slots are ready before any dynamic initialiser runs, so a library may
// install its hook during start-up without a later construction wiping it.
constinit HookSlot<MonoBehaviourImageFilterHooks> gMonoBehaviourImageFilterHooks;
constinit HookSlot<MonoBehaviourRenderObjectAdder> gMonoBehaviourRenderObjectHook;

// Runs one script image filter between a profiler marker and a device event. The component must be
// null or a MonoBehaviour, because the cast is unchecked.
void MonoBehaviour::RenderImageFilter(Object* component, Object* source, Object* destination)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
    if (behaviour == nullptr || !behaviour->ShouldRunBehaviour() || behaviour->GetInstance() == nullptr)
        return;
    // CallStartIfDue comes first, and its false ends the test before the destroyed behaviour is
    // touched. The instance and the method are checked afterwards because Start runs script code
    // that can change them.
    if (!behaviour->CallStartIfDue() || !behaviour->IsInstanceValid() || !behaviour->HasMethod(kRenderImageFilter))
        return;
    // The filter's time shows under its script's name in the profiler and in
    // the device's capture.
    const std::string className = behaviour->GetScriptClassName();
    ProfilerInformation* marker = profiler_get_info_for_name(className.c_str(), kGroupScripts);
    // Each begin depends on the same local pointer as its end below, which keeps the pairs
    // balanced when the profiler or the device is absent.
    if (marker != nullptr)
        profiler_begin_object(marker, behaviour);
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
        device->BeginProfileEvent(LastingDeviceEventName(className));

    ScriptingInvocation invocation(behaviour->GetInstance(), behaviour->m_Methods[kRenderImageFilter]);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source));
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(destination));
    invocation.logExceptions = true;
    invocation.errorContextInstanceID = behaviour->GetInstanceID();
    invocation.InvokeChecked();

    // Closed in the reverse order of opening, and through locals alone, as the filter may have
    // destroyed its behaviour.
    if (device != nullptr)
        device->EndProfileEvent();
    if (marker != nullptr)
        profiler_end();
}

void MonoBehaviour::InvokeOnRenderObject()
{
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return;
    // The order is needed: a false from CallStartIfDue must stop the reads of this object that
    // follow. Whether the game object is active is asked after Start, which may have switched it
    // off.
    if (CallStartIfDue() && HasMethod(kRenderObject) && IsInstanceValid() && IsGameObjectActiveHere())
        CallMethodPlain(kRenderObject);
}

bool MonoBehaviour::HaveAudioCallback() const
{
    return HasMethod(kAudioFilterRead);
}

// The audio module creates, bypasses and deletes the filter; its mixer
// thread attaches to the runtime before it runs a script filter. With no
// audio module there is no filter at all.
void* MonoBehaviour::GetOrCreateDSP()
{
    // The callback and active tests guard only the first creation. A filter that already exists is
    // still used while its game object is inactive.
    if (m_AudioCustomFilter == nullptr && (!HaveAudioCallback() || !IsGameObjectActiveHere()))
        return nullptr;
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
    // A failed creation leaves the member null, so the next call tries again.
    return m_AudioCustomFilter != nullptr ? audio->GetOrCreateDSPFromCustomFilter(m_AudioCustomFilter) : nullptr;
}

// Looks up the DSP without creating a filter, so it gives null until GetOrCreateDSP has made one.
void* MonoBehaviour::GetDSP() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetDSPFromAudioCustomFilter(m_AudioCustomFilter)
                                                               : nullptr;
}

void MonoBehaviour::SetByPassOnDSP(bool bypass)
{
    // Setting the bypass may itself create the filter. For a script without the audio callback
    // this gives null and the request is dropped.
    void* dsp = GetOrCreateDSP();
    IAudio* audio = GetIAudio();
    if (dsp != nullptr && audio != nullptr)
        audio->SetBypassOnDSP(static_cast<audiokit::DSP*>(dsp), bypass);
}
