/*
 * Holds the current scripting pass and resets its shader and channels together.
 */
#include "Runtime/Shaders/ScriptingCurrentPass.h"

#include "Runtime/Shaders/Shader.h"

PPtr<Shader> s_ScriptingCurrentShader;
ChannelAssigns s_ScriptingCurrentChannels;

void ForgetScriptingCurrentShader(const Shader& shader)
{
    // Comparing IDs avoids resolving the reference; zero means no shader is current.
    if (s_ScriptingCurrentShader.GetInstanceID() == 0 || s_ScriptingCurrentShader.GetInstanceID() != shader.GetInstanceID())
        return;
    s_ScriptingCurrentShader = PPtr<Shader>();
    s_ScriptingCurrentChannels = ChannelAssigns();
}
