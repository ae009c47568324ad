#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"

namespace
{
    FrameDebuggerRecording* gRecording = nullptr;
}

FrameDebuggerRecording* GetFrameDebuggerRecording() { return gRecording; }
void SetFrameDebuggerRecording(FrameDebuggerRecording* recording) { gRecording = recording; }
