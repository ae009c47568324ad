#pragma once
// The native value behind a managed GUIStyle: eight states, four rect
// offsets, the font and the text layout settings, in their stored form.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Math/Rect.h"
#include <type_traits>

class BuiltinResourceManager;
class GUIState;
struct GUIContent;
class MonoBehaviour;
class Texture;
class UTF16String;
namespace TextRenderingPrivate
{
    class Font;
    class TextMeshGenerator;
}

namespace guistyle_detail
{
    // An engine-object reference stored under a type name of its own
    // ("PPtr<Texture2D>", "PPtr<Font>") without the class being built here.
    template<class TransferFunction>
    void TransferReference(TransferFunction& transfer, int& instanceID, const char* name, const char* typeName)
    {
        if constexpr (requires { transfer.TransferTextReference(instanceID, name, typeName); })
        {
            // Text forms (JSON) store {"instanceID": id} under the name.
            transfer.TransferTextReference(instanceID, name, typeName);
        }
        else if constexpr (requires { transfer.RemapInstanceID(instanceID); })
        {
            transfer.RemapInstanceID(instanceID);
        }
        else if constexpr (requires { transfer.DidReadLastProperty(); transfer.GetActiveOldTypeTree(); })
        {
            if (transfer.BeginTransfer(name, typeName, nullptr, true) == 0)
                return;
            pptr_detail::TransferInstanceID(instanceID, transfer);
            transfer.EndTransfer();
        }
        else if constexpr (requires { transfer.GetActiveNode(); })
        {
            transfer.BeginTransfer(name, typeName, reinterpret_cast<char*>(&instanceID), kNoTransferFlags);
            pptr_detail::TransferInstanceID(instanceID, transfer);
            transfer.EndTransfer();
        }
        else
        {
            pptr_detail::TransferInstanceID(instanceID, transfer);
        }
    }
}

struct GUIStyleState
{
    int background = 0;
    ColorRGBAf textColor = ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F);

    static const char* GetTypeString() { return "GUIStyleState"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        guistyle_detail::TransferReference(transfer, background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

struct GUIStyle
{
    NorvoStr name;
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    RectOffset border, margin, padding, overflow;
    int font = 0;
    int alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int textClipping = 0;
    int imagePosition = 0;
    Vector2f contentOffset;
    // Not stored.
    Vector2f clipOffset;
    float fixedWidth = 0.0F;
    float fixedHeight = 0.0F;
    int fontSize = 0;
    int fontStyle = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }

    // The state to draw; only states with a background are ever chosen.
    const GUIStyleState& GetGUIStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                          bool hasKeyboardFocus) const;
    // The style's font, else the default font, else the built-in one; null
    // only when none can be had.
    TextRenderingPrivate::Font* GetCurrentFont() const;
    // Pixels of one text line; 0 without a font.
    float GetLineHeight() const;
    // The fixed sizes where they are set.
    Rectf ClampRect(const Rectf& rect) const;

    static void SetDefaultFont(TextRenderingPrivate::Font* font);
    static TextRenderingPrivate::Font* GetBuiltinFont();

    // Measuring (sizes include the padding and honour the fixed sizes).
    TextRenderingPrivate::TextMeshGenerator* GetGenerator(const Rectf& rect, GUIContent& content) const;
    TextRenderingPrivate::TextMeshGenerator* GetGenerator(const Rectf& rect, GUIContent& content, ColorRGBA32 color) const;
    Vector2f CalcSize(GUIContent& content) const;
    Vector2f CalcSizeWithConstraints(GUIContent& content, const Vector2f& constraints) const;
    float CalcHeight(GUIContent& content, float width) const;
    // Nothing is written without a text renderer.
    void CalcMinMaxWidth(GUIContent& content, float* minWidth, float* maxWidth) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, GUIContent& content, int index) const;
    int GetCursorStringIndex(const Rectf& rect, GUIContent& content, const Vector2f& point) const;
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const;
    static void ComputeImageSizeBoundedWidth(Vector2f& imageSize, const Vector2f& constraints);
    static void ComputeImageSizeBoundedWidth(Vector2f& imageSize, const Vector2f& constraints, const Vector2f& textSize);
    static void ComputeImageSizeBoundedHeight(Vector2f& imageSize, const Vector2f& constraints);
    static void ComputeImageSizeBoundedHeight(Vector2f& imageSize, const Vector2f& constraints, const Vector2f& textSize);

    // Drawing, during repaint events, clipped by the current clip rect.
    void Draw(GUIState& state, const Rectf& position, GUIContent& content, int controlID, bool on) const;
    void Draw(GUIState& state, const Rectf& position, GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    void DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const;
    void DrawContent(GUIState& state, const Rectf& rect, GUIContent& content, const GUIStyleState& styleState) const;
    // A text field: background, selection or cursor, then the content.
    void DrawWithTextSelection(GUIState& state, const Rectf& position, GUIContent& content, bool isHover, bool isActive,
                               bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition, int firstSelectedCharacter,
                               int lastSelectedCharacter, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    // The text cursor alone; nothing while the GUI is disabled.
    void DrawCursor(GUIState& state, const Rectf& position, GUIContent& content, int index, const ColorRGBAf& cursorColor) const;
    void DrawTextSelection(GUIState& state, const Rectf& rect, GUIContent& content, int first, int last,
                           const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawTextUnderline(GUIState& state, const Rectf& rect, GUIContent& content, int first, int last,
                           const GUIStyleState& styleState) const;
    // The rectangle Draw fills: the fixed sizes, edges snapped to whole pixels.
    Rectf GetDrawRect(const Rectf& position) const;
    static void CalcContentRects(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize,
                                 Rectf& imageRect, Rectf& textRect, float& width, float& height, int imagePosition,
                                 int alignment, const Vector2f& contentOffset);
    static void SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf& rect);

    // The clip rect the GUI shaders cut at, in GUI coordinates.
    static void SetGUIClipRect(const Rectf& rect);
    static const Rectf& GetGUIClipRect();

    // The stored order: the alignment after the font size and style.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        GUIStyleState* states[] = {&normal, &hover, &active, &focused, &onNormal, &onHover, &onActive, &onFocused};
        const char* stateNames[] = {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(*states[i], stateNames[i]);
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        guistyle_detail::TransferReference(transfer, font, "m_Font", "PPtr<Font>");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset");
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};

// The icon size that replaces every content image's when both are non-zero.
extern float s_GUIStyleIconSizeX;
extern float s_GUIStyleIconSizeY;

// The built-in skin behaviour of slot 0, loaded once; slots 1 and 2 are
// never filled in the player.
MonoBehaviour* GetBuiltinSkin(int skin);
// The skin row of the given built-in resources, its script asset loaded first.
MonoBehaviour* LoadBuiltinSkinResource(BuiltinResourceManager& resources);
MonoBehaviour* GetDefaultSkin(int skin);
// Tests: forget the remembered fonts and skin.
void ResetGUIStyleStaticsForTests();
