// How much room a style needs for a content, and where its characters sit.
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleColor.h"
#include "Runtime/IMGUI/GUIStyleResolve.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <algorithm>

using TextRenderingPrivate::TextMeshGenerator;

namespace
{
    Vector2f GeneratorSize(const TextMeshGenerator* generator)
    {
        return generator != nullptr ? Vector2f(generator->GetTextWidth(), generator->GetTextHeight()) : Vector2f(0, 0);
    }

    Vector2f ImageDataSize(const Texture* image)
    {
        return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0, 0);
    }

    Rectf ContentRect(const Rectf& rect, const RectOffset& padding)
    {
        const float left = rect.x + float(padding.left);
        const float top = rect.y + float(padding.top);
        return Rectf(left, top, rect.x + rect.width - float(padding.right) - left,
                     rect.y + rect.height - float(padding.bottom) - top);
    }

    float HorizontalPadding(const RectOffset& padding) { return float(padding.left + padding.right); }
    float VerticalPadding(const RectOffset& padding) { return float(padding.top + padding.bottom); }
}

TextMeshGenerator* GUIStyle::GetGenerator(const Rectf& rect, GUIContent& content) const
{
    const GUIState& state = GetGUIState();
    ColorRGBAf color = guistyle_detail::Multiply(
        guistyle_detail::Multiply(state.m_OnGUIState.m_Color, state.m_OnGUIState.m_ContentColor), normal.textColor);
    if (state.m_OnGUIState.m_Enabled == 0)
        color.a *= 0.5F;
    return GetGenerator(rect, content, guistyle_detail::ToBytes(color));
}

TextMeshGenerator* GUIStyle::GetGenerator(const Rectf& rect, GUIContent& content, ColorRGBA32 color) const
{
    return IMGUI::GetGenerator(ContentRect(rect, padding), content, GetCurrentFont(), alignment, wordWrap, richText, color,
                               GetGUIState().m_PixelsPerPoint, fontSize, fontStyle, imagePosition);
}

void GUIStyle::ComputeImageSizeBoundedHeight(Vector2f& image, const Vector2f& constraints)
{
    image.x = constraints.y / image.y * image.x;
    image.y = constraints.y;
}

void GUIStyle::ComputeImageSizeBoundedHeight(Vector2f& image, const Vector2f& constraints, const Vector2f& text)
{
    const float height = constraints.y - text.y;
    image.x *= height / image.y;
    image.y = height;
}

void GUIStyle::ComputeImageSizeBoundedWidth(Vector2f& image, const Vector2f& constraints)
{
    image.y *= constraints.x / image.x;
    image.x = constraints.x;
}

void GUIStyle::ComputeImageSizeBoundedWidth(Vector2f& image, const Vector2f& constraints, const Vector2f& text)
{
    const float width = constraints.x - text.x;
    image.y *= width / image.x;
    image.x = width;
}

Vector2f GUIStyle::CalcSize(GUIContent& content) const { return CalcSizeWithConstraints(content, Vector2f(0, 0)); }

Vector2f GUIStyle::CalcSizeWithConstraints(GUIContent& content, const Vector2f& constraints) const
{
    Texture* image = guistyle_detail::ResolveTexture(content.m_Image.GetInstanceID());
    if (fixedWidth != 0.0F && fixedHeight != 0.0F)
        return Vector2f(fixedWidth, fixedHeight);

    const bool hasText = content.m_Text.length > 0;
    Vector2f text(0, 0);
    if (hasText && imagePosition != 2)
        text = GeneratorSize(GetGenerator(Rectf(0, 0, 0, 0), content));
    Vector2f img = image != nullptr && imagePosition != 3 ? ImageDataSize(image) : Vector2f(0, 0);
    const float cx = constraints.x, cy = constraints.y;

    Vector2f size(0, 0);
    switch (imagePosition)
    {
        case 0:
            if (img.x > 0.0F)
            {
                if (s_GUIStyleIconSizeX != 0.0F && s_GUIStyleIconSizeY != 0.0F)
                    img = Vector2f(s_GUIStyleIconSizeX, s_GUIStyleIconSizeY);
                if (cy > 0.0F && img.y > cy)
                {
                    if (cx > 0.0F && text.x + img.x > cx)
                    {
                        if (cx / img.x > cy / img.y)
                            ComputeImageSizeBoundedHeight(img, constraints);
                        else
                            ComputeImageSizeBoundedWidth(img, constraints, text);
                    }
                    else
                    {
                        ComputeImageSizeBoundedHeight(img, constraints);
                    }
                }
                else if (cx > 0.0F && text.x + img.x > cx)
                {
                    ComputeImageSizeBoundedWidth(img, constraints, text);
                }
            }
            size = Vector2f(img.x + text.x, std::max(img.y, text.y));
            break;
        case 1:
            if (img.y > 0.0F)
            {
                if (cy > 0.0F && text.y + img.y > cy)
                {
                    if (cx > 0.0F && img.x > cx)
                    {
                        if (cx / img.x > cy / img.y)
                            ComputeImageSizeBoundedHeight(img, constraints, text);
                        else
                            ComputeImageSizeBoundedWidth(img, constraints);
                    }
                    else
                    {
                        ComputeImageSizeBoundedHeight(img, constraints, text);
                    }
                }
                else if (cx > 0.0F && img.x > cx)
                {
                    ComputeImageSizeBoundedWidth(img, constraints);
                }
            }
            size = Vector2f(std::max(img.x, text.x), img.y + text.y);
            break;
        case 2:
            size = img;
            break;
        case 3:
            size = text;
            break;
        default:
            break;
    }
    if (imagePosition != 2 && image == nullptr && !hasText)
        size.y = GetLineHeight();
    size.x += HorizontalPadding(padding);
    size.y += VerticalPadding(padding);
    if (fixedWidth != 0.0F)
        size.x = fixedWidth;
    if (fixedHeight != 0.0F)
        size.y = fixedHeight;
    return size;
}

