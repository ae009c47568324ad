#include "Runtime/GfxDevice/opengl/DeviceStateGL.h"
#include <GL/glew.h>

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
