// The calls of NorvoEngine.GUIStyleState, NorvoEngine.GUIStyle and
// NorvoEngine.GUISettings. A script style owns one native style through its
// pointer field; a script state owns a stand-alone state or borrows one inside
// a style. The allocation and release calls and the two loading-thread getters
// run on any thread and touch only their own value; every other call checks
// for the main thread first.
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Platform/Foundation/PreferencesStore.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/MonoBehaviourSerialization.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/NativeValueWrappers.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/TextRendering/Font.h"

using namespace bindings;

// The preferences domain in which Internal_GetCursorFlashSpeed looks up the caret setting.
const char* const kGUIGlobalPreferencesDomain = "Apple Global Domain";

// For the calls that get the native pointer as an argument and not through a wrapper's field. A
// null pointer raises a script exception, and the dereference below relies on that raise not
// returning.
const GUIStyle& GUIStyleOrRaise(const GUIStyle* style)
{
    if (style == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *style;
}

namespace
{
    constexpr char kGUIStyleUnit[] = NORVO_BINDINGS_UNIT("GUIStyle");
    // Joins the unit string to a line number, which together tell CheckMainThread where the call
    // was made.
    BindingSite StyleSite(int line)
    {
        return BindingSite{kGUIStyleUnit, line};
    }
// This has to be a macro: __LINE__ expands where the macro is used, while inside a function it
// would give that function's own line for every caller.
#define NORVO_STYLE_CHECK(member) CheckMainThread(member, StyleSite(__LINE__))

    // The desktop's own settings, shared by every application.
    const char* const kCaretBlinkTicksKey = "NorvoCaretBlinkTicks";

    // Only the reference-to-script conversion of the loading thread.
    const TransferInstructionFlags kLoadingThreadConversion = TransferInstructionFlags(1 << 23);

    // The thread is checked before the pointer field is read, so a call from a wrong thread is
    // caught before it touches the style. The line is passed in by the macro below.
    GUIStyle& Style(MonoObject* self, const char* member, int line)
    {
        CheckMainThread(member, StyleSite(line));
        return IntPtrFieldOrRaise<GUIStyle>(self);
    }
// Works only in functions whose script object parameter is called self, since the macro names it.
#define NORVO_STYLE(member) Style(self, member, __LINE__)

    // The same steps as Style, for a wrapper whose pointer field holds a GUIStyleState, whether it
    // owns that state or borrows it from a style.
    GUIStyleState& State(MonoObject* self, const char* member, int line)
    {
        CheckMainThread(member, StyleSite(line));
        return IntPtrFieldOrRaise<GUIStyleState>(self);
    }
#define NORVO_STATE(member) State(self, member, __LINE__)

    // In the stored order: normal, hover, active, focused, then the on-states.
    GUIStyleState* StateAt(GUIStyle& style, int index)
    {
        // The index is a contract with the scripts, so the order must not change here alone: 1 is
        // hover and 5 is onHover. Any index outside 0 to 7 gives null. The result points into the
        // style and is good only as long as the style lives.
        GUIStyleState* states[] = {&style.normal,   &style.hover,   &style.active,   &style.focused,
                                   &style.onNormal, &style.onHover, &style.onActive, &style.onFocused};
        return index >= 0 && index < 8 ? states[index] : nullptr;
    }

    // Border, margin, padding, overflow.
    RectOffset* OffsetAt(GUIStyle& style, int index)
    {
        // Works like StateAt with four entries: 2 is the padding, while -1 and 4 give null.
        RectOffset* offsets[] = {&style.border, &style.margin, &style.padding, &style.overflow};
        return index >= 0 && index < 4 ? offsets[index] : nullptr;
    }

    // Draw arguments as the scripts lay them out.
    struct DrawArguments
    {
        // The fields are read straight from memory laid out by the scripts. Their order, types and
        // sizes may change only together with the script side.
        GUIStyle* style;
        Rectf position;
        // The flags are whole ints here, and Internal_Draw turns each into a bool by comparing it
        // with 0.
        int isHover;
        int isActive;
        int on;
        int hasKeyboardFocus;
    };

    struct DrawWithTextSelectionArguments
    {
        // This layout is not DrawArguments with more at the end: the text positions and the two
        // colours stand between the rectangle and the flags, so neither struct can be read as the
        // other.
        GUIStyle* style;
        Rectf position;
        int firstPos;
        int lastPos;
        ColorRGBAf cursorColor;
        ColorRGBAf selectionColor;
        int isHover;
        int isActive;
        int on;
        int hasKeyboardFocus;
        int drawSelectionAsComposition;
    };

    // Prefix labels convert into their own content so that they leave the
    // shared temporary one alone.
    GUIContent s_TempPrefixLabelGUIContent;

    // GUIStyleState.

    void GUIStyleState_CUSTOM_Init(MonoObject* self)
    {
        // Leaving before the allocation matters: without a wrapper there would be no field to hold
        // the new state, and it would leak.
        if (self == nullptr)
            return;
        // The new state is complete before it goes into the field, and the old one is deleted only
        // after it has left the field. Running Init twice on one wrapper therefore frees the first
        // state, and the field never points to freed memory.
        GUIStyleState* state = NORVO_NEW(GUIStyleState, kMemEditorGui)();
        auto* previous = static_cast<GUIStyleState*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), state));
        if (previous != nullptr)
            NORVO_DELETE(previous, kMemEditorGui);
    }

    void GUIStyleState_CUSTOM_Cleanup(MonoObject* self)
    {
        // This is only for a state that Init allocated. One borrowed through GetStyleStatePtr lies
        // inside a GUIStyle and is no allocation of its own, so deleting it would corrupt the
        // heap. An empty field is skipped.
        if (GUIStyleState* state = TakeIntPtrField<GUIStyleState>(self))
            NORVO_DELETE(state, kMemEditorGui);
    }

    void GUIStyleState_CUSTOM_SetBackgroundInternal(MonoObject* self, MonoObject* texture)
    {
        // The state keeps the texture's instance ID and no pointer. The ID is resolved when it is
        // needed, for example when GetGUIStyleState asks whether a state has a background.
        NORVO_STATE("SetBackgroundInternal").background = Scripting::GetInstanceIDFromScriptingWrapper(texture);
    }

    MonoObject* GUIStyleState_CUSTOM_GetBackgroundInternal(MonoObject* self)
    {
        // The reverse of the setter: the stored ID is turned back into a script object.
        return Scripting::GetScriptingWrapperForInstanceID(NORVO_STATE("GetBackgroundInternal").background);
    }

    MonoObject* GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization(MonoObject* self)
    {
        // The field is read directly because NORVO_STATE would check for the main thread, and this
        // getter serves the loading thread. For the same reason the reference goes through the
        // unchecked conversion with the loading flag, not through the wrapper lookup of
        // GetBackgroundInternal.
        const GUIStyleState& state = IntPtrFieldOrRaise<GUIStyleState>(self);
        return TransferPPtrToMonoObjectUnChecked(state.background, kLoadingThreadConversion);
    }

    // The colour goes back through value, which has to point to room for a whole ColorRGBAf.
    void GUIStyleState_CUSTOM_INTERNAL_get_textColor(MonoObject* self, ColorRGBAf* value)
    {
        *value = NORVO_STATE("INTERNAL_get_textColor").textColor;
    }

    void GUIStyleState_CUSTOM_INTERNAL_set_textColor(MonoObject* self, const ColorRGBAf* value)
    {
        NORVO_STATE("INTERNAL_set_textColor").textColor = *value;
    }

    // GUIStyle: the value itself.

    void GUIStyle_CUSTOM_InitCopy(MonoObject* self, MonoObject* other)
    {
        // The source is read before self is looked at, so a wrapper without a native style raises
        // even if there is nothing to copy into.
        const GUIStyle& source = IntPtrFieldOrRaise<GUIStyle>(other);
        if (self == nullptr)
            return;
        // The copy is made before the previous style is deleted. If self and other are the same
        // wrapper, the source is that previous style, and deleting it first would leave nothing
        // valid to copy. The memory label has to be the same for the allocation and the delete.
        GUIStyle* copy = NORVO_NEW(GUIStyle, kMemScriptingNativeRuntime)(source);
        auto* previous = static_cast<GUIStyle*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), copy));
        if (previous != nullptr)
            NORVO_DELETE(previous, kMemScriptingNativeRuntime);
    }

    MonoString* GUIStyle_Get_Custom_PropName(MonoObject* self)
    {
        // The name is held by reference and passed on with its length, so no second copy is made
        // on the way to the script string.
        const NorvoStr& name = NORVO_STYLE("get_name").name;
        return scripting_string_new(name.c_str(), uint32_t(name.size()));
    }

    void GUIStyle_Set_Custom_PropName(MonoObject* self, void* value)
    {
        // Fetching the style first puts the thread check ahead of the string conversion.
        GUIStyle& style = NORVO_STYLE("set_name");
        // The converted strings are temporaries that live to the end of this statement, so the
        // pointer from c_str is valid during the assignment but not after it.
        style.name = ICallString(value).AsUTF8().c_str();
    }

    void* GUIStyle_CUSTOM_GetStyleStatePtr(MonoObject* self, int index)
    {
        // The script gets a pointer into the style and no copy: writing through it changes the
        // style, and it must not be used once the style has been deleted or replaced by InitCopy.
        // An index out of range gives null.
        return StateAt(IntPtrFieldOrRaise<GUIStyle>(self), index);
    }

    void GUIStyle_CUSTOM_AssignStyleState(MonoObject* self, int index, void* source)
    {
        // The values are copied into the style, so the source stays with its owner and later
        // changes to it do not show here. An unknown index or a null source leaves the style as it
        // was.
        GUIStyleState* target = StateAt(NORVO_STYLE("AssignStyleState"), index);
        if (target != nullptr && source != nullptr)
            *target = *static_cast<const GUIStyleState*>(source);
    }

    void* GUIStyle_CUSTOM_GetRectOffsetPtr(MonoObject* self, int index)
    {
        // Lent like the state pointers: it is valid only while this style is, and must not be
        // deleted on its own.
        return OffsetAt(NORVO_STYLE("GetRectOffsetPtr"), index);
    }

    void GUIStyle_CUSTOM_AssignRectOffset(MonoObject* self, int index, void* source)
    {
        // Copies the four values by the same rules as AssignStyleState. The source arrives
        // untyped, so the caller has to make sure that it really is a RectOffset.
        RectOffset* target = OffsetAt(NORVO_STYLE("AssignRectOffset"), index);
        if (target != nullptr && source != nullptr)
            *target = *static_cast<const RectOffset*>(source);
    }

    // GUIStyle: the font.

    void GUIStyle_CUSTOM_SetFontInternal(MonoObject* self, MonoObject* font)
    {
        // Only the ID is stored. If it later resolves to no font, GetCurrentFont falls back to the
        // default font and then to the built-in one.
        NORVO_STYLE("SetFontInternal").font = Scripting::GetInstanceIDFromScriptingWrapper(font);
    }

    MonoObject* GUIStyle_CUSTOM_GetFontInternal(MonoObject* self)
    {
        return Scripting::GetScriptingWrapperForInstanceID(NORVO_STYLE("GetFontInternal").font);
    }

    MonoObject* GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread(MonoObject* self)
    {
        // Takes the same way as GetBackgroundInternalFromDeserialization: no main thread check and
        // the unchecked conversion.
        return TransferPPtrToMonoObjectUnChecked(IntPtrFieldOrRaise<GUIStyle>(self).font, kLoadingThreadConversion);
    }

    float GUIStyle_CUSTOM_Internal_GetLineHeight(GUIStyle* target)
    {
        // The calls that take a style pointer keep one order: the thread is checked first, the
        // pointer second, and only then is the style used.
        NORVO_STYLE_CHECK("Internal_GetLineHeight");
        const GUIStyle& checked = GUIStyleOrRaise(target);
        return checked.GetLineHeight();
    }

    void GUIStyle_CUSTOM_SetDefaultFont(MonoObject* font)
    {
        NORVO_STYLE_CHECK("SetDefaultFont");
        // The default is shared by all styles: it changes the font, and with it the line height,
        // of each style whose own font does not resolve.
        GUIStyle::SetDefaultFont(NativeOf<TextRenderingPrivate::Font>(font));
    }

    // GUIStyle: drawing on the current GUI state.

    void GUIStyle_CUSTOM_Internal_Draw(MonoObject* content, const DrawArguments* arguments)
    {
        NORVO_STYLE_CHECK("Internal_Draw");
        const GUIStyle& checked = GUIStyleOrRaise(arguments->style);
        // The content is converted into one shared temporary, so the reference holds only until
        // the next conversion and must not be kept beyond this call.
        GUIContent& native = MonoGUIContentToTempNative(content);
        checked.Draw(GetGUIState(), arguments->position, native, arguments->isHover != 0, arguments->isActive != 0,
                               arguments->on != 0, arguments->hasKeyboardFocus != 0);
    }

    void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(GUIStyle* style, const Rectf* position, MonoObject* content,
                                                       int controlID, unsigned char on)
    {
        NORVO_STYLE_CHECK("INTERNAL_CALL_Internal_Draw2");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // This passes a control ID in place of separate hover, active and focus flags, which
        // selects the other Draw overload. The on flag arrives as a byte and is compared with 0.
        checked.Draw(GetGUIState(), *position, MonoGUIContentToTempNative(content), controlID, on != 0);
    }

    void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel(GUIStyle* style, const Rectf* position, MonoObject* content,
                                                                 int controlID, unsigned char on)
    {
        NORVO_STYLE_CHECK("INTERNAL_CALL_Internal_DrawPrefixLabel");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // The static content is filled, drawn and emptied within this one call. Returning early
        // between these steps would leave it pointing at script strings.
        MonoGUIContentToNative(content, s_TempPrefixLabelGUIContent);
        checked.Draw(GetGUIState(), *position, s_TempPrefixLabelGUIContent, controlID, on != 0);
        // The text borrowed the script strings: nothing is kept past the call.
        s_TempPrefixLabelGUIContent = GUIContent();
    }

    void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(GUIStyle* style, const Rectf* position, MonoObject* content,
                                                            int index, const ColorRGBAf* cursorColor)
    {
        NORVO_STYLE_CHECK("INTERNAL_CALL_Internal_DrawCursor");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // The cursor is drawn from the same content and rectangle as the text, since its place
        // depends on where the character at index ends up.
        checked.DrawCursor(GetGUIState(), *position, MonoGUIContentToTempNative(content), index, *cursorColor);
    }

    void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(MonoObject* content, const DrawWithTextSelectionArguments* arguments)
    {
        NORVO_STYLE_CHECK("Internal_DrawWithTextSelection");
        const DrawWithTextSelectionArguments& a = *arguments;
        const GUIStyle& checked = GUIStyleOrRaise(a.style);
        // The order of the arguments differs from that of the struct: drawSelectionAsComposition
        // is the last field there but comes before the two positions here. Ints and bools convert
        // into each other silently, so a swapped pair would still compile.
        checked.DrawWithTextSelection(GetGUIState(), a.position, MonoGUIContentToTempNative(content), a.isHover != 0,
                                       a.isActive != 0, a.on != 0, a.hasKeyboardFocus != 0, a.drawSelectionAsComposition != 0,
                                       a.firstPos, a.lastPos, a.cursorColor, a.selectionColor);
    }

    float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
    {
        NORVO_STYLE_CHECK("Internal_GetCursorFlashOffset");
        // The flash time is asked for the display on top of the display index stack, which is 0
        // while nothing is pushed. Without a GUI manager the offset is 0.
        const GUIManager* manager = GetGUIManagerPtr();
        return manager != nullptr ? manager->GetCursorFlashTime(GetGUIStateCurrentDisplayIndex()) : 0.0F;
    }

    // GUIStyle: measuring.

    void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(GUIStyle* style, const Rectf* position,
                                                                        MonoObject* content, int index, Vector2f* result)
    {
        // The position is returned through result, because the call has no return value of its
        // own.
        NORVO_STYLE_CHECK("INTERNAL_CALL_Internal_GetCursorPixelPosition");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        *result = checked.GetCursorPixelPosition(*position, MonoGUIContentToTempNative(content), index);
    }

    int GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(GUIStyle* style, const Rectf* position,
                                                                     MonoObject* content, const Vector2f* point)
    {
        NORVO_STYLE_CHECK("INTERNAL_CALL_Internal_GetCursorStringIndex");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // The opposite of GetCursorPixelPosition: a point goes in and a character index comes out.
        // Both need the same rectangle and content for their answers to agree.
        return checked.GetCursorStringIndex(*position, MonoGUIContentToTempNative(content), *point);
    }

    int GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth(GUIStyle* style, MonoString* text, float width)
    {
        NORVO_STYLE_CHECK("Internal_GetNumCharactersThatFitWithinWidth");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // The text comes as a bare string and not as a content object, so the shared temporary is
        // not touched. The UTF-16 value built here lives until the call has returned.
        return checked.GetNumCharactersThatFitWithinWidth(UTF16String(text), width);
    }

    void GUIStyle_CUSTOM_Internal_CalcSize(GUIStyle* style, MonoObject* content, Vector2f* result)
    {
        // Writes to result only after both checks have passed, so a call that raises leaves the
        // script's value unchanged.
        NORVO_STYLE_CHECK("Internal_CalcSize");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        *result = checked.CalcSize(MonoGUIContentToTempNative(content));
    }

    void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints(GUIStyle* style, MonoObject* content,
                                                                         const Vector2f* constraints, Vector2f* result)
    {
        NORVO_STYLE_CHECK("INTERNAL_CALL_Internal_CalcSizeWithConstraints");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        *result = checked.CalcSizeWithConstraints(MonoGUIContentToTempNative(content), *constraints);
    }

    float GUIStyle_CUSTOM_Internal_CalcHeight(GUIStyle* style, MonoObject* content, float width)
    {
        NORVO_STYLE_CHECK("Internal_CalcHeight");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // The height depends on the width given, so a caller has to settle the width first.
        return checked.CalcHeight(MonoGUIContentToTempNative(content), width);
    }

    void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(GUIStyle* style, MonoObject* content, float* minWidth, float* maxWidth)
    {
        NORVO_STYLE_CHECK("Internal_CalcMinMaxWidth");
        const GUIStyle& checked = GUIStyleOrRaise(style);
        // Without a text renderer neither value is written, so the script has to set both before
        // the call if it reads them afterwards.
        checked.CalcMinMaxWidth(MonoGUIContentToTempNative(content), minWidth, maxWidth);
    }

    // GUISettings.

    // The caret blinks once per this many sixtieths of a second (the
    // desktop's preference, 30 when unset or out of range). A text field
    // asks in every frame it draws: the preferences file is read once, the
    // first time, and again only for another file.
    float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed()
    {
        // The check does more than guard the call: the two statics below are read and written
        // without a lock, which works because one thread alone gets past this line.
        NORVO_STYLE_CHECK("Internal_GetCursorFlashSpeed");
        static std::string s_ReadFrom;
        static float s_Speed = 0.0F;
        // The store is set up on each call because its file path is needed for the comparison
        // below, even when the remembered speed is returned.
        const PreferencesStore global(kGUIGlobalPreferencesDomain);
        const std::string path = global.GetFilePath();
        // A speed of 0 means that nothing has been read yet; it cannot be a result, as the
        // smallest one is 60 / 6000 = 0.01. While the path stays the same, a setting changed in
        // that file is not noticed until the next start.
        if (s_Speed == 0.0F || path != s_ReadFrom)
        {
            long long ticks = 30;
            // A missing value, zero, a negative one and one above 6000 all become 30. This comes
            // before the division, so the divisor is at least 1.
            if (!global.GetInteger(kCaretBlinkTicksKey, ticks) || ticks <= 0 || ticks > 6000)
                ticks = 30;
            // The result is in blinks per second: 30 ticks give 60 / 30 = 2, and 60 ticks give 1.
            s_Speed = 60.0F / float(ticks);
            // The path is remembered even when the default was used, so a missing setting does not
            // cause a new read in every frame.
            s_ReadFrom = path;
        }
        return s_Speed;
    }

    // Ties each script method name to its native function; a name has to match the script's
    // declaration exactly. Plain values need no function of their own: GetField and SetField are
    // built from the member pointer and reach the style through the wrapper's pointer field.
    // Styles made by InitCopy are released through CleanupGUIStyleWrapper like those of Init, so
    // the memory label used there has to match.
    const bindings::ICallEntry s_StyleCalls[] = {
        NORVO_ICALL("NorvoEngine.GUIStyleState::Init", GUIStyleState_CUSTOM_Init),
        NORVO_ICALL("NorvoEngine.GUIStyleState::Cleanup", GUIStyleState_CUSTOM_Cleanup),
        NORVO_ICALL("NorvoEngine.GUIStyleState::SetBackgroundInternal", GUIStyleState_CUSTOM_SetBackgroundInternal),
        NORVO_ICALL("NorvoEngine.GUIStyleState::GetBackgroundInternal", GUIStyleState_CUSTOM_GetBackgroundInternal),
        NORVO_ICALL("NorvoEngine.GUIStyleState::GetBackgroundInternalFromDeserialization",
                    GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization),
        NORVO_ICALL("NorvoEngine.GUIStyleState::INTERNAL_get_textColor", GUIStyleState_CUSTOM_INTERNAL_get_textColor),
        NORVO_ICALL("NorvoEngine.GUIStyleState::INTERNAL_set_textColor", GUIStyleState_CUSTOM_INTERNAL_set_textColor),
        NORVO_ICALL("NorvoEngine.GUIStyle::Init", InitGUIStyleWrapper),
        NORVO_ICALL("NorvoEngine.GUIStyle::InitCopy", GUIStyle_CUSTOM_InitCopy),
        NORVO_ICALL("NorvoEngine.GUIStyle::Cleanup", CleanupGUIStyleWrapper),
        NORVO_ICALL("NorvoEngine.GUIStyle::get_name", GUIStyle_Get_Custom_PropName),
        NORVO_ICALL("NorvoEngine.GUIStyle::set_name", GUIStyle_Set_Custom_PropName),
        NORVO_ICALL("NorvoEngine.GUIStyle::GetStyleStatePtr", GUIStyle_CUSTOM_GetStyleStatePtr),
        NORVO_ICALL("NorvoEngine.GUIStyle::AssignStyleState", GUIStyle_CUSTOM_AssignStyleState),
        NORVO_ICALL("NorvoEngine.GUIStyle::GetRectOffsetPtr", GUIStyle_CUSTOM_GetRectOffsetPtr),
        NORVO_ICALL("NorvoEngine.GUIStyle::AssignRectOffset", GUIStyle_CUSTOM_AssignRectOffset),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_imagePosition", kGUIStyleUnit,
                          GetField<&GUIStyle::imagePosition, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_imagePosition", kGUIStyleUnit,
                          SetField<&GUIStyle::imagePosition, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_alignment", kGUIStyleUnit,
                          GetField<&GUIStyle::alignment, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_alignment", kGUIStyleUnit,
                          SetField<&GUIStyle::alignment, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_wordWrap", kGUIStyleUnit,
                          GetField<&GUIStyle::wordWrap, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_wordWrap", kGUIStyleUnit,
                          SetField<&GUIStyle::wordWrap, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_clipping", kGUIStyleUnit,
                          GetField<&GUIStyle::textClipping, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_clipping", kGUIStyleUnit,
                          SetField<&GUIStyle::textClipping, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::INTERNAL_get_contentOffset", kGUIStyleUnit,
                          GetField<&GUIStyle::contentOffset, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::INTERNAL_set_contentOffset", kGUIStyleUnit,
                          SetField<&GUIStyle::contentOffset, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::INTERNAL_get_Internal_clipOffset", kGUIStyleUnit,
                          GetField<&GUIStyle::clipOffset, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", kGUIStyleUnit,
                          SetField<&GUIStyle::clipOffset, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_fixedWidth", kGUIStyleUnit,
                          GetField<&GUIStyle::fixedWidth, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_fixedWidth", kGUIStyleUnit,
                          SetField<&GUIStyle::fixedWidth, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_fixedHeight", kGUIStyleUnit,
                          GetField<&GUIStyle::fixedHeight, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_fixedHeight", kGUIStyleUnit,
                          SetField<&GUIStyle::fixedHeight, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_stretchWidth", kGUIStyleUnit,
                          GetField<&GUIStyle::stretchWidth, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_stretchWidth", kGUIStyleUnit,
                          SetField<&GUIStyle::stretchWidth, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_stretchHeight", kGUIStyleUnit,
                          GetField<&GUIStyle::stretchHeight, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_stretchHeight", kGUIStyleUnit,
                          SetField<&GUIStyle::stretchHeight, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_fontSize", kGUIStyleUnit,
                          GetField<&GUIStyle::fontSize, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_fontSize", kGUIStyleUnit,
                          SetField<&GUIStyle::fontSize, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_fontStyle", kGUIStyleUnit,
                          GetField<&GUIStyle::fontStyle, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_fontStyle", kGUIStyleUnit,
                          SetField<&GUIStyle::fontStyle, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::get_richText", kGUIStyleUnit,
                          GetField<&GUIStyle::richText, kIntPtrField>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIStyle::set_richText", kGUIStyleUnit,
                          SetField<&GUIStyle::richText, kIntPtrField>),
        NORVO_ICALL("NorvoEngine.GUIStyle::SetFontInternal", GUIStyle_CUSTOM_SetFontInternal),
        NORVO_ICALL("NorvoEngine.GUIStyle::GetFontInternal", GUIStyle_CUSTOM_GetFontInternal),
        NORVO_ICALL("NorvoEngine.GUIStyle::GetFontInternalDuringLoadingThread",
                    GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread),
        NORVO_ICALL("NorvoEngine.GUIStyle::Internal_GetLineHeight", GUIStyle_CUSTOM_Internal_GetLineHeight),
        NORVO_ICALL("NorvoEngine.GUIStyle::SetDefaultFont", GUIStyle_CUSTOM_SetDefaultFont),
        NORVO_ICALL("NorvoEngine.GUIStyle::Internal_Draw", GUIStyle_CUSTOM_Internal_Draw),
        NORVO_ICALL("NorvoEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2),
        NORVO_ICALL("NorvoEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel",
                    GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel),
        NORVO_ICALL("NorvoEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor",
                    GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor),
        NORVO_ICALL("NorvoEngine.GUIStyle::Internal_DrawWithTextSelection",
                    GUIStyle_CUSTOM_Internal_DrawWithTextSelection),
        NORVO_ICALL("NorvoEngine.GUIStyle::Internal_GetCursorFlashOffset",
                    GUIStyle_CUSTOM_Internal_GetCursorFlashOffset),
        NORVO_ICALL("NorvoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                    GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition),
        NORVO_ICALL("NorvoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex",
                    GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex),
        NORVO_ICALL("NorvoEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth",
                    GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth),
        NORVO_ICALL("NorvoEngine.GUIStyle::Internal_CalcSize", GUIStyle_CUSTOM_Internal_CalcSize),
        NORVO_ICALL("NorvoEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints",
                    GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints),
        NORVO_ICALL("NorvoEngine.GUIStyle::Internal_CalcHeight", GUIStyle_CUSTOM_Internal_CalcHeight),
        NORVO_ICALL("NorvoEngine.GUIStyle::Internal_CalcMinMaxWidth", GUIStyle_CUSTOM_Internal_CalcMinMaxWidth),
    };
    // Counts the 7 state calls and the 53 style calls, so an entry lost or added by mistake stops
    // the build. The names are not checked, and a new call needs a new number here.
    static_assert(sizeof(s_StyleCalls) / sizeof(s_StyleCalls[0]) == 60, "the GUIStyleState and GUIStyle calls");
}

void ExportGUIStyleBindings()
{
    bindings::RegisterICalls(s_StyleCalls);
}

void ExportGUISkinBindings()
{
    // This table is gone when the function returns, unlike s_StyleCalls, which lasts as long as
    // the program.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.GUISettings::Internal_GetCursorFlashSpeed",
                    GUISettings_CUSTOM_Internal_GetCursorFlashSpeed),
    };
    bindings::RegisterICalls(calls);
}
