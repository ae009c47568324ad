// The internal calls of GUIText. Setters store the field and nothing else;
// the next draw uses it.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextBindingsSupport.h"
#include "Runtime/TextRendering/TextRenderingBindings.h"

using namespace bindings;
using TextRenderingPrivate::GUIText;

namespace
{
    // Hands back a reference, so the calls below use the element without testing it for null. It
    // does not look at the thread; each caller runs CheckMainThread before coming here.
    GUIText& GUITextOf(MonoObject* self) { return InstanceOrRaise<GUIText>(self); }

    MonoString* GUIText_Get_Custom_PropText(MonoObject* self)
    {
        // The thread check stands first in every hand-written call, before the script object is
        // resolved. __LINE__ takes the line it is written on, so moving the check into a shared
        // helper would give all the calls one site.
        CheckMainThread("get_text", TextSite(__LINE__));
        const NorvoStr& text = GUITextOf(self).GetText();
        // The length is passed along with the pointer, so the end of the text does not depend on
        // finding a terminator.
        return scripting_string_new(text.c_str(), uint32_t(text.size()));
    }
    void GUIText_Set_Custom_PropText(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_text", TextSite(__LINE__));
        GUITextOf(self).SetText(Utf8(value));
    }
    // Reading this property can change the element: an instance made for this text is stored as
    // its material, and later draws use it.
    MonoObject* GUIText_Get_Custom_PropMaterial(MonoObject* self)
    {
        CheckMainThread("get_material", TextSite(__LINE__));
        GUIText& text = GUITextOf(self);
        // This is the material drawing would use, so it may come from the font or the built-in
        // font and not from the element's own field. It is null when the built-in font has no
        // material.
        Norvo::Material* material = text.GetMaterial();
        if (material == nullptr)
            material = dynamic_cast<Norvo::Material*>(GetBuiltinResourceManager().GetResource(21, "Font.mat"));
        // The dynamic_cast above gives null for a missing resource or one of another type, and
        // null is passed on without being instantiated.
        Norvo::Material* instance = material != nullptr ? Norvo::Material::GetInstantiatedMaterial(material, text, false) : nullptr;
        // Storing only a different pointer leaves the field alone when no new instance was made,
        // so a text without its own material goes on following its font. Two nulls compare equal
        // and store nothing either.
        if (instance != material)
            text.SetMaterial(instance);
        return Scripting::ScriptingWrapperFor(instance);
    }
    void GUIText_Set_Custom_PropMaterial(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_material", TextSite(__LINE__));
        // This also replaces an instance that an earlier read of the property stored.
        GUITextOf(self).SetMaterial(NativeOf<Norvo::Material>(value));
    }
    // The vector crosses by pointer in both directions: this call writes through it and the setter
    // below reads through it, so it must point to a live vector.
    void GUIText_CUSTOM_Internal_GetPixelOffset(MonoObject* self, Vector2f* value)
    {
        CheckMainThread("Internal_GetPixelOffset", TextSite(__LINE__));
        *value = GUITextOf(self).GetPixelOffset();
    }
    void GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset(MonoObject* self, const Vector2f* value)
    {
        CheckMainThread("INTERNAL_CALL_Internal_SetPixelOffset", TextSite(__LINE__));
        GUITextOf(self).SetPixelOffset(*value);
    }
    MonoObject* GUIText_Get_Custom_PropFont(MonoObject* self)
    {
        CheckMainThread("get_font", TextSite(__LINE__));
        // GetFont falls back to the built-in font, so a text with no font assigned reports that
        // one. Unlike the material getter, this stores nothing, and the reference stays unset.
        return Scripting::ScriptingWrapperFor(GUITextOf(self).GetFont());
    }
    void GUIText_Set_Custom_PropFont(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_font", TextSite(__LINE__));
        // Only the instance ID is taken from the wrapper to build the reference; the native font
        // is not fetched here.
        GUITextOf(self).SetFont(PPtr<TextRenderingPrivate::Font>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
    }

    // Stored in 16 bits, widened for scripts.
    int GUIText_Get_Custom_PropAlignment(MonoObject* self)
    {
        CheckMainThread("get_alignment", TextSite(__LINE__));
        return GUITextOf(self).GetAlignment();
    }
    void GUIText_Set_Custom_PropAlignment(MonoObject* self, int value)
    {
        CheckMainThread("set_alignment", TextSite(__LINE__));
        // The field holds 16 bits, so a value outside -32768 to 32767 does not read back as it was
        // set. The anchor setter narrows in the same way.
        GUITextOf(self).SetAlignment(short(value));
    }
    int GUIText_Get_Custom_PropAnchor(MonoObject* self)
    {
        CheckMainThread("get_anchor", TextSite(__LINE__));
        return GUITextOf(self).GetAnchor();
    }
    void GUIText_Set_Custom_PropAnchor(MonoObject* self, int value)
    {
        CheckMainThread("set_anchor", TextSite(__LINE__));
        GUITextOf(self).SetAnchor(short(value));
    }

    unsigned char GUIText_Get_Custom_PropRichText(MonoObject* self)
    {
        CheckMainThread("get_richText", TextSite(__LINE__));
        return ToBool(GUITextOf(self).GetRichText());
    }
    void GUIText_Set_Custom_PropRichText(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_richText", TextSite(__LINE__));
        // The flag crosses as one byte, and any non-zero value counts as true: 2 is stored as
        // plain true.
        GUITextOf(self).SetRichText(value != 0);
    }
    void GUIText_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_get_color", TextSite(__LINE__));
        *value = ColorRGBAf(GUITextOf(self).GetColor());
    }
    void GUIText_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_set_color", TextSite(__LINE__));
        // The field keeps whole steps from 0 to 255 per channel, so a colour may read back
        // slightly changed: 0.3 falls between 76 and 77 steps and cannot come back exactly.
        GUITextOf(self).SetColor(ColorRGBA32(*value));
    }

    // Pairs each script-side name with its function; a name must match the script declaration
    // exactly to be found. Line spacing, tab size, font size and font style pass through
    // unchanged, so the Get and Set templates make their functions from the member functions,
    // while the entries with functions above convert, narrow or pass by pointer.
    const ICallEntry kGUITextCalls[] = {
        NORVO_ICALL("NorvoEngine.GUIText::get_text", GUIText_Get_Custom_PropText),
        NORVO_ICALL("NorvoEngine.GUIText::set_text", GUIText_Set_Custom_PropText),
        NORVO_ICALL("NorvoEngine.GUIText::get_material", GUIText_Get_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.GUIText::set_material", GUIText_Set_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.GUIText::Internal_GetPixelOffset", GUIText_CUSTOM_Internal_GetPixelOffset),
        NORVO_ICALL("NorvoEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset",
                    GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset),
        NORVO_ICALL("NorvoEngine.GUIText::get_font", GUIText_Get_Custom_PropFont),
        NORVO_ICALL("NorvoEngine.GUIText::set_font", GUIText_Set_Custom_PropFont),
        NORVO_ICALL("NorvoEngine.GUIText::get_alignment", GUIText_Get_Custom_PropAlignment),
        NORVO_ICALL("NorvoEngine.GUIText::set_alignment", GUIText_Set_Custom_PropAlignment),
        NORVO_ICALL("NorvoEngine.GUIText::get_anchor", GUIText_Get_Custom_PropAnchor),
        NORVO_ICALL("NorvoEngine.GUIText::set_anchor", GUIText_Set_Custom_PropAnchor),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIText::get_lineSpacing", kTextRenderingUnit, Get<&GUIText::GetLineSpacing>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIText::set_lineSpacing", kTextRenderingUnit, Set<&GUIText::SetLineSpacing>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIText::get_tabSize", kTextRenderingUnit, Get<&GUIText::GetTabSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIText::set_tabSize", kTextRenderingUnit, Set<&GUIText::SetTabSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIText::get_fontSize", kTextRenderingUnit, Get<&GUIText::GetFontSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIText::set_fontSize", kTextRenderingUnit, Set<&GUIText::SetFontSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIText::get_fontStyle", kTextRenderingUnit, Get<&GUIText::GetFontStyle>),
        NORVO_ICALL_OF_AT("NorvoEngine.GUIText::set_fontStyle", kTextRenderingUnit, Set<&GUIText::SetFontStyle>),
        NORVO_ICALL("NorvoEngine.GUIText::get_richText", GUIText_Get_Custom_PropRichText),
        NORVO_ICALL("NorvoEngine.GUIText::set_richText", GUIText_Set_Custom_PropRichText),
        NORVO_ICALL("NorvoEngine.GUIText::INTERNAL_get_color", GUIText_CUSTOM_INTERNAL_get_color),
        NORVO_ICALL("NorvoEngine.GUIText::INTERNAL_set_color", GUIText_CUSTOM_INTERNAL_set_color),
    };
}

void ExportGUITextBindings()
{
    // This has to run before a script uses any of these members, as the runtime finds internal
    // calls by their registered names.
    RegisterICalls(kGUITextCalls);
}
