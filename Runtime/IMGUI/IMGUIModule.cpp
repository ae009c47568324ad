/*
 * Connects the engine's module interface to the GUI manager, the developer console and the
 * script-side GUI classes. The manager, the console and the script classes may each be absent, and
 * the calls then do nothing or return a neutral answer. The longest path is MonoBehaviourDoGUI,
 * which opens the clip and GUI state, calls the script's begin method, OnGUI and end method, and
 * closes the state again on both the normal and the exception path.
 */
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/IMGUI/DeveloperConsole.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

bool IMGUIModule::MonoBehaviourDoGUI(int display, ObjectGUIState& objectState, int layoutType, int skinMode,
                                     const ScriptingMethodMono& method, const PPtr<MonoBehaviour>& behaviour)
{
    // The leading :: picks the free function; without it the member would call itself.
    return ::MonoBehaviourDoGUI(display, objectState, layoutType, skinMode, method, behaviour);
}

void IMGUIModule::AddGUIScript(ListNode<MonoBehaviour>& node)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddGUIScript(node);
}

MonoClass* IMGUIModule::GetGUIStyleScriptingClass()
{
    const IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    return classes != nullptr ? classes->guiStyle : nullptr;
}

void IMGUIModule::ClearDeveloperConsole()
{
    if (DeveloperConsole* console = GetDeveloperConsolePtr())
        console->Clear();
}

void IMGUIModule::SetDeveloperConsoleVisible(bool visible)
{
    if (DeveloperConsole* console = GetDeveloperConsolePtr())
        console->SetOpen(visible);
}

bool IMGUIModule::IsDeveloperConsoleVisible()
{
    DeveloperConsole* console = GetDeveloperConsolePtr();
    return console != nullptr && console->IsVisible();
}

int IMGUIModule::QueryGUIDisplayTarget(MonoClass* klass)
{
    const IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    // 1 is the answer whenever the script side cannot be asked, and also when it throws or returns
    // -1 below.
    if (klass == nullptr || classes == nullptr || classes->getGUITargetAttrValue.IsNull())
        return 1;
    ScriptingInvocation invocation(classes->getGUITargetAttrValue);
    invocation.arguments.AddObject(reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass))));
    invocation.arguments.AddString("OnGUI");
    MonoException* exception = nullptr;
    const int mask = invocation.Invoke<int>(&exception, false);
    return exception != nullptr || mask == -1 ? 1 : mask;
}

bool MonoBehaviourDoGUI(int display, ObjectGUIState& objectState, int layoutType, int skinMode,
                        const ScriptingMethodMono& method, const PPtr<MonoBehaviour>& behaviourReference)
{
    MonoBehaviour* behaviour = behaviourReference;
    const IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    // These checks come before any state is opened, so the early returns have nothing to unwind.
    if (behaviour == nullptr || classes == nullptr || method.IsNull())
        return false;
    MonoObject* instance = behaviour->GetInstance();
    // Copied before the script runs, so that logging an exception afterwards does not have to
    // touch the behaviour, which its own script may have destroyed.
    const int instanceID = behaviour->GetInstanceID();
    if (instance == nullptr)
        return false;

    GUIState& state = GetSpecificGUIState(display);
    // The clip state opens first and the object's GUI state second; the normal end closes them in
    // reverse.
    state.m_CanvasGUIState.BeginOnGUI(state.GetCurrentEvent());
    state.BeginOnGUI(objectState);

    if (!classes->beginGUI.IsNull())
    {
        ScriptingInvocation begin(classes->beginGUI);
        begin.arguments.AddInt(skinMode);
        begin.arguments.AddInt(instanceID);
        begin.arguments.AddInt(layoutType);
        MonoException* ignored = nullptr;
        begin.Invoke(&ignored);
    }

    ScriptingInvocationNoArgs onGUI(instance, method);
    // Logging waits until endGUIFromException has had its say, since an exception it accepts is an
    // ordinary way to leave OnGUI and must not show up as an error.
    onGUI.logExceptions = false;
    onGUI.errorContextInstanceID = instanceID;
    MonoException* exception = nullptr;
    onGUI.Invoke(&exception);

    // The script may have re-entered the GUI for another display; use ours.
    GUIState& after = GetSpecificGUIState(display);
    if (exception == nullptr)
    {
        if (!classes->endGUI.IsNull())
        {
            ScriptingInvocation end(classes->endGUI);
            end.arguments.AddInt(layoutType);
            MonoException* ignored = nullptr;
            end.Invoke(&ignored);
        }
        after.EndOnGUI();
        after.m_CanvasGUIState.EndOnGUI(after.GetCurrentEvent());
        return after.GetCurrentEvent().type == InputEvent::kUsed;
    }

    bool accepted = false;
    if (!classes->endGUIFromException.IsNull())
    {
        ScriptingInvocation end(classes->endGUIFromException);
        end.arguments.AddObject(reinterpret_cast<MonoObject*>(exception));
        MonoException* failed = nullptr;
        accepted = end.Invoke<bool>(&failed, false);
        // If the handler itself throws, its result means nothing, so the script's exception counts
        // as not accepted and is logged.
        if (failed != nullptr)
            accepted = false;
    }
    // OnGUI may have thrown between pushing a clip and popping it, so the clip state is closed
    // through its exception path. Both states are closed before the outcome is looked at, accepted
    // or not.
    after.m_CanvasGUIState.EndThroughException();
    after.EndOnGUI();
    if (!accepted)
    {
        Scripting::LogException(exception, instanceID, std::string());
        // A real script error reports the event as not used, even if the script had used it before
        // throwing.
        return false;
    }
    return after.GetCurrentEvent().type == InputEvent::kUsed;
}
