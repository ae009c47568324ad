#pragma once
// The interface through which the engine core reaches the immediate-mode GUI module.
// Null while the module is absent; callers skip it then.
typedef struct _MonoClass MonoClass;

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // The managed GUIStyle class, whose fields script serialization stores
    // as native styles.
    virtual MonoClass* GetGUIStyleScriptingClass() { return nullptr; }
    // The developer console, when the module has one.
    virtual void ClearDeveloperConsole() {}
    virtual void SetDeveloperConsoleVisible(bool) {}
    virtual bool IsDeveloperConsoleVisible() { return false; }
    // Nothing else: nothing in the engine implements it.
};

IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* instance);
