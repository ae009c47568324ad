// The calls of NorvoEngine.GUI and NorvoEngine.GUILayoutUtility: each checks
// that it runs on the main thread, then forwards to the current display's
// GUI state, its controls and its windows.
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Platform/Foundation/PreferencesStore.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"

using namespace bindings;

namespace
{
    constexpr char kGUIUnit[] = NORVO_BINDINGS_UNIT("GUI");
    // Pairs a line with the unit name, so a failed check can say where it was raised. The
    // GUILayoutUtility calls go through here too and report the same unit.
    BindingSite GUISite(int line)
    {
        return BindingSite{kGUIUnit, line};
    }
// A macro rather than a function, because __LINE__ must expand at the call that uses it; inside a
// function each report would carry the same line. The member name becomes the start of the
// message, as in "get_changed can only be called from the main thread". Off the main thread this
// logs and raises, so it has to come before any access to GUI state.
#define NORVO_GUI_CALL_CHECK(member) CheckMainThread(member, GUISite(__LINE__))

    // Looks the state up afresh on each use, so a call works on the display that is current at
    // that moment. It takes no arguments because the colour entries of the table below pass its
    // address as a template argument.
    OnGUIState& Current() { return GetGUIState().m_OnGUIState; }

    // An unset tooltip becomes a null managed string, not an empty one.
    MonoString* TooltipString(const UTF16String* tooltip) { return tooltip != nullptr ? tooltip->GetScriptingString() : nullptr; }

    unsigned char GUI_Get_Custom_PropChanged()
    {
        NORVO_GUI_CALL_CHECK("get_changed");
        return ToBool(Current().m_Changed != 0);
    }

    void GUI_Set_Custom_PropChanged(unsigned char value)
    {
        NORVO_GUI_CALL_CHECK("set_changed");
        // Script booleans arrive as a byte. Storing 1 for any nonzero value keeps the field to 0
        // or 1, so a byte of 255 is not kept as 255.
        Current().m_Changed = value != 0 ? 1 : 0;
    }

    unsigned char GUI_Get_Custom_PropEnabled()
    {
        NORVO_GUI_CALL_CHECK("get_enabled");
        return ToBool(Current().m_Enabled != 0);
    }

    // The flag reaches further than the controls: Event.type reads as ignored while the GUI of the
    // event's display is disabled.
    void GUI_Set_Custom_PropEnabled(unsigned char value)
    {
        NORVO_GUI_CALL_CHECK("set_enabled");
        Current().m_Enabled = value != 0 ? 1 : 0;
    }

    int GUI_Get_Custom_PropDepth()
    {
        NORVO_GUI_CALL_CHECK("get_depth");
        return Current().m_Depth;
    }

    void GUI_Set_Custom_PropDepth(int value)
    {
        NORVO_GUI_CALL_CHECK("set_depth");
        // Stored as given, with no clamping; negative depths such as -4 are valid and read back
        // unchanged.
        Current().m_Depth = value;
    }

    MonoString* GUI_CUSTOM_Internal_GetTooltip()
    {
        NORVO_GUI_CALL_CHECK("Internal_GetTooltip");
        const OnGUIState& current = Current();
        // The mouse tooltip wins whenever its pointer is set, whatever its text. With only the
        // keyboard tooltip "key" set the result is "key"; once the mouse tooltip "mouse" is set as
        // well, the result is "mouse".
        return TooltipString(current.m_MouseTooltip != nullptr ? current.m_MouseTooltip : current.m_KeyTooltip);
    }

    void GUI_CUSTOM_Internal_SetTooltip(MonoString* text)
    {
        NORVO_GUI_CALL_CHECK("Internal_SetTooltip");
        // Converted once and given to both slots, so that Internal_GetTooltip and
        // Internal_GetMouseTooltip agree after a script sets the tooltip.
        UTF16String tooltip(text);
        Current().SetMouseTooltip(tooltip);
        Current().SetKeyTooltip(tooltip);
    }

    MonoString* GUI_CUSTOM_Internal_GetMouseTooltip()
    {
        NORVO_GUI_CALL_CHECK("Internal_GetMouseTooltip");
        // Unlike Internal_GetTooltip there is no fallback: with just a keyboard tooltip set, the
        // result is null.
        return TooltipString(Current().m_MouseTooltip);
    }

