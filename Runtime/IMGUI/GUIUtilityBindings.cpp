// The calls of NorvoEngine.GUIUtility and NorvoEngine.GUIClip: each checks
// that it runs on the main thread, then forwards to the current display's
// GUI state, its clip stack, the GUI manager or the input layer.
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "PlatformDependent/OSX/Input/EventConversion.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindowHooks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;

namespace
{
    constexpr char kGUIUtilityUnit[] = NORVO_BINDINGS_UNIT("GUIUtility");
    BindingSite UtilitySite(int line)
    {
        return BindingSite{kGUIUtilityUnit, line};
    }
#define NORVO_GUI_CHECK(member) CheckMainThread(member, UtilitySite(__LINE__))

    GUIClipState& Clip() { return GetGUIState().m_CanvasGUIState; }
    InputEvent& CurrentEvent() { return GetGUIState().GetCurrentEvent(); }

    float GUIUtility_CUSTOM_Internal_GetPixelsPerPoint()
    {
        NORVO_GUI_CHECK("Internal_GetPixelsPerPoint");
        return GetGUIState().m_PixelsPerPoint;
    }

    int GUIUtility_CUSTOM_GetControlID(int hint, int focus)
    {
        NORVO_GUI_CHECK("GetControlID");
        return GetGUIState().GetControlID(hint, focus);
    }

