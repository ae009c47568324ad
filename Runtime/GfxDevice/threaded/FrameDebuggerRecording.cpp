/*
 * Defines the slot where the frame debugger's recording is installed.
 */
#include "Runtime/GfxDevice/threaded/FrameDebuggerRecording.h"

constinit HookSlot<FrameDebuggerRecording*> gFrameDebuggerRecordingHook;
