#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingList.h"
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

    int FieldOffset(MonoClass* klass, const char* name)
    {
        MonoClassField* field = klass != nullptr ? scripting_class_get_field_from_name(klass, name) : nullptr;
        return field != nullptr ? int(scripting_field_get_offset(field)) : -1;
    }

    void SetupCoroutineClasses(MonoImage* engineImage)
    {
        s_Classes.component = scripting_class_from_name(engineImage, "NorvoEngine", "Component");
        s_Classes.coroutine = scripting_class_from_name(engineImage, "NorvoEngine", "Coroutine");
        s_Classes.waitForSeconds = scripting_class_from_name(engineImage, "NorvoEngine", "WaitForSeconds");
        s_Classes.waitForFixedUpdate = scripting_class_from_name(engineImage, "NorvoEngine", "WaitForFixedUpdate");
        s_Classes.waitForEndOfFrame = scripting_class_from_name(engineImage, "NorvoEngine", "WaitForEndOfFrame");
        s_Classes.www = scripting_class_from_name(engineImage, "NorvoEngine", "WWW");
        s_Classes.asyncOperation = scripting_class_from_name(engineImage, "NorvoEngine", "AsyncOperation");
        s_Classes.setupCoroutine_InvokeMember =
            OptionalStaticMethod(scripting_class_from_name(engineImage, "NorvoEngine", "SetupCoroutine"), "InvokeMember");
        s_Classes.coroutinePtrOffset = FieldOffset(s_Classes.coroutine, "m_Ptr");
        s_Classes.waitForSecondsOffset = FieldOffset(s_Classes.waitForSeconds, "m_Seconds");
        s_Classes.asyncOperationPtrOffset = FieldOffset(s_Classes.asyncOperation, "m_Ptr");
        s_Classes.wwwPtrOffset = FieldOffset(s_Classes.www, "m_Ptr");
    }
}

void SetupCoreScriptingClasses(MonoImage* engineImage)
{
    ClearCoreScriptingClasses();
    if (engineImage == nullptr)
        return;
    s_EngineImage = engineImage;
    s_Classes.object = scripting_class_from_name(engineImage, "NorvoEngine", "Object");
    s_Classes.monoBehaviour = scripting_class_from_name(engineImage, "NorvoEngine", "MonoBehaviour");
    s_Classes.scriptableObject = scripting_class_from_name(engineImage, "NorvoEngine", "ScriptableObject");
    s_Classes.stateMachineBehaviour = scripting_class_from_name(engineImage, "NorvoEngine", "StateMachineBehaviour");
    s_Classes.sharedBetweenAnimatorsAttribute = scripting_class_from_name(engineImage, "NorvoEngine", "SharedBetweenAnimatorsAttribute");
    s_Classes.rpc = scripting_class_from_name(engineImage, "NorvoEngine", "RPC");
    s_Classes.bitStream = scripting_class_from_name(engineImage, "NorvoEngine", "BitStream");
    s_Classes.networkMessageInfo = scripting_class_from_name(engineImage, "NorvoEngine", "NetworkMessageInfo");
    s_Classes.renderTexture = scripting_class_from_name(engineImage, "NorvoEngine", "RenderTexture");
    s_Classes.stackTraceUtility = scripting_class_from_name(engineImage, "NorvoEngine", "StackTraceUtility");
    s_Classes.stackTraceUtility_PostprocessStacktrace = OptionalStaticMethod(s_Classes.stackTraceUtility, "PostprocessStacktrace");
    s_Classes.stackTraceUtility_ExtractStringFromExceptionInternal =
        OptionalStaticMethod(s_Classes.stackTraceUtility, "ExtractStringFromExceptionInternal");
    s_Classes.stackTraceUtility_SetProjectFolder = OptionalStaticMethod(s_Classes.stackTraceUtility, "SetProjectFolder");
    SetupCoroutineClasses(engineImage);
    if (s_Classes.object != nullptr)
        Scripting::ResolveScriptingWrapperLayout(s_Classes.object);
    Scripting::ResolveScriptingListLayout();
}

void ClearCoreScriptingClasses()
{
    s_Classes = CoreScriptingClasses{};
    s_Classes.stackTraceUtility_PostprocessStacktrace = ScriptingMethodMono::Null;
    s_Classes.stackTraceUtility_ExtractStringFromExceptionInternal = ScriptingMethodMono::Null;
    s_Classes.stackTraceUtility_SetProjectFolder = ScriptingMethodMono::Null;
    s_Classes.setupCoroutine_InvokeMember = ScriptingMethodMono::Null;
    s_Classes.coroutinePtrOffset = -1;
    s_Classes.waitForSecondsOffset = -1;
    s_Classes.asyncOperationPtrOffset = -1;
    s_Classes.wwwPtrOffset = -1;
    s_EngineImage = nullptr;
}

bool HasCoreScriptingClasses() { return s_EngineImage != nullptr; }
const CoreScriptingClasses& GetCoreScriptingClasses() { return s_Classes; }
MonoImage* GetEngineAssemblyImage() { return s_EngineImage; }
