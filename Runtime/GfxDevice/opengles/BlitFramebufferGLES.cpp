/*
 * Assembles shader text for a device level, builds a small set of GL objects and device states
 * from it, and draws one textured triangle with them. What lasts between calls lives in the
 * caller's BlitFramebufferDrawQuad, and its program field doubles as the flag that the rest is
 * filled in. InitializeBlitFramebuffer has to succeed first; with no program, both BlitFramebuffer
 * forms return without drawing. Both end in the same Draw, which differs between them just by the
 * texture offset and scale, and the rectangle form wraps it in a change of viewport and scissor.
 */
#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/Word.h"

namespace gles
{
    namespace
    {
        // The two %s take the version header and the macros. Each vertex carries its position in
        // xy and its texture coordinate in zw. The coordinate is scaled before the offset is
        // added: scale 0.5 and offset 0.25 turn 0..1 into 0.25..0.75.
        const char kVertexSource[] =
            "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
            "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
            "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
        // The four %s are, in order, header, macros, optional helper function and output
        // expression; the Format call in GetBlitFramebufferSources must pass them in this order.
        // The expression refers to the sampled colour as c.
        const char kFragmentSource[] =
            "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\nDECLARE_FRAG_COLOR\nuniform sampler2D tex;\n"
            "%svoid main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n";
        // GLSL for ES 2 has attribute and varying and a builtin gl_FragColor, so
        // DECLARE_FRAG_COLOR expands to nothing here.
        const char kES2Macros[] =
            "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
            "#define DECLARE_FRAG_COLOR\n#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
        // The newer language versions have no builtin colour output in use here, so the fragment
        // text declares its own. Both macro sets must define the same names, since the two
        // templates are shared.
        const char kMacros[] =
            "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
            "#define DECLARE_FRAG_COLOR out vec4 fragColor;\n#define FRAG_COLOR fragColor\n"
            "#define SAMPLE_TEXTURE_2D texture\n";
        // step yields 0 or 1 per channel, so mix selects a branch and does not blend: 0.002 lies
        // under the threshold and takes the straight part, 0.002 * 12.92 = 0.026, while brighter
        // channels take the power curve.
        const char kLinearToSRGB[] =
            "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), "
            "step(vec3(0.003130), c));\n}\n";

        // One triangle over the viewport; its texture coordinates reach 2 at
        // the far corners so that the viewport itself spans 0 to 1.
        const float kVertices[12] = { -1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0 };
        const uint16_t kIndices[3] = { 0, 1, 2 };

        // Returns 0 on failure, whichever step failed. The stage shaders are deleted on both
        // paths, as a linked program no longer needs them.
        GLuint MakeProgram(ApiGLES& api, const std::string& vertexText, const std::string& fragmentText)
        {
            GLuint vertex = api.CreateShader(gl::kVertexShaderStage, vertexText.c_str());
            GLuint fragment = api.CreateShader(gl::kFragmentShaderStage, fragmentText.c_str());
            // Both checks run before either result is tested, so a failing vertex stage does not
            // keep the fragment stage from being checked.
            const bool vertexCompiled = api.CheckShader(vertex, false);
            const bool fragmentCompiled = api.CheckShader(fragment, false);
            GLuint program = 0;
            if (vertexCompiled && fragmentCompiled)
            {
                program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
                // GL applies an attribute binding at the next link, so this has to stand before
                // LinkProgram. Location 0 is the one Draw feeds.
                api.glBindAttribLocation(program, 0, "vertex");
                api.LinkProgram(program);
                if (!api.CheckProgram(program))
                    program = 0;
            }
            api.DeleteShader(vertex);
            api.DeleteShader(fragment);
            // Folds the API's invalid value into 0, the one value the rest of this code tests for.
            return program == ApiGLES::kInvalidValue ? 0 : program;
        }

        void Draw(ApiGLES& api, BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID texture,
                  const float uvOffsetAndScale[4])
        {
            // Must come before the glUniform calls below, which write into the program that is
            // current.
            api.BindProgram(quad.program, false);
            // One vertex is four floats, 16 bytes, read from the start of the buffer.
            api.EnableVertexArrayAttrib(0, quad.vertexBuffer, gl::kVertexArrayAttribSNorm, 4, kChannelFormatFloat,
                                        4 * sizeof(float), nullptr);
            // An array left enabled by an earlier draw would still be fetched from its own buffer,
            // although this program reads location 0 alone.
            for (GLuint location = 1; location < ApiGLES::kMaxVertexAttributes; ++location)
                api.DisableVertexArrayAttrib(location);
            api.BindElementArrayBuffer(quad.indexBuffer);

            // Through the device's unit cache, with no builtin sampler (the
            // texture's own sampling applies): a bind behind the cache's back
            // would make the next draw's bind of the unit's cached texture a
            // skipped one, and that draw would sample this texture.
            BindTextureOnUnitZero(api, GetTextureName(texture), kTexDim2D);
            api.glUniform1i(quad.texLocation, 0);
            api.glUniform4fv(quad.uvOffsetAndScaleLocation, 1, uvOffsetAndScale);

            // These states, the program and the vertex input are left in place after the draw; a
            // caller that draws on sets its own.
            device.SetBlendState(quad.blendState);
            device.SetDepthState(quad.depthState);
            device.SetStencilState(quad.stencilState, 0);
            device.SetRasterState(quad.rasterState);
            // With an index buffer bound, the null pointer means offset 0 into it, not client
            // memory.
            api.DrawElements(kPrimitiveTriangles, nullptr, 3, 0, 1);
            api.BindElementArrayBuffer(0);
        }
    }

