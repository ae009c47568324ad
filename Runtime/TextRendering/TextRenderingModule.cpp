#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/TextUtil.h"

namespace TextRenderingPrivate
{
    namespace
    {
        TextRenderingModule* sTextRenderingModule = nullptr;

        void TextRenderingGarbageCollect() { TextMeshGenerator::GarbageCollect(); }
        void cleanupAfterLoad() { TextMeshGenerator::Flush(); }
        void FlushTextMeshes() { TextMeshGenerator::Flush(); }

        // A module started twice must not run its handlers twice.
        template<class Array, class Func>
        void RegisterOnce(Array& callbacks, Func callback)
        {
            if (!callbacks.IsRegistered(callback))
                callbacks.Register(callback);
        }
    }

    TextMeshGenerator* TextRenderingModule::TMGenGet(const UTF16String& text, Font* font, int anchor, int alignment,
                                                     float wrapWidth, float tabSize, float lineSpacing, bool richText,
                                                     bool pixelCorrect, ColorRGBA32 color, float pixelScale, int fontSize,
                                                     int fontStyle) const
    {
        return TextMeshGenerator::Get(text.text, text.length, font, anchor, alignment, wrapWidth, tabSize, lineSpacing,
                                      richText, pixelCorrect, color, pixelScale, fontSize, fontStyle);
    }

    Vector2f TextRenderingModule::TMGenGetCursorPosition(TextMeshGenerator* generator, const Rectf& rect, int index) const
    {
        return generator->GetCursorPosition(rect, index);
    }

    int TextRenderingModule::TMGenGetCursorIndexAtPosition(TextMeshGenerator* generator, const Rectf& rect,
                                                           const Vector2f& position) const
    {
        return generator->GetCursorIndexAtPosition(rect, position);
    }

    void TextRenderingModule::TMGenFlush() const { TextMeshGenerator::Flush(); }

    int TextRenderingModule::FontGetNumCharactersThatFitWithinWidth(Font* font, const UTF16String& text, float width,
                                                                    int size, std::uint32_t style) const
    {
        return font->GetNumCharactersThatFitWithinWidth(text.text, text.length, width, size, style);
    }

    void InitializeTextRenderingModule()
    {
        if (sTextRenderingModule == nullptr)
            sTextRenderingModule = NORVO_NEW(TextRenderingModule, kMemFont);
        TextRendering::SetITextRendering(sTextRenderingModule);
        gPlayerLoopCallbacks.TextRenderingGarbageCollect = &TextRenderingGarbageCollect;
        RegisterOnce(GlobalCallbacks::Get().cleanupAfterLoad, &cleanupAfterLoad);
        RegisterOnce(GfxDevice::InitializeGfxDeviceResourcesCallbacks, &LoadAllFonts);
        RegisterOnce(GfxDevice::CleanupGfxDeviceResourcesCallbacks, &FlushTextMeshes);
    }

    void CleanupTextRenderingModule()
    {
        NORVO_DELETE(sTextRenderingModule, kMemFont);
        TextRendering::SetITextRendering(nullptr);
        TextMeshGenerator::Flush();
    }
}
