// The immediate-mode GUI's entries in the module lists: start-up creates the
// interface and the manager with the eight display states; clean-up undoes
// it in reverse.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/DeveloperConsole.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
    IMGUIModule* gIMGUIModule = nullptr;

    ObjectGUIState* CreateObjectGUIState() { return NORVO_NEW(ObjectGUIState, kMemEditorGui)(); }
    void DestroyObjectGUIState(ObjectGUIState* state) { NORVO_DELETE(state, kMemEditorGui); }

    // A release game's players are no developers: its errors go to the log only.
    bool IsDevelopmentGame()
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        return settings == nullptr || settings->isDebugBuild;
    }

    // The console takes part in every dispatch after the behaviours.
    bool ConsoleDoGUI(int, int, int, int)
    {
        DeveloperConsole* console = GetDeveloperConsolePtr();
        return console != nullptr && IsDevelopmentGame() && console->DoGUI();
    }

    ObjectGUIState* ConsoleObjectGUIState(int)
    {
        DeveloperConsole* console = GetDeveloperConsolePtr();
        return console != nullptr ? &console->GetObjectGUIState() : nullptr;
    }

    bool IsConsoleVisible()
    {
        DeveloperConsole* console = GetDeveloperConsolePtr();
        return console != nullptr && IsDevelopmentGame() && console->IsVisible();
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
    CleanupIMGUIScriptingClasses();
    if (gIMGUIModule != nullptr)
        NORVO_DELETE(gIMGUIModule, kMemEditorGui);
    SetIIMGUI(nullptr);
}
