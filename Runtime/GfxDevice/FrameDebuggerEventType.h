#pragma once
// The kinds of work the frame debugger records; the device tags its commands
// with them, the frame debugger above it names them.
#include <cstdint>

namespace FrameDebugger
{
    // 0..7 clears (the clear flags), then the other kinds of recorded work.
    enum FrameEventType : int32_t
    {
        kFrameEventClearNone = 0,
        kFrameEventResolveColor = 9,
        kFrameEventResolveDepth = 10,
        kFrameEventGrabIntoRT = 11,
        kFrameEventDrawMeshRanges = 12,
        kFrameEventDynamicBatch = 13,
        kFrameEventDrawMesh = 14,
        kFrameEventDynamicGeometry = 15,
        kFrameEventImmediate = 16,
        kFrameEventGPUSkinning = 17,
        kFrameEventDrawProcedural = 18,
        kFrameEventComputeDispatch = 19,
        kFrameEventPluginEvent = 20
    };
}
