/*
 * Fixed numbers for depth and stencil comparisons, stencil operations and blending; since
 * descriptions store them as bytes, renumbering one changes what stored bytes mean.
 */
#pragma once
// The values the bytes of the render-state descriptions hold.
#include <cstdint>

enum CompareFunction : int32_t
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    // One past the last value, so valid comparisons are those below 9.
    kFuncCount = 9,
};

enum StencilOp : int32_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount = 8,
};

enum BlendMode : int32_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendModeCount = 11,
};

// The numbers have gaps: 6 to 19 and 22 to 34 are unnamed here. kBlendOpCount is thus an upper
// bound, not the number of operations listed.
enum BlendOp : int32_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpLogicalClear = 5,
    kBlendOpLogicalInvert = 20,
    kBlendOpMultiply = 21,
    kBlendOpHSLLuminosity = 35,
    kBlendOpCount = 36,
};
