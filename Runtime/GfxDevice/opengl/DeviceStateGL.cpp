/*
 * Remembers what is bound in GL so that repeated binds can be skipped. The bind functions compare
 * the wanted name with the cached one and call GL only when they differ. Code that changes
 * bindings by another route must invalidate the cache, or a needed bind would be skipped.
 */
#include "Runtime/GfxDevice/opengl/DeviceStateGL.h"
#include <GL/glew.h>

namespace
{
    // Not owned: whoever sets it keeps the state alive and clears it in time.
    DeviceStateGL* gDeviceState = nullptr;
}

DeviceStateGL::DeviceStateGL() { ForgetTextureAndProgramBindings(); }

void DeviceStateGL::ForgetTextureAndProgramBindings()
{
    for (uint32_t& name : boundTextures)
        name = kInvalid;
    activeProgram = nullptr;
    activeParameters = nullptr;
    // Marks the program as unknown, with no GL call made.
    boundProgram = -1;
}

DeviceStateGL* GetDeviceStateGL() { return gDeviceState; }
void SetDeviceStateGL(DeviceStateGL* state) { gDeviceState = state; }

void ActivateTextureUnitGL(DeviceStateGL& state, int unit)
{
    if (state.activeTextureUnit == unit)
        return;
    glActiveTextureARB(GL_TEXTURE0 + unit);
    state.activeTextureUnit = unit;
}

// Works on the registered state and does nothing when none is set; texture bindings stay cached.
void InvalidateActiveShaderStateGL()
{
    if (gDeviceState == nullptr)
        return;
    gDeviceState->activeProgram = nullptr;
    gDeviceState->activeParameters = nullptr;
    gDeviceState->boundProgram = -1;
}

void BindArrayBuffer(DeviceStateGL& state, uint32_t name)
{
    if (state.boundArrayBuffer == name)
        return;
    glBindBufferARB(GL_ARRAY_BUFFER, name);
    state.boundArrayBuffer = name;
}

void BindElementArrayBuffer(DeviceStateGL& state, uint32_t name)
{
    if (state.boundElementArrayBuffer == name)
        return;
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, name);
    state.boundElementArrayBuffer = name;
}

void UnbindVertexBuffersGL(DeviceStateGL& state)
{
    glBindBufferARB(GL_ARRAY_BUFFER, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Marked unknown rather than 0, so the next bind reaches GL whatever its name.
    state.boundArrayBuffer = DeviceStateGL::kInvalid;
    state.boundElementArrayBuffer = DeviceStateGL::kInvalid;
}

void ExecWorkaroundBufferBindingTracking(DeviceStateGL& state)
{
    if (state.insideFrame)
        return;
    state.boundArrayBuffer = DeviceStateGL::kInvalid;
    state.boundElementArrayBuffer = DeviceStateGL::kInvalid;
}
