// The calls of NorvoEngine.Event. A script event owns one native event
// through its pointer field (except one made from a bare pointer); "Init",
// "Cleanup", "InitCopy" and "InitPtr" run on any thread and touch only that
// event, every other call checks for the main thread first.
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"

using namespace bindings;

namespace
{
    constexpr char kEventUnit[] = NORVO_BINDINGS_UNIT("Event");
    BindingSite EventSite(int line)
    {
        return BindingSite{kEventUnit, line};
    }
#define NORVO_EVENT_CHECK(member) CheckMainThread(member, EventSite(__LINE__))

    void StoreEvent(MonoObject* self, InputEvent* event)
    {
        InputEvent* previous =
            static_cast<InputEvent*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), event));
        if (previous != nullptr)
        {
            ReleaseManagedGUIEvent(previous);
            NORVO_DELETE(previous, kMemEditorGui);
        }
    }

    void Event_CUSTOM_Init(MonoObject* self, int displayIndex)
    {
        if (self == nullptr)
            return;
        InputEvent* event = NORVO_NEW(InputEvent, kMemEditorGui)();
        event->Init(displayIndex);
        StoreEvent(self, event);
    }

    // A GUI state still showing the event keeps a copy, so nothing points
    // at the freed one.
    void Event_CUSTOM_Cleanup(MonoObject* self)
    {
        if (InputEvent* event = TakeIntPtrField<InputEvent>(self))
        {
            ReleaseManagedGUIEvent(event);
            NORVO_DELETE(event, kMemEditorGui);
        }
    }

    void Event_CUSTOM_InitCopy(MonoObject* self, MonoObject* other)
    {
        const InputEvent& source = IntPtrFieldOrRaise<InputEvent>(other);
        if (self != nullptr)
            StoreEvent(self, NORVO_NEW(InputEvent, kMemEditorGui)(source));
    }

    // Borrowed: the pointer's owner frees it, so the field is set without
    // freeing or remembering anything.
    void Event_CUSTOM_InitPtr(MonoObject* self, void* pointer)
    {
        if (self != nullptr)
            Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), pointer);
    }

    InputEvent& Checked(MonoObject* self, const char* member, int line)
    {
        CheckMainThread(member, EventSite(line));
        return IntPtrFieldOrRaise<InputEvent>(self);
    }
#define NORVO_EVENT(member) Checked(self, member, __LINE__)

    // Only displays 0..7 have states; others read as ignored.
    int FilteredType(const InputEvent& event, int controlID, bool forControl)
    {
        if (!HasGUIState(event.displayIndex))
            return InputEvent::kIgnore;
        const GUIState& state = GetSpecificGUIState(event.displayIndex);
        return forControl ? IMGUI::GetEventTypeForControl(state, event, controlID) : IMGUI::GetEventType(state, event);
    }

    int Event_Get_Custom_PropRawType(MonoObject* self) { return NORVO_EVENT("get_rawType").type; }
    int Event_Get_Custom_PropType(MonoObject* self) { return FilteredType(NORVO_EVENT("get_type"), 0, false); }
    void Event_Set_Custom_PropType(MonoObject* self, int value) { NORVO_EVENT("set_type").type = value; }
    int Event_CUSTOM_GetTypeForControl(MonoObject* self, int controlID)
    {
        return FilteredType(NORVO_EVENT("GetTypeForControl"), controlID, true);
    }

    void Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition(MonoObject* self, const Vector2f* value)
    {
        NORVO_EVENT("INTERNAL_CALL_Internal_SetMousePosition").mousePosition = *value;
    }
    void Event_CUSTOM_Internal_GetMousePosition(MonoObject* self, Vector2f* value)
    {
        *value = NORVO_EVENT("Internal_GetMousePosition").mousePosition;
    }
    void Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta(MonoObject* self, const Vector2f* value)
    {
        NORVO_EVENT("INTERNAL_CALL_Internal_SetMouseDelta").delta = *value;
    }
    void Event_CUSTOM_Internal_GetMouseDelta(MonoObject* self, Vector2f* value)
    {
        *value = NORVO_EVENT("Internal_GetMouseDelta").delta;
    }

    std::uint16_t Event_Get_Custom_Prop_character(MonoObject* self) { return NORVO_EVENT("get_character").character; }
    void Event_Set_Custom_Prop_character(MonoObject* self, std::uint16_t value) { NORVO_EVENT("set_character").character = value; }
    int Event_Get_Custom_Prop_keyCode(MonoObject* self) { return NORVO_EVENT("get_keyCode").keycode; }
    void Event_Set_Custom_Prop_keyCode(MonoObject* self, int value)
    {
        NORVO_EVENT("set_keyCode").keycode = static_cast<std::uint16_t>(value);
    }

    MonoString* Event_Get_Custom_PropCommandName(MonoObject* self)
    {
        const InputEvent& event = NORVO_EVENT("get_commandName");
        return scripting_string_new(event.commandString != nullptr ? event.commandString : "");
    }

    // An empty name is stored as its terminating zero alone.
    void Event_Set_Custom_PropCommandName(MonoObject* self, void* value)
    {
        InputEvent& event = NORVO_EVENT("set_commandName");
        const std::string text = ICallString(value).AsUTF8();
        event.SetCommandString(text.c_str());
    }

    // A native event of a display without a state is not installed.
    void Event_CUSTOM_Internal_SetNativeEvent(void* pointer)
    {
        NORVO_EVENT_CHECK("Internal_SetNativeEvent");
        InputEvent* event = static_cast<InputEvent*>(pointer);
        if (event != nullptr && HasGUIState(event->displayIndex))
            GetSpecificGUIState(event->displayIndex).Internal_SetManagedEvent(event);
    }

    void Event_CUSTOM_Use(MonoObject* self) { NORVO_EVENT("Use").type = InputEvent::kUsed; }

    unsigned char Event_CUSTOM_PopEvent(MonoObject* outEvent)
    {
        NORVO_EVENT_CHECK("PopEvent");
        InputEvent& event = IntPtrFieldOrRaise<InputEvent>(outEvent);
        return ToBool(GetGUIEventManager().PopEvent(event));
    }

    int Event_CUSTOM_GetEventCount()
    {
        NORVO_EVENT_CHECK("GetEventCount");
        return static_cast<int>(GetGUIEventManager().GetEventCount());
    }
