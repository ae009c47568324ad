// The text module's entries in the module lists.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextRenderingBindings.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

void RegisterModuleClasses_TextRendering(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS_IN(context, TextRenderingPrivate, Font);
    NORVO_MODULE_CLASS_IN(context, TextRenderingPrivate, GUIText);
    NORVO_MODULE_CLASS_IN(context, TextRenderingPrivate, TextMesh);
}

void RegisterModuleICalls_TextRendering() { ExportTextRenderingBindings(); }

void InitializeModule_TextRendering() { TextRenderingPrivate::InitializeTextRenderingModule(); }

void CleanupModule_TextRendering() { TextRenderingPrivate::CleanupTextRenderingModule(); }
