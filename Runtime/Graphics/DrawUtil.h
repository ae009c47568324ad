#pragma once
// Free functions renderers draw through on the current device. The mesh
// and sprite draws join them once meshes and sprites carry their buffers.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include <cstdint>

namespace DrawUtil
{
    // The sub-mesh a draw uses: index clamped to the last one compared
    // unsigned (negative indices pick the last), 0 without sub-meshes.
    uint32_t ClampSubMeshIndex(int subMeshIndex, uint32_t subMeshCount);

    void DrawProcedural(GfxPrimitiveType primitive, int vertexCount, int instanceCount);
    void DrawProceduralIndirect(GfxPrimitiveType primitive, ComputeBufferID argsBuffer, uint32_t argsOffset);

    // A vertex colour as four bytes in the device's order: B, G, R, A when
    // bgra, else R, G, B, A. Negative channels give 0, above 1 give 255.
    uint32_t PackVertexColor(const ColorRGBAf& color, bool bgra);
}
