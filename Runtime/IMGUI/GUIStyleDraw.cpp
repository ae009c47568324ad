// Drawing a style with a content: the background as a nine-slice, then
// text and image inside the padding, clipped by the GUI clip texture.
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleColor.h"
#include "Runtime/IMGUI/GUIStyleResolve.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>

using TextRenderingPrivate::TextMeshGenerator;
using guistyle_detail::Multiply;
using guistyle_detail::ToBytes;

namespace
{
    // The clip rectangle last set through SetGUIClipRect. It is shared by all styles and stays in
    // force until the next call, so code that narrows it has to set the visible rectangle again.
    Rectf s_GUIClipRect;
    const std::uint32_t kGUITextChannels = 13;

    // Lets a function-local static be built in one expression, so the name is initialised once and
    // not at each draw.
    Prismal::FastPropertyName PropertyName(const char* text)
    {
        Prismal::FastPropertyName name;
        name.Init(text);
        return name;
    }

    // Places the text by a translation in the view matrix; the mesh itself is left untouched and
    // can be drawn again at another position. Nothing is drawn when the material, device or mesh
    // is missing.
    void RenderText(const Rectf& textRect, TextMeshGenerator& generator, TextRenderingPrivate::Font* font)
    {
        Norvo::Material* material = GetGUITextMaterial();
        GfxDevice* device = GetGfxDevice();
        Mesh* mesh = generator.GetMesh();
        if (material == nullptr || device == nullptr || mesh == nullptr)
            return;
        static const Prismal::FastPropertyName kColor = PropertyName("_Color");
        static const Prismal::FastPropertyName kMainTex = PropertyName("_MainTex");
        // The text colour was already handed to the generator in DrawContent, so the material is
        // set to plain white and adds no tint of its own.
        material->SetColor(kColor, ColorRGBAf(1, 1, 1, 1));
        if (font != nullptr)
            material->SetTexture(kMainTex, font->GetTexture());
        // Both matrices are put back after the last pass. Without that, the image and the controls
        // drawn next would be shifted by the text offset.
        const Matrix4x4f savedView = device->GetViewMatrix();
        const Matrix4x4f savedWorld = device->GetWorldMatrix();
        const Vector2f offset = generator.GetTextOffset(textRect);
        Matrix4x4f view;
        view.SetTranslate(Vector3f(offset.x, offset.y, 0.0F));
        device->SetViewMatrix(view);
        const int passCount = material->GetPassCount();
        for (int pass = 0; pass < passCount; ++pass)
        {
            const ChannelAssigns* channels = material->SetPassSlow(pass, *g_SharedPassContext, 0, true);
            // A pass that yields no channels is skipped, and the remaining passes still run.
            if (channels != nullptr)
                DrawUtil::DrawTextMeshRaw(*channels, *mesh, kGUITextChannels);
        }
        device->SetViewMatrix(savedView);
        device->SetWorldMatrix(savedWorld);
    }

    // Rectangles that do not meet give a size of 0, not a negative one: 0 to 10 against 15 to 20
    // gives left 15, right 10 and width 0. DrawContent relies on this to see that nothing is left
    // to draw.
    Rectf Intersect(const Rectf& a, const Rectf& b)
    {
        const float left = std::max(a.x, b.x);
        const float top = std::max(a.y, b.y);
        const float right = std::min(a.x + a.width, b.x + b.width);
        const float bottom = std::min(a.y + a.height, b.y + b.height);
        return Rectf(left, top, std::max(0.0F, right - left), std::max(0.0F, bottom - top));
    }
}

void GUIStyle::SetGUIClipRect(const Rectf& rect)
{
    // Stored even when there is no device, so GetGUIClipRect answers with the last rectangle set
    // either way.
    s_GUIClipRect = rect;
    if (GfxDevice* device = GetGfxDevice())
        device->GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTextureMatrix, CalculateGUIClipTextureMatrix(rect));
}

const Rectf& GUIStyle::GetGUIClipRect() { return s_GUIClipRect; }

void GUIStyle::SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf&)
{
    state.m_OnGUIState.SetMouseTooltip(tooltip);
}

