#pragma once
// The render thread's profiler markers: its command processing between
// waits, and the commands whose time a profile shows apart.
#include "Runtime/Profiler/ProfilerInformation.h"

namespace gfxworkermarkers
{
    extern ProfilerInformation gProcessCommands;
    extern ProfilerInformation gPresentFrame;
    extern ProfilerInformation gSetRenderTarget;
    extern ProfilerInformation gDrawDynamic;
    extern ProfilerInformation gDrawDynamicBatch;
    extern ProfilerInformation gUploadGPUProgram;
    extern ProfilerInformation gUploadTexture;
    extern ProfilerInformation gBeginQueries;
    extern ProfilerInformation gEndQueries;
}
