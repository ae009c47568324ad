/*
 * Turns state descriptions into device records and sends GL the differences between the current
 * record and the next. Blend, depth and stencil records are interned, so equal descriptions share
 * one address and the apply functions can compare pointers before fields; raster states are
 * acquired from and released to a cache of their own. Each apply function makes its record current
 * in DeviceStateGLES, and the next comparison starts from there, so GL state changed without
 * updating that record would go unnoticed.
 */
#include "Runtime/GfxDevice/opengles/StateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

// The comparison function is translated once here, so applying the state needs no lookup. gGL must
// be set before the first depth state is made.
DeviceDepthStateGLES::DeviceDepthStateGLES(const GfxDepthState& state)
{
    sourceState = state;
    depthFunc = uint16_t(gGL->translate->Func(CompareFunction(state.depthFunc)));
}

namespace
{
    // Returns the one stored record for a description, adding it when it is new. Set nodes do not
    // move, so the address stays valid while other records are added, which is what lets callers
    // hold plain pointers.
    template <typename Record, typename Desc>
    const Record* Intern(std::set<Record, StateDescLessGLES>& cache, const Desc& desc)
    {
        // The lookup needs a complete record, so the translation to GL values runs even when an
        // equal one is already stored.
        Record key(desc);
        auto found = cache.find(key);
        if (found != cache.end())
            return &*found;
        return &*cache.insert(key).first;
    }

    // Source times one plus destination times zero is the source itself, so these factors are
    // treated as blending switched off.
    bool BlendIsOff(const DeviceBlendStateGLES& blend)
    {
        return blend.srcBlend == GL_ONE && blend.dstBlend == GL_ZERO && blend.srcBlendAlpha == GL_ONE &&
            blend.dstBlendAlpha == GL_ZERO;
    }

    void SetBlendEquation(ApiGLES& api, const DeviceBlendStateGLES& blend)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        // Advanced equations apply to color and alpha together and have no separate form, hence
        // the single-argument call. Without support the GL equation stays as it was last set.
        if (blend.blendKind & DeviceBlendStateGLES::kBlendAdvanced)
        {
            if (caps.supportsBlendAdvanced)
                api.glBlendEquation(blend.blendOp);
            return;
        }
        // Unsupported min or max would be an invalid enum for GL, so no call is made and the
        // earlier equation remains.
        if ((blend.blendKind & DeviceBlendStateGLES::kBlendMinMax) && !caps.supportsBlendMinMax)
            return;
        api.glBlendEquationSeparate(blend.blendOp, blend.blendOpAlpha);
    }
}

namespace gles
{
    const DeviceBlendStateGLES* CreateBlendState(DeviceStateGLES& state, const GfxBlendState& desc)
    {
        return Intern(state.blendStates, desc);
    }

    const DeviceDepthStateGLES* CreateDepthState(DeviceStateGLES& state, const GfxDepthState& desc)
    {
        return Intern(state.depthStates, desc);
    }

    const DeviceStencilStateGLES* CreateStencilState(DeviceStateGLES& state, const GfxStencilState& desc)
    {
        return Intern(state.stencilStates, desc);
    }

    const DeviceRasterState* CreateRasterState(DeviceStateGLES& state, const GfxRasterState& desc)
    {
        return state.rasterStates.Acquire(desc);
    }

    void ReleaseRasterState(DeviceStateGLES& state, const DeviceRasterState* raster)
    {
        state.rasterStates.Release(raster, state.rasterState);
    }

    // Gives the state that equals blend except for its write mask. A null blend stands for the
    // current state, and with none current the defaults are used. Stored records are shared, so
    // the change is made on a copy of the description and interned; a mask that already matches
    // returns the same pointer. Nothing is applied here.
    const DeviceBlendStateGLES* UpdateColorMask(DeviceStateGLES& state, const DeviceBlendStateGLES* blend, unsigned mask)
    {
        if (blend == nullptr)
            blend = state.blendState;
        if (blend != nullptr && blend->sourceState.renderTargetWriteMask == mask)
            return blend;
        GfxBlendState desc = blend != nullptr ? blend->sourceState : GfxBlendState();
        desc.renderTargetWriteMask = mask;
        return CreateBlendState(state, desc);
    }

    // Works like UpdateColorMask, but replaces only the depth write flag; the comparison function
    // is kept.
    const DeviceDepthStateGLES* UpdateDepthTest(DeviceStateGLES& state, const DeviceDepthStateGLES* depth, bool write)
    {
        if (depth == nullptr)
            depth = state.depthState;
        if (depth != nullptr && depth->sourceState.depthWrite == write)
            return depth;
        GfxDepthState desc = depth != nullptr ? depth->sourceState : GfxDepthState();
        desc.depthWrite = write;
        return CreateDepthState(state, desc);
    }

    // Replaces only the stencil write mask, with the same fallback from the given state to the
    // current one and then to the defaults.
    const DeviceStencilStateGLES* UpdateStencilMask(DeviceStateGLES& state, const DeviceStencilStateGLES* stencil,
                                                    unsigned char mask)
    {
        if (stencil == nullptr)
            stencil = state.stencilState;
        if (stencil != nullptr && stencil->sourceState.writeMask == mask)
            return stencil;
        GfxStencilState desc = stencil != nullptr ? stencil->sourceState : GfxStencilState();
        desc.writeMask = mask;
        return CreateStencilState(state, desc);
    }

