#pragma once
// What an immediate-mode control shows: a text, a tooltip and an image, in
// native form, converted from the scripts' GUIContent.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/TextUtil.h"

typedef struct _MonoObject MonoObject;
class Texture;
namespace TextRenderingPrivate
{
    class Font;
    class TextMeshGenerator;
}

struct GUIContent
{
    UTF16String m_Text;
    UTF16String m_Tooltip;
    PPtr<Texture> m_Image;
};

// Text and tooltip borrow the script strings. A null object warns and gives
// empty content.
void MonoGUIContentToNative(MonoObject* scriptContent, GUIContent& content);
// Into one shared buffer, valid until the next conversion.
GUIContent& MonoGUIContentToTempNative(MonoObject* scriptContent);

namespace IMGUI
{
    // The text renderer's generator for the content in the rect, or null
    // (no text renderer, or an image-only content when wrapping).
    TextRenderingPrivate::TextMeshGenerator* GetGenerator(const Rectf& rect, GUIContent& content,
                                                          TextRenderingPrivate::Font* font, int alignment, bool wordWrap,
                                                          bool richText, ColorRGBA32 color, float pixelsPerPoint,
                                                          int fontSize, int fontStyle, int imagePosition);
}