// Works out hover, active and focus from the event and the control ids, lets the other Draw
// overload paint, then reports the tooltip. The tooltip step runs even when that overload skips a
// control that is scrolled out of view.
void GUIStyle::Draw(GUIState& state, const Rectf& position, GUIContent& content, int controlID, bool on) const
{
    const Vector2f mouse = state.GetCurrentEvent().mousePosition;
    const bool mouseInside = position.Contains(mouse.x, mouse.y);
    const int hot = state.GetEternal().m_HotControl;
    const bool enabled = state.m_OnGUIState.m_Enabled != 0;
    bool isHover = false;
    bool insideClip = false;
    if (mouseInside && state.m_CanvasGUIState.GetEnabled())
    {
        insideClip = true;
        // Set as soon as the mouse is over the control, even if another control is hot and this
        // one gets no hover look.
        state.m_MouseUsed = 1;
        // A hot control of 0 means that none holds the mouse. With control 7 hot, control 5 under
        // the mouse shows no hover.
        isHover = hot == controlID || hot == 0;
    }
    // Active needs an enabled control with the mouse over it, so dragging off a pressed control
    // drops the pressed look while it stays hot.
    const bool isActive = hot == controlID && enabled && mouseInside;
    const bool hasKeyboardFocus =
        state.m_MultiFrameGUIState.m_KeyboardControl == controlID && enabled && state.m_OnGUIState.m_ShowKeyboardControl != 0;
    Draw(state, position, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.m_Tooltip.length > 0)
    {
        // The hot control keeps its tooltip even after the mouse has left it.
        if (hot == controlID || insideClip || isActive)
            SetMouseTooltip(state, content.m_Tooltip, position);
        if (hasKeyboardFocus)
            state.m_OnGUIState.SetKeyTooltip(content.m_Tooltip);
    }
}