    // Applies raster with extra depth bias and a forced cull mode on top. Both biases 0 and
    // kCullUnknown mean no override, and raster is then applied as it is. Otherwise a derived
    // state is acquired, and the device holds on to it until the next call replaces it.
    void ApplyRasterStateWithOverrides(DeviceStateGLES& state, const DeviceRasterState* raster, float bias,
                                       float slopeBias, CullMode forcedCull)
    {
        const bool biased = bias != 0.0f || slopeBias != 0.0f;
        const bool culled = forcedCull != kCullUnknown;
        const DeviceRasterState* applied = raster;
        const DeviceRasterState* derived = nullptr;
        if (biased || culled)
        {
            // Overrides need something to build on: the given state, else the current one, else
            // the defaults.
            const DeviceRasterState* base = raster != nullptr ? raster : state.rasterState;
            GfxRasterState desc = base != nullptr ? base->sourceState : GfxRasterState();
            if (biased)
            {
                // The biases add to those of the base state. The sum is cut toward zero to an
                // integer, so 2.6 on a base of 3 gives 5, and 0.5 on 0 gives 0.
                desc.depthBias = int32_t(bias + float(desc.depthBias));
                desc.slopeScaledDepthBias += slopeBias;
            }
            if (culled)
                desc.cullMode = forcedCull;
            // The overrides may change nothing, such as forcing the cull mode the base already
            // has. The base is then used directly, with no derived state to release later.
            if (base != nullptr && desc == base->sourceState)
                applied = base;
            else
                applied = derived = state.rasterStates.Acquire(desc);
        }
        ApplyRasterState(state, applied);
        // Only once the new one is current may the old one go.
        if (state.heldDerivedRaster != nullptr)
            state.rasterStates.Release(state.heldDerivedRaster, state.rasterState);
        // Null when nothing was derived, so the next call does not release a state that was not
        // acquired here.
        state.heldDerivedRaster = derived;
    }

    void ApplyBlendState(DeviceStateGLES& state, const DeviceBlendStateGLES* blend)
    {
        const DeviceBlendStateGLES* previous = state.blendState;
        if (blend == nullptr || blend == previous)
            return;
        state.blendState = blend;
        ApiGLES& api = *state.api;
        const uint32_t mask = blend->sourceState.renderTargetWriteMask;
        // Bits run from red at 8 through green and blue to alpha at 1: a mask of 9 writes red and
        // alpha.
        if (previous == nullptr || previous->sourceState.renderTargetWriteMask != mask)
            api.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);

        const bool wasOn = previous == nullptr || !BlendIsOff(*previous);
        // Factors and equation are not sent while blending is off, so GL still holds those of an
        // earlier state.
        if (BlendIsOff(*blend))
        {
            if (wasOn)
                api.Disable(gl::kBlend);
            return;
        }
        const bool factorsDiffer = previous == nullptr || previous->srcBlend != blend->srcBlend ||
            previous->dstBlend != blend->dstBlend || previous->srcBlendAlpha != blend->srcBlendAlpha ||
            previous->dstBlendAlpha != blend->dstBlendAlpha;
        const bool equationsDiffer =
            previous == nullptr || previous->blendOp != blend->blendOp || previous->blendOpAlpha != blend->blendOpAlpha;
        if (!wasOn)
            api.Enable(gl::kBlend);
        // After an off state the comparison with previous says nothing about what GL holds, so
        // factors and equation are sent again even if they look equal.
        if (!wasOn || factorsDiffer)
            api.glBlendFuncSeparate(blend->srcBlend, blend->dstBlend, blend->srcBlendAlpha, blend->dstBlendAlpha);
        if (!wasOn || factorsDiffer || equationsDiffer)
            SetBlendEquation(api, *blend);
    }

    void ApplyDepthState(DeviceStateGLES& state, const DeviceDepthStateGLES* depth)
    {
        const DeviceDepthStateGLES* previous = state.depthState;
        if (depth == nullptr || depth == previous)
            return;
        state.depthState = depth;
        ApiGLES& api = *state.api;
        const uint8_t func = depth->sourceState.depthFunc;
        // With no previous state the test counts as disabled, so the first state that uses it also
        // enables it.
        const bool wasDisabled = previous == nullptr || previous->sourceState.depthFunc == kFuncDisabled;
        if (previous == nullptr || previous->sourceState.depthFunc != func)
        {
            if (func != kFuncDisabled)
            {
                // Going from one comparison to another, say less to equal, changes only the
                // function; the enable is sent just when leaving the disabled state.
                if (wasDisabled)
                    api.Enable(gl::kDepthTest);
                api.glDepthFunc(depth->depthFunc);
            }
            else
                api.Disable(gl::kDepthTest);
        }
        // Compared apart from the function, because two states may differ in the write flag alone.
        if (previous == nullptr || previous->sourceState.depthWrite != depth->sourceState.depthWrite)
            api.glDepthMask(depth->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
    }

    void ApplyRasterState(DeviceStateGLES& state, const DeviceRasterState* raster)
    {
        const DeviceRasterState* previous = state.rasterState;
        if (raster == nullptr || raster == previous)
            return;
        state.rasterState = raster;
        ApiGLES& api = *state.api;
        const GfxRasterState& now = raster->sourceState;
        if (previous == nullptr || previous->sourceState.cullMode != now.cullMode)
            api.SetCullMode(now.cullMode);
        // The bias is compared as the float GL receives. Integers above 2 to the 24th can round to
        // the same float, as 16777216 and 16777217 do, and such a change needs no call.
        if (previous == nullptr || previous->sourceState.slopeScaledDepthBias != now.slopeScaledDepthBias ||
            float(previous->sourceState.depthBias) != float(now.depthBias))
        {
            api.glPolygonOffset(now.slopeScaledDepthBias, float(now.depthBias));
            // An offset of zero has no effect, so the capability is switched off; either value
            // being nonzero is enough to keep it on.
            if (now.slopeScaledDepthBias == 0.0f && now.depthBias == 0)
                api.Disable(gl::kPolygonOffsetFill);
            else
                api.Enable(gl::kPolygonOffsetFill);
        }
    }
}
