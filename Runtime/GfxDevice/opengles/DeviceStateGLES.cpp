#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

DeviceStateGLES g_DeviceStateGLES;
GraphicsCapsGLES* g_GraphicsCapsGLES = nullptr;