// Rounds the edges, not the size, so neighbours meet without a gap or overlap. With x 0.4 and
// width 10.4 the edges are 0 and 11, and a neighbour starting at 10.8 also begins at 11. A fixed
// size of 0 means unset and takes the size from position.
Rectf GUIStyle::GetDrawRect(const Rectf& position) const
{
    const float w = fixedWidth != 0.0F ? fixedWidth : position.width;
    const float h = fixedHeight != 0.0F ? fixedHeight : position.height;
    const float x0 = std::floor(position.x + 0.5F);
    const float y0 = std::floor(position.y + 0.5F);
    const float x1 = std::floor(position.x + w + 0.5F);
    const float y1 = std::floor(position.y + h + 0.5F);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

void GUIStyle::Draw(GUIState& state, const Rectf& position, GUIContent& content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus) const
{
    const Rectf drawn = GetDrawRect(position);
    // The tests below are strict, so a control that just touches the edge of the visible rectangle
    // is still drawn.
    const Rectf& visible = state.m_CanvasGUIState.GetVisibleRect();
    // Vertically hidden controls are skipped; horizontally the clip texture hides them.
    if (visible.y > drawn.y + drawn.height || drawn.y > visible.y + visible.height)
        return;
    // Hover is let through only when m_AllowHover is set; the overload taking a control id passes
    // it on without that check.
    const GUIStyleState& styleState =
        GetGUIStyleState(state, isHover && state.GetEternal().m_AllowHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, drawn, styleState);
    DrawContent(state, drawn, content, styleState);
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const
{
    // Comes before the texture check, so the visible rectangle is in force afterwards even for a
    // style without a background. The early return in DrawContent leaves it that way.
    SetGUIClipRect(state.m_CanvasGUIState.GetVisibleRect());
    Texture* background = guistyle_detail::ResolveTexture(styleState.background);
    if (background == nullptr)
        return;
    ColorRGBAf color = Multiply(state.m_OnGUIState.m_Color, state.m_OnGUIState.m_BackgroundColor);
    // A disabled GUI is drawn at half alpha.
    if (state.m_OnGUIState.m_Enabled == 0)
        color.a *= 0.5F;
    // Overflow lets the background reach outside the control without changing its layout. A
    // rectangle at 10,10 of 100 by 20 with an overflow of 2 on each side is painted at 8,8 with
    // 104 by 24.
    const Rectf grown(rect.x - float(overflow.left), rect.y - float(overflow.top),
                      rect.width + float(overflow.left + overflow.right), rect.height + float(overflow.top + overflow.bottom));
    DrawGUITexture(grown, background, border.left, border.right, border.top, border.bottom, ToBytes(color), GetGUIBlendMaterial());
}

void GUIStyle::DrawContent(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyleState& styleState) const
{
    ColorRGBAf imageColor = Multiply(state.m_OnGUIState.m_Color, state.m_OnGUIState.m_ContentColor);
    // Derived from imageColor before the alpha is halved below. If it were computed after, text in
    // a disabled GUI would be halved twice and end at a quarter.
    ColorRGBAf textColor = Multiply(styleState.textColor, imageColor);
    if (state.m_OnGUIState.m_Enabled == 0)
    {
        imageColor.a *= 0.5F;
        textColor.a *= 0.5F;
    }
    const float left = rect.x + float(padding.left);
    const float top = rect.y + float(padding.top);
    // Left padding 4 and right padding 6 in a rectangle at x 10 of width 100 give a content left
    // of 14 and a width of 110 - 6 - 14 = 90.
    const Rectf contentRect(left, top, rect.x + rect.width - float(padding.right) - left,
                            rect.y + rect.height - float(padding.bottom) - top);

    TextRenderingPrivate::Font* font = GetCurrentFont();
    TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0, 0);
    // Image position 2 shows the image alone, so no text is generated. The text size then stays 0,
    // and CalcContentRects gives the text no rectangle.
    if (imagePosition != 2 && content.m_Text.length > 0)
    {
        generator = IMGUI::GetGenerator(contentRect, content, font, alignment, wordWrap, richText, ToBytes(textColor),
                                        state.m_PixelsPerPoint, fontSize, fontStyle, imagePosition);
        if (generator != nullptr)
            textSize = Vector2f(generator->GetTextWidth(), generator->GetTextHeight());
    }
    Texture* image = guistyle_detail::ResolveTexture(content.m_Image.GetInstanceID());
    Vector2f imageSize(0, 0);
    // Image position 3 shows text alone. The size stays 0 then, so the image takes no room in the
    // layout.
    if (image != nullptr && imagePosition != 3)
        imageSize = Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()));

    // CalcContentRects fills a rectangle only for a part that is present; an absent part keeps the
    // initial value, and the width tests before the draw calls go by that.
    Rectf imageRect, textRect;
    float width = 0.0F, height = 0.0F;
    CalcContentRects(contentRect, imageSize, textSize, imageRect, textRect, width, height, imagePosition, alignment,
                     contentOffset);

    const Rectf& visible = state.m_CanvasGUIState.GetVisibleRect();
    bool clipped = false;
    // A narrower clip is set only when the style clips and the content is larger than the padded
    // area. Content that fits is drawn under the visible rectangle alone, even if contentOffset
    // moves it outside the padding.
    if (textClipping != 0 && (width > contentRect.width || height > contentRect.height))
    {
        const Rectf moved(contentRect.x + contentOffset.x + clipOffset.x, contentRect.y + contentOffset.y + clipOffset.y,
                          contentRect.width, contentRect.height);
        // The area moves with contentOffset and clipOffset but is still cut to the visible
        // rectangle, so scrolled text does not show outside the view.
        const Rectf clip = Intersect(visible, moved);
        if (clip.width <= 0.0F || clip.height <= 0.0F)
            return;
        SetGUIClipRect(clip);
        clipped = true;
    }
    else
    {
        SetGUIClipRect(visible);
    }
    if (generator != nullptr && textRect.width != 0.0F)
        RenderText(textRect, *generator, font);
    if (imageRect.width != 0.0F && image != nullptr)
        DrawGUITexture(imageRect, image, ToBytes(imageColor), GetGUIBlendMaterial());
    // The clip is shared state, so it is widened again for whatever is drawn next.
    if (clipped)
        SetGUIClipRect(visible);
}

namespace
{
    // Draws a plain rectangle by tinting the white texture, and draws nothing if that texture is
    // missing.
    void DrawWhite(const Rectf& rect, const ColorRGBAf& color)
    {
        if (Texture2D* white = builtintex::GetWhiteTexture())
            DrawGUITexture(rect, white, ToBytes(color), GetGUIBlendMaterial());
    }

    // The text area a selection, cursor or underline may use: its left edge
    // and width, narrowed to the clip when the style clips its text.
    struct TextArea
    {
        float left;
        float width;
        // True when SetTextClip left the text clip in force; the caller then sets the visible
        // rectangle again once it has drawn.
        bool clipped;
    };

