#pragma once
// The interface through which the engine core reaches the immediate-mode GUI
// module. Null while the module is absent; callers skip it then.
typedef struct _MonoClass MonoClass;
class MonoBehaviour;
struct ObjectGUIState;
struct ScriptingMethodMono;
template<class T> class PPtr;
template<typename T> class ListNode;

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // One OnGUI call of the behaviour for the display; true when the event
    // ended up used.
    virtual bool MonoBehaviourDoGUI(int, ObjectGUIState&, int, int, const ScriptingMethodMono&, const PPtr<MonoBehaviour>&)
    {
        return false;
    }
    // Appends the behaviour's node to the GUI script users.
    virtual void AddGUIScript(ListNode<MonoBehaviour>&) {}
    // The managed GUIStyle class, whose fields script serialization stores
    // as native styles.
    virtual MonoClass* GetGUIStyleScriptingClass() { return nullptr; }
    // The developer console, when the module has one.
    virtual void ClearDeveloperConsole() {}
    virtual void SetDeveloperConsoleVisible(bool) {}
    virtual bool IsDeveloperConsoleVisible() { return false; }
    // The mask of displays (bit n for display n) whose events the script
    // class's OnGUI receives.
    virtual int QueryGUIDisplayTarget(MonoClass*) { return 1; }
};

IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* instance);
