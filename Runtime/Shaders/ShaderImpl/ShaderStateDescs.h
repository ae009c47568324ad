#pragma once
// The state values of a pass as the shader text gave them: each a constant or
// the name of a float property read at use time, and their conversion into
// the device's descriptions.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/FloatVal.h"

class ShaderPropertySheet;

namespace Prismal
{
    // Material files hold arbitrary floats: clamping happens in float (NaN
    // reads as 0) before the conversion, which is then always defined.
    int ClampToInt(float value, int minimum, int maximum);
    int SaturateToInt(float value);

    struct ShaderBlendStateDesc
    {
        FloatVal srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
        FloatVal blendOp, blendOpAlpha;
        FloatVal colMask;
        FloatVal alphaToMask;

        void ToGfxBlendState(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps, GfxBlendState& out) const;
    };

    struct ShaderDepthStateDesc
    {
        FloatVal depthWrite;
        FloatVal depthFunc;

        void ToGfxDepthState(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps, GfxDepthState& out) const;
    };

    struct ShaderRasterStateDesc
    {
        FloatVal culling;
        // A pass's "Offset factor, units": the units are the constant bias,
        // the factor scales the depth slope.
        FloatVal depthBias;
        FloatVal slopeScaledDepthBias;

        void ToGfxRasterState(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps, GfxRasterState& out) const;
    };

    struct ShaderStencilOp
    {
        FloatVal comp{8.0f};
        FloatVal pass;
        FloatVal fail;
        FloatVal zFail;

        // Unset: the constant defaults, compare Always and Keep everywhere.
        bool IsSet() const;
    };

    struct ShaderStencilStateDesc
    {
        FloatVal readMask{255.0f};
        FloatVal writeMask{255.0f};
        ShaderStencilOp stencilOp;      // both faces
        ShaderStencilOp stencilOpFront;
        ShaderStencilOp stencilOpBack;

        void ToGfxStencilState(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps,
                               const GfxRasterState& raster, GfxStencilState& out) const;
    };
}