    // Sets the clip for selection and underline drawing and returns the horizontal range they may
    // fill. A style that does not clip its text gets the padded area and the visible rectangle as
    // its clip.
    TextArea SetTextClip(const GUIStyle& style, const GUIState& state, const Rectf& rect)
    {
        const Rectf& visible = state.m_CanvasGUIState.GetVisibleRect();
        GUIStyle::SetGUIClipRect(visible);
        TextArea area{rect.x + float(style.padding.left), 0.0F, false};
        area.width = rect.x + rect.width - float(style.padding.right) - area.left;
        if (style.textClipping == 0)
            return area;
        const float top = rect.y + float(style.padding.top);
        const float bottom = rect.y + rect.height - float(style.padding.bottom);
        const float x = std::max(visible.x, area.left);
        const float y = std::max(visible.y, top);
        // Sizes are measured before the offsets are added, so the offsets shift the clip without
        // resizing it. Visible 0 to 50 and text from 10 to 110 give x 10 and width 50 - 10 = 40;
        // an offset of 5 then moves that to 15.
        const Rectf clip(x + style.contentOffset.x + style.clipOffset.x, y + style.contentOffset.y + style.clipOffset.y,
                         std::max(0.0F, std::min(visible.x + visible.width, area.left + area.width) - x),
                         std::max(0.0F, std::min(visible.y + visible.height, bottom) - y));
        GUIStyle::SetGUIClipRect(clip);
        // Taken from the shifted clip, so that selection bands and underlines start and end where
        // the clip does.
        area.left = clip.x;
        area.width = clip.width;
        area.clipped = true;
        return area;
    }
}

// Paints the background first, then the selection or cursor, then the content, so the text stays
// readable on top of the selection. Unlike Draw, it neither skips hidden controls nor checks
// m_AllowHover.
void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& position, GUIContent& content, bool isHover, bool isActive,
                                     bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition, int first, int last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const float w = fixedWidth != 0.0F ? fixedWidth : position.width;
    const float h = fixedHeight != 0.0F ? fixedHeight : position.height;
    // Rounds position and size separately: x 0.4 with width 10.4 gives a width of 10 here, where
    // GetDrawRect gives 11.
    const Rectf rect(std::floor(position.x + 0.5F), std::floor(position.y + 0.5F), std::floor(w + 0.5F), std::floor(h + 0.5F));
    const GUIStyleState& styleState = GetGUIStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, rect, styleState);
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawTextUnderline(state, rect, content, first, last, styleState);
            // Making both ends equal turns the next call into a plain cursor at last, so composed
            // text is underlined but not also highlighted.
            first = last;
        }
        DrawTextSelection(state, rect, content, first, last, cursorColor, selectionColor);
    }
    DrawContent(state, rect, content, styleState);
}

void GUIStyle::DrawTextSelection(GUIState& state, const Rectf& rect, GUIContent& content, int first, int last,
                                 const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    if (state.m_OnGUIState.m_Enabled == 0)
        return;
    const float lineHeight = GetLineHeight();
    const TextArea area = SetTextClip(*this, state, rect);
    const ColorRGBAf& gui = state.m_OnGUIState.m_Color;
    if (first == last)
    {
        Vector2f p = GetCursorPixelPosition(rect, content, first) - clipOffset;
        // A cursor after the last character at the right edge would start just outside the
        // control. With the edge at 110 it moves from 110 to 109 and stays inside.
        if (first == content.m_Text.length && p.x >= rect.x + rect.width)
            p.x -= 1.0F;
        DrawWhite(Rectf(p.x, p.y, 1.0F, lineHeight), Multiply(cursorColor, gui));
    }
    else
    {
        const ColorRGBAf color = Multiply(selectionColor, gui);
        // The ends are put in order, so a selection made backwards, from 7 to 3, is drawn like one
        // from 3 to 7.
        const Vector2f s = GetCursorPixelPosition(rect, content, std::min(first, last)) - clipOffset;
        const Vector2f e = GetCursorPixelPosition(rect, content, std::max(first, last)) - clipOffset;
        // Equal heights mean that both ends lie on one line and a single band is enough.
        if (s.y == e.y)
        {
            DrawWhite(Rectf(s.x, s.y, e.x - s.x + 1.0F, lineHeight), color);
        }
        else
        {
            // Three bands: the first line from the start to the right edge, the full lines
            // between, and the last line up to the end. With line height 10, a start at y 0 and an
            // end at y 30, the middle band begins at 10 and is 20 high. When the ends are on
            // adjacent lines its height is 0.
            DrawWhite(Rectf(s.x, s.y, area.left + area.width - s.x, lineHeight), color);
            DrawWhite(Rectf(area.left, s.y + lineHeight, area.width, e.y - s.y - lineHeight), color);
            // An end at the left edge selects nothing on its line; without this test a sliver one
            // pixel wide would appear there.
            if (e.x != area.left)
                DrawWhite(Rectf(area.left, e.y, e.x - area.left + 1.0F, lineHeight), color);
        }
    }
    if (area.clipped)
        SetGUIClipRect(state.m_CanvasGUIState.GetVisibleRect());
}

