// The text module's entries in the module lists.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/TextRendering/Font.h"

// The components are still registered by their stand-ins.
void RegisterClass_TextMesh();
void RegisterClass_GUIText();

void RegisterModuleClasses_TextRendering(ClassRegistrationContext& context)
{
    RegisterClass_TextMesh();
    ValidateRegisteredClassID(context, 102, "TextMesh");
    TextRenderingPrivate::RegisterClass_Font();
    ValidateRegisteredClassID(context, 128, "Font");
    RegisterClass_GUIText();
    ValidateRegisteredClassID(context, 132, "GUIText");
}

// No internal calls yet; fonts set up and tear down FreeType through their
// class callbacks.
void RegisterModuleICalls_TextRendering() {}

void InitializeModule_TextRendering() {}

void CleanupModule_TextRendering() {}