#undef NORVO_EVENT
#undef NORVO_EVENT_CHECK

    const bindings::ICallEntry s_EventCalls[] = {
        NORVO_ICALL("NorvoEngine.Event::Init", Event_CUSTOM_Init),
        NORVO_ICALL("NorvoEngine.Event::Cleanup", Event_CUSTOM_Cleanup),
        NORVO_ICALL("NorvoEngine.Event::InitCopy", Event_CUSTOM_InitCopy),
        NORVO_ICALL("NorvoEngine.Event::InitPtr", Event_CUSTOM_InitPtr),
        NORVO_ICALL("NorvoEngine.Event::get_rawType", Event_Get_Custom_PropRawType),
        NORVO_ICALL("NorvoEngine.Event::get_type", Event_Get_Custom_PropType),
        NORVO_ICALL("NorvoEngine.Event::set_type", Event_Set_Custom_PropType),
        NORVO_ICALL("NorvoEngine.Event::GetTypeForControl", Event_CUSTOM_GetTypeForControl),
        NORVO_ICALL("NorvoEngine.Event::INTERNAL_CALL_Internal_SetMousePosition",
                    Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition),
        NORVO_ICALL("NorvoEngine.Event::Internal_GetMousePosition", Event_CUSTOM_Internal_GetMousePosition),
        NORVO_ICALL("NorvoEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta",
                    Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta),
        NORVO_ICALL("NorvoEngine.Event::Internal_GetMouseDelta", Event_CUSTOM_Internal_GetMouseDelta),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::get_button", kEventUnit, GetField<&InputEvent::button, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::set_button", kEventUnit, SetField<&InputEvent::button, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::get_modifiers", kEventUnit,
                          GetField<&InputEvent::modifiers, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::set_modifiers", kEventUnit,
                          SetField<&InputEvent::modifiers, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::get_pressure", kEventUnit, GetField<&InputEvent::pressure, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::set_pressure", kEventUnit, SetField<&InputEvent::pressure, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::get_clickCount", kEventUnit,
                          GetField<&InputEvent::clickCount, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::set_clickCount", kEventUnit,
                          SetField<&InputEvent::clickCount, kIntPtrField>),
        NORVO_ICALL("NorvoEngine.Event::get_character", Event_Get_Custom_Prop_character),
        NORVO_ICALL("NorvoEngine.Event::set_character", Event_Set_Custom_Prop_character),
        NORVO_ICALL("NorvoEngine.Event::get_commandName", Event_Get_Custom_PropCommandName),
        NORVO_ICALL("NorvoEngine.Event::set_commandName", Event_Set_Custom_PropCommandName),
        NORVO_ICALL("NorvoEngine.Event::get_keyCode", Event_Get_Custom_Prop_keyCode),
        NORVO_ICALL("NorvoEngine.Event::set_keyCode", Event_Set_Custom_Prop_keyCode),
        NORVO_ICALL("NorvoEngine.Event::Internal_SetNativeEvent", Event_CUSTOM_Internal_SetNativeEvent),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::get_displayIndex", kEventUnit,
                          GetField<&InputEvent::displayIndex, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.Event::set_displayIndex", kEventUnit,
                          SetField<&InputEvent::displayIndex, kIntPtrField>),
        NORVO_ICALL("NorvoEngine.Event::Use", Event_CUSTOM_Use),
        NORVO_ICALL("NorvoEngine.Event::PopEvent", Event_CUSTOM_PopEvent),
        NORVO_ICALL("NorvoEngine.Event::GetEventCount", Event_CUSTOM_GetEventCount),
    };
    static_assert(sizeof(s_EventCalls) / sizeof(s_EventCalls[0]) == 32, "the Event calls");
}

void ExportEventBindings()
{
    bindings::RegisterICalls(s_EventCalls);
}