void GUIStyle::DrawTextUnderline(GUIState& state, const Rectf& rect, GUIContent& content, int first, int last,
                                 const GUIStyleState& styleState) const
{
    if (state.m_OnGUIState.m_Enabled == 0)
        return;
    // The same tint DrawContent gives the text. No halved alpha is needed, as a disabled GUI has
    // already returned.
    const ColorRGBAf color =
        Multiply(Multiply(styleState.textColor, state.m_OnGUIState.m_Color), state.m_OnGUIState.m_ContentColor);
    const float h = GetLineHeight();
    // Three percent of the line height but at least one pixel: height 20 gives 0.6 and so 1,
    // height 100 gives 3.
    const float thickness = std::max(0.03F * h, 1.0F);
    const TextArea area = SetTextClip(*this, state, rect);
    const Vector2f s = GetCursorPixelPosition(rect, content, std::min(first, last)) - clipOffset;
    const Vector2f e = GetCursorPixelPosition(rect, content, std::max(first, last)) - clipOffset;
    float y = s.y;
    float x = s.x;
    // A line height of 0 would never reach the end; bound the lines.
    const float step = std::ceil(h) > 0.0F ? std::ceil(h) : 1.0F;
    for (int lines = 0; e.y - 0.01F > y && lines < 10000; ++lines)
    {
        DrawWhite(Rectf(x, y + 0.95F * h - thickness, area.left + area.width - x + 1.0F, thickness), color);
        y += step;
        x = area.left;
    }
    // The last line, or the only one. x is still the start of the range when the loop did not run,
    // and the left edge of the area otherwise.
    DrawWhite(Rectf(x, y + 0.95F * h - thickness, e.x - x + 1.0F, thickness), color);
    if (area.clipped)
        SetGUIClipRect(state.m_CanvasGUIState.GetVisibleRect());
}

// Draws under whatever clip is in force, setting none itself, and uses position without rounding
// it.
void GUIStyle::DrawCursor(GUIState& state, const Rectf& position, GUIContent& content, int index, const ColorRGBAf& cursorColor) const
{
    if (state.m_OnGUIState.m_Enabled == 0)
        return;
    const Vector2f p = GetCursorPixelPosition(position, content, index) - clipOffset;
    DrawWhite(Rectf(p.x, p.y, 1.0F, GetLineHeight()), Multiply(cursorColor, state.m_OnGUIState.m_Color));
}

