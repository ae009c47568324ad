/*
 * Points the legacy GL arrays at the vertex streams of a draw and keeps a cache in DeviceStateGL
 * so that unchanged arrays cost no GL call. BindDefaultVertexArray goes through the shader inputs,
 * finds the source channel, stream and buffer of each, and sends the pointer if the cached entry
 * differs. It collects the inputs it could feed in a mask, and DisableVertexAttribs then switches
 * off the enabled arrays outside that mask. The cache is right only while other code leaves these
 * arrays alone or updates it too.
 */
#include "Runtime/GfxDevice/opengl/VertexInputGL.h"
#include "Runtime/GfxDevice/opengl/BufferGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <GL/glew.h>
#include <algorithm>

namespace
{
    // Indexed by channel format, so the order must follow that enum. A format beyond the table is
    // treated as GL_FLOAT where the table is read.
    const unsigned kChannelTypes[kChannelFormatCount] = { GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE,
                                                          GL_UNSIGNED_INT };

    // GLEW's ARB names are function pointers filled in at run time. The lambdas read them at each
    // call, so this table can exist before GLEW is initialised.
    const VertexInputCallsGL kDefaultCalls = {
        [](unsigned target, unsigned buffer) { glBindBufferARB(target, buffer); },
        [](int size, unsigned type, int stride, const void* pointer) { glVertexPointer(size, type, stride, pointer); },
        [](int size, unsigned type, int stride, const void* pointer) { glColorPointer(size, type, stride, pointer); },
        [](unsigned type, int stride, const void* pointer) { glNormalPointer(type, stride, pointer); },
        [](int size, unsigned type, int stride, const void* pointer) { glTexCoordPointer(size, type, stride, pointer); },
        [](unsigned unit) { glClientActiveTextureARB(unit); },
        [](unsigned index, int size, unsigned type, unsigned char normalized, int stride, const void* pointer) {
            glVertexAttribPointerARB(index, size, type, normalized, stride, pointer);
        },
        [](unsigned array) { glEnableClientState(array); },
        [](unsigned array) { glDisableClientState(array); },
        [](unsigned index) { glEnableVertexAttribArrayARB(index); },
        [](unsigned index) { glDisableVertexAttribArrayARB(index); },
        [](float r, float g, float b, float a) { glColor4f(r, g, b, a); },
    };

