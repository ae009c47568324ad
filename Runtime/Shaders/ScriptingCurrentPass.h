#pragma once
// The pass a script set up last with Material.SetPass: its shader and the
// channel assignment the pass set-up returned, read by the immediate-mode
// draws of scripts (GL.Begin, the immediate mesh draws). The channels are a
// copy: a pointer into the pass would dangle once its shader is destroyed or
// parsed again.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"

class Shader;

extern PPtr<Shader> s_ScriptingCurrentShader;
extern ChannelAssigns s_ScriptingCurrentChannels;

// A shader that is cleaned up or parsed again is no longer the current one.
void ForgetScriptingCurrentShader(const Shader& shader);