// The first switch scales the image and measures the whole content, the alignment then places that
// block, and the second switch splits it into image and text rectangles. An unknown image position
// returns early with width and height 0 and both rectangles untouched.
void GUIStyle::CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize, Rectf& imageRect,
                                Rectf& textRect, float& width, float& height, int imagePosition, int alignment,
                                const Vector2f& contentOffset)
{
    width = height = 0.0F;
    Vector2f image = imageSize;
    // Both sizes must be set for the override to count. It then replaces the size of an image that
    // is present, without fitting it to the content area.
    const bool iconOverride = s_GUIStyleIconSizeX != 0.0F && s_GUIStyleIconSizeY != 0.0F;
    // Rounds to whole pixels: 33 at scale 0.5 is 16.5 and becomes 17.
    auto scaleImage = [&image](float scale) {
        image.x = std::floor(image.x * scale + 0.5F);
        image.y = std::floor(image.y * scale + 0.5F);
    };
    switch (imagePosition)
    {
        case 0:
            if (imageSize.x > 0.0F)
            {
                // The image gets the room the text leaves and is not enlarged. In an area of 100
                // by 20, an image of 40 by 40 beside text 30 wide scales by min(20/40, 70/40) =
                // 0.5 to 20 by 20. Text wider than the area brings the scale to 0, and the image
                // is dropped.
                if (iconOverride)
                    image = Vector2f(s_GUIStyleIconSizeX, s_GUIStyleIconSizeY);
                else
                    scaleImage(std::clamp(std::min(contentRect.height / imageSize.y, (contentRect.width - textSize.x) / imageSize.x),
                                          0.0F, 1.0F));
            }
            width = image.x + textSize.x;
            height = std::max(textSize.y, image.y);
            break;
        case 1:
            if (imageSize.x > 0.0F)
            {
                // As above with the axes swapped: the image sits over the text, so the text height
                // is what reduces its room.
                if (iconOverride)
                    image = Vector2f(s_GUIStyleIconSizeX, s_GUIStyleIconSizeY);
                else
                    scaleImage(std::clamp(std::min(contentRect.width / imageSize.x, (contentRect.height - textSize.y) / imageSize.y),
                                          0.0F, 1.0F));
            }
            width = std::max(image.x, textSize.x);
            height = image.y + textSize.y;
            break;
        case 2:
            if (imageSize.x > 0.0F)
            {
                if (iconOverride)
                    image = Vector2f(s_GUIStyleIconSizeX, s_GUIStyleIconSizeY);
                else
                    scaleImage(std::min(std::min(contentRect.height / imageSize.y, contentRect.width / imageSize.x), 1.0F));
            }
            width = image.x;
            height = image.y;
            break;
        case 3:
            width = textSize.x;
            height = textSize.y;
            break;
        default:
            return;
    }
    // Both tables are indexed by alignment in rows of three: 0 is top left, 4 the centre, 8 bottom
    // right. The factor is the share of the spare room placed before the content.
    static const float kHorizontal[9] = {0, 0.5F, 1, 0, 0.5F, 1, 0, 0.5F, 1};
    static const float kVertical[9] = {0, 0, 0, 0.5F, 0.5F, 0.5F, 1, 1, 1};
    // An alignment outside 0 to 8 falls back to top left and does not read past the tables.
    const bool known = alignment >= 0 && alignment <= 8;
    const float horizontal = known ? kHorizontal[alignment] : 0.0F;
    const float vertical = known ? kVertical[alignment] : 0.0F;
    // Content 40 wide, centred in an area at x 10 of width 100, starts at 60 * 0.5 + 10 = 40. For
    // content wider than the area the spare room is negative, so centred content sticks out
    // equally on both sides.
    const float ox = std::floor((contentRect.width - width) * horizontal + contentRect.x + contentOffset.x + 0.5F);
    const float oy = std::floor((contentRect.height - height) * vertical + contentRect.y + contentOffset.y + 0.5F);
    // Tests the scaled size, so an image shrunk to nothing gets no rectangle and the text takes
    // its place.
    const bool hasImage = image.x > 0.0F && imagePosition != 3;
    switch (imagePosition)
    {
        case 0:
            if (hasImage)
                imageRect = Rectf(ox, oy + (height - image.y) * 0.5F, image.x, image.y);
            // Text starts one pixel after the image: an image 20 wide at 10 puts it at 31. That
            // pixel is not part of the measured width.
            if (textSize.x > 0.0F)
                textRect = Rectf(hasImage ? ox + image.x + 1.0F : ox, oy + (height - textSize.y) * 0.5F, textSize.x, textSize.y);
            break;
        case 1:
            if (hasImage)
                imageRect = Rectf(std::floor((width - image.x) * 0.5F + ox + 0.5F), oy, image.x, image.y);
            // Text follows directly under the image; without one image.y is 0 and the text starts
            // at the top of the block.
            if (textSize.x > 0.0F)
                textRect = Rectf(std::floor(ox + (width - textSize.x) * 0.5F + 0.5F), oy + image.y, textSize.x, textSize.y);
            break;
        case 2:
            if (hasImage)
                imageRect = Rectf(std::floor((width - image.x) * 0.5F + ox + 0.5F), oy, image.x, image.y);
            break;
        case 3:
            if (textSize.x > 0.0F)
                textRect = Rectf(ox, oy, textSize.x, textSize.y);
            break;
        default:
            break;
    }
}
