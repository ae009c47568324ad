#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
    CoreScriptingClasses s_Classes;
    MonoImage* s_EngineImage = nullptr;

    ScriptingMethodMono OptionalStaticMethod(MonoClass* klass, const char* name)
    {
        if (klass == nullptr)
            return ScriptingMethodMono::Null;
        return scripting_class_get_method_from_name_filter(klass, name, -1, ScriptingMethodFiltering::kFilterStaticOnly);
    }
}

void SetupCoreScriptingClasses(MonoImage* engineImage)
{
    ClearCoreScriptingClasses();
    if (engineImage == nullptr)
        return;
    s_EngineImage = engineImage;
    s_Classes.object = scripting_class_from_name(engineImage, "NorvoEngine", "Object");
    s_Classes.stackTraceUtility = scripting_class_from_name(engineImage, "NorvoEngine", "StackTraceUtility");
    s_Classes.stackTraceUtility_PostprocessStacktrace = OptionalStaticMethod(s_Classes.stackTraceUtility, "PostprocessStacktrace");
    s_Classes.stackTraceUtility_ExtractStringFromExceptionInternal =
        OptionalStaticMethod(s_Classes.stackTraceUtility, "ExtractStringFromExceptionInternal");
    s_Classes.stackTraceUtility_SetProjectFolder = OptionalStaticMethod(s_Classes.stackTraceUtility, "SetProjectFolder");
    if (s_Classes.object != nullptr)
        Scripting::ResolveScriptingWrapperLayout(s_Classes.object);
}

void ClearCoreScriptingClasses()
{
    s_Classes = CoreScriptingClasses{nullptr, nullptr, ScriptingMethodMono::Null, ScriptingMethodMono::Null, ScriptingMethodMono::Null};
    s_EngineImage = nullptr;
}

bool HasCoreScriptingClasses() { return s_EngineImage != nullptr; }
const CoreScriptingClasses& GetCoreScriptingClasses() { return s_Classes; }
MonoImage* GetEngineAssemblyImage() { return s_EngineImage; }
