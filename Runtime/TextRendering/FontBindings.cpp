// The internal calls of Font: creation, names, the glyph table as script
// records, glyph requests and the line metrics.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/ScriptCharacterInfo.h"
#include "Runtime/TextRendering/TextBindingsSupport.h"
#include "Runtime/TextRendering/TextFormatting.h"
#include "Runtime/TextRendering/TextIntegerConversion.h"
#include "Runtime/TextRendering/TextRenderingBindings.h"
#include "Runtime/Utilities/TextUtil.h"
#include <vector>

using namespace bindings;
using TextRenderingPrivate::Font;
using TextRenderingPrivate::ScriptCharacterInfo;

namespace
{
    Font& FontOf(MonoObject* self) { return InstanceOrRaise<Font>(self); }

    std::vector<std::string> StringsOf(MonoArray* names)
    {
        std::vector<std::string> strings;
        const uint32_t count = scripting_array_length_safe(names);
        strings.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            strings.push_back(Utf8(*Scripting::GetScriptingArrayStringElementImpl(names, i)));
        return strings;
    }

    std::vector<NorvoStr> FontNamesOf(MonoArray* names)
    {
        std::vector<NorvoStr> result;
        for (const std::string& name : StringsOf(names))
            result.push_back(NorvoStr(name.data(), name.size()));
        return result;
    }

    std::vector<std::string> PlainStrings(const std::vector<NorvoStr>& names)
    {
        std::vector<std::string> result;
        for (const NorvoStr& name : names)
            result.push_back(std::string(name.c_str(), name.size()));
        return result;
    }

