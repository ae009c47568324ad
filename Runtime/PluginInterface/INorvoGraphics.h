#pragma once
// The graphics service the player publishes to plug-ins: which back end runs
// and a subscription to device events. Slot order is part of the binary
// interface.
#include "Runtime/PluginInterface/INorvoInterface.h"

// Renderer numbers plug-ins are told (the device's renderer number).
enum NorvoGfxRenderer : int32_t
{
    kNorvoGfxRendererOpenGL = 0,
    kNorvoGfxRendererNull = 4,
    kNorvoGfxRendererOpenGLES20 = 8,
    kNorvoGfxRendererOpenGLES3 = 11,
    kNorvoGfxRendererMetal = 16,
    kNorvoGfxRendererOpenGLCore = 17,
};

enum NorvoGfxDeviceEventType : int32_t
{
    kNorvoGfxDeviceEventInitialize = 0,
    kNorvoGfxDeviceEventShutdown = 1,
};

// Takes a NorvoGfxDeviceEventType; an int so the engine-wide device-event
// array holds plug-in callbacks as they are.
typedef void (*IGraphicsDeviceEventCallback)(int eventType);

struct INorvoGraphics : INorvoInterface
{
    NorvoGfxRenderer (*GetRenderer)();
    // No duplicate check: a callback registered twice is called twice.
    void (*RegisterDeviceEventCallback)(IGraphicsDeviceEventCallback callback);
    // Removes the first registration of the callback only.
    void (*UnregisterDeviceEventCallback)(IGraphicsDeviceEventCallback callback);
};

inline constexpr NorvoInterfaceGUID kNorvoGraphicsInterfaceGUID(0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL);