    void GetBlitFramebufferSources(GfxDeviceLevelGL level, BlitFramebufferAlphaMode alphaMode,
                                   BlitFramebufferColorSpaceConversion colorSpace, std::string& vertex,
                                   std::string& fragment)
    {
        // Desktop levels share one header, whatever their version; the ES levels replace it.
        const char* header = "#version 150";
        if (level == kGfxLevelES2)
            header = "";
        else if (IsGfxLevelES3(level))
            header = "#version 300 es";
        const char* macros = level == kGfxLevelES2 ? kES2Macros : kMacros;
        const bool convert = colorSpace == kBlitFramebufferLinearToSRGB;
        const bool keepAlpha = alphaMode == kBlitFramebufferAlphaKeep;
        // The conversion touches rgb alone; alpha is passed through as sampled or set to 1.0.
        const char* output = convert ? (keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)")
                                     : (keepAlpha ? "c" : "vec4(c.rgb, 1.0)");
        vertex = Format(kVertexSource, header, macros);
        fragment = Format(kFragmentSource, header, macros, convert ? kLinearToSRGB : "", output);
    }

    bool InitializeBlitFramebuffer(ApiGLES& api, GfxDevice& device, BlitFramebufferDrawQuad& quad,
                                   BlitFramebufferAlphaMode alphaMode, BlitFramebufferColorSpaceConversion colorSpace)
    {
        // A quad that has a program is left untouched, even if other modes are asked for. To
        // change modes, call UninitializeBlitFramebuffer first.
        if (quad.program != 0)
            return true;
        std::string vertex, fragment;
        GetBlitFramebufferSources(GetGraphicsCaps().gles.featureLevel, alphaMode, colorSpace, vertex, fragment);
        quad.program = MakeProgram(api, vertex, fragment);
        // Nothing else has been created by now, so a failed call leaves the quad empty and a later
        // call tries again.
        if (quad.program == 0)
            return false;
        quad.texLocation = api.glGetUniformLocation(quad.program, "tex");
        quad.uvOffsetAndScaleLocation = api.glGetUniformLocation(quad.program, "uvOffsetAndScale");
        quad.vertexBuffer = api.CreateBuffer(gl::kArrayBuffer, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
        quad.indexBuffer = api.CreateBuffer(gl::kElementArrayBuffer, sizeof(kIndices), kIndices, GL_STATIC_DRAW);

        GfxDepthState depth;
        // No depth test and no depth write, so the copy lands whatever the depth buffer holds and
        // leaves it unchanged.
        depth.depthWrite = false;
        depth.depthFunc = kFuncDisabled;
        quad.depthState = device.CreateDepthState(depth);
        quad.stencilState = device.CreateStencilState(GfxStencilState());
        GfxBlendState blend;
        blend.renderTargetWriteMask = 15;
        // Source times one plus destination times zero: the output replaces the old pixel, alpha
        // included, instead of blending with it.
        blend.srcBlend = blend.srcBlendAlpha = kBlendOne;
        blend.dstBlend = blend.dstBlendAlpha = kBlendZero;
        quad.blendState = device.CreateBlendState(blend);
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        quad.rasterState = device.CreateRasterState(raster);
        return true;
    }

    // The zero checks and the reset at the end allow a call on a quad that was never initialised,
    // or a second call. The state pointers are just cleared.
    void UninitializeBlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad)
    {
        if (quad.program != 0)
            api.DeleteProgram(quad.program);
        if (quad.vertexBuffer != 0)
            api.DeleteBuffer(quad.vertexBuffer);
        if (quad.indexBuffer != 0)
            api.DeleteBuffer(quad.indexBuffer);
        quad = BlitFramebufferDrawQuad();
    }

    // Draws with the viewport and scissor that the device has at the time, so a scissor left on
    // clips the copy.
    void BlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID texture)
    {
        if (quad.program == 0)
            return;
        const float whole[4] = { 0, 0, 1, 1 };
        Draw(api, quad, device, texture, whole);
    }

    void BlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad, GfxDevice& device, int texWidth,
                         int texHeight, TextureID texture, int srcX, int srcY, int srcWidth, int srcHeight, int dstX,
                         int dstY, int dstWidth, int dstHeight)
    {
        // A texture without size has no rectangle to take.
        if (quad.program == 0 || texWidth <= 0 || texHeight <= 0)
            return;
        // The casts come before the division, as integer division would give 0 for a part of the
        // texture. In a 4x4 texture the rectangle at (2, 1) of size 2x2 gives offset (0.5, 0.25)
        // and scale (0.5, 0.5).
        const float uvOffsetAndScale[4] = { float(srcX) / float(texWidth), float(srcY) / float(texHeight),
                                            float(srcWidth) / float(texWidth), float(srcHeight) / float(texHeight) };
        // Read before the changes below, which would overwrite what has to be put back.
        const RectT<int> viewport = device.GetViewport();
        const bool scissor = device.IsScissorEnabled();
        const RectT<int> scissorRect = device.GetScissorRect();

        // The triangle covers whatever viewport is set, so the viewport alone places the copy.
        device.SetViewport(RectT<int>(dstX, dstY, dstWidth, dstHeight));
        device.DisableScissor();
        Draw(api, quad, device, texture, uvOffsetAndScale);
        device.SetViewport(viewport);
        // If the scissor was off before, DisableScissor above has already left it in the right
        // state.
        if (scissor)
            device.SetScissorRect(scissorRect);
    }
}
