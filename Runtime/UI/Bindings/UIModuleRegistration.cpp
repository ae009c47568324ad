// The canvas module's entries in the module lists.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/Bindings/UIScriptingClasses.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIDefaultMaterial.h"

void RegisterModuleClasses_UI(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS_IN(context, UI, CanvasRenderer);
    NORVO_MODULE_CLASS_IN(context, UI, CanvasGroup);
    NORVO_MODULE_CLASS_IN(context, UI, Canvas);
}

void RegisterModuleICalls_UI()
{
    ExportCanvasGroupBindings();
    ExportCanvasRendererBindings();
    ExportUICanvasBindings();
    ExportRectTransformUtilBindings();
    // The canvas manager reaches the script side only through this hook.
    UI::gWillRenderCanvasesScriptHook.Install(&UI::SendWillRenderCanvases);
}

void InitializeModule_UI() {}

void CleanupModule_UI() { UI::DestroyDefaultUIMaterial(); }
