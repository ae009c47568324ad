#pragma once
// A string shown as geometry in the scene: the component fills a hidden mesh
// of its own from the cached layout, scaled and flipped into object space,
// and hands it to the mesh renderer on its game object, which draws it with
// the font's material. The mesh is rebuilt only when a property changes.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <string>

class Mesh;

namespace TextRenderingPrivate
{
    class Font;

    class TextMesh : public Norvo::Component
    {
        DECLARE_OBJECT_CLASS(TextMesh, Norvo::Component, 102)
        DECLARE_OBJECT_SERIALIZE()
    public:
        TextMesh(MemLabelId label, ObjectCreationMode mode);
        ~TextMesh() override;
        void ThreadedCleanup() {}

        static void InitializeClass();
        static void CleanupClass();
        // ApplyToMesh on every loaded text mesh: the font system's re-apply
        // after fonts load or a dynamic font's atlas is rebuilt.
        static void ApplyToAllTextMeshes();

        void Reset() override;
        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void MainThreadCleanup() override;

        const NorvoStr& GetText() const { return m_Text; }
        void SetText(const std::string& text);
        // The assigned font, else the built-in "Arial.ttf"; null only when
        // neither exists.
        Font* GetFont() const;
        PPtr<Font> GetFontReference() const { return m_Font; }
        void SetFont(PPtr<Font> font);
        int GetFontSize() const { return m_FontSize; }
        void SetFontSize(int size);
        int GetFontStyle() const { return m_FontStyle; }
        void SetFontStyle(int style);
        short GetAlignment() const { return m_Alignment; }
        void SetAlignment(short alignment);
        short GetAnchor() const { return m_Anchor; }
        void SetAnchor(short anchor);
        bool GetRichText() const { return m_RichText; }
        void SetRichText(bool richText);
        ColorRGBA32 GetColor() const { return m_Color; }
        void SetColor(ColorRGBA32 color);
        float GetOffsetZ() const { return m_OffsetZ; }
        void SetOffsetZ(float offset);
        float GetCharacterSize() const { return m_CharacterSize; }
        void SetCharacterSize(float size);
        float GetLineSpacing() const { return m_LineSpacing; }
        void SetLineSpacing(float spacing);
        float GetTabSize() const { return m_TabSize; }
        void SetTabSize(float size);

        // The owned mesh, made on first need.
        Mesh* GetMesh();
        // Lays the text out again into the mesh (active or not).
        void ApplyToMesh();
        // Hands the mesh, and the font's material to an empty slot 0, to the
        // sibling mesh renderer.
        void SetupMeshRenderer();
        void DidAddComponent() { SetupMeshRenderer(); }

        // Rebuilds of the mesh so far (tests see skipped rebuilds).
        int GetRebuildCount() const { return m_RebuildCount; }

    private:
        NorvoStr m_Text;
        PPtr<Font> m_Font;
        float m_OffsetZ;
        short m_Alignment;
        short m_Anchor;
        float m_CharacterSize;
        float m_LineSpacing;
        float m_TabSize;
        int m_FontSize;
        int m_FontStyle;
        ColorRGBA32 m_Color;
        bool m_RichText;
        Mesh* m_Mesh;
        int m_RebuildCount = 0;
    };

    void RegisterClass_TextMesh();
}
