#pragma once
// The immediate-mode GUI's side of the engine's module interface.
#include "Runtime/Interfaces/IIMGUI.h"

class IMGUIModule : public IIMGUI
{
public:
    bool MonoBehaviourDoGUI(int display, ObjectGUIState& objectState, int layoutType, int skinMode,
                            const ScriptingMethodMono& method, const PPtr<MonoBehaviour>& behaviour) override;
    void AddGUIScript(ListNode<MonoBehaviour>& node) override;
    MonoClass* GetGUIStyleScriptingClass() override;
    void ClearDeveloperConsole() override;
    void SetDeveloperConsoleVisible(bool visible) override;
    bool IsDeveloperConsoleVisible() override;
    int QueryGUIDisplayTarget(MonoClass* klass) override;
};

// Runs one OnGUI call: clip and GUI state around the script, a script
// exception turned into a clean end. True when the event ended up used.
bool MonoBehaviourDoGUI(int display, ObjectGUIState& objectState, int layoutType, int skinMode,
                        const ScriptingMethodMono& method, const PPtr<MonoBehaviour>& behaviour);
