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
    TextMesh& TextMeshOf(MonoObject* self) { return InstanceOrRaise<TextMesh>(self); }

    MonoString* TextMesh_Get_Custom_PropText(MonoObject* self)
    {
        CheckMainThread("get_text", TextSite(__LINE__));
        const NorvoStr& text = TextMeshOf(self).GetText();
        return scripting_string_new(text.c_str(), uint32_t(text.size()));
    }
    void TextMesh_Set_Custom_PropText(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_text", TextSite(__LINE__));
        TextMeshOf(self).SetText(Utf8(value));
    }
    MonoObject* TextMesh_Get_Custom_PropFont(MonoObject* self)
    {
        CheckMainThread("get_font", TextSite(__LINE__));
        return Scripting::ScriptingWrapperFor(TextMeshOf(self).GetFont());
    }
    void TextMesh_Set_Custom_PropFont(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_font", TextSite(__LINE__));
        TextMeshOf(self).SetFont(PPtr<TextRenderingPrivate::Font>(Scripting::GetInstanceIDFromScriptingWrapper(value)));
    }

#define NORVO_TEXTMESH_PROPERTY(Prop, prop, Type, Stored)                    \
    Type TextMesh_Get_Custom_Prop##Prop(MonoObject* self)                    \
    {                                                                        \
        CheckMainThread("get_" #prop, TextSite(__LINE__));                   \
        return Type(TextMeshOf(self).Get##Prop());                           \
    }                                                                        \
    void TextMesh_Set_Custom_Prop##Prop(MonoObject* self, Type value)        \
    {                                                                        \
        CheckMainThread("set_" #prop, TextSite(__LINE__));                   \
        TextMeshOf(self).Set##Prop(Stored(value));                           \
    }
    NORVO_TEXTMESH_PROPERTY(FontSize, fontSize, int, int)
    NORVO_TEXTMESH_PROPERTY(FontStyle, fontStyle, int, int)
    NORVO_TEXTMESH_PROPERTY(OffsetZ, offsetZ, float, float)
    NORVO_TEXTMESH_PROPERTY(Alignment, alignment, int, short)
    NORVO_TEXTMESH_PROPERTY(Anchor, anchor, int, short)
    NORVO_TEXTMESH_PROPERTY(CharacterSize, characterSize, float, float)
    NORVO_TEXTMESH_PROPERTY(LineSpacing, lineSpacing, float, float)
    NORVO_TEXTMESH_PROPERTY(TabSize, tabSize, float, float)
#undef NORVO_TEXTMESH_PROPERTY

    unsigned char TextMesh_Get_Custom_PropRichText(MonoObject* self)
    {
        CheckMainThread("get_richText", TextSite(__LINE__));
        return ToBool(TextMeshOf(self).GetRichText());
    }
    void TextMesh_Set_Custom_PropRichText(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_richText", TextSite(__LINE__));
        TextMeshOf(self).SetRichText(value != 0);
    }
    void TextMesh_CUSTOM_INTERNAL_get_color(MonoObject* self, ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_get_color", TextSite(__LINE__));
        *value = ColorRGBAf(TextMeshOf(self).GetColor());
    }
    void TextMesh_CUSTOM_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_set_color", TextSite(__LINE__));
        TextMeshOf(self).SetColor(ColorRGBA32(*value));
    }

    const ICallEntry kTextMeshCalls[] = {
        NORVO_ICALL("NorvoEngine.TextMesh::get_text", TextMesh_Get_Custom_PropText),
        NORVO_ICALL("NorvoEngine.TextMesh::set_text", TextMesh_Set_Custom_PropText),
        NORVO_ICALL("NorvoEngine.TextMesh::get_font", TextMesh_Get_Custom_PropFont),
        NORVO_ICALL("NorvoEngine.TextMesh::set_font", TextMesh_Set_Custom_PropFont),
        NORVO_ICALL("NorvoEngine.TextMesh::get_fontSize", TextMesh_Get_Custom_PropFontSize),
        NORVO_ICALL("NorvoEngine.TextMesh::set_fontSize", TextMesh_Set_Custom_PropFontSize),
        NORVO_ICALL("NorvoEngine.TextMesh::get_fontStyle", TextMesh_Get_Custom_PropFontStyle),
        NORVO_ICALL("NorvoEngine.TextMesh::set_fontStyle", TextMesh_Set_Custom_PropFontStyle),
        NORVO_ICALL("NorvoEngine.TextMesh::get_offsetZ", TextMesh_Get_Custom_PropOffsetZ),
        NORVO_ICALL("NorvoEngine.TextMesh::set_offsetZ", TextMesh_Set_Custom_PropOffsetZ),
        NORVO_ICALL("NorvoEngine.TextMesh::get_alignment", TextMesh_Get_Custom_PropAlignment),
        NORVO_ICALL("NorvoEngine.TextMesh::set_alignment", TextMesh_Set_Custom_PropAlignment),
        NORVO_ICALL("NorvoEngine.TextMesh::get_anchor", TextMesh_Get_Custom_PropAnchor),
        NORVO_ICALL("NorvoEngine.TextMesh::set_anchor", TextMesh_Set_Custom_PropAnchor),
        NORVO_ICALL("NorvoEngine.TextMesh::get_characterSize", TextMesh_Get_Custom_PropCharacterSize),
        NORVO_ICALL("NorvoEngine.TextMesh::set_characterSize", TextMesh_Set_Custom_PropCharacterSize),
        NORVO_ICALL("NorvoEngine.TextMesh::get_lineSpacing", TextMesh_Get_Custom_PropLineSpacing),
        NORVO_ICALL("NorvoEngine.TextMesh::set_lineSpacing", TextMesh_Set_Custom_PropLineSpacing),
        NORVO_ICALL("NorvoEngine.TextMesh::get_tabSize", TextMesh_Get_Custom_PropTabSize),
        NORVO_ICALL("NorvoEngine.TextMesh::set_tabSize", TextMesh_Set_Custom_PropTabSize),
        NORVO_ICALL("NorvoEngine.TextMesh::get_richText", TextMesh_Get_Custom_PropRichText),
        NORVO_ICALL("NorvoEngine.TextMesh::set_richText", TextMesh_Set_Custom_PropRichText),
        NORVO_ICALL("NorvoEngine.TextMesh::INTERNAL_get_color", TextMesh_CUSTOM_INTERNAL_get_color),
        NORVO_ICALL("NorvoEngine.TextMesh::INTERNAL_set_color", TextMesh_CUSTOM_INTERNAL_set_color),
    };
}

void ExportTextMeshBindings()
{
    RegisterICalls(kTextMeshCalls);
}