    int GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focus, const Rectf* rect)
    {
        NORVO_GUI_CHECK("INTERNAL_CALL_Internal_GetNextControlID2");
        return GetGUIState().GetControlID(hint, focus, *rect);
    }

    int GUIUtility_CUSTOM_GetPermanentControlID()
    {
        NORVO_GUI_CHECK("GetPermanentControlID");
        return GetSpecificGUIState(0).GetEternal().GetNextUniqueID();
    }

    int GUIUtility_CUSTOM_Internal_GetHotControl()
    {
        NORVO_GUI_CHECK("Internal_GetHotControl");
        return GetGUIState().GetEternal().m_HotControl;
    }

    void GUIUtility_CUSTOM_Internal_SetHotControl(int value)
    {
        NORVO_GUI_CHECK("Internal_SetHotControl");
        GetGUIState().GetEternal().m_HotControl = value;
    }

    void GUIUtility_CUSTOM_UpdateUndoName() { NORVO_GUI_CHECK("UpdateUndoName"); }

    int GUIUtility_Get_Custom_PropKeyboardControl()
    {
        NORVO_GUI_CHECK("get_keyboardControl");
        return GetGUIState().m_MultiFrameGUIState.m_KeyboardControl;
    }

    void GUIUtility_Set_Custom_PropKeyboardControl(int value)
    {
        NORVO_GUI_CHECK("set_keyboardControl");
        GetGUIState().m_MultiFrameGUIState.m_KeyboardControl = value;
    }

    void GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent(unsigned char value)
    {
        NORVO_GUI_CHECK("SetDidGUIWindowsEatLastEvent");
        if (GUIManager* manager = GetGUIManagerPtr())
            manager->SetDidGUIWindowsEatLastEvent(value != 0, GetGUIStateCurrentDisplayIndex());
    }

    MonoString* GUIUtility_Get_Custom_PropSystemCopyBuffer()
    {
        NORVO_GUI_CHECK("get_systemCopyBuffer");
        return scripting_string_new(GetCopyBuffer().c_str());
    }

    void GUIUtility_Set_Custom_PropSystemCopyBuffer(void* value)
    {
        NORVO_GUI_CHECK("set_systemCopyBuffer");
        SetCopyBuffer(ICallString(value).AsUTF8());
    }

    MonoObject* GUIUtility_CUSTOM_Internal_GetDefaultSkin(int skinMode)
    {
        NORVO_GUI_CHECK("Internal_GetDefaultSkin");
        return Scripting::ScriptingWrapperFor(GetDefaultSkin(skinMode));
    }

    MonoObject* GUIUtility_CUSTOM_Internal_GetBuiltinSkin(int skin)
    {
        NORVO_GUI_CHECK("Internal_GetBuiltinSkin");
        return Scripting::ScriptingWrapperFor(GetBuiltinSkin(skin));
    }

    void GUIUtility_CUSTOM_Internal_ExitGUI() { NORVO_GUI_CHECK("Internal_ExitGUI"); }

    int GUIUtility_CUSTOM_Internal_GetGUIDepth()
    {
        NORVO_GUI_CHECK("Internal_GetGUIDepth");
        return GetGUIState().m_OnGUIDepth;
    }

    unsigned char GUIUtility_Get_Custom_PropMouseUsed()
    {
        NORVO_GUI_CHECK("get_mouseUsed");
        return GetGUIState().m_MouseUsed != 0;
    }

    void GUIUtility_Set_Custom_PropMouseUsed(unsigned char value)
    {
        NORVO_GUI_CHECK("set_mouseUsed");
        GetGUIState().m_MouseUsed = value != 0;
    }

    unsigned char GUIUtility_Get_Custom_PropHasModalWindow()
    {
        NORVO_GUI_CHECK("get_hasModalWindow");
        return IMGUI::HasModalWindow(GetGUIState());
    }

    unsigned char GUIUtility_Get_Custom_PropTextFieldInput()
    {
        NORVO_GUI_CHECK("get_textFieldInput");
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetTextFieldInput();
    }

    void GUIUtility_Set_Custom_PropTextFieldInput(unsigned char value)
    {
        NORVO_GUI_CHECK("set_textFieldInput");
        if (InputManager* input = GetInputManagerPtr())
            input->SetTextFieldInput(value != 0);
    }

    void GUIClip_CUSTOM_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset,
                                           unsigned char resetOffset)
    {
        NORVO_GUI_CHECK("INTERNAL_CALL_Push");
        Clip().Push(CurrentEvent(), *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
    }

    void GUIClip_CUSTOM_Pop()
    {
        NORVO_GUI_CHECK("Pop");
        Clip().Pop(CurrentEvent());
    }

    void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2(Vector2f* point)
    {
        NORVO_GUI_CHECK("INTERNAL_CALL_Unclip_Vector2");
        *point = Clip().Unclip(*point);
    }

    // Outside OnGUI the stack is empty: an empty rect, as for the top rect.
    void GUIClip_CUSTOM_INTERNAL_get_topmostRect(Rectf* value)
    {
        NORVO_GUI_CHECK("INTERNAL_get_topmostRect");
        *value = Clip().GetCount() != 0 ? Clip().GetTopMostPhysicalRect() : Rectf();
    }

    void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect(Rectf* rect)
    {
        NORVO_GUI_CHECK("INTERNAL_CALL_Unclip_Rect");
        *rect = Clip().Unclip(*rect);
    }

    void GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2(Vector2f* point)
    {
        NORVO_GUI_CHECK("INTERNAL_CALL_Clip_Vector2");
        *point = Clip().Clip(*point);
    }

    void GUIClip_CUSTOM_INTERNAL_CALL_Internal_Clip_Rect(Rectf* rect)
    {
        NORVO_GUI_CHECK("INTERNAL_CALL_Internal_Clip_Rect");
        *rect = Clip().Clip(*rect);
    }

    void GUIClip_CUSTOM_Reapply()
    {
        NORVO_GUI_CHECK("Reapply");
        Clip().Reapply(CurrentEvent());
    }

    void GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix(const Matrix4x4f* matrix)
    {
        NORVO_GUI_CHECK("INTERNAL_CALL_SetMatrix");
        Clip().SetMatrix(CurrentEvent(), *matrix);
    }

#undef NORVO_GUI_CHECK

    const bindings::ICallEntry s_GUIUtilityCalls[] = {
        NORVO_ICALL("NorvoEngine.GUIUtility::Internal_GetPixelsPerPoint", GUIUtility_CUSTOM_Internal_GetPixelsPerPoint),
        NORVO_ICALL("NorvoEngine.GUIUtility::GetControlID", GUIUtility_CUSTOM_GetControlID),
        NORVO_ICALL("NorvoEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2",
                    GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2),
        NORVO_ICALL("NorvoEngine.GUIUtility::GetPermanentControlID", GUIUtility_CUSTOM_GetPermanentControlID),
        NORVO_ICALL("NorvoEngine.GUIUtility::Internal_GetHotControl", GUIUtility_CUSTOM_Internal_GetHotControl),
        NORVO_ICALL("NorvoEngine.GUIUtility::Internal_SetHotControl", GUIUtility_CUSTOM_Internal_SetHotControl),
        NORVO_ICALL("NorvoEngine.GUIUtility::UpdateUndoName", GUIUtility_CUSTOM_UpdateUndoName),
        NORVO_ICALL("NorvoEngine.GUIUtility::get_keyboardControl", GUIUtility_Get_Custom_PropKeyboardControl),
        NORVO_ICALL("NorvoEngine.GUIUtility::set_keyboardControl", GUIUtility_Set_Custom_PropKeyboardControl),
        NORVO_ICALL("NorvoEngine.GUIUtility::SetDidGUIWindowsEatLastEvent",
                    GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent),
        NORVO_ICALL("NorvoEngine.GUIUtility::get_systemCopyBuffer", GUIUtility_Get_Custom_PropSystemCopyBuffer),
        NORVO_ICALL("NorvoEngine.GUIUtility::set_systemCopyBuffer", GUIUtility_Set_Custom_PropSystemCopyBuffer),
        NORVO_ICALL("NorvoEngine.GUIUtility::Internal_GetDefaultSkin", GUIUtility_CUSTOM_Internal_GetDefaultSkin),
        NORVO_ICALL("NorvoEngine.GUIUtility::Internal_GetBuiltinSkin", GUIUtility_CUSTOM_Internal_GetBuiltinSkin),
        NORVO_ICALL("NorvoEngine.GUIUtility::Internal_ExitGUI", GUIUtility_CUSTOM_Internal_ExitGUI),
        NORVO_ICALL("NorvoEngine.GUIUtility::Internal_GetGUIDepth", GUIUtility_CUSTOM_Internal_GetGUIDepth),
        NORVO_ICALL("NorvoEngine.GUIUtility::get_mouseUsed", GUIUtility_Get_Custom_PropMouseUsed),
        NORVO_ICALL("NorvoEngine.GUIUtility::set_mouseUsed", GUIUtility_Set_Custom_PropMouseUsed),
        NORVO_ICALL("NorvoEngine.GUIUtility::get_hasModalWindow", GUIUtility_Get_Custom_PropHasModalWindow),
        NORVO_ICALL("NorvoEngine.GUIUtility::get_textFieldInput", GUIUtility_Get_Custom_PropTextFieldInput),
        NORVO_ICALL("NorvoEngine.GUIUtility::set_textFieldInput", GUIUtility_Set_Custom_PropTextFieldInput),
        NORVO_ICALL("NorvoEngine.GUIClip::INTERNAL_CALL_Push", GUIClip_CUSTOM_INTERNAL_CALL_Push),
        NORVO_ICALL("NorvoEngine.GUIClip::Pop", GUIClip_CUSTOM_Pop),
        // The clip calls that hand back one value of the current clip stack.
        NORVO_ICALL_OF_AT("NorvoEngine.GUIClip::INTERNAL_CALL_GetTopRect", kGUIUtilityUnit,
                          Invoke<&GUIClipState::GetTopRect, &Clip>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIClip::get_enabled", kGUIUtilityUnit, Get<&GUIClipState::GetEnabled, &Clip>),
        NORVO_ICALL("NorvoEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2),
        NORVO_ICALL("NorvoEngine.GUIClip::INTERNAL_get_topmostRect", GUIClip_CUSTOM_INTERNAL_get_topmostRect),
        NORVO_ICALL("NorvoEngine.GUIClip::INTERNAL_CALL_Unclip_Rect", GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect),
        NORVO_ICALL("NorvoEngine.GUIClip::INTERNAL_CALL_Clip_Vector2", GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2),
        NORVO_ICALL("NorvoEngine.GUIClip::INTERNAL_CALL_Internal_Clip_Rect",
                    GUIClip_CUSTOM_INTERNAL_CALL_Internal_Clip_Rect),
        NORVO_ICALL("NorvoEngine.GUIClip::Reapply", GUIClip_CUSTOM_Reapply),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIClip::INTERNAL_CALL_GetMatrix", kGUIUtilityUnit,
                          Invoke<&GUIClipState::GetMatrix, &Clip>),
        NORVO_ICALL("NorvoEngine.GUIClip::INTERNAL_CALL_SetMatrix", GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIClip::INTERNAL_get_visibleRect", kGUIUtilityUnit,
                          Get<&GUIClipState::GetVisibleRect, &Clip>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIClip::Internal_GetAbsoluteMousePosition", kGUIUtilityUnit,
                          Invoke<&GUIClipState::GetAbsoluteMousePosition, &Clip>),
    };
    static_assert(sizeof(s_GUIUtilityCalls) / sizeof(s_GUIUtilityCalls[0]) == 35, "the GUIUtility and GUIClip calls");
}

void ExportGUIUtilityBindings()
{
    bindings::RegisterICalls(s_GUIUtilityCalls);
}
