/*
 * Reads a pass's state values, constant or taken from property sheets, and converts them into the
 * device's blend, depth, raster and stencil descriptions. Each value goes through FloatVal::Read
 * and is then brought into range, so any float in a material gives a defined result. The stencil
 * conversion also needs the finished raster state, so raster has to be converted first.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderStateDescs.h"

#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include <climits>
#include <cmath>

namespace Prismal
{
    float FloatVal::Read(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps) const
    {
        // A constant never touches the sheets, so they matter only for named values.
        if (IsConstant())
            return val;
        shaderprops::PropertyLocation location;
        return shaderprops::GetFloat(props, globalProps, name, location);
    }

    // Bounds are compared as floats before the cast, because casting a float outside the int range
    // is undefined. For 0 to 10, 12.7 gives 10, 3.9 gives 3 and -0.5 gives 0.
    int ClampToInt(float value, int minimum, int maximum)
    {
        // NaN fails both comparisons below and would otherwise reach the cast.
        if (std::isnan(value))
            value = 0.0f;
        if (value <= (float)minimum)
            return minimum;
        if (value >= (float)maximum)
            return maximum;
        return (int)value; // toward zero, now in range
    }

    int SaturateToInt(float value)
    {
        if (std::isnan(value))
            return 0;
        // INT_MAX is not a float; 2^31 is the first float above the range.
        if (value >= 2147483648.0f)
            return INT_MAX;
        // Unlike INT_MAX, the lower limit of -2^31 is exactly a float, so this comparison needs no
        // rounding care.
        if (value <= -2147483648.0f)
            return INT_MIN;
        return (int)value;
    }

    void ShaderBlendStateDesc::ToGfxBlendState(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps,
                                               GfxBlendState& out) const
    {
        // Factors are held to 0 to 10 and operations to 0 to 35, so the narrowing to a byte loses
        // nothing.
        out.srcBlend = (uint8_t)ClampToInt(srcBlend.Read(props, globalProps), 0, 10);
        out.dstBlend = (uint8_t)ClampToInt(destBlend.Read(props, globalProps), 0, 10);
        out.srcBlendAlpha = (uint8_t)ClampToInt(srcBlendAlpha.Read(props, globalProps), 0, 10);
        out.dstBlendAlpha = (uint8_t)ClampToInt(destBlendAlpha.Read(props, globalProps), 0, 10);
        out.blendOp = (uint8_t)ClampToInt(blendOp.Read(props, globalProps), 0, 35);
        out.blendOpAlpha = (uint8_t)ClampToInt(blendOpAlpha.Read(props, globalProps), 0, 35);
        // Four bits, one per colour channel: 15 writes all of them.
        out.renderTargetWriteMask = (uint32_t)ClampToInt(colMask.Read(props, globalProps), 0, 15);
        out.alphaToMask = alphaToMask.Read(props, globalProps) != 0.0f;
    }

    void ShaderDepthStateDesc::ToGfxDepthState(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps,
                                               GfxDepthState& out) const
    {
        out.depthWrite = depthWrite.Read(props, globalProps) != 0.0f;
        out.depthFunc = (uint8_t)ClampToInt(depthFunc.Read(props, globalProps), 0, 8);
    }

    void ShaderRasterStateDesc::ToGfxRasterState(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps,
                                                 GfxRasterState& out) const
    {
        // Clamped before the cast so that the enum holds one of its three cull modes.
        out.cullMode = (CullMode)ClampToInt(culling.Read(props, globalProps), 0, 2);
        // The constant bias becomes a whole number, so 1.9 gives 1, while the slope factor keeps
        // its fraction.
        out.depthBias = SaturateToInt(depthBias.Read(props, globalProps));
        out.slopeScaledDepthBias = slopeScaledDepthBias.Read(props, globalProps);
    }

    // A named property counts as set even if its value turns out to equal the default, because the
    // value is not known until it is read.
    bool ShaderStencilOp::IsSet() const
    {
        const bool allConstant = comp.IsConstant() && pass.IsConstant() && fail.IsConstant() && zFail.IsConstant();
        return !(allConstant && comp.val == 8.0f && pass.val == 0.0f && fail.val == 0.0f && zFail.val == 0.0f);
    }

    namespace
    {
        void ConvertGroup(const ShaderStencilOp& op, const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps,
                          uint8_t& func, uint8_t& passOp, uint8_t& failOp, uint8_t& zFailOp)
        {
            func = (uint8_t)ClampToInt(op.comp.Read(props, globalProps), 0, 8);
            passOp = (uint8_t)ClampToInt(op.pass.Read(props, globalProps), 0, 7);
            failOp = (uint8_t)ClampToInt(op.fail.Read(props, globalProps), 0, 7);
            zFailOp = (uint8_t)ClampToInt(op.zFail.Read(props, globalProps), 0, 7);
        }

        // 255.9 gives 255, 256 gives 0 and -1 gives 255.
        uint8_t MaskByte(float value)
        {
            // Truncated, then kept as its low byte.
            return (uint8_t)(SaturateToInt(value) & 0xFF);
        }
    }

    // Fills only the faces that have a set operation and leaves the other fields of out alone.
    // Nothing here turns stencilEnable off, so out should be freshly made, as
    // FindOrBuildStateBlock does.
    void ShaderStencilStateDesc::ToGfxStencilState(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps,
                                                   const GfxRasterState& raster, GfxStencilState& out) const
    {
        out.readMask = MaskByte(readMask.Read(props, globalProps));
        out.writeMask = MaskByte(writeMask.Read(props, globalProps));

        const ShaderStencilOp* front = &stencilOpFront;
        const ShaderStencilOp* back = &stencilOpBack;
        // The operation for both faces takes the place of the one for each face that is drawn.
        // With back faces culled it replaces the front operation, and the back one stays as given;
        // with culling off it replaces both.
        if (stencilOp.IsSet())
        {
            if (raster.cullMode == kCullFront)
                back = &stencilOp;
            else if (raster.cullMode == kCullOff)
                front = back = &stencilOp;
            else
                front = &stencilOp;
        }
        if (front->IsSet())
        {
            ConvertGroup(*front, props, globalProps, out.stencilFuncFront, out.stencilPassOpFront, out.stencilFailOpFront,
                         out.stencilZFailOpFront);
            out.stencilEnable = true;
        }
        if (back->IsSet())
        {
            ConvertGroup(*back, props, globalProps, out.stencilFuncBack, out.stencilPassOpBack, out.stencilFailOpBack,
                         out.stencilZFailOpBack);
            out.stencilEnable = true;
        }
    }
}
