/*
 * Prepares a style for measuring text without a drawing setup. The constructor installs the
 * recording renderer in place of the current one, gives the style the fixture font and opens an
 * OnGUI call; the destructor undoes this in reverse. Text requests made through the interface pass
 * through the recorder, which notes them and returns the real result, so tests can check both the
 * measured sizes and how they were asked for.
 */
#pragma once
// GUI states, the fixture font as the style font, textures of chosen sizes
// and a text renderer that forwards to the text cache while it records the
// wrap width of the last request.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/testing/GUIStateFixture.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/TextRendering/TextTestFixture.h"

// Changes no arguments or results on the way through; only TMGenGet leaves a trace.
struct RecordingTextRendering : TextRendering::ITextRendering
{
    TextRenderingPrivate::TextMeshGenerator* TMGenGet(const UTF16String& text, TextRenderingPrivate::Font* font, int anchor,
                                                      int alignment, float wrapWidth, float tabSize, float lineSpacing,
                                                      bool richText, bool pixelCorrect, ColorRGBA32 color, float pixelScale,
                                                      int fontSize, int fontStyle) const override
    {
        // Counts requests, not new generators: asking twice for the same text adds 2.
        ++requests;
        lastWrapWidth = wrapWidth;
        return TextRenderingPrivate::TextMeshGenerator::Get(text.text, text.length, font, anchor, alignment, wrapWidth, tabSize,
                                                            lineSpacing, richText, pixelCorrect, color, pixelScale, fontSize,
                                                            fontStyle);
    }
    // Cursor queries go straight to the generator they are given and are not counted.
    Vector2f TMGenGetCursorPosition(TextRenderingPrivate::TextMeshGenerator* generator, const Rectf& rect, int index) const override
    {
        return generator->GetCursorPosition(rect, index);
    }
    int TMGenGetCursorIndexAtPosition(TextRenderingPrivate::TextMeshGenerator* generator, const Rectf& rect,
                                      const Vector2f& position) const override
    {
        return generator->GetCursorIndexAtPosition(rect, position);
    }
    void TMGenFlush() const override { TextRenderingPrivate::TextMeshGenerator::Flush(); }
    int FontGetNumCharactersThatFitWithinWidth(TextRenderingPrivate::Font* font, const UTF16String& text, float width, int size,
                                               std::uint32_t style) const override
    {
        return font->GetNumCharactersThatFitWithinWidth(text.text, text.length, width, size, style);
    }

    // Mutable because the interface's methods are const, yet have to record.
    mutable int requests = 0;
    // Stays at -1 until the first request, then holds the latest width only.
    mutable float lastWrapWidth = -1.0F;
};

struct GUIStyleFixture : TextFixture, GUIStateFixture
{
    GUIStyleFixture() : savedText(TextRendering::GetITextRendering())
    {
        TextRendering::SetITextRendering(&text);
        style.font = font->GetInstanceID();
        // Clears the style code's static state, so results do not depend on tests that ran before.
        ResetGUIStyleStaticsForTests();
        // Measuring runs inside an OnGUI call of display 0.
        SetEvent(InputEvent::kRepaint);
        Begin(owner);
    }
    ~GUIStyleFixture() override
    {
        // Closes the OnGUI call while the recorder is still installed.
        End();
        // The recorder is a member of this fixture, so the global pointer must be put back before
        // it is destroyed.
        TextRendering::SetITextRendering(savedText);
        ResetGUIStyleStaticsForTests();
    }

    // Gives a texture of the exact size asked for, for tests where the image's size matters; its
    // pixels are not filled.
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, -1, 0);
        return texture;
    }

    // The parameter hides the member of the same name, so text here is the string and not the
    // renderer. The image is kept as a plain pointer and must outlive the content.
    GUIContent Content(const char* text, Texture* image = nullptr)
    {
        GUIContent content;
        // Converts into the content's own string, so the caller's buffer is not needed afterwards.
        UTF8ToUTF16String(text, content.m_Text);
        content.m_Image = image;
        return content;
    }

    TextRendering::ITextRendering* savedText;
    RecordingTextRendering text;
    ObjectGUIState owner;
    GUIStyle style;
};
