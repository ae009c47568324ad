#pragma once
// The per-display context of all GUI code: the current event, colours, the
// enabled flag, keyboard focus, named controls, the clip stack and the
// tooltips, plus the eternal state every display shares (control-ID
// counter, hot control). The display being handled is the top of a display
// index stack.
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/InputEvent.h"
#include <string>
#include <vector>

class UTF16String;
struct ObjectGUIState;
class IDList;

namespace IMGUI
{
    class NamedKeyControlList;
    struct NamedControl;
    class GUIWindowState;
}

enum { kGUIDisplayCount = 8, kGUIDisplayIndexStackSize = 128 };

struct EternalGUIState
{
    int m_NextControlID = 1;
    int m_HotControl = 0;
    bool m_AllowHover = true;

    int GetNextUniqueID() { return m_NextControlID++; }
};

struct MultiFrameGUIState
{
    MultiFrameGUIState() = default;
    ~MultiFrameGUIState();
    MultiFrameGUIState(const MultiFrameGUIState&) = delete;
    MultiFrameGUIState& operator=(const MultiFrameGUIState&) = delete;

    void AddNamedControl(const std::string& name, int id, int windowID);
    // Null when nothing has the name.
    const IMGUI::NamedControl* GetControlNamed(const std::string& name) const;
    void ClearNamedControls();
    // Keyboard control 0; windows and named controls deleted.
    void Reset();

    int m_KeyboardControl = 0;
    IMGUI::NamedKeyControlList* m_NamedKeyControlList = nullptr;
    IMGUI::GUIWindowState* m_Windows = nullptr;
};

struct OnGUIState
{
    OnGUIState() = default;
    ~OnGUIState();
    OnGUIState(const OnGUIState&) = delete;
    OnGUIState& operator=(const OnGUIState&) = delete;

    void BeginOnGUI();
    void EndOnGUI();
    void SetNameOfNextKeyboardControl(const std::string& name);
    void ClearNameOfNextKeyboardControl();
    void SetMouseTooltip(const UTF16String& tooltip);
    void SetKeyTooltip(const UTF16String& tooltip);

    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf m_BackgroundColor = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf m_ContentColor = ColorRGBAf(1, 1, 1, 1);
    int m_Enabled = 1;
    int m_Changed = 0;
    int m_Depth = 0;
    int m_ShowKeyboardControl = 1;
    std::string* m_NameOfNextKeyboardControl = nullptr;
    UTF16String* m_MouseTooltip = nullptr;
    UTF16String* m_KeyTooltip = nullptr;
};

class GUIState
{
public:
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    void BeginFrame(float pixelsPerPoint) { m_PixelsPerPoint = pixelsPerPoint; }
    void EndFrame() { m_PixelsPerPoint = 1.0F; }
    // Makes the scripts' master event of the display current, then copies
    // the event into the current event.
    void SetEvent(const InputEvent& event);
    // Installs an event the scripts own; the owned one is freed.
    void Internal_SetManagedEvent(InputEvent* event);
    // The scripts free that event: the state keeps a copy of its own.
    void ReleaseManagedEvent(const InputEvent* event);

    void BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    int GetControlID(int hint, int focus);
    int GetControlID(int hint, int focus, const Rectf& rect);

    int GetIDOfNamedControl(const std::string& name) const;
    std::string GetNameOfFocusedControl() const;
    void FocusKeyboardControl(const std::string& name);
    void CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward);
    int GetNextKeyboardControlID(const std::vector<IDList*>& lists, bool forward) const;

    // A new state holding everything of display d's; PopAndDelete moves it back.
    static GUIState* GetPushState(int display);
    static void PopAndDelete(GUIState* pushed);
    void MoveAllDataTo(GUIState& destination, bool saveEvent);

    InputEvent& GetCurrentEvent() { return *m_CurrentEvent; }
    const InputEvent& GetCurrentEvent() const { return *m_CurrentEvent; }
    bool OwnsCurrentEvent() const { return m_OwnsEvent; }
    EternalGUIState& GetEternal() { return *m_EternalGUIState; }
    const EternalGUIState& GetEternal() const { return *m_EternalGUIState; }

    MultiFrameGUIState m_MultiFrameGUIState;
    OnGUIState m_OnGUIState;
    IDList* m_ObjectGUIState = nullptr;
    GUIClipState m_CanvasGUIState;
    int m_MouseUsed = 0;
    EternalGUIState* m_EternalGUIState = nullptr;
    InputEvent* m_CurrentEvent = nullptr;
    bool m_OwnsEvent = false;
    InputEvent m_BackupEvent;
    int m_OnGUIDepth = 0;
    float m_PixelsPerPoint = 1.0F;
    int m_DisplayIndex = 0;
};

void InitGUIState(int display);
void CleanupGUIState(int display);
void CleanupGlobalGUIState();
EternalGUIState* GetEternalGUIState();
bool HasGUIState(int display);
// Every display state still showing a script-owned event takes its own copy.
void ReleaseManagedGUIEvent(const InputEvent* event);

// Pushes beyond the stack's 128 entries are refused (logged); false then,
// and the caller must not pop.
bool GUIStatePushDisplayIndex(int display);
int GUIStatePopDisplayIndex();
int GetGUIStateCurrentDisplayIndex();
GUIState& GetGUIState();
// The display index must lie in 0..7.
GUIState& GetSpecificGUIState(int display);

// True for the event types a user makes by acting.
bool IsUserActive(int type);

namespace IMGUI
{
    int GetEventType(const GUIState& state, const InputEvent& event);
    int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int controlID);
}
