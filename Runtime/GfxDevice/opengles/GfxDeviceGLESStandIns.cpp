// Least forms of what the core device calls in parts built elsewhere:
// neutral compute operations.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// Compute resources.

void GfxDeviceGLES::SetComputeBuffer(ComputeBufferID, int, ComputeBufferCounter, bool, bool, bool) {}
void GfxDeviceGLES::SetImageTexture(TextureID, int) {}
