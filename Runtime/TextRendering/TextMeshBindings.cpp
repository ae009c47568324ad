// The internal calls of TextMesh. Setters go through the component, which
// rebuilds its mesh only when the value changes.
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextBindingsSupport.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextRenderingBindings.h"

using namespace bindings;
using TextRenderingPrivate::TextMesh;

namespace
{
    // Callers use the returned reference without a check, so a script object with no component
    // behind it has to be handled inside InstanceOrRaise.
    TextMesh& TextMeshOf(MonoObject* self) { return InstanceOrRaise<TextMesh>(self); }

    MonoString* TextMesh_Get_Custom_PropText(MonoObject* self)
    {
        // The thread check comes before the component is touched, here and in the other wrappers.
        // Setters reach the generator cache and the walk state in TextMesh.cpp, which are plain
        // statics without a lock.
        CheckMainThread("get_text", TextSite(__LINE__));
        const NorvoStr& text = TextMeshOf(self).GetText();
        // The size is passed along, so the script string does not depend on a terminating zero.
        return scripting_string_new(text.c_str(), uint32_t(text.size()));
    }
    void TextMesh_Set_Custom_PropText(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_text", TextSite(__LINE__));
        // The converted string is a temporary that lives until SetText returns; SetText assigns
        // its bytes to the component's own string.
        TextMeshOf(self).SetText(Utf8(value));
    }
    MonoObject* TextMesh_Get_Custom_PropFont(MonoObject* self)
    {
        CheckMainThread("get_font", TextSite(__LINE__));
        // Returns the font in use, not the stored reference: with none assigned, scripts see the
        // built-in font.
        return Scripting::ScriptingWrapperFor(TextMeshOf(self).GetFont());
    }
    void TextMesh_Set_Custom_PropFont(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_font", TextSite(__LINE__));
        // Only the instance ID crosses over. The font itself is looked up when the layout needs
        // it.
        TextMeshOf(self).SetFont(PPtr<TextRenderingPrivate::Font>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
    }

    // Stored in 16 bits, widened for scripts.
    int TextMesh_Get_Custom_PropAlignment(MonoObject* self)
    {
        CheckMainThread("get_alignment", TextSite(__LINE__));
        return TextMeshOf(self).GetAlignment();
    }
    void TextMesh_Set_Custom_PropAlignment(MonoObject* self, int value)
    {
        CheckMainThread("set_alignment", TextSite(__LINE__));
        // Narrowed before SetAlignment compares it, so the low 16 bits count: 65537 is stored as 1
        // and reads back as 1.
        TextMeshOf(self).SetAlignment(short(value));
    }
    int TextMesh_Get_Custom_PropAnchor(MonoObject* self)
    {
        CheckMainThread("get_anchor", TextSite(__LINE__));
        // Anchors 0 to 8 run row by row from the upper left; 5 is column 5 % 3 = 2 and row 5 / 3 =
        // 1, the middle right.
        return TextMeshOf(self).GetAnchor();
    }
    void TextMesh_Set_Custom_PropAnchor(MonoObject* self, int value)
    {
        CheckMainThread("set_anchor", TextSite(__LINE__));
        // The range is not checked here. For a value outside 0 to 8, GetTextOffset answers with a
        // zero offset.
        TextMeshOf(self).SetAnchor(short(value));
    }

    // The flag crosses the script boundary as one byte rather than as a C++ bool.
    unsigned char TextMesh_Get_Custom_PropRichText(MonoObject* self)
    {
        CheckMainThread("get_richText", TextSite(__LINE__));
        return ToBool(TextMeshOf(self).GetRichText());
    }
    void TextMesh_Set_Custom_PropRichText(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_richText", TextSite(__LINE__));
        // Any nonzero byte counts as true, so the component compares and stores a proper bool.
        TextMeshOf(self).SetRichText(value != 0);
    }
    // The colour goes through a pointer to the caller's struct instead of a return value. It is
    // widened from the 8-bit channels the component stores.
    void TextMesh_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_get_color", TextSite(__LINE__));
        *value = ColorRGBAf(TextMeshOf(self).GetColor());
    }
    void TextMesh_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_set_color", TextSite(__LINE__));
        // Rounded to 8 bits per channel before the comparison, so a change too small to alter a
        // byte causes no rebuild. A channel set to 0.5 reads back as a nearby multiple of 1/255.
        TextMeshOf(self).SetColor(ColorRGBA32(*value));
    }

    // The names are the keys by which scripts find these functions, so they must match the script
    // declarations exactly. Properties whose int or float passes unchanged use the Get and Set
    // templates; those needing a conversion have a wrapper above.
    const ICallEntry kTextMeshCalls[] = {
        NORVO_ICALL("NorvoEngine.TextMesh::get_text", TextMesh_Get_Custom_PropText),
        NORVO_ICALL("NorvoEngine.TextMesh::set_text", TextMesh_Set_Custom_PropText),
        NORVO_ICALL("NorvoEngine.TextMesh::get_font", TextMesh_Get_Custom_PropFont),
        NORVO_ICALL("NorvoEngine.TextMesh::set_font", TextMesh_Set_Custom_PropFont),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::get_fontSize", kTextRenderingUnit, Get<&TextMesh::GetFontSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::set_fontSize", kTextRenderingUnit, Set<&TextMesh::SetFontSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::get_fontStyle", kTextRenderingUnit, Get<&TextMesh::GetFontStyle>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::set_fontStyle", kTextRenderingUnit, Set<&TextMesh::SetFontStyle>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::get_offsetZ", kTextRenderingUnit, Get<&TextMesh::GetOffsetZ>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::set_offsetZ", kTextRenderingUnit, Set<&TextMesh::SetOffsetZ>),
        NORVO_ICALL("NorvoEngine.TextMesh::get_alignment", TextMesh_Get_Custom_PropAlignment),
        NORVO_ICALL("NorvoEngine.TextMesh::set_alignment", TextMesh_Set_Custom_PropAlignment),
        NORVO_ICALL("NorvoEngine.TextMesh::get_anchor", TextMesh_Get_Custom_PropAnchor),
        NORVO_ICALL("NorvoEngine.TextMesh::set_anchor", TextMesh_Set_Custom_PropAnchor),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::get_characterSize", kTextRenderingUnit,
                          Get<&TextMesh::GetCharacterSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::set_characterSize", kTextRenderingUnit,
                          Set<&TextMesh::SetCharacterSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::get_lineSpacing", kTextRenderingUnit, Get<&TextMesh::GetLineSpacing>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::set_lineSpacing", kTextRenderingUnit, Set<&TextMesh::SetLineSpacing>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::get_tabSize", kTextRenderingUnit, Get<&TextMesh::GetTabSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.TextMesh::set_tabSize", kTextRenderingUnit, Set<&TextMesh::SetTabSize>),
        NORVO_ICALL("NorvoEngine.TextMesh::get_richText", TextMesh_Get_Custom_PropRichText),
        NORVO_ICALL("NorvoEngine.TextMesh::set_richText", TextMesh_Set_Custom_PropRichText),
        NORVO_ICALL("NorvoEngine.TextMesh::INTERNAL_get_color", TextMesh_CUSTOM_INTERNAL_get_color),
        NORVO_ICALL("NorvoEngine.TextMesh::INTERNAL_set_color", TextMesh_CUSTOM_INTERNAL_set_color),
    };
}

void ExportTextMeshBindings()
{
    // A wrapper added above stays out of reach of scripts until it also has a row in this table.
    RegisterICalls(kTextMeshCalls);
}
