#include "Runtime/UI/Bindings/UIScriptingClasses.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
    UI::UIScriptingClasses* gUIScriptingClasses = nullptr;
    bool gUIScriptingClassesRegistered = false;

    void FillUIScriptingClasses(UI::UIScriptingClasses& classes)
    {
        classes.sendWillRenderCanvases = RequireMethod("NorvoEngine.dll", "NorvoEngine", "Canvas", "SendWillRenderCanvases");
    }
}

namespace UI
{
    void CleanupUIScriptingClasses()
    {
        if (gUIScriptingClasses != nullptr)
            NORVO_DELETE(gUIScriptingClasses, kMemScriptManager);
        gUIScriptingClasses = nullptr;
    }

    void InitializeUIScriptingClasses()
    {
        CleanupUIScriptingClasses();
        UIScriptingClasses* classes = NORVO_NEW(UIScriptingClasses, kMemScriptManager)();
        FillUIScriptingClasses(*classes);
        gUIScriptingClasses = classes;
    }

    UIScriptingClasses& GetUIScriptingClasses()
    {
        if (gUIScriptingClasses == nullptr)
            InitializeUIScriptingClasses();
        if (!gUIScriptingClassesRegistered)
        {
            gUIScriptingClassesRegistered = true;
            SetupModuleScriptingClasses(&InitializeUIScriptingClasses, &CleanupUIScriptingClasses);
        }
        return *gUIScriptingClasses;
    }

    void SendWillRenderCanvases()
    {
        const ScriptingMethodMono& method = GetUIScriptingClasses().sendWillRenderCanvases;
        if (method.IsNull())
            return;
        ScriptingInvocation invocation(method);
        invocation.Invoke();
    }
}