    void Enable(VertexInputCacheGL& cache, int input, const VertexInputCallsGL& gl)
    {
        const uint32_t bit = 1u << input;
        if ((cache.enabled & bit) != 0)
            return;
        cache.enabled |= bit;
        switch (input)
        {
            case kVertexCompVertex: gl.enableClientState(GL_VERTEX_ARRAY); break;
            case kVertexCompColor: gl.enableClientState(GL_COLOR_ARRAY); break;
            case kVertexCompNormal: gl.enableClientState(GL_NORMAL_ARRAY); break;
            default:
                // Numbered attributes come after the texture coordinates in the enum. For a
                // texture coordinate, the client state belongs to the active client texture unit,
                // which the caller must have selected just before.
                if (input >= kVertexCompAttrib0)
                    gl.enableVertexAttribArray(unsigned(input - kVertexCompAttrib0));
                else
                    gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
}

const VertexInputCallsGL& GetDefaultVertexInputCallsGL()
{
    return kDefaultCalls;
}

void BindDefaultVertexArray(DeviceStateGL* state, const ChannelAssigns& assigns, const VertexDeclarationGL* declaration,
                            const VertexStreamSource* streams, unsigned firstVertex, unsigned long streamCount,
                            const VertexInputCallsGL& gl)
{
    VertexInputCacheGL& cache = state->vertexInput;
    uint32_t used = 0;
    const uint32_t inputs = assigns.GetTargetMap();
    // A null declaration skips the loop and leaves the mask at 0, so the call at the end disables
    // the enabled arrays.
    for (int input = 0; input < kVertexCompCount && declaration != nullptr; ++input)
    {
        if ((inputs & (1u << input)) == 0)
            continue;
        const ShaderChannel channel = assigns.GetSourceForTarget(VertexComponent(input));
        if (channel < 0 || channel >= kShaderChannelCount)
            continue;
        const ChannelInfo& info = declaration->channels.channels[channel];
        if (info.dimension == 0)
        {
            // With no colour data in the layout the array ends up disabled and GL uses the current
            // colour, which is undefined after a draw that had a colour array. It is therefore set
            // to white on each such draw, outside the cache.
            if (input == kVertexCompColor)
                gl.color4f(1.0F, 1.0F, 1.0F, 1.0F);
            continue;
        }
        if (info.stream >= streamCount)
            continue;
        const VertexStreamSource& stream = streams[info.stream];
        const VertexBufferGL* buffer = dynamic_cast<const VertexBufferGL*>(stream.buffer);
        if (buffer == nullptr || (buffer->GetGLName() == 0 && buffer->GetSystemData() == nullptr))
            continue;

        // Marked before the cache test, as an unchanged array must also survive the disabling at
        // the end. Inputs skipped above stay unmarked and lose their array.
        used |= 1u << input;
        const unsigned type = info.format < kChannelFormatCount ? kChannelTypes[info.format] : GL_FLOAT;
        // With a buffer object GL takes the pointer as a byte offset, so the base is 0; otherwise
        // it is the address of the system-memory copy. First vertex 2, stride 24 and offset 12
        // give base + 60.
        const uintptr_t base = buffer->GetGLName() != 0 ? 0 : reinterpret_cast<uintptr_t>(buffer->GetSystemData());
        const uintptr_t address = base + uintptr_t(firstVertex) * stream.stride + info.offset;
        VertexInputCacheGL::Entry& entry = cache.entries[input];
        if (entry.valid && entry.buffer == buffer->GetGLName() && entry.dimension == info.dimension &&
            entry.type == type && entry.stride == stream.stride && entry.pointer == address)
            continue;
        entry = { 0, buffer->GetGLName(), info.dimension, type, stream.stride, address, true };
        // The pointer calls below capture the buffer bound at that moment. Name 0 has to be bound
        // as well, or GL would read a client address as an offset into the previous buffer.
        if (state->boundArrayBuffer != buffer->GetGLName())
        {
            gl.bindBuffer(GL_ARRAY_BUFFER, buffer->GetGLName());
            state->boundArrayBuffer = buffer->GetGLName();
        }
        const void* pointer = reinterpret_cast<const void*>(address);
        const int stride = int(stream.stride);
        if (input == kVertexCompVertex)
            gl.vertexPointer(info.dimension, type, stride, pointer);
        else if (input == kVertexCompColor)
            gl.colorPointer(info.dimension, type, stride, pointer);
        else if (input == kVertexCompNormal)
            gl.normalPointer(type, stride, pointer);
        else if (input == kVertexCompTexCoord)
        {
            printf_console("Warning: unspecified texcoord bound\n");
            continue;
        }
        else if (input <= kVertexCompTexCoord7)
        {
            // Selects the unit for both the pointer call and the enabling in Enable.
            gl.clientActiveTexture(GL_TEXTURE0 + unsigned(input - kVertexCompTexCoord0));
            gl.texCoordPointer(info.dimension, type, stride, pointer);
        }
        else
            gl.vertexAttribPointer(unsigned(input - kVertexCompAttrib0), info.dimension, type, GL_TRUE, stride, pointer);
        Enable(cache, input, gl);
    }
    DisableVertexAttribs(state, used, gl);
}

void DisableVertexAttribs(DeviceStateGL* state, uint32_t keepMask, const VertexInputCallsGL& gl)
{
    VertexInputCacheGL& cache = state->vertexInput;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Returns true when the caller still has to make the GL call. Resetting the entry matters: a
    // matching entry makes the next bind skip Enable, so an entry left valid would keep the array
    // off.
    auto disable = [&](int input) {
        const uint32_t bit = 1u << input;
        if ((cache.enabled & bit) == 0 || (keepMask & bit) != 0)
            return false;
        cache.enabled &= ~bit;
        cache.entries[input] = VertexInputCacheGL::Entry();
        return true;
    };
    if (disable(kVertexCompVertex))
        gl.disableClientState(GL_VERTEX_ARRAY);
    if (disable(kVertexCompColor))
        gl.disableClientState(GL_COLOR_ARRAY);
    if (disable(kVertexCompNormal))
        gl.disableClientState(GL_NORMAL_ARRAY);
    // Selecting a unit beyond the driver's limit is a GL error, so the loop stops at the reported
    // count and at the eight units that have an input.
    const int units = std::clamp(caps.maxTextureCoords, 0, 8);
    for (int unit = 0; unit < units; ++unit)
    {
        if (!disable(kVertexCompTexCoord0 + unit))
            continue;
        gl.clientActiveTexture(GL_TEXTURE0 + unsigned(unit));
        gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    const int attributes = std::clamp(caps.maxVertexAttribs, 0, 16);
    for (int index = 0; index < attributes; ++index)
        if (disable(kVertexCompAttrib0 + index))
            gl.disableVertexAttribArray(unsigned(index));
}
