/*
 * Shadows texture-unit, program and pipeline state so that repeated requests can skip GL.
 * SetTexture compares each request with the cached unit, and UseGLSLProgram asks the GL layer what
 * is bound. The two Invalidate overloads put the caches back to values that force the next request
 * through, then hand over to InvalidatePipelineStates for the render-state records. state.api must
 * be set before a program or texture is bound.
 */
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/StateObjectsGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

DeviceStateGLES g_DeviceStateGLES;
GraphicsCapsGLES* g_GraphicsCapsGLES = nullptr;

namespace gles
{
    void UseGLSLProgram(DeviceStateGLES& state, unsigned program, bool tessellation, int patchVertices)
    {
        ApiGLES& api = *state.api;
        const bool hasTessellation = GetGraphicsCaps().gles.hasTessellation;
        // A layer that is not caching cannot vouch for its recorded binding, so the program is
        // then bound even if the names match.
        if (api.GetProgramBinding() != program || !api.IsCaching())
            api.BindProgram(program, tessellation && hasTessellation);
        if (tessellation && hasTessellation)
            api.SetPatchVertices(patchVertices);
        // Set even when the bind was skipped, so a caller can rely on the matrices being sent
        // again after this call.
        state.transformDirtyFlags |= DeviceStateGLES::kTransformDirtyAll;
    }

    void ActivateTextureUnit(DeviceStateGLES& state, unsigned unit)
    {
        state.api->ActiveTextureUnit(unit);
        state.activeTextureUnit = int(unit);
    }

    void SetTexture(DeviceStateGLES& state, unsigned texture, TextureDimension dimension, unsigned unit,
                    BuiltinSamplerState sampler)
    {
        if (unit >= unsigned(DeviceStateGLES::kMaxTextureUnits))
            return;
        ApiGLES& api = *state.api;
        TextureUnitStateGLES& cached = state.textureUnits[unit];
        if (int(unit) != state.activeTextureUnit)
            ActivateTextureUnit(state, unit);

        // Handled before the texture's early return below, so a new sampler reaches GL even when
        // the texture stays the same.
        if (sampler != cached.sampler && GetGraphicsCaps().supportsComputeShaders)
        {
            GLuint name = 0;
            // Any value outside 0 to 3 leaves the name at 0, which unbinds the sampler object, and
            // GL then samples with the texture's own parameters.
            if (sampler >= kSamplerPointClamp && sampler < kBuiltinSamplerStateCount)
            {
                uint32_t& builtin = state.builtinSamplers[sampler];
                // Each of the four samplers is created on first use and shared by all units.
                if (builtin == 0)
                {
                    // For example, value 2 has bit 0 clear and bit 1 set, giving nearest filtering
                    // with repeat.
                    const TextureFilterMode filter = (sampler & 1) ? kTexFilterBilinear : kTexFilterNearest;
                    const TextureWrapMode wrap = (sampler & 2) ? kTexWrapRepeat : kTexWrapClamp;
                    builtin = api.CreateSampler(filter, wrap, 0);
                }
                name = builtin;
            }
            api.BindSampler(int(unit), name);
            cached.sampler = sampler;
        }

        // A unit at or past the count is bound whatever its cache says: with a count of 2, unit 5
        // binds and the count becomes 6.
        if (int(unit) >= state.textureUnitsInUse)
            state.textureUnitsInUse = int(unit) + 1;
        else if (cached.texture == texture)
            return;
        api.BindTexture(texture, dimension);
        cached.texture = texture;
        cached.dimension = dimension;
    }

    void Invalidate(TextureUnitStateGLES& unit)
    {
        unit = TextureUnitStateGLES();
    }

    void Invalidate(const GfxContextGLES& context, DeviceStateGLES& state, bool invalidateApi)
    {
        for (TextureUnitStateGLES& unit : state.textureUnits)
            Invalidate(unit);
        state.activeTextureUnit = -1;
        state.textureUnitsInUse = 0;
        InvalidatePipelineStates(context, state, invalidateApi);
    }

    void InvalidatePipelineStates(const GfxContextGLES& context, DeviceStateGLES& state, bool invalidateApi)
    {
        // Runs before the records below are chosen, because they describe the GL state this call
        // leaves behind.
        if (invalidateApi)
        {
            state.api->Invalidate(context);
            // The layer's invalidation switched these off in GL.
            state.scissorEnabled = false;
            state.appliedSRGBWrite = 0;
        }
        // What GL holds after the layer's invalidation: blending off, all
        // channels written, no stencil, back faces culled.
        state.depthState = state.noDepthState;
        state.blendState = CreateBlendState(state, GfxBlendState());
        state.stencilState = CreateStencilState(state, GfxStencilState());
        state.rasterState = CreateRasterState(state, GfxRasterState());
    }
}