    MonoArray* Font_CUSTOM_GetOSInstalledFontNames()
    {
        CheckMainThread("GetOSInstalledFontNames", TextSite(__LINE__));
        std::vector<std::string> names;
        Font::GetOSFontNames(names);
        return NewStringArray(names);
    }
    void Font_CUSTOM_Internal_CreateFont(MonoObject* self, MonoString* name)
    {
        CheckMainThread("Internal_CreateFont", TextSite(__LINE__));
        const std::string text = Utf8(name);
        CreateObjectFromCode<Font>(kAwakeCreatedByCode, kMemBaseObject, [self, &text](Font& font) {
            font.SetName(text.c_str());
            Scripting::ConnectScriptingWrapperToObject(self, &font);
        });
    }
    void Font_CUSTOM_Internal_CreateDynamicFont(MonoObject* self, MonoArray* names, int size)
    {
        CheckMainThread("Internal_CreateDynamicFont", TextSite(__LINE__));
        if (Font* font = Font::CreateDynamicFont(FontNamesOf(names), size))
            Scripting::ConnectScriptingWrapperToObject(self, font);
    }
    MonoObject* Font_Get_Custom_PropMaterial(MonoObject* self)
    {
        CheckMainThread("get_material", TextSite(__LINE__));
        Font& font = FontOf(self);
        return Scripting::ScriptingWrapperFor(font.m_DefaultMaterial.GetInstanceID() != 0 ? static_cast<Norvo::Material*>(font.m_DefaultMaterial) : nullptr);
    }
    void Font_Set_Custom_PropMaterial(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_material", TextSite(__LINE__));
        FontOf(self).m_DefaultMaterial.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(value));
    }
    unsigned char Font_CUSTOM_HasCharacter(MonoObject* self, std::uint16_t character)
    {
        CheckMainThread("HasCharacter", TextSite(__LINE__));
        return ToBool(FontOf(self).HasCharacter(character, 0, 0));
    }
    MonoArray* Font_Get_Custom_PropFontNames(MonoObject* self)
    {
        CheckMainThread("get_fontNames", TextSite(__LINE__));
        return NewStringArray(PlainStrings(FontOf(self).m_FontNames));
    }
    void Font_Set_Custom_PropFontNames(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_fontNames", TextSite(__LINE__));
        const std::vector<NorvoStr> names = FontNamesOf(value);
        FontOf(self).SetFontNames(names);
    }
    MonoArray* Font_Get_Custom_PropCharacterInfo(MonoObject* self)
    {
        CheckMainThread("get_characterInfo", TextSite(__LINE__));
        const Font::CharacterInfos& rects = FontOf(self).m_CharacterRects;
        MonoArray* array = scripting_array_new(GetTextRenderingScriptingClasses().characterInfo, sizeof(ScriptCharacterInfo),
                                               uint32_t(rects.size()));
        for (size_t i = 0; i < rects.size(); ++i)
            *static_cast<ScriptCharacterInfo*>(scripting_array_element_ptr(array, uint32_t(i), sizeof(ScriptCharacterInfo))) =
                ScriptCharacterInfo::FromNative(rects[i]);
        return array;
    }
    void Font_Set_Custom_PropCharacterInfo(MonoObject* self, MonoArray* value)
    {
        CheckMainThread("set_characterInfo", TextSite(__LINE__));
        Font::CharacterInfos rects;
        const uint32_t count = scripting_array_length_safe(value);
        rects.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            rects.push_back(static_cast<const ScriptCharacterInfo*>(scripting_array_element_ptr(value, i, sizeof(ScriptCharacterInfo)))->ToNative());
        Font& font = FontOf(self);
        font.m_CharacterRects.swap(rects);
        font.CacheRects();
    }
    void Font_CUSTOM_RequestCharactersInTexture(MonoObject* self, MonoString* characters, int size, int style)
    {
        CheckMainThread("RequestCharactersInTexture", TextSite(__LINE__));
        UTF16String units;
        UTF8ToUTF16String(Utf8(characters).c_str(), units);
        const std::vector<TextRenderingPrivate::TextFormatChange> noChanges;
        FontOf(self).CacheFontForText(units.text, units.length, size, 1.0F, unsigned(style), noChanges);
    }
    unsigned char Font_CUSTOM_GetCharacterInfo(MonoObject* self, std::uint16_t character, ScriptCharacterInfo* info, int size, int style)
    {
        CheckMainThread("GetCharacterInfo", TextSite(__LINE__));
        Font& font = FontOf(self);
        if (!font.HasCharacterInTexture(character, size, unsigned(style)))
            return 0;
        ScriptCharacterInfo result{};
        result.index = character;
        result.size = size;
        result.style = style;
        font.GetCharacterRenderInfo(character, size, unsigned(style), result.vert, result.uv, result.flipped);
        result.advance = font.GetCharacterAdvance(character, size, unsigned(style));
        *info = result;
        return 1;
    }
    unsigned char Font_Get_Custom_PropDynamic(MonoObject* self)
    {
        CheckMainThread("get_dynamic", TextSite(__LINE__));
        return ToBool(FontOf(self).m_ConvertCase == Font::kDynamicFont);
    }
    int Font_Get_Custom_PropAscent(MonoObject* self)
    {
        CheckMainThread("get_ascent", TextSite(__LINE__));
        return TextRenderingPrivate::TruncateTextFloatToInt(FontOf(self).m_Ascent);
    }
    int Font_Get_Custom_PropLineHeight(MonoObject* self)
    {
        CheckMainThread("get_lineHeight", TextSite(__LINE__));
        return TextRenderingPrivate::TruncateTextFloatToInt(FontOf(self).m_LineSpacing);
    }
    int Font_Get_Custom_PropFontSize(MonoObject* self)
    {
        CheckMainThread("get_fontSize", TextSite(__LINE__));
        return FontOf(self).m_FontSize;
    }

    const ICallEntry kFontCalls[] = {
        NORVO_ICALL("NorvoEngine.Font::GetOSInstalledFontNames", Font_CUSTOM_GetOSInstalledFontNames),
        NORVO_ICALL("NorvoEngine.Font::Internal_CreateFont", Font_CUSTOM_Internal_CreateFont),
        NORVO_ICALL("NorvoEngine.Font::Internal_CreateDynamicFont", Font_CUSTOM_Internal_CreateDynamicFont),
        NORVO_ICALL("NorvoEngine.Font::get_material", Font_Get_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.Font::set_material", Font_Set_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.Font::HasCharacter", Font_CUSTOM_HasCharacter),
        NORVO_ICALL("NorvoEngine.Font::get_fontNames", Font_Get_Custom_PropFontNames),
        NORVO_ICALL("NorvoEngine.Font::set_fontNames", Font_Set_Custom_PropFontNames),
        NORVO_ICALL("NorvoEngine.Font::get_characterInfo", Font_Get_Custom_PropCharacterInfo),
        NORVO_ICALL("NorvoEngine.Font::set_characterInfo", Font_Set_Custom_PropCharacterInfo),
        NORVO_ICALL("NorvoEngine.Font::RequestCharactersInTexture", Font_CUSTOM_RequestCharactersInTexture),
        NORVO_ICALL("NorvoEngine.Font::GetCharacterInfo", Font_CUSTOM_GetCharacterInfo),
        NORVO_ICALL("NorvoEngine.Font::get_dynamic", Font_Get_Custom_PropDynamic),
        NORVO_ICALL("NorvoEngine.Font::get_ascent", Font_Get_Custom_PropAscent),
        NORVO_ICALL("NorvoEngine.Font::get_lineHeight", Font_Get_Custom_PropLineHeight),
        NORVO_ICALL("NorvoEngine.Font::get_fontSize", Font_Get_Custom_PropFontSize),
    };
}

void ExportFontBindings()
{
    RegisterICalls(kFontCalls);
}
