// How a RectTransform asks scripts to reapply what layout components drive:
// the engine assembly's RectTransform.SendReapplyDrivenProperties with the
// transform's wrapper, which raises the reapplyDrivenProperties event.
// Installed at start-up; before the engine assembly is loaded nothing is
// called. A script exception is logged by the invocation.
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void SendReapplyDrivenProperties(UI::RectTransform& rectTransform)
    {
        const CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
        if (classes == nullptr || classes->rectTransform_SendReapplyDrivenProperties.IsNull())
            return;
        ScriptingInvocation invocation(classes->rectTransform_SendReapplyDrivenProperties);
        invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(&rectTransform));
        invocation.Invoke();
    }

    void Install(void*)
    {
        UI::gRectTransformReapplyDrivenPropertiesHook.Install(SendReapplyDrivenProperties);
    }
    void Uninstall(void*)
    {
        UI::gRectTransformReapplyDrivenPropertiesHook.Install(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gRectTransformReapplyCallInstall(Install, Uninstall);
}
