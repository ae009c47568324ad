#pragma once
// The text classes' internal calls and the managed members native text code
// needs: the struct classes of the arrays it fills and the script callback
// that says a font's glyph texture was rebuilt.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct TextRenderingScriptingClasses
{
    MonoClass* characterInfo;
    ScriptingMethodMono invokeTextureRebuilt;
    MonoClass* textGenerator;
    MonoClass* uiCharInfo;
    MonoClass* uiLineInfo;
    MonoClass* uiVertex;
};

// Filled on first use and again with the other modules' tables after every
// assembly load.
const TextRenderingScriptingClasses& GetTextRenderingScriptingClasses();

// Registers the calls of GUIText, TextMesh, Font and TextGenerator in that
// order, and installs the font-texture-rebuilt callback.
void ExportTextRenderingBindings();
void ExportGUITextBindings();
void ExportTextMeshBindings();
void ExportFontBindings();
void ExportTextGeneratorBindings();