    void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rectf* position, MonoObject* content, const GUIStyle* style)
    {
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_DoLabel");
        // The style is checked before the content is converted or the control runs, so a null or
        // released style raises with nothing half done. The checked reference is what goes on to
        // the control. The rectangle is dereferenced without a check, so the caller must pass a
        // valid pointer.
        const GUIStyle& checked = GUIStyleOrRaise(style);
        IMGUI::GUILabel(GetGUIState(), *position, MonoGUIContentToTempNative(content), checked);
    }

    unsigned char GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rectf* position, MonoObject* content, const GUIStyle* style)
    {
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_DoButton");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // True comes back from the call that handles the release, not the press: a mouse-down
        // inside the button returns false and uses the event, and the following mouse-up inside
        // returns true.
        return ToBool(IMGUI::GUIButton(GetGUIState(), *position, MonoGUIContentToTempNative(content), checked));
    }

    unsigned char GUI_CUSTOM_INTERNAL_CALL_DoToggle(const Rectf* position, int controlID, unsigned char value, MonoObject* content,
                                                    const GUIStyle* style)
    {
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_DoToggle");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // Here the control ID comes from the script, whereas the label and button calls take none.
        // It moves from second place in the script signature to last place in the native one.
        return ToBool(IMGUI::GUIToggle(GetGUIState(), *position, value != 0, MonoGUIContentToTempNative(content), checked,
                                       controlID));
    }

    void GUI_CUSTOM_SetNextControlName(void* name)
    {
        NORVO_GUI_CALL_CHECK("SetNextControlName");
        // The ICallString temporary lives until the end of the full expression, so it outlasts the
        // call that reads its UTF-8 text. Splitting the line must keep the ICallString in a named
        // variable.
        Current().SetNameOfNextKeyboardControl(ICallString(name).AsUTF8());
    }

    MonoString* GUI_CUSTOM_GetNameOfFocusedControl()
    {
        NORVO_GUI_CALL_CHECK("GetNameOfFocusedControl");
        // Builds a new managed string on each call from a zero-terminated buffer, so the text ends
        // at the first zero character.
        return scripting_string_new(GetGUIState().GetNameOfFocusedControl().c_str());
    }

    void GUI_CUSTOM_FocusControl(void* name)
    {
        NORVO_GUI_CALL_CHECK("FocusControl");
        // Focus is handled by the whole GUI state, while SetNextControlName above records its name
        // in the OnGUI state.
        GetGUIState().FocusKeyboardControl(ICallString(name).AsUTF8());
    }

    void GUI_CUSTOM_InitializeGUIClipTexture()
    {
        NORVO_GUI_CALL_CHECK("InitializeGUIClipTexture");
        InitializeGUIClipTexture();
    }

    MonoObject* GUI_Get_Custom_PropBlendMaterial()
    {
        NORVO_GUI_CALL_CHECK("get_blendMaterial");
        return Scripting::ScriptingWrapperFor(GetGUIBlendMaterial());
    }

    MonoObject* GUI_Get_Custom_PropBlitMaterial()
    {
        NORVO_GUI_CALL_CHECK("get_blitMaterial");
        return Scripting::ScriptingWrapperFor(GetGUIBlitMaterial());
    }

    // Page-wise scrolling unless the desktop asks to jump to the click.
    unsigned char GUI_Get_Custom_PropUsePageScrollbars()
    {
        NORVO_GUI_CALL_CHECK("get_usePageScrollbars");
        bool jumpToClick = false;
        // The store is built anew on each call, so no preference value is cached here.
        const PreferencesStore global(kGUIGlobalPreferencesDomain);
        // If the key cannot be read, the flag is put back to false whatever the failed read left
        // in it. The property then returns true, which is page-wise scrolling.
        if (!global.GetBoolean("AppleScrollerPagingBehavior", jumpToClick))
            jumpToClick = false;
        // The preference and the property have opposite senses: a stored true, meaning jump to the
        // click, returns false.
        return ToBool(!jumpToClick);
    }

    void GUI_CUSTOM_InternalRepaintEditorWindow() { NORVO_GUI_CALL_CHECK("InternalRepaintEditorWindow"); }

    void GUI_CUSTOM_INTERNAL_CALL_DoWindow(int id, const Rectf* clientRect, MonoObject* func, MonoObject* title,
                                           MonoObject* style, MonoObject* skin, unsigned char forceRect, Rectf* result)
    {
        // The rectangle goes back through the result pointer, so that pointer must be valid. The
        // script function is only handed on here; it has run once EndWindows has handled the
        // layout pass. The last two native flags are forceRect and modal, and a plain window fixes
        // modal to false.
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_DoWindow");
        *result = IMGUI::DoWindow(GetGUIState(), id, *clientRect, func, MonoGUIContentToTempNative(title), style, skin,
                                  forceRect != 0, false);
    }

    void GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int id, const Rectf* clientRect, MonoObject* func, MonoObject* title,
                                                MonoObject* style, MonoObject* skin, Rectf* result)
    {
        // A modal window differs from a plain one just in its two fixed flags: it is modal and its
        // rectangle is always forced, which is why the script passes no forceRect.
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_DoModalWindow");
        *result = IMGUI::DoWindow(GetGUIState(), id, *clientRect, func, MonoGUIContentToTempNative(title), style, skin, true, true);
    }

    void GUI_CUSTOM_INTERNAL_CALL_DragWindow(const Rectf* position)
    {
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_DragWindow");
        IMGUI::DragWindow(GetGUIState(), *position);
    }

    void GUI_CUSTOM_BringWindowToFront(int id)
    {
        NORVO_GUI_CALL_CHECK("BringWindowToFront");
        IMGUI::BringWindowToFront(GetGUIState(), id);
    }

    void GUI_CUSTOM_BringWindowToBack(int id)
    {
        NORVO_GUI_CALL_CHECK("BringWindowToBack");
        IMGUI::BringWindowToBack(GetGUIState(), id);
    }

    void GUI_CUSTOM_FocusWindow(int id)
    {
        NORVO_GUI_CALL_CHECK("FocusWindow");
        IMGUI::FocusWindow(GetGUIState(), id);
    }

    void GUI_CUSTOM_UnfocusWindow()
    {
        NORVO_GUI_CALL_CHECK("UnfocusWindow");
        // The id -1 stands for no window. Going through FocusWindow, instead of clearing the
        // focused id directly, keeps its rule for modal windows: with modal window 9 open and
        // focused, the focus stays on 9.
        IMGUI::FocusWindow(GetGUIState(), -1);
    }

    void GUI_CUSTOM_Internal_BeginWindows()
    {
        NORVO_GUI_CALL_CHECK("Internal_BeginWindows");
        // Both flags are fixed here, so a script cannot choose them.
        IMGUI::BeginWindows(GetGUIState(), false, true);
    }

    void GUI_CUSTOM_Internal_EndWindows()
    {
        NORVO_GUI_CALL_CHECK("Internal_EndWindows");
        IMGUI::EndWindows(GetGUIState(), true);
    }

    void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect(int id, Rectf* result)
    {
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_Internal_GetWindowRect");
        *result = IMGUI::GetWindowRect(GetGUIState(), id);
    }

    void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int id, const Rectf* rect)
    {
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_Internal_MoveWindow");
        IMGUI::MoveWindowFromLayout(GetGUIState(), id, *rect);
    }

    void GUILayoutUtility_CUSTOM_INTERNAL_CALL_GetWindowsBounds(Rectf* result)
    {
        // With a single window at 10 20 30 40 the bounds are exactly that rectangle.
        NORVO_GUI_CALL_CHECK("INTERNAL_CALL_GetWindowsBounds");
        *result = IMGUI::GetWindowsBounds(GetGUIState());
    }

    // Ties each managed call name to the function that serves it. The names must match the managed
    // declarations exactly, because lookup is by this string. The six colour entries have no
    // handwritten function: GetField and SetField are instantiated from the member and from
    // Current, and are given the unit name directly. The other entries point to the functions
    // above, which do their own thread check.
    const bindings::ICallEntry s_GUICalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.GUI::INTERNAL_get_color", kGUIUnit, GetField<&OnGUIState::m_Color, &Current>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUI::INTERNAL_set_color", kGUIUnit, SetField<&OnGUIState::m_Color, &Current>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUI::INTERNAL_get_backgroundColor", kGUIUnit,
                          GetField<&OnGUIState::m_BackgroundColor, &Current>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUI::INTERNAL_set_backgroundColor", kGUIUnit,
                          SetField<&OnGUIState::m_BackgroundColor, &Current>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUI::INTERNAL_get_contentColor", kGUIUnit,
                          GetField<&OnGUIState::m_ContentColor, &Current>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUI::INTERNAL_set_contentColor", kGUIUnit,
                          SetField<&OnGUIState::m_ContentColor, &Current>),
        NORVO_ICALL("NorvoEngine.GUI::get_changed", GUI_Get_Custom_PropChanged),
        NORVO_ICALL("NorvoEngine.GUI::set_changed", GUI_Set_Custom_PropChanged),
        NORVO_ICALL("NorvoEngine.GUI::get_enabled", GUI_Get_Custom_PropEnabled),
        NORVO_ICALL("NorvoEngine.GUI::set_enabled", GUI_Set_Custom_PropEnabled),
        NORVO_ICALL("NorvoEngine.GUI::get_depth", GUI_Get_Custom_PropDepth),
        NORVO_ICALL("NorvoEngine.GUI::set_depth", GUI_Set_Custom_PropDepth),
        NORVO_ICALL("NorvoEngine.GUI::Internal_GetTooltip", GUI_CUSTOM_Internal_GetTooltip),
        NORVO_ICALL("NorvoEngine.GUI::Internal_SetTooltip", GUI_CUSTOM_Internal_SetTooltip),
        NORVO_ICALL("NorvoEngine.GUI::Internal_GetMouseTooltip", GUI_CUSTOM_Internal_GetMouseTooltip),
        NORVO_ICALL("NorvoEngine.GUI::INTERNAL_CALL_DoLabel", GUI_CUSTOM_INTERNAL_CALL_DoLabel),
        NORVO_ICALL("NorvoEngine.GUI::INTERNAL_CALL_DoButton", GUI_CUSTOM_INTERNAL_CALL_DoButton),
        NORVO_ICALL("NorvoEngine.GUI::INTERNAL_CALL_DoToggle", GUI_CUSTOM_INTERNAL_CALL_DoToggle),
        NORVO_ICALL("NorvoEngine.GUI::SetNextControlName", GUI_CUSTOM_SetNextControlName),
        NORVO_ICALL("NorvoEngine.GUI::GetNameOfFocusedControl", GUI_CUSTOM_GetNameOfFocusedControl),
        NORVO_ICALL("NorvoEngine.GUI::FocusControl", GUI_CUSTOM_FocusControl),
        NORVO_ICALL("NorvoEngine.GUI::InitializeGUIClipTexture", GUI_CUSTOM_InitializeGUIClipTexture),
        NORVO_ICALL("NorvoEngine.GUI::get_blendMaterial", GUI_Get_Custom_PropBlendMaterial),
        NORVO_ICALL("NorvoEngine.GUI::get_blitMaterial", GUI_Get_Custom_PropBlitMaterial),
        NORVO_ICALL("NorvoEngine.GUI::get_usePageScrollbars", GUI_Get_Custom_PropUsePageScrollbars),
        NORVO_ICALL("NorvoEngine.GUI::InternalRepaintEditorWindow", GUI_CUSTOM_InternalRepaintEditorWindow),
        NORVO_ICALL("NorvoEngine.GUI::INTERNAL_CALL_DoWindow", GUI_CUSTOM_INTERNAL_CALL_DoWindow),
        NORVO_ICALL("NorvoEngine.GUI::INTERNAL_CALL_DoModalWindow", GUI_CUSTOM_INTERNAL_CALL_DoModalWindow),
        NORVO_ICALL("NorvoEngine.GUI::INTERNAL_CALL_DragWindow", GUI_CUSTOM_INTERNAL_CALL_DragWindow),
        NORVO_ICALL("NorvoEngine.GUI::BringWindowToFront", GUI_CUSTOM_BringWindowToFront),
        NORVO_ICALL("NorvoEngine.GUI::BringWindowToBack", GUI_CUSTOM_BringWindowToBack),
        NORVO_ICALL("NorvoEngine.GUI::FocusWindow", GUI_CUSTOM_FocusWindow),
        NORVO_ICALL("NorvoEngine.GUI::UnfocusWindow", GUI_CUSTOM_UnfocusWindow),
        NORVO_ICALL("NorvoEngine.GUI::Internal_BeginWindows", GUI_CUSTOM_Internal_BeginWindows),
        NORVO_ICALL("NorvoEngine.GUI::Internal_EndWindows", GUI_CUSTOM_Internal_EndWindows),
    };
    // Six colour entries and 29 handwritten ones. An entry added or dropped stops the build until
    // this number changes, and the count for "GUI" in GUIBindingsTests.cpp has to follow.
    static_assert(sizeof(s_GUICalls) / sizeof(s_GUICalls[0]) == 35, "the GUI calls");

    // Kept apart from the GUI table so that each class can be registered by its own export
    // function. No assertion guards its size; the count of 3 is checked in the tests.
    const bindings::ICallEntry s_LayoutCalls[] = {
        NORVO_ICALL("NorvoEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect",
                    GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect),
        NORVO_ICALL("NorvoEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
                    GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow),
        NORVO_ICALL("NorvoEngine.GUILayoutUtility::INTERNAL_CALL_GetWindowsBounds",
                    GUILayoutUtility_CUSTOM_INTERNAL_CALL_GetWindowsBounds),
    };
}

void ExportGUIBindings()
{
    // The table has static storage, so its entries stay valid after registration. This covers the
    // GUI class alone; the layout calls need the export function below.
    bindings::RegisterICalls(s_GUICalls);
}

void ExportGUILayoutUtilityBindings()
{
    bindings::RegisterICalls(s_LayoutCalls);
}
