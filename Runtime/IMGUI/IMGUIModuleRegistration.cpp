// The immediate-mode GUI's entries in the module lists: start-up creates the
// interface and the manager with the eight display states; clean-up undoes
// it in reverse.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/DeveloperConsole.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
    IMGUIModule* gIMGUIModule = nullptr;

    ObjectGUIState* CreateObjectGUIState() { return NORVO_NEW(ObjectGUIState, kMemEditorGui)(); }
    void DestroyObjectGUIState(ObjectGUIState* state) { NORVO_DELETE(state, kMemEditorGui); }

    void MakeMasterEventCurrent(int display)
    {
        const IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
        if (classes == nullptr || classes->makeMasterEventCurrent.IsNull())
            return;
        ScriptingInvocation invocation(classes->makeMasterEventCurrent);
        invocation.arguments.AddInt(display);
        MonoException* ignored = nullptr;
        invocation.Invoke(&ignored);
    }

    void SetMouseMoved()
    {
        const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
        if (core == nullptr || core->sendMouseEvents_SetMouseMoved.IsNull())
            return;
        ScriptingInvocationNoArgs invocation(core->sendMouseEvents_SetMouseMoved);
        MonoException* ignored = nullptr;
        invocation.Invoke(&ignored);
    }

    // The console takes part in every dispatch after the behaviours.
    bool ConsoleDoGUI(int, int, int, int)
    {
        DeveloperConsole* console = GetDeveloperConsolePtr();
        return console != nullptr && console->DoGUI();
    }

    ObjectGUIState* ConsoleObjectGUIState(int)
    {
        DeveloperConsole* console = GetDeveloperConsolePtr();
        return console != nullptr ? &console->GetObjectGUIState() : nullptr;
    }

    bool IsConsoleVisible()
    {
        DeveloperConsole* console = GetDeveloperConsolePtr();
        return console != nullptr && console->IsVisible();
    }

    int GetAuthorizationDialogID()
    {
        Norvo::Component* dialog = GetUserAuthorizationManager().GetAuthorizationDialog();
        return dialog != nullptr ? dialog->GetInstanceID() : 0;
    }
}

void RegisterModuleClasses_IMGUI(ClassRegistrationContext&) {}


void InitializeModule_IMGUI()
{
    if (gIMGUIModule != nullptr)
        return;
    gIMGUIModule = NORVO_NEW(IMGUIModule, kMemEditorGui)();
    SetIIMGUI(gIMGUIModule);
    MonoBehaviourGUIStateHooks stateHooks;
    stateHooks.create = &CreateObjectGUIState;
    stateHooks.destroy = &DestroyObjectGUIState;
    gMonoBehaviourGUIStateHooks.Install(stateHooks);
    gMakeMasterEventCurrentHook.Install(&MakeMasterEventCurrent);
    GetGUIManagerScriptHooks().setMouseMoved = &SetMouseMoved;
    GetGUIManagerScriptHooks().getAuthorizationDialog = &GetAuthorizationDialogID;
    IMGUI::InstallGUIWindowHooks();
    GUIManager::InitGUIManager();
    if (GUIManager* manager = GetGUIManagerPtr())
    {
        GUIManager::GUIObjectWrapper console;
        console.doGUI = &ConsoleDoGUI;
        console.getObjectGUIState = &ConsoleObjectGUIState;
        manager->SetConsoleParticipant(&console, &IsConsoleVisible);
    }
}

void CleanupModule_IMGUI()
{
    GUIManager::CleanupGUIManager();
    IMGUI::GetGUIWindowHooks() = IMGUI::GUIWindowHooks();
    CleanupIMGUIScriptingClasses();
    gMakeMasterEventCurrentHook.Install(nullptr);
    GetGUIManagerScriptHooks() = GUIManagerScriptHooks();
    if (gIMGUIModule != nullptr)
        NORVO_DELETE(gIMGUIModule, kMemEditorGui);
    SetIIMGUI(nullptr);
}
