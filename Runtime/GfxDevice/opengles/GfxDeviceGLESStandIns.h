#pragma once
// What the core device calls in parts that are built elsewhere: the vertex
// and index buffers known only by their GL name. Their owners replace
// GfxDeviceGLESStandIns.cpp with calls into the real classes.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <cstdint>

namespace gles
{
    // The GL buffer behind a vertex or index buffer was read by a draw now.
    void RecordBufferRender(GfxBuffer* buffer);
    // 0 when the buffer has no GL storage.
    uint32_t GetBufferGLName(const GfxBuffer* buffer);
}
