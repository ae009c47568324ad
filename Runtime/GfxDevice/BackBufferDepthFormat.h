#pragma once
// The depth format of the screen's back buffer, as the window's pixel format
// made it: recorded by the context code whenever a context becomes the one
// the device draws into. Until one does, the format with depth and stencil.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

DepthBufferFormat GetBackBufferDepthFormat();
void SetBackBufferDepthFormat(DepthBufferFormat format);
// The format of a buffer of these sizes: stencil bits make it the format
// with stencil, depth bits alone the 16-bit one.
DepthBufferFormat DepthFormatOfBits(int depthBits, int stencilBits);
