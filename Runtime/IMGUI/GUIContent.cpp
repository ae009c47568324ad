/*
 * Converts the scripts' GUIContent objects to native form and requests text generators for them.
 * Fields are read by name through Mono, and the image is kept as an instance ID that is resolved
 * again when the layout needs its size.
 */
#include "Runtime/IMGUI/GUIContent.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleResolve.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <mono/metadata/object.h>

namespace
{
    // Overwritten by each temporary conversion, so two results can't be held at once.
    GUIContent s_TempGUIContent;

    // For fields of reference type only: Mono writes the value straight into the pointer. A
    // missing field reads as null.
    MonoObject* ReadObjectField(MonoObject* object, const char* name)
    {
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
        if (field == nullptr)
            return nullptr;
        MonoObject* value = nullptr;
        mono_field_get_value(object, field, &value);
        return value;
    }
}

void MonoGUIContentToNative(MonoObject* scriptContent, GUIContent& content)
{
    if (scriptContent == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        // All three members are cleared because the target may be the shared buffer, still holding
        // the previous content.
        content.m_Text.BorrowString(nullptr);
        content.m_Tooltip.BorrowString(nullptr);
        content.m_Image.SetInstanceID(0);
        return;
    }
    content.m_Text.BorrowString(reinterpret_cast<MonoString*>(ReadObjectField(scriptContent, "m_Text")));
    content.m_Tooltip.BorrowString(reinterpret_cast<MonoString*>(ReadObjectField(scriptContent, "m_Tooltip")));
    const int imageID = Scripting::GetInstanceIDFromScriptingWrapper(ReadObjectField(scriptContent, "m_Image"));
    // An image that no longer resolves to a texture is stored as 0, the same as no image.
    content.m_Image.SetInstanceID(imageID != 0 && guistyle_detail::ResolveTexture(imageID) != nullptr ? imageID : 0);
}

GUIContent& MonoGUIContentToTempNative(MonoObject* scriptContent)
{
    MonoGUIContentToNative(scriptContent, s_TempGUIContent);
    return s_TempGUIContent;
}

namespace IMGUI
{
    TextRenderingPrivate::TextMeshGenerator* GetGenerator(const Rectf& rect, GUIContent& content,
                                                          TextRenderingPrivate::Font* font, int alignment, bool wordWrap,
                                                          bool richText, ColorRGBA32 color, float pixelsPerPoint,
                                                          int fontSize, int fontStyle, int imagePosition)
    {
        TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
        if (text == nullptr)
            return nullptr;
        // Stays 0 when the text does not wrap.
        float width = 0.0F;
        if (wordWrap)
        {
            Texture* image = guistyle_detail::ResolveTexture(content.m_Image.GetInstanceID());
            if (imagePosition == 2)
                return nullptr;
            width = rect.width;
            if (imagePosition == 0 && image != nullptr)
            {
                // A set icon width takes precedence over the image's own size.
                if (s_GUIStyleIconSizeX != 0.0F)
                {
                    width -= s_GUIStyleIconSizeX;
                }
                else
                {
                    const float w = float(image->GetDataWidth());
                    const float h = float(image->GetDataHeight());
                    // Keeps a texture without size out of the divisions below.
                    if (w > 0.0F && h > 0.0F)
                    {
                        // The image shrinks to fit but is never enlarged. In a 200 x 20 rect a 64
                        // x 32 image scales by 0.625 to 40 wide and leaves 160 for the text, while
                        // a 16 x 16 one stays 16 wide.
                        const float scale = std::clamp(std::min(rect.width / w, rect.height / h), 0.0F, 1.0F);
                        width -= std::floor(w * scale + 0.5F);
                    }
                }
            }
        }
        return text->TMGenGet(content.m_Text, font, alignment, 3, width, 16.0F, 1.0F, richText, true, color, pixelsPerPoint,
                              fontSize, fontStyle);
    }
}
