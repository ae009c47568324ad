#pragma once
// Creating the OpenGL contexts both GL devices draw through: the hidden
// master that every context shares objects with, and the window contexts the
// screen manager makes for mode changes and secondary displays. The registry
// (GraphicsContextGL.h) activates, presents and destroys them.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"

// The display full-screen pixel formats are restricted to; 0 is the main one.
extern unsigned int gSelectedDisplay;
// Every pixel format asks for the software renderer ("force-gl-ref").
extern bool g_ForceGLRefDevice;

enum { kMaxPixelAttributes = 20 };

// Writes the pixel-format attribute list (closing 0 included) into
// attribs, which holds kMaxPixelAttributes entries.
void GeneratePixelAttributes(int colorBits, int depthBits, int stencilBits, int* attribs, GfxDeviceLevelGL level,
                             bool doubleBuffer, bool fullscreen, int samples, bool pbuffer);
// The fixed list of the master context.
void GenerateMasterPixelAttributes(int* attribs, GfxDeviceLevelGL level);
// The display mask of a display (ID = display index + 1).
uint32_t DisplayIDToOpenGLDisplayMask(unsigned int display);

// A context sharing objects with the master, or a record with a null context
// on failure. samples is in and out: negative asks for the quality level's
// anti-aliasing; on return it holds the count actually requested.
GraphicsContextGL MakeNewContextGL(GfxDeviceLevelGL level, int width, int height, int fullscreen, bool doubleBuffer,
                                   bool pbuffer, bool lowColor, DepthBufferFormat depthFormat, int* samples, bool unused);
// The same on the heap, registered as live; null when no context was made.
GraphicsContextGL* MakeNewContext(GfxDeviceLevelGL level, int width, int height, int fullscreen, bool doubleBuffer,
                                  bool pbuffer, DepthBufferFormat depthFormat, int* samples, bool unused);
void MakeMasterGLContext(GfxDeviceLevelGL level);
void CleanupMasterContextOSX(GraphicsContextGL* context);
void SetSyncToVBL(GraphicsContextHandle context, int interval);
void SetDisplayID(unsigned int display);

// The SDL window the next window context draws into (null: a hidden window
// of its own). The screen manager sets it before making a context.
void SetContextWindowGL(void* sdlWindow);
// Binds the context to that window (its own hidden one while there is
// none); true when that changed what it draws into. A context made before
// the window existed draws into a hidden window until bound, so the screen
// manager binds each context it makes the main one before its first frame.
// Call it while no other thread has the context current.
bool BindContextWindowGL(GraphicsContextHandle context);
// After a present: the main context draws into that window from the next
// frame on, or back into its own once the window is gone.
void FollowContextWindowGL();

// The sample count the buffers of a window can afford. The render-buffer
// side owns the real choice, which the player installs at start-up; until
// then multisampling is taken as requested when the device has it. Null puts
// that back.
typedef int (*ChooseFSAALevelFunc)(int width, int height, int colorBytes, int frontBufferBytes, int depthBytes, int samples);
extern HookSlot<ChooseFSAALevelFunc> gChooseFSAALevelHook;

// The core device's view of its context.
struct ContextGLES
{
    static bool Create(int);
    static bool IsValid();
    static void Destroy();
    static bool HandleInvalidState(bool* deviceLost);
    static bool Acquire();
    static void Release();
    static void Present();
};

namespace gles
{
    void* GetProcAddress(const char* name);
    void* GetProcAddress_core(const char* name);
}
