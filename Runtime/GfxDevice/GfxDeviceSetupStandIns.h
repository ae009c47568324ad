#pragma once
// The creators the selection calls whose owners have not landed: the GL
// back ends. Each keeps its real name and
// signature, so the real unit clashes with its stand-in at build time;
// delete the stand-in then.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

class GfxDevice;

// No OpenGL core device yet: null.
GfxDevice* CreateGLESGfxDevice(GfxDeviceLevelGL level);
