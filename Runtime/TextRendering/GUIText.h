#pragma once
// The legacy screen-space text element: its transform position in viewport
// units places the text; each draw of the GUI layer asks the layout cache
// for the text and draws the cached mesh with the font's material, at whole
// screen pixels (pixel-correct, the default) or scaled with the viewport.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <utility>

class Matrix4x4f;
namespace Norvo { class Material; }

namespace TextRenderingPrivate
{
    class Font;
    class TextMeshGenerator;

    class GUIText : public GUIElement
    {
        DECLARE_OBJECT_CLASS(GUIText, GUIElement, 132)
        DECLARE_OBJECT_SERIALIZE()
    public:
        GUIText(MemLabelId label, ObjectCreationMode mode);
        ~GUIText() override;
        void ThreadedCleanup() {}

        void Reset() override;

        void RenderGUIElement(const Rectf& cameraRect) override;
        // In screen pixels; the camera rectangle is not used.
        Rectf GetScreenRect(const Rectf& cameraRect) override;

        // The assigned font, else the built-in "Arial.ttf" (silently).
        Font* GetFont() const;
        PPtr<Font> GetFontReference() const { return m_Font; }
        void SetFont(PPtr<Font> font) { m_Font = font; }
        // What drawing uses; either may be null (logged when the built-in
        // font or its material is missing).
        std::pair<Font*, Norvo::Material*> GetFontAndMaterial();
        Norvo::Material* GetMaterial() { return GetFontAndMaterial().second; }
        void SetMaterial(Norvo::Material* material);

        // Plain fields: the next draw uses them.
        const NorvoStr& GetText() const { return m_Text; }
        void SetText(const std::string& text) { m_Text.assign(text.data(), text.size()); }
        short GetAlignment() const { return m_Alignment; }
        void SetAlignment(short alignment) { m_Alignment = alignment; }
        short GetAnchor() const { return m_Anchor; }
        void SetAnchor(short anchor) { m_Anchor = anchor; }
        float GetLineSpacing() const { return m_LineSpacing; }
        void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
        float GetTabSize() const { return m_TabSize; }
        void SetTabSize(float size) { m_TabSize = size; }
        bool GetPixelCorrect() const { return m_PixelCorrect; }
        void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
        bool GetRichText() const { return m_RichText; }
        void SetRichText(bool richText) { m_RichText = richText; }
        const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
        void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
        int GetFontSize() const { return m_FontSize; }
        void SetFontSize(int size) { m_FontSize = size; }
        int GetFontStyle() const { return m_FontStyle; }
        void SetFontStyle(int style) { m_FontStyle = style; }
        ColorRGBA32 GetColor() const { return m_Color; }
        void SetColor(ColorRGBA32 color) { m_Color = color; }

        // The view matrix a draw into a camera rectangle sets: one layout
        // unit per pixel (pixel-correct), else following the viewport.
        void ComputeViewMatrix(const Rectf& cameraRect, const TextMeshGenerator& generator, const Font& font,
                               Matrix4x4f& view) const;
        // The cached layout of the text in font; null without one.
        TextMeshGenerator* RequestLayout(Font& font) const;

    private:
        NorvoStr m_Text;
        short m_Alignment;
        short m_Anchor;
        float m_LineSpacing;
        float m_TabSize;
        bool m_PixelCorrect;
        bool m_RichText;
        Vector2f m_PixelOffset;
        int m_FontSize;
        int m_FontStyle;
        ColorRGBA32 m_Color;
        PPtr<Font> m_Font;
        PPtr<Norvo::Material> m_Material;
    };

    void RegisterClass_GUIText();
}
