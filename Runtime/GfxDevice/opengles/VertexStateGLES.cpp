/*
 * Turns the shader inputs of a draw into GL vertex attributes. For each input the channel
 * assignment asks for, SetVertexStateGLES finds the source channel, its layout in the declaration
 * and the buffer of its stream, while TargetOfInput picks the attribute location. The result goes
 * to gGL, which must be set before the call. An input that lacks one of these links is skipped,
 * and a closing pass disables the locations that were not set.
 */
#include "Runtime/GfxDevice/opengles/VertexStateGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{
    struct AttributeTarget
    {
        int location;
        bool normalized;
    };

    // -1: the input has no location.
    AttributeTarget TargetOfInput(int input)
    {
        if (input == kVertexCompVertex)
            return { 0, false };
        if (input == kVertexCompColor)
            return { 1, true };
        if (input == kVertexCompNormal)
            return { 2, false };
        // Texcoords follow the normal: kVertexCompTexCoord7 gives 3 + 7 = 10.
        if (input >= kVertexCompTexCoord0 && input <= kVertexCompTexCoord7)
            return { 3 + input - kVertexCompTexCoord0, false };
        // Generic attributes count from 0 too, so kVertexCompAttrib0 shares location 0 with
        // kVertexCompVertex; if both are bound, the input visited last sets it.
        if (input >= kVertexCompAttrib0 && input <= kVertexCompAttrib15)
            return { input - kVertexCompAttrib0, true };
        return { -1, false };
    }
}

void SetVertexStateGLES(const ChannelAssigns& assigns, const VertexDeclarationGLES* declaration,
                        const VertexStreamSource* streams, unsigned firstVertex, unsigned long streamCount,
                        unsigned long defaultVertexCount)
{
    ApiGLES& api = *gGL;
    const int maxAttributes = std::clamp(GetGraphicsCaps().gles.maxAttributes, 0, int(ApiGLES::kMaxVertexAttributes));
    uint32_t used = 0;
    const uint32_t inputs = assigns.GetTargetMap();
    // The shift ends the loop once no requested input is left: with inputs 0b101 it stops at 3.
    for (int input = 0; input < kVertexCompCount && (inputs >> input) != 0; ++input)
    {
        if ((inputs & (1u << input)) == 0)
            continue;
        const ShaderChannel channel = assigns.GetSourceForTarget(VertexComponent(input));
        // With no declaration nothing is set, but the disabling pass at the end still runs.
        if (channel < 0 || channel >= kShaderChannelCount || declaration == nullptr)
            continue;
        const ChannelInfo& info = declaration->channels.channels[channel];
        if (info.dimension == 0)
            continue;

        VertexStreamSource source;
        if (info.stream < streamCount)
            source = streams[info.stream];
        else if (defaultVertexCount != 0 && info.stream == streamCount && GetRealGfxDevice() != nullptr)
        {
            const int kind = channel == kShaderChannelNormal || channel == kShaderChannelTangent ? 1 : 0;
            source = GetRealGfxDevice()->GetDefaultVertexBuffer(kind, int(defaultVertexCount));
        }
        else
            continue;
        // The device draws only buffers it made.
        const BufferGLES* buffer = static_cast<const BufferGLES*>(source.buffer);
        if (buffer == nullptr)
            continue;

        if (input == kVertexCompTexCoord)
        {
            printf_console("Warning: unspecified texcoord bound\n");
            continue;
        }
        const AttributeTarget target = TargetOfInput(input);
        if (target.location < 0)
            continue;
        const VertexChannelFormat format = VertexChannelFormat(info.format);
        // A colour has four components whatever its dimension says; the dimension only has to be
        // non-zero to get this far.
        const int components = format == kChannelFormatColor ? 4 : info.dimension;
        gl::VertexArrayAttribKind kind = target.normalized ? gl::kVertexArrayAttribNormalized : gl::kVertexArrayAttribSNorm;
        // Integer data overrides the kind chosen by location, so it is not converted to float.
        if (format == kChannelFormatUInt32)
            kind = gl::kVertexArrayAttribInteger;
        if (target.location >= maxAttributes)
        {
            printf_console("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        // firstVertex is folded into the pointer: offset 12, firstVertex 2 and stride 32 give 12 +
        // 64 = 76.
        const uintptr_t offset = uintptr_t(info.offset) + uintptr_t(firstVertex) * source.stride;
        api.EnableVertexArrayAttrib(GLuint(target.location), buffer->GetGLName(), kind, components, format,
                                    int(source.stride), reinterpret_cast<const void*>(offset));
        used |= 1u << target.location;
    }
    // Location 0 stays enabled.
    api.DisableVertexArrayAttribsExcept(used | 1u, maxAttributes);
}
