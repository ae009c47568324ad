// The internal calls of NorvoEngine.Rendering.GraphicsSettings: the mode
// and custom shader of each built-in deferred path.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Shader.h"

using namespace bindings;

namespace
{
    // Names the place a main-thread error is logged from: this unit plus the line the caller
    // passes. Each internal call hands in its own __LINE__, since a __LINE__ read in here would be
    // the same for all of them.
    BindingSite RenderingClassesSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("RenderingClasses"), line};
    }

    // Unknown types answer the deferred shading record.
    BuiltinShaderSettings& RenderingClassesShaderSettings(int type)
    {
        // The reference is the live record inside the settings, so the setters below write
        // straight through it. The cast checks no range: type 7 or -3 reaches the deferred shading
        // record, and a write there changes that path.
        return GetGraphicsSettings().GetBuiltinShaderSettings(static_cast<GraphicsSettings::BuiltinShaderType>(type));
    }

    void GraphicsSettings_CUSTOM_SetShaderMode(int type, int mode)
    {
        CheckMainThread("SetShaderMode", RenderingClassesSite(__LINE__));
        // The mode is stored as given, with no validation: 9 is kept and reads back as 9.
        RenderingClassesShaderSettings(type).m_Mode = static_cast<BuiltinShaderSettings::BuiltinShaderMode>(mode);
    }

    int GraphicsSettings_CUSTOM_GetShaderMode(int type)
    {
        CheckMainThread("GetShaderMode", RenderingClassesSite(__LINE__));
        return RenderingClassesShaderSettings(type).m_Mode;
    }

    void GraphicsSettings_CUSTOM_SetCustomShader(int type, MonoObject* shader)
    {
        CheckMainThread("SetCustomShader", RenderingClassesSite(__LINE__));
        // A destroyed shader is stored as none, not by its stale ID.
        RenderingClassesShaderSettings(type).m_Shader = PPtr<Shader>(NativeOf<Shader>(shader));
    }

    MonoObject* GraphicsSettings_CUSTOM_GetCustomShader(int type)
    {
        CheckMainThread("GetCustomShader", RenderingClassesSite(__LINE__));
        // The record is read by instance ID, so the script object is looked up on each call. With
        // no shader stored, script receives null.
        return Scripting::GetScriptingWrapperForInstanceID(RenderingClassesShaderSettings(type).m_Shader.GetInstanceID());
    }

    // Each name is the script class with its namespace, two colons and the method.
    // RenderingRegistrationTests expects four names here, so a new entry changes that count too.
    const ICallEntry s_RenderingClasses_Icalls[] = {
        NORVO_ICALL("NorvoEngine.Rendering.GraphicsSettings::SetShaderMode", GraphicsSettings_CUSTOM_SetShaderMode),
        NORVO_ICALL("NorvoEngine.Rendering.GraphicsSettings::GetShaderMode", GraphicsSettings_CUSTOM_GetShaderMode),
        NORVO_ICALL("NorvoEngine.Rendering.GraphicsSettings::SetCustomShader", GraphicsSettings_CUSTOM_SetCustomShader),
        NORVO_ICALL("NorvoEngine.Rendering.GraphicsSettings::GetCustomShader", GraphicsSettings_CUSTOM_GetCustomShader),
    };
}

void ExportRenderingClassesBindings()
{
    RegisterICalls(s_RenderingClasses_Icalls);
}