float GUIStyle::CalcHeight(GUIContent& content, float width) const
{
    if (fixedHeight != 0.0F)
        return fixedHeight;
    Texture* image = guistyle_detail::ResolveTexture(content.m_Image.GetInstanceID());
    const float imageHeight = image != nullptr ? float(image->GetDataHeight()) : 0.0F;
    const float textHeight = GeneratorSize(GetGenerator(Rectf(0, 0, width, 1000), content)).y;
    float height = 0.0F;
    switch (imagePosition)
    {
        case 0: height = std::max(imageHeight, textHeight); break;
        case 1: height = imageHeight + textHeight; break;
        case 2: height = imageHeight; break;
        case 3: height = textHeight; break;
        default: break;
    }
    return float(padding.top) + height + float(padding.bottom);
}

void GUIStyle::CalcMinMaxWidth(GUIContent& content, float* minWidth, float* maxWidth) const
{
    if (fixedWidth != 0.0F)
    {
        *minWidth = *maxWidth = fixedWidth;
        return;
    }
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    if (text == nullptr)
        return;
    const TextMeshGenerator* generator =
        text->TMGenGet(content.m_Text, GetCurrentFont(), alignment, 3, 0.0F, 16.0F, 1.0F, richText, true,
                       ColorRGBA32(255, 255, 255, 255), GetGUIState().m_PixelsPerPoint, fontSize, fontStyle);
    const float textWidth = GeneratorSize(generator).x;
    *maxWidth = textWidth;
    *minWidth = wordWrap ? std::min(textWidth, 32.0F) : textWidth;
    if (Texture* image = guistyle_detail::ResolveTexture(content.m_Image.GetInstanceID()))
    {
        const float w = float(image->GetDataWidth());
        switch (imagePosition)
        {
            case 2: *minWidth = *maxWidth = w; break;
            case 1:
                *minWidth = std::max(*minWidth, w);
                *maxWidth = std::max(*maxWidth, w);
                break;
            case 0:
                *minWidth += w;
                *maxWidth += w;
                break;
            default: break;
        }
    }
    *minWidth += HorizontalPadding(padding);
    *maxWidth += HorizontalPadding(padding);
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, GUIContent& content, int index) const
{
    TextMeshGenerator* generator = GetGenerator(rect, content);
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    if (generator == nullptr || text == nullptr)
        return Vector2f(0, 0);
    return text->TMGenGetCursorPosition(generator, ContentRect(rect, padding), index) + contentOffset + clipOffset;
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, GUIContent& content, const Vector2f& point) const
{
    TextMeshGenerator* generator = GetGenerator(rect, content);
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    if (generator == nullptr || text == nullptr)
        return 0;
    return text->TMGenGetCursorIndexAtPosition(generator, ContentRect(rect, padding), point - (contentOffset + clipOffset));
}

int GUIStyle::GetNumCharactersThatFitWithinWidth(const UTF16String& value, float width) const
{
    TextRendering::ITextRendering* text = TextRendering::GetITextRendering();
    if (text == nullptr)
        return 0;
    return text->FontGetNumCharactersThatFitWithinWidth(GetCurrentFont(), value, width - HorizontalPadding(padding), fontSize,
                                                        std::uint32_t(fontStyle));
}
