#pragma once
// The capability record of the current graphics device, as far as the
// settings managers read it. The device fills it when it is created.
struct GraphicsCaps
{
    // Render targets can be read and written in sRGB.
    bool hasSRGBReadWrite = false;
};

GraphicsCaps& GetGraphicsCaps();
