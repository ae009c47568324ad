#pragma once
// Drawing the selected event's render target over the game view, with the
// host's target index, channel mask and levels.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4.h"

namespace FrameDebugger
{
    struct FrameDebuggerData;
    struct RenderTargetDisplayInfo;
    struct DisplayOptions;

    // What one display draws.
    struct RenderTargetDisplayPlan
    {
        bool show = false;
        TextureID texture;
        bool sRGB = false;
        int format = 0;
        bool cubemap = false;
        Vector4f channels;
        float width = 0, height = 0;
    };

    // The target shown, its channel mask and its quad fitted into the viewport
    // (the render texture's size, or the viewport's when it is gone).
    RenderTargetDisplayPlan PlanRenderTargetDisplay(const RenderTargetDisplayInfo& info, const DisplayOptions& options, int viewportWidth,
                                                    int viewportHeight, int textureWidth, int textureHeight);

    // The corners' cube-map coordinates of a face (clamped to 0..5).
    const int (&CubeFaceUVs(int face))[4][3];

    // After the frame is finished; nothing without a colour target 0 or a material.
    void ShowRenderTarget(const FrameDebuggerData& data);
}
