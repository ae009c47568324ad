#include "Runtime/TextRendering/TextRenderingBindings.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/TextRendering/Font.h"

namespace
{
    const char* const kTextScriptAssembly = "NorvoEngine.dll";
    const char* const kTextScriptNamespace = "NorvoEngine";
    TextRenderingScriptingClasses* s_TextRenderingScriptingClasses = nullptr;
    bool s_TextRenderingScriptingClassesRegistered = false;

    void CleanupTextRenderingScriptingClasses()
    {
        NORVO_DELETE(s_TextRenderingScriptingClasses, kMemScriptManager);
    }

    void InitializeTextRenderingScriptingClasses()
    {
        CleanupTextRenderingScriptingClasses();
        TextRenderingScriptingClasses* classes = NORVO_NEW(TextRenderingScriptingClasses, kMemScriptManager)();
        classes->characterInfo = OptionalType(kTextScriptAssembly, kTextScriptNamespace, "CharacterInfo");
        classes->invokeTextureRebuilt = RequireMethod(kTextScriptAssembly, kTextScriptNamespace, "Font", "InvokeTextureRebuilt_Internal");
        classes->textGenerator = OptionalType(kTextScriptAssembly, kTextScriptNamespace, "TextGenerator");
        classes->uiCharInfo = OptionalType(kTextScriptAssembly, kTextScriptNamespace, "UICharInfo");
        classes->uiLineInfo = OptionalType(kTextScriptAssembly, kTextScriptNamespace, "UILineInfo");
        classes->uiVertex = OptionalType(kTextScriptAssembly, kTextScriptNamespace, "UIVertex");
        s_TextRenderingScriptingClasses = classes;
    }

    // Scripts hear of a rebuilt glyph texture through the static callback.
    void InvokeFontTextureRebuilt(TextRenderingPrivate::Font& font)
    {
        const TextRenderingScriptingClasses& classes = GetTextRenderingScriptingClasses();
        if (classes.invokeTextureRebuilt.IsNull())
            return;
        ScriptingInvocation call(classes.invokeTextureRebuilt);
        call.arguments.AddObject(Scripting::ScriptingWrapperFor(&font));
        call.Invoke();
    }
}

const TextRenderingScriptingClasses& GetTextRenderingScriptingClasses()
{
    if (s_TextRenderingScriptingClasses == nullptr)
        InitializeTextRenderingScriptingClasses();
    if (!s_TextRenderingScriptingClassesRegistered)
    {
        s_TextRenderingScriptingClassesRegistered = true;
        SetupModuleScriptingClasses(&InitializeTextRenderingScriptingClasses, &CleanupTextRenderingScriptingClasses);
    }
    return *s_TextRenderingScriptingClasses;
}

void ExportTextRenderingBindings()
{
    ExportGUITextBindings();
    ExportTextMeshBindings();
    ExportFontBindings();
    ExportTextGeneratorBindings();
    TextRenderingPrivate::gFontTextureRebuiltHook.Install(&InvokeFontTextureRebuilt);
}
